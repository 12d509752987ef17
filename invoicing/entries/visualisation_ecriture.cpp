// `Visualisation_Ecriture`: one entry line in full, on labelled panels, as
// the general ledger shows it on a double click (the line in the context's
// `LIGNESCOMPTABILITE` buffer). A correction is written through the line's
// integrity update (the closed-year guard and the usage log see it); a new
// amount, account or journal moves the running totals and the counterpart
// in the same transaction (`suivreLigne`). Amount, account and journal are
// read-only on a line that has a counterpart or is one, a matched line (its
// group must still sum to zero) and a reconciled one.
#include "invoicing/entries/fiche_ligne.h"

#include "common/form/form_services.h"
#include "common/form/nomme.h"
#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "common/window_placement.h"
#include "runtime/form/form_parts.h"
#include "runtime/msgbox.h"
#include "runtime/storage/table.h"
#include "runtime/storage/tableset.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace invoicing::saisie {

namespace {

// Captions are converted from UTF-8, so accented text such as "Echéance" reaches Qt intact.
QString s(const char *t) { return QString::fromUtf8(t); }

using common::form::nomme;

// Inserts and deletes are refused (messages 19 and 21), so this form only shows or corrects an
// existing line. The chart alias is listed so that `tableOf` can reach it for the title lookup and
// for the account check.
rt::form::Options optionsVisualisation()
{
    rt::form::Options o;
    o.procedure = s("Visualisation_Ecriture");
    o.iniFile = common::kInvoiceIni;
    o.table = &common::LIGNESCOMPTABILITE();
    o.otherTables = {&common::PLANCOMPTABLE1_ALIAS()};
    o.historyKey = rt::form::HistoryKey::CtrlH;
    o.captions[rt::request::Change] = s("Visualisation");
    o.captions[rt::request::View] = s("Visualisation enregistrement");
    o.refused[rt::request::Insert] = 19;
    o.refused[rt::request::Delete] = 21;
    return o;
}

class FicheVisualisation : public rt::form::UpdateForm {
public:
    explicit FicheVisualisation(rt::Context &ctx) : UpdateForm(ctx, common::form::services(), optionsVisualisation())
    {
        setObjectName(s("Visualisation_Ecriture"));
        auto *main = new QVBoxLayout(this);
        rt::form::addRecordStamp(*this, main, s("Ecriture N°:"), s("Créée le "), s("Modifiée le "));

        auto *tete = new QHBoxLayout;
        journal_ = nomme(new QLineEdit(this), "JOURNAL");
        bindText(journal_, s("JOURNAL"), rt::form::Typing::Capitals).named(s("Journal"));
        auto *piece = nomme(new QLineEdit(this), "PIECE");
        bindText(piece, s("PIECE"), rt::form::Typing::Capitals).named(s("N°. de pièce"));
        exercice_ = nomme(new QLabel(this), "EXERCICECOMPTABLE");
        auto *exercice = exercice_;
        tete->addWidget(new QLabel(s("Journal :"), this));
        tete->addWidget(journal_);
        tete->addWidget(new QLabel(s("N°. de pièce :"), this));
        tete->addWidget(piece);
        tete->addWidget(exercice);
        tete->addStretch();
        main->addLayout(tete);

        auto *dates = new QGroupBox(this);
        auto *fd = new QFormLayout(dates);
        // Each date row pairs an edit with its calendar button. Turning autoDefault off keeps the
        // calendar button from becoming the default button that Enter presses.
        const auto ligneDate = [&](const char *champ, const char *bouton, const char *legende) {
            auto *edit = nomme(new QLineEdit(this), champ);
            auto *calendrier = nomme(new QPushButton(s("..."), this), bouton);
            calendrier->setAutoDefault(false);
            bindDate(edit, s(champ), calendrier);
            auto *rangee = new QHBoxLayout;
            rangee->addWidget(edit, 1);
            rangee->addWidget(calendrier);
            fd->addRow(s(legende), rangee);
        };
        ligneDate("DATEMOUVEMENT", "CAL_MOUVEMENT", "Date mouvement :");
        ligneDate("DATEECHEANCE", "CAL_ECHEANCE", "Echéance : ");
        auto *mode = nomme(new QLineEdit(this), "MODEREGLEMENT");
        bindText(mode, s("MODEREGLEMENT"));
        fd->addRow(s("Mode Règlement :"), mode);
        main->addWidget(dates);

        auto *compte = new QGroupBox(this);
        auto *fc = new QFormLayout(compte);
        compte_ = nomme(new QLineEdit(this), "AFFECTATIONCOMPTE");
        bindText(compte_, s("AFFECTATIONCOMPTE"), rt::form::Typing::Capitals).named(s("Compte"));
        intitule_ = nomme(new QLabel(this), "INTITULE");
        auto *rc = new QHBoxLayout;
        rc->addWidget(compte_);
        rc->addWidget(intitule_, 1);
        fc->addRow(s("Compte :"), rc);
        auto *analytique = nomme(new QLineEdit(this), "AFFECTATIONANALYTIQUE");
        bindText(analytique, s("AFFECTATIONANALYTIQUE"));
        fc->addRow(s("Affectation analytique :"), analytique);
        auto *libelle = nomme(new QLineEdit(this), "LIBELLE");
        bindText(libelle, s("LIBELLE"));
        fc->addRow(s("Libellé :"), libelle);
        main->addWidget(compte);

        auto *montants = new QGroupBox(this);
        auto *fm = new QFormLayout(montants);
        sortie_ = nomme(new QLineEdit(this), "MONTANTSORTIE");
        bindNumber(sortie_, s("MONTANTSORTIE")).named(s("Sortie"));
        fm->addRow(s("Sortie :"), sortie_);
        entree_ = nomme(new QLineEdit(this), "MONTANTENTREE");
        bindNumber(entree_, s("MONTANTENTREE")).named(s("Entrée"));
        fm->addRow(s("Entrée  :"), entree_);
        auto *lettrage = nomme(new QLineEdit(this), "LETTRAGE");
        bindText(lettrage, s("LETTRAGE"), rt::form::Typing::Capitals);
        fm->addRow(s("Lettrage:"), lettrage);
        // The O and N buttons write their letter into FLAGRAPPROCHEMENT; the reconciliation date
        // beside them is only displayed.
        auto *rapprochement = new QGroupBox(s("[ Rapprochement ]"), this);
        auto *rr = new QHBoxLayout(rapprochement);
        auto *oui = nomme(new QRadioButton(s("O"), this), "RAPPROCHE_O");
        auto *non = nomme(new QRadioButton(s("N"), this), "RAPPROCHE_N");
        rr->addWidget(oui);
        rr->addWidget(non);
        auto *date = nomme(new QLabel(this), "DATERAPPROCHEMENT");
        bindDisplay(date, s("DATERAPPROCHEMENT"), s("@d6b"));
        rr->addWidget(date);
        bindChoice({{oui, s("O")}, {non, s("N")}}, s("FLAGRAPPROCHEMENT"));
        fm->addRow(rapprochement);
        main->addWidget(montants);

        auto *boutons = new QHBoxLayout;
        boutons->addStretch();
        auto *ok = nomme(new QPushButton(s("&OK"), this), "OK");
        ok->setToolTip(s("Accept data and close the window"));
        auto *fermer = nomme(new QPushButton(s("Fermer"), this), "FERMER");
        fermer->setToolTip(s("Fermer la fenêtre."));
        auto *aide = nomme(new QPushButton(s("&Help"), this), "HELP");
        aide->setEnabled(false);
        for (QPushButton *b : {ok, fermer, aide})
            boutons->addWidget(b);
        main->addLayout(boutons);
        // OK goes through the base form's save path, and "Fermer" through its cancel path.
        setOkButton(ok);
        setCancelButton(fermer);
    }

