/*
 * Builds the account form and the three procedures that open it, each over its own table through a
 * VarianteFiche. The three fiche functions build their variant once, and FicheCompte::options
 * turns it into the form options handed to UpdateForm before any widget exists. The constructor
 * binds COMPTE and INTITULE to the record, shows DEBIT and CREDIT read-only, and hooks the
 * number's leave check to completerNumero. refreshWindow (while the number is not being typed) and
 * validate call completerNumero too, so the record and the field hold the same completed number
 * when the window is redrawn or OK is accepted.
 */
#include "invoicing/accounts/maj_plan_comptable.h"

#include "invoicing/accounts/regles_comptes.h"

#include "common/form/form_services.h"
#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "common/tables/compta_conventions.h"
#include "common/window_placement.h"
#include "runtime/msgbox.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace invoicing::comptes {

namespace {

// The captions carry accents, so they are read as UTF-8; the procedure names go through fromLatin1
// instead.
QString u(const char *s) { return QString::fromUtf8(s); }

// Fills only the name, table and three titles; historique, aide and questionAnnuler keep the
// struct's defaults unless the caller changes them afterwards, as ficheRecherche does.
VarianteFiche variante(const char *procedure, const rt::db::TableDecl &table, const char *ajout,
                       const char *modification, const char *visualisation)
{
    VarianteFiche v;
    v.procedure = QString::fromLatin1(procedure);
    v.table = &table;
    v.ajout = u(ajout);
    v.modification = u(modification);
    v.visualisation = u(visualisation);
    return v;
}

// An amount of 13 positions with two decimals, as the lists show it.
QString montant(const rt::Decimal &d) { return d.toString(); }

} // namespace

const VarianteFiche &ficheGenerale()
{
    // Built on the first call and kept for the program's life, so FicheCompte can hold a reference
    // to it in variante_ for as long as the form exists.
    static const VarianteFiche v = variante("MAJ_PlanComptable", common::PLANCOMPTABLE(), "Ajout d'un compte",
                                            "Modification d'un compte", "View Record");
    return v;
}

const VarianteFiche &ficheSoldes()
{
    static const VarianteFiche v =
        variante("MAJ_PlanComptable_Alias2", common::PLANCOMPTABLE2_ALIAS(), "Ajout d'un enregistrement",
                 "Modification d'un enregistrement", "View Record");
    return v;
}

const VarianteFiche &ficheRecherche()
{
    // The lambda changes three defaults after variante(): Ctrl+H for history, no action behind
    // "Aide", and a question before a changed record is abandoned.
    static const VarianteFiche v = [] {
        VarianteFiche r =
            variante("MAJ_PlanComptable_Allias1", common::PLANCOMPTABLE1_ALIAS(), "Ajout d'un enregistrement.",
                     "Modification d'un enregistrement.", "Visualisation");
        r.historique = rt::form::HistoryKey::CtrlH;
        r.aide = false;
        r.questionAnnuler = true;
        return r;
    }();
    return v;
}

// Static, so it can run in the base-class initializer before variante_ is set. Record numbering is
// off, and cancelQuestion is Abandon only when questionAnnuler is set.
rt::form::Options FicheCompte::options(const VarianteFiche &v)
{
    rt::form::Options o;
    o.procedure = v.procedure;
    o.iniFile = common::kInvoiceIni;
    o.table = v.table;
    o.captions[rt::request::Insert] = v.ajout;
    o.captions[rt::request::Change] = v.modification;
    o.captions[rt::request::View] = v.visualisation;
    o.cancelQuestion = v.questionAnnuler ? rt::form::CancelQuestion::Abandon : rt::form::CancelQuestion::None;
    o.historyKey = v.historique;
    o.numbered = false;
    return o;
}

