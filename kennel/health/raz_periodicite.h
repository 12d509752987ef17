#pragma once
// The reset of past renewals: every care whose renewal date lies before
// today (a care without a date included) loses its periodicity and its
// renewal date. The cares are read page by page in the order they were
// stored, over the whole table, so the run never walks the key it changes;
// each slice of cares is written in one transaction.
#include "runtime/storage/tableset.h"

#include <QtGlobal>
#include <memory>

namespace kennel {

class RazPeriodicite {
public:
    static constexpr int kTranche = 25;

    // `soins`: SOINS or an alias, open, an instance of `set`.
    RazPeriodicite(rt::db::TableSet &set, rt::db::Table &soins, qint32 aujourdhui);
    ~RazPeriodicite();

    // The cares to read, counted once.
    qint64 total();
    // The next care: true when one was read (and reset when due); false at
    // the end of the table or after a failure (erreur() not 0).
    bool suivant();
    int erreur() const { return erreur_.code; }
    // The failure was a read (else a write).
    bool erreurDeLecture() const { return lecture_; }
    const rt::db::Error &error() const { return erreur_; }
    qint64 remis() const { return remis_; }
    qint64 lus() const { return lus_; }

private:
    int tranche();

    struct Impl;
    rt::db::TableSet &set_;
    rt::db::Table &soins_;
    qint32 aujourdhui_;
    std::unique_ptr<Impl> d_;
    rt::db::Error erreur_;
    bool lecture_ = false;
    qint64 remis_ = 0;
    qint64 lus_ = 0;
};

} // namespace kennel
