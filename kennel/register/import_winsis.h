#pragma once
// The stud-book import's work, without windows: reads and checks the whole
// WinSIS-CAT export (UTF-8 when it is valid UTF-8, Windows-1252 otherwise;
// a row with a text the tables cannot store is refused and reported), then, in one transaction over both containers, loads
// the correspondence table (when asked) and the stud-book table into work
// copies that take the tables' places only when everything went through.
// A cancel, an unreadable export, an unterminated quote, an export without
// any row to take or a write error leave both tables exactly as they were.
//
// It runs on a worker thread with its own connection (the menu's procedure,
// ImportBaseWinSIS_CAT, shows its progress) or directly (tests, benchmark).
#include "runtime/background.h"

#include <QList>
#include <QString>
#include <atomic>

namespace kennel::winsis {

// "Documents\TableWinSIS.csv", in the program folder.
QString cheminExport();

// What the progress windows follow, written by the work, read by the GUI.
struct Avancement {
    enum Phase { Lecture, Correspondances, Base, Cles, Validation, Fin };
    std::atomic<int> phase{Lecture};
    std::atomic<qint64> octets{0}; // bytes handled in the current phase
    std::atomic<qint64> taille{0}; // the export's size
};

struct Rejet {
    qint64 ligne = 0;
    QString raison;
};

struct Bilan {
    enum class Fin {
        Termine,
        Annule,
        ExportIllisible, // missing or unreadable
        GuillemetOuvert, // a quote never closed
        AucuneLigne,     // no row the row rule takes
        ErreurEcriture,
    };
    Fin fin = Fin::Annule;
    QString detail;             // the file or storage error, or the quote's line
    qint64 enregistrements = 0; // records now in the stud-book table
    qint64 correspondances = 0; // entries written in the correspondence table
    QList<Rejet> rapport;       // in line order
    // Milliseconds of each phase, for the benchmark.
    qint64 msLecture = 0, msChargement = 0, msCles = 0, msValidation = 0;

    bool reussi() const { return fin == Fin::Termine; }
};

// The whole import. The tables must exist (the procedure creates missing
// ones). `refaireCorrespondances` false keeps the present correspondence
// table and looks the parents up in it.
Bilan importer(const QString &chemin, bool refaireCorrespondances, Avancement &avancement,
               const rt::StopRequest &stop);

// The report of rejected lines as text ("Ligne 12 : ...").
QString texteRapport(const QList<Rejet> &rapport);

} // namespace kennel::winsis