FicheCompte::FicheCompte(rt::Context &ctx, const VarianteFiche &v)
    : UpdateForm(ctx, common::form::services(), options(v)), variante_(v)
{
    setObjectName(v.procedure);
    compte_ = new QLineEdit(this);
    compte_->setObjectName(QStringLiteral("COMPTE"));
    compte_->setMaxLength(common::LONGUEUR_COMPTE);
    // The validator accepts digits only, an empty text included, and the length is capped at the
    // stored number's length, so a typed number never exceeds the field.
    compte_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), compte_));
    const QString aideSaisie = u("Sasie numérique uniquement !");
    compte_->setToolTip(aideSaisie);
    compte_->setStatusTip(aideSaisie);
    intitule_ = new QLineEdit(this);
    intitule_->setObjectName(QStringLiteral("INTITULE"));
    intitule_->setMaxLength(50);
    // Sized on forty "n" characters rather than on the 50 characters allowed.
    intitule_->setMinimumWidth(fontMetrics().horizontalAdvance(QString(40, u'n')));
    // numero_ keeps the number's binding so that refreshWindow can tell from dirty() whether the
    // user is still typing it.
    numero_ = &bindText(compte_, QStringLiteral("COMPTE"), rt::form::Typing::Digits);
    // Left, the number shows completed at once.
    numero_->setCheck([this](bool) {
        // Returning true accepts the leave in every case; the class test is left to validate, so a
        // bad first digit is refused only at OK.
        completerNumero();
        return true;
    });
    bindText(intitule_, QStringLiteral("INTITULE"));
    // The totals: shown only.
    auto totalAffiche = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        e->setEnabled(false);
        e->setFocusPolicy(Qt::NoFocus);
        e->setAlignment(Qt::AlignRight);
        // Wide enough for the largest amount shown, with sign, thousands spaces and two decimals.
        e->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("-9 999 999 999,99")));
        return e;
    };
    debit_ = totalAffiche("DEBIT");
    credit_ = totalAffiche("CREDIT");

    auto *champs = new QFormLayout;
    champs->addRow(QStringLiteral("Compte :"), compte_);
    champs->addRow(u("Intitulé :"), intitule_);
    champs->addRow(u("Débit :"), debit_);
    champs->addRow(u("Crédit :"), credit_);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(champs);
    auto *boutons = new QHBoxLayout;
    aide_ = new QPushButton(QStringLiteral("Aide"), this);
    aide_->setObjectName(QStringLiteral("AIDE"));
    aide_->setAutoDefault(false);
    boutons->addWidget(aide_);
    layout->addLayout(boutons);
    boutons->addStretch();
    const auto [ok, annuler] = addOkCancel(boutons);
    // From the title the next stop is OK; "Aide" comes last.
    setTabOrder(compte_, intitule_);
    setTabOrder(intitule_, ok);
    setTabOrder(ok, annuler);
    setTabOrder(annuler, aide_);
    // When aide is false the button is still shown, but clicking it does nothing.
    if (v.aide) {
        // The model chart opens beside the form, in a context of its own;
        // the form takes nothing from it.
        connect(aide_, &QPushButton::clicked, this, [this] {
            common::startProcedure(context().contexts(), QStringLiteral("AidePCModele"));
            redisplay();
        });
    }
}

// Writes the completed number back to the record only when it differs from the stored text with
// trailing blanks trimmed, so a padded but complete number is left alone; the field is set
// separately, so it matches even when only the widget is out of date.
void FicheCompte::completerNumero()
{
    rt::db::Record &r = record();
    const QString numero = r.text(QStringLiteral("COMPTE"));
    const QString complete = numeroComplete(numero);
    if (complete != rt::db::trimRight(numero))
        r.setText(QStringLiteral("COMPTE"), complete);
    if (compte_->text() != complete)
        compte_->setText(complete);
}

void FicheCompte::refreshWindow()
{
    // Skipped while the number's binding is dirty, so a redraw does not rewrite what the user is
    // in the middle of typing.
    if (!numero_->dirty())
        completerNumero();
    const rt::db::Record &r = record();
    // The totals are refilled from the record at every refresh, since the user can never change
    // them.
    debit_->setText(montant(r.decimal(QStringLiteral("DEBIT"))));
    credit_->setText(montant(r.decimal(QStringLiteral("CREDIT"))));
}

bool FicheCompte::validate()
{
    // The test reads the field, not the record, so it judges what is on screen; a blank field
    // fails because classeValide rejects empty text.
    if (!classeValide(rt::db::trimRight(compte_->text()))) {
        rt::msg::show(windowTitle(), kCompteInvalide, rt::msg::Icon::Exclamation);
        // Focus goes back to the number so that it can be corrected at once.
        placeFocus([this] { compte_->setFocus(); });
        return false;
    }
    // Completed again at OK, so the record holds the full number even when the field was never
    // left before OK.
    completerNumero();
    return true;
}

rt::Task<> MAJ_PlanComptable(rt::Context &ctx)
{
    FicheCompte form(ctx, ficheGenerale());
    co_await form.exec();
}

rt::Task<> MAJ_PlanComptable_Alias2(rt::Context &ctx)
{
    FicheCompte form(ctx, ficheSoldes());
    co_await form.exec();
}

rt::Task<> MAJ_PlanComptable_Allias1(rt::Context &ctx)
{
    FicheCompte form(ctx, ficheRecherche());
    co_await form.exec();
}

} // namespace invoicing::comptes

namespace {
using invoicing::comptes::MAJ_PlanComptable;
using invoicing::comptes::MAJ_PlanComptable_Alias2;
using invoicing::comptes::MAJ_PlanComptable_Allias1;
ZK_PROCEDURE(MAJ_PlanComptable);
ZK_PROCEDURE(MAJ_PlanComptable_Alias2);
ZK_PROCEDURE(MAJ_PlanComptable_Allias1);
} // namespace
