#pragma once
// The entry-line form `MAJ_LignesComptabilite`: one row of entry fields
// through which a line of `LIGNESCOMPTABILITE` is added, changed, deleted or
// shown. Called by the bookkeeping list on its highlighted line, it lies
// over the list's columns (each field under its column's header section,
// following them when the list or the window changes); called without a
// list, it is a one-row window of its own.
//
//   invoicing::saisie::AppelLigne appel{solde, listWidget};
//   co_await rt::list::callFormOnRow(ctx, browser, request,
//       [&](rt::Context &c) { return invoicing::saisie::saisirLigne(c, appel); }, listWidget);
//   if (appel.suivante) …   // another line of the same entry
//
// The save is one transaction: the line, its account's running totals, the
// counterpart of a treasury line with the attached account's totals, and
// the year's piece counter (`compta::deplacerCompte`, `remplirContrepartie`).
#ifndef Q_MOC_RUN
#include "runtime/context.h"
#include "runtime/task.h"
#endif
#include "invoicing/entries/regles_saisie.h"
#include "runtime/decimal.h"
#include "runtime/form/form.h"
#include "runtime/storage/record.h"

#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace rt::db {
class Table;
class TableSet;
class TableDecl;
}
namespace rt::list {
class ListWidget;
}

namespace invoicing::saisie {

// What the list hands the form, and what it gets back.
struct AppelLigne {
    // Credits minus debits of the listed lines: a new line continues the
    // entry while it is not zero (outside treasury journals), and its
    // amount is pre-filled from it.
    rt::Decimal solde = rt::Decimal::fromUnits(0, 2);
    // The list the row lies over, or none: a window of its own.
    rt::list::ListWidget *liste = nullptr;
    // Out: a line was saved in a journal other than treasury, so the list
    // may open the form again for the next line of the entry.
    bool suivante = false;
};

// The piece, label and dates of the last line the form ended on: a new
// line of an unbalanced entry takes them up. Program-wide.
struct Memorisation {
    QString piece;
    QString libelle;
    qint32 mouvement = 0;
    qint32 echeance = 0;
};
Memorisation &memorisation();

// A counterpart written for a treasury line is changed and deleted only
// with its line: for such a line (a treasury journal's line on the
// journal's attached account) the box "Contrepartie automatique" is shown
// and true returned. `journaux` is an instance of `JOURNAUX`.
bool refuserContrepartie(rt::db::Table &journaux, const rt::db::Record &ligne);
bool estContrepartie(rt::db::Table &journaux, const rt::db::Record &ligne);

// What follows a written line, inside the transaction of its write (the
// tables of `tablesSuivi()` joined to it): the stored line (`stocke`, none
// for a new one) off its account and its counterpart off the attached one,
// the line as written (`ecrite`) on its account; a new treasury line's
// counterpart added (on the draft row `reserve` when one was kept for it),
// a stored one rewritten (its reconciliation kept) or deleted when the line
// left the treasury handling; with `compteur`, the year's piece counter
// raised from the line's piece. Non-zero: `failed` says why, the caller
// undoes all of it.
struct Suivi {
    qint64 reserve = 0;
    bool compteur = false;
    int compteurApres = -1; // the counter after the save, -1: year not found
};
int suivreLigne(rt::db::TableSet &tables, const rt::db::Table &ecrite, const std::optional<rt::db::Record> &stocke,
                Suivi &suivi, QString *failed);
// A deleted line's amounts off its account, its counterpart deleted and off
// the attached account, in the delete's transaction.
int suivreSuppression(rt::db::TableSet &tables, const rt::db::Record &stocke, QString *failed);
// The line (stored values) has its counterpart: a treasury line, line + 1.
bool aContrepartie(rt::db::TableSet &tables, const rt::db::Record &ligne);
std::vector<const rt::db::TableDecl *> tablesSuivi();

class FicheLigne : public rt::form::UpdateForm {
    Q_OBJECT
public:
    FicheLigne(rt::Context &ctx, AppelLigne &appel);
    ~FicheLigne() override;

    QPushButton *boutonCompte() const { return f4_; }
    // The account picker as F4 and the "F4" button open it.
    rt::Task<> choisirCompte(bool depuisBouton);
    // The fields laid over the list's columns again.
    void placer();

protected:
    void startEditing(rt::db::Record &record) override;
    void prime(rt::db::Record &record) override;
    void opening() override;
    bool validate() override;
    void refreshWindow() override;
    void cancelledInsert() override;
    rt::form::WriteWith writeWith() override;
    rt::form::WriteWith deleteWith() override;
    void written() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *champ(Champ c) const;
    void montrer(const Message &m);
    bool accepterCompte();
    int enregistrer(QString *failed);
    int effacer(QString *failed);
    QString journal() const;

    AppelLigne &appel_;
    std::optional<rt::db::Record> stocke_; // the line as stored when the form opened
    qint64 reserve_ = 0;                   // the draft row kept for a new treasury line's counterpart
    int compteur_ = -1;                    // the piece counter the save raised
    bool preRempli_ = false;
    Cote verrou_ = Cote::Aucun;
    QString compteAvantChoix_;

    QLineEdit *journal_ = nullptr, *piece_ = nullptr, *mouvement_ = nullptr, *compte_ = nullptr,
              *libelle_ = nullptr, *debit_ = nullptr, *credit_ = nullptr, *echeance_ = nullptr;
    QPushButton *calMouvement_ = nullptr, *f4_ = nullptr, *calEcheance_ = nullptr;
    QComboBox *analytique_ = nullptr, *mode_ = nullptr;
    QWidget *numero_ = nullptr;
};

// The form on the context's `LIGNESCOMPTABILITE` buffer with the request in
// GLOBALREQUEST. A change or delete of a counterpart, or any write in a
// closed fiscal year, is refused before the form opens.
rt::Task<> saisirLigne(rt::Context &ctx, AppelLigne &appel);
// By name, without a list: a window of its own, nothing listed.
rt::Task<> MAJ_LignesComptabilite(rt::Context &ctx);

} // namespace invoicing::saisie
