#pragma once
// What the backup, restore, re-indexing and erasing tools share: the launch
// number that names their copies, the one place where they open a table,
// and the guard that frees the data files before a tool replaces or empties
// them.
#include <QString>
#include <memory>
#include <vector>

namespace rt {
class Context;
class Contexts;
namespace db {
class Table;
}
namespace instance {
class UniqueLock;
}
} // namespace rt

namespace kennel {

// The launch counter `ZMX:NB_UTILISATIONS` as read at start, before the
// welcome window adds one: it numbers the automatic backup set of this run
// and the safety copies made during it. The frame sets it when it reads the
// settings; until then the first call reads it from the settings record
// (0 when it cannot be read). The stored ULONG is kept whole (no negative
// numbers past 2^31).
qint64 numeroLancement();
void setNumeroLancement(qint64 n);

// Opens a table for these tools: 0 or the error (the instance's error()
// tells which).
// TODO(opening): switch to common::CheckOpen once the shared opening routine
// has landed; this is the one place to change.
int ouvrirTable(rt::db::Table &table);

// Frees the data files for a tool that replaces or empties them, for the
// life of the object:
// - the invoicing program must not be running: its single-instance lock is
//   taken and held, so it cannot start meanwhile (unless the tool hands the
//   data over to another program that takes it itself);
// - no window of this program other than the frame, the side bar and the
//   caller's own may have a table open;
// - every table open in this program is closed, and opened again when the
//   object ends.
// When the data cannot be freed the user is told why (naming `action`, "effacer
// les données") and obtenues() is false; nothing was closed.
class DonneesLibres {
public:
    enum class Facturation { Verrouiller, LaisserAuProgrammeSuivant };
    DonneesLibres(rt::Context &ctx, const QString &action, Facturation facturation = Facturation::Verrouiller);
    ~DonneesLibres();
    DonneesLibres(const DonneesLibres &) = delete;
    DonneesLibres &operator=(const DonneesLibres &) = delete;

    bool obtenues() const { return obtenues_; }

private:
    struct Fermee {
        int contexte;
        QString label;
    };
    rt::Contexts &contexts_;
    std::unique_ptr<rt::instance::UniqueLock> facturation_;
    std::vector<Fermee> fermees_;
    bool obtenues_ = false;
};

} // namespace kennel