    // Amount, account and journal may not change on this line.
    bool figee() const { return fige_; }

protected:
    void startEditing(rt::db::Record &r) override
    {
        // The journal table and the counterpart alias are opened on demand before the frozen test,
        // because `aContrepartie` and `estContrepartie` read them. They live in the context's
        // shared table set, so a table already open there is reused.
        rt::db::TableSet &tables = context().local<rt::db::TableSet>();
        Table &journaux = tables[common::JOURNAUX()];
        if (!journaux.isOpen())
            services().openTable(context(), journaux);
        Table &cp = tables[common::LIGNECOMPTABILITE_ALIAS()];
        if (!cp.isOpen())
            services().openTable(context(), cp);
        // The stored copy lets `validate` see whether the account changed, and lets `suivreLigne`
        // take the old amounts off the old account.
        stocke_ = r;
        // A line is frozen when it has a counterpart, is one, carries any matching code, or has
        // the reconciliation flag "O" in either case. A line with LETTRAGE "AB" keeps its journal,
        // account and amounts fixed, while its dates, label and piece stay editable.
        fige_ = aContrepartie(tables, r) || estContrepartie(journaux, r) || !r.text(s("LETTRAGE")).trimmed().isEmpty()
            || r.text(s("FLAGRAPPROCHEMENT")).trimmed().compare(s("O"), Qt::CaseInsensitive) == 0;
        // In View these four fields are read-only whatever the line.
        for (QLineEdit *e : {journal_, compte_, sortie_, entree_})
            e->setReadOnly(fige_ || request() == rt::request::View);
    }

