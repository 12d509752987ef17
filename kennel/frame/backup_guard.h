#pragma once
// What the backup, restore, re-indexing and erasing tools share: the one
// place where they open a table, and the guard that frees the data files
// before a tool replaces or empties them. Their copies are numbered by the
// launch number common::NB_UTILISATIONS.
#include <QString>
#include <optional>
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

// Opens a table for these tools through CheckOpen (which ends the program
// when a table cannot be opened): 0, or the error left on the table.
int ouvrirTable(rt::db::Table &table, std::optional<int> create = std::nullopt);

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
