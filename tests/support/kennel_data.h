#pragma once
// The one way tests put data into the breeding tables: code tables, animals,
// third parties, puppies, care records, and any other row by its fields.
// Each record is written through the test's own table instances (opened on
// first use and left open), so what a test reads next sees it at once. A
// write the storage refuses fails the test with the storage's error; the
// test goes on, so one look shows every refused row.
//
//   testsupport::KennelData data(tables);
//   data.codes(common::RACES(), {"", "Beagle"})
//       .animal({.id = 7, .nom = "Rex", .sexe = "M", .race = "Beagle"})
//       .care({.id = 1, .chien = 7, .date = jour(2024, 1, 1), .pathologie = "Otite"});
#include "runtime/storage/tableset.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <utility>
#include <vector>

namespace testsupport {

// More fields of a row by name: a text (QString or a literal) goes to a text
// field or a memo, a number to a number field (a date as its day number).
using Fields = std::vector<std::pair<QString, QVariant>>;

// REPRODUCTEURS. Fields left out stay blank or 0.
struct Animal {
    qint32 id = 0;
    QString nom, sexe = QStringLiteral("F"), presence = QStringLiteral("E");
    qint32 pere = 0, mere = 0;
    QString affixe, race;
    qint32 producteur = 0;
    qint32 naissance = 0;   // DATENAISSANCE
    QString hanches, coudes; // HANCHESRESULT, COUDESRESULT
    Fields more;
};

// TIERS.
struct ThirdParty {
    qint32 id = 0;
    QString nom, civilite;
    Fields more;
};

// CHIOTS.
struct Puppy {
    qint32 id = 0;
    QString nom, sexe;
    qint32 client = 0; // ID_CLIENT: 0 while not sold
    qint32 mere = 0, pere = 0;
    Fields more;
};

// SOINS: a care of an animal ("R") or of a puppy ("C").
struct Care {
    qint32 id = 0;
    qint32 chien = 0; // IDCHIEN
    QString origine = QStringLiteral("R");
    qint32 date = 0;           // DATESOIN
    qint32 renouvellement = 0; // DATERENOUVELLEMENT
    QString pathologie;
    QString ordonnance;   // the prescription's file name
    QString commentaires; // memo
    Fields more;
};

class KennelData {
public:
    // Writes through these instances (the test's own, or a context's).
    explicit KennelData(rt::db::TableSet &tables);
    // Writes through a set of its own on the test thread's connection.
    KennelData();
    ~KennelData();
    KennelData(const KennelData &) = delete;
    KennelData &operator=(const KennelData &) = delete;

    // One row per label (LIBELLE) of a code table, in order; "" is the blank
    // row the code tables hold after an erase.
    KennelData &codes(const rt::db::TableDecl &table, const QStringList &labels);
    // The five free code lists of the animal form, each with its blank row
    // (what a form opened on them needs, whatever else the test adds).
    KennelData &freeLists();
    KennelData &animal(const Animal &a);
    KennelData &thirdParty(const ThirdParty &t);
    KennelData &puppy(const Puppy &p);
    KennelData &care(const Care &c);
    // Any other row: its fields by name, the rest blank or 0.
    KennelData &row(const rt::db::TableDecl &table, const Fields &fields);
    // The same row for a test of what the storage refuses: the add's answer
    // (0, 40, ...) is returned instead of failing the test.
    int tryRow(const rt::db::TableDecl &table, const Fields &fields);

    // The instance the builder writes through, opened on first use.
    rt::db::Table &table(const rt::db::TableDecl &decl);

private:
    void add(const rt::db::TableDecl &decl, const Fields &fields, const Fields &more = {});
    int write(const rt::db::TableDecl &decl, const Fields &fields, const Fields &more);

    std::unique_ptr<rt::db::TableSet> own_;
    rt::db::TableSet &tables_;
};

} // namespace testsupport