    void refreshWindow() override
    {
        // The record is cleared before the key is set, so no field from an earlier lookup remains.
        // A blank account or a failed `get` (non-zero) shows an empty title.
        Table &plan = tableOf(common::PLANCOMPTABLE1_ALIAS());
        plan.record().clear();
        plan.setText(s("COMPTE"), record().text(s("AFFECTATIONCOMPTE")));
        const bool trouve = !record().text(s("AFFECTATIONCOMPTE")).trimmed().isEmpty() && plan.get(s("KEY_COMPTE")) == 0;
        intitule_->setText(trouve ? rt::db::trimRight(plan.text(s("INTITULE"))) : QString());
        exercice_->setText(QString::number(record().integer(s("EXERCICECOMPTABLE"))));
    }

    bool validate() override
    {
        // A corrected account must be one of the chart: its totals move.
        const QString compte = record().text(s("AFFECTATIONCOMPTE")).trimmed();
        // Only an account differing from the stored one, ignoring case and outer spaces, is
        // checked. A blank account, a missing stored copy, or "401000 " against a stored "401000"
        // passes without a lookup.
        if (compte.isEmpty() || !stocke_
            || compte.compare(stocke_->text(s("AFFECTATIONCOMPTE")).trimmed(), Qt::CaseInsensitive) == 0)
            return true;
        Table &plan = tableOf(common::PLANCOMPTABLE1_ALIAS());
        plan.record().clear();
        plan.setText(s("COMPTE"), compte);
        if (plan.get(s("KEY_COMPTE")) == 0)
            return true;
        rt::msg::show(s("Erreur de compte"), s("Ce compte n'est pas | dans votre Plan Comptable!"),
                      rt::msg::Icon::Exclamation);
        // After the message, the focus is sent to the account field through `placeFocus`.
        placeFocus([this] { compte_->setFocus(Qt::OtherFocusReason); });
        return false;
    }

    // The tables of `tablesSuivi()` join the write, so the line, both accounts' totals and the
    // counterpart change in one transaction, and a non-zero result makes the caller undo all of
    // it. The fresh `Suivi` keeps no draft counterpart row and leaves `compteur` false, so this
    // form never raises the piece counter.
    rt::form::WriteWith writeWith() override
    {
        rt::form::WriteWith w;
        w.tables = tablesSuivi();
        w.write = [this](QString *failed) {
            Suivi suivi;
            return suivreLigne(context().local<rt::db::TableSet>(), table(), stocke_, suivi, failed);
        };
        return w;
    }

private:
    using Table = rt::db::Table;
    // Empty until `startEditing`; `validate` then skips the account check.
    std::optional<rt::db::Record> stocke_;
    bool fige_ = false;
    QLineEdit *journal_ = nullptr, *compte_ = nullptr, *sortie_ = nullptr, *entree_ = nullptr;
    QLabel *intitule_ = nullptr, *exercice_ = nullptr;
};

} // namespace

// The form opens on the line already in the context's buffer and lives on the coroutine frame
// until `exec` completes.
rt::Task<> Visualisation_Ecriture(rt::Context &ctx)
{
    FicheVisualisation fiche(ctx);
    co_await fiche.exec();
}
ZK_PROCEDURE(Visualisation_Ecriture);

} // namespace invoicing::saisie
