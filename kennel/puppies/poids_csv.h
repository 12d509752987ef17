#pragma once
// The weights export: the weighings of every puppy (id 0) or of one puppy
// into "Fichiers/Chiots_Poids.CSV" (runtime/csv.h: Windows-1252, quoted,
// CR LF), one header row and one row per weighing, each puppy's weighings in
// date order with their difference by the weighings' rule
// (kennel/puppies/pesees.h), which is written back into the weighing with
// its missing creation and modification dates. Columns: "Nom" (cut to 20),
// "Sexe", "Race", "Mère" and "Père" (the parents' names, cut to 20, empty
// when unknown), "Date" (day number − 36161), "Poids (en g)", "Ecart". No
// weighing: the file is left empty.
//
// Chiots_Poids_CSV runs it behind the progress window "Processing
// Records", 25 weighings a tick, each tick's rows and write-backs kept
// together (one transaction, rows appended at its commit); it asks at the
// end whether to open the file written. GLOBALRESPONSE: 1 every weighing
// exported, 2 none to export, "Cancel", or a failure (told: message 31 for
// a write-back, 35 naming the weighings' table for a read, the file's
// own message when it cannot be written).
#ifndef Q_MOC_RUN
#include "runtime/context.h"
#include "runtime/task.h"
#endif
#include "kennel/puppies/pesees.h"
#include "runtime/csv.h"
#include "runtime/storage/tableset.h"

#include <optional>

namespace kennel {

// The export's file, relative to the program folder.
inline const QString kFichierPoidsCsv = QStringLiteral("Fichiers\\Chiots_Poids.CSV");

// The work without windows: the caller opens CHIOTS_POIDS_ALIAS,
// CHIOTS_ALIAS, REPROD_ALIAS_PERE and REPROD_ALIAS_MERE in `tables`.
class ExportPoids {
public:
    ExportPoids(rt::db::TableSet &tables, qint32 idChiot);
    ~ExportPoids();

    // The weighings to export.
    qint64 attendus();

    enum class Pas { Fait, Fin, EchecLecture, EchecEcriture };
    // One weighing: its row kept in the writer, its write-back inside the
    // transaction of the tranche (begun when none is open).
    Pas suivant(rt::csv::Writer &w);
    // Ends the tranche: the write-backs committed, then the rows appended.
    // 0, or the storage's error (everything of the tranche undone) or -1
    // when the file refused the rows.
    int valider(rt::csv::Writer &w);
    // Undoes the tranche (write-backs and rows).
    void abandonner(rt::csv::Writer &w);
    bool enTranche() const { return tables_.inTransaction(); }
    qint64 exportees() const { return exportees_; }
    int erreur() const { return erreur_; }

private:
    bool chiotSuivant(Pas *echec);
    void lireChiot(qint32 id);

    rt::db::TableSet &tables_;
    qint32 idChiot_;
    std::optional<qint32> chiot_; // the puppy being exported
    bool finChiots_ = false;
    std::vector<pesees::Pesee> pesees_;
    size_t suivante_ = 0;
    qint64 precedent_ = 0;
    QStringList identite_; // Nom, Sexe, Race, Mère, Père
    qint64 exportees_ = 0;
    int erreur_ = 0;
};

rt::Task<> Chiots_Poids_CSV(rt::Context &ctx, qint32 idChiot);
// By name: the puppy id in GLOBALREQUEST (the frame's menu passes 0).
rt::Task<> Chiots_Poids_CSV(rt::Context &ctx);

} // namespace kennel
