#pragma once
// What the reports of both programs share around the report runtime:
// opening their tables for the run, the kennel's identity of the page
// headers, the print preference, reading the main table with its messages,
// the page header of the lists, and running the report from the procedure
// with the request globals set as the callers expect. The program a run
// belongs to (`Programme`) names the PDF's creator and the INI file of the
// progress window's placement.
#include "runtime/context.h"
#include "runtime/report/frame.h"
#include "runtime/storage/tableset.h"
#include "runtime/task.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace common::impression {

// The program a report runs in.
struct Programme {
    QString createur; // the PDF's creator: the program's file name
    QString ini;      // the INI file of the placements
    static Programme elevage();     // "zembkennel"
    static Programme facturation(); // "zembinvoice"
};

// The preparation of a run, in the procedure's context: GLOBALREQUEST and
// GLOBALRESPONSE := 0; the report's tables opened for the context when
// their use counter is 0 and counted up (counted down, closed at 0, when the
// object ends), a missing table created empty, the settings table excepted;
// then the settings record read into the `PROPRIETAIRES` buffer and the
// kennel's identity of the page headers taken from it. When a table cannot
// be opened or the settings record cannot be read, the user is told
// (message 35 with the table's name) and the run does not start. A settings
// table without a record gives a blank identity.
class Preparation {
public:
    // decls: the report's tables, `PROPRIETAIRES` among them.
    Preparation(rt::Context &ctx, const std::vector<const rt::db::TableDecl *> &decls,
                Programme programme = Programme::elevage());
    ~Preparation();
    Preparation(const Preparation &) = delete;
    Preparation &operator=(const Preparation &) = delete;

    bool prete() const { return prete_; }
    rt::db::TableSet &tables() { return tables_; }
    rt::db::Table &table(const rt::db::TableDecl &decl) { return tables_[decl]; }
    // `ZMX:TITRE`, `ZMX:PRENOM_RESPONSABLE`, `ZMX:NOM_RESPONSABLE`,
    // `ZMX:ADRESSE1`, `ZMX:ADRESSE2`, `ZMX:CP`, `ZMX:VILLE`.
    const rt::report::Values &identite() const { return identite_; }
    // The print preference read with the settings record.
    const QString &skipPrevisualisation() const { return skip_; }
    const Programme &programme() const { return programme_; }
    // The settings table held no record (the identity is then blank).
    bool sansParametres() const { return sansParametres_; }

private:
    rt::db::TableSet &tables_;
    std::vector<std::unique_ptr<rt::db::TablesInUse>> enUsage_;
    rt::report::Values identite_;
    QString skip_;
    Programme programme_;
    bool prete_ = false;
    bool sansParametres_ = false;
};


// The ordered read of a report's main table, in the order of a key: the
// first call positions the table (message 36 when that fails: the reading
// goes on), each call reads the next record. A read error other than the end
// shows message 35 with the table's name and answers Error, after which the
// frame outputs the pages built so far.
struct LectureOrdonnee {
    LectureOrdonnee(rt::db::Table &t, QString c) : table(&t), cle(std::move(c)) {}

    rt::db::Table *table;
    QString cle;
    // Optional: primes the key fields of the buffer, to start from them
    // instead of the key's start.
    std::function<void(rt::db::Table &)> depart;
    // Optional: 1 keeps the record read, 0 skips it, -1 ends the reading.
    std::function<int(const rt::db::Table &)> filtre;

    rt::report::Read operator()();

private:
    bool commencee_ = false;
};

// The frame of the three lists: landscape A4; the page header (the title,
// the kennel's name and block, "Page " and the number, the framed heading
// row with its rules at the inner `bornes` and the two title lines of each
// column); the body from 34 mm down, `hauteurCorps` high; the detail line
// `ligne` (named "detail", 10 mm) closed by rules at every bound and by a
// bottom rule from 2 mm to `finRegle`; the footer band 1 mm from the left
// and 198 mm down, 8 mm high, whose items the list adds.
struct TitreColonne {
    double x;
    QString ligne1;
    QString ligne2;
};
rt::report::Layout layoutListe(const QString &titre, const std::vector<double> &bornes,
                               const std::vector<TitreColonne> &titres, double hauteurCorps,
                               rt::report::Band ligne, double finRegle);

// Reads the record of that id (key `KEY_ID`) into the table's buffer: true
// when it exists, otherwise false with the buffer cleared.
bool lireParId(rt::db::Table &table, qint64 id);

// How a report meets the user: the program's windows, or given answers
// (tests, runs without a user).
struct Sortie {
    rt::report::Ui *ui = nullptr;                 // nullptr: the program's windows
    rt::report::ProgressView *progression = nullptr;
};

// Runs the prepared report in the context, awaited without a nested event
// loop: "Print" then "PDF" chosen before reading, 25 records a tick, the
// procedure's name for the progress window's placement and the PDF
// information, the program's creator, the preview unless the print
// preference skips it, the kennel's identity for every band. On return
// GLOBALRESPONSE holds the frame's answer (0 target cancelled, 1 every
// record processed, 2 otherwise); an unprepared run answers 2 at once.
// pdf: the PDF's document information when the report names its own.
rt::Task<rt::report::Result> executer(rt::Context &ctx, Preparation &preparation,
                                      rt::report::Procedure procedure, QString nomProcedure,
                                      long long attendus, Sortie sortie,
                                      std::optional<rt::report::PdfInfo> pdf = {});

// The options executer() runs with, for a report that changes some of them
// (targets, the preview) before running through the overload below.
rt::report::Options options(const Preparation &preparation, QString nomProcedure, long long attendus,
                            std::optional<rt::report::PdfInfo> pdf = {});
rt::Task<rt::report::Result> executer(rt::Context &ctx, Preparation &preparation, rt::report::Procedure procedure,
                                      rt::report::Options options, Sortie sortie);

} // namespace common::impression
