/*
 * Form for one VAT code: its rate, its label, and two accounts that can only be filled by picking
 * from the chart of accounts. `choisir` runs as a coroutine spawned from a button click. It holds
 * the account table open while a suitable account is offered, places the table on the current or
 * first matching account, and runs the selection list. The chosen account is copied into the
 * record only when the list ends Completed. `validate` requires both accounts unless the rate is
 * zero.
 */
#include "invoicing/settings/maj_tva.h"

#include "invoicing/accounts/regles_comptes.h"

#include "common/form/form_services.h"
#include "common/list_call.h"
#include "common/opening/checkopen.h"
#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "common/window_placement.h"
#include "runtime/list/text_conditions.h"
#include "runtime/msgbox.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace invoicing::parametres {

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

rt::form::Options optionsFiche()
{
    rt::form::Options o;
    o.procedure = QStringLiteral("MAJ_TVA");
    o.iniFile = common::kInvoiceIni;
    o.table = &common::CODESTVA();
    o.captions[rt::request::Insert] = u("Ajout d'un enregistrement");
    o.captions[rt::request::Change] = u("Modification d'un enregistrement");
    o.captions[rt::request::View] = u("View Record");
    return o;
}

} // namespace

FicheTva::FicheTva(rt::Context &ctx) : UpdateForm(ctx, common::form::services(), optionsFiche())
{
    setObjectName(QStringLiteral("MAJ_TVA"));
    auto *top = new QVBoxLayout(this);
    auto *grille = new QGridLayout;
    top->addLayout(grille);

    // Creates the edit into `edit`, which is passed by reference. It is sized to `longueur` + 2
    // zeros, so a width of 6 becomes 8.
    auto ligne = [&](int rang, const char *libelle, QLineEdit *&edit, const char *nom, int longueur) {
        edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(nom));
        edit->setMaxLength(longueur);
        edit->setMinimumWidth(fontMetrics().horizontalAdvance(QString(longueur + 2, u'0')));
        auto *l = new QLabel(u(libelle), this);
        l->setBuddy(edit);
        grille->addWidget(l, rang, 0);
        grille->addWidget(edit, rang, 1);
    };
    ligne(0, "Taux TVA :", taux_, "TAUXTVA", 6);
    ligne(1, "Libellé :", libelle_, "LIBELLETVA", 20);
    ligne(2, "Compte TVA Débit :", debit_, "COMPTE_TVA_DEBIT", 7);
    ligne(3, "Compte TVA Crédit :", credit_, "COMPTE_TVA_CREDIT", 7);
    bindNumber(taux_, QStringLiteral("TAUXTVA"));
    bindText(libelle_, QStringLiteral("LIBELLETVA"));
    // Both account fields accept digits only.
    bindText(debit_, QStringLiteral("COMPTE_TVA_DEBIT"), rt::form::Typing::Digits);
    bindText(credit_, QStringLiteral("COMPTE_TVA_CREDIT"), rt::form::Typing::Digits);
    // The accounts come from the chart: the buttons beside them pick them.
    for (QLineEdit *e : {debit_, credit_}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    choixDebit_ = new QPushButton(QStringLiteral("..."), this);
    choixDebit_->setObjectName(QStringLiteral("choixDebit"));
    choixDebit_->setToolTip(u("Choisir un compte de TVA déductible"));
    choixCredit_ = new QPushButton(QStringLiteral("..."), this);
    choixCredit_->setObjectName(QStringLiteral("choixCredit"));
    choixCredit_->setToolTip(u("Choisir un compte de TVA collectée"));
    for (QPushButton *b : {choixDebit_, choixCredit_})
        b->setAutoDefault(false);
    grille->addWidget(choixDebit_, 2, 2);
    grille->addWidget(choixCredit_, 3, 2);
    // A click handler cannot wait, so the picker coroutine is handed to the context to run.
    connect(choixDebit_, &QPushButton::clicked, this, [this] { context().spawn(choisir(true)); });
    connect(choixCredit_, &QPushButton::clicked, this, [this] { context().spawn(choisir(false)); });
    top->addStretch();
    addOkCancel(top);
    // The account edits take no focus, so tabbing moves from the label straight to the two picker
    // buttons.
    setTabOrder(taux_, libelle_);
    setTabOrder(libelle_, choixDebit_);
    setTabOrder(choixDebit_, choixCredit_);
}

rt::Task<> FicheTva::choisir(bool debit)
{
    // Debit uses the first alias with the deductible prefix, and credit uses the second alias with
    // the collected prefix.
    const auto &plan = debit ? common::PLANCOMPTABLE1_ALIAS() : common::PLANCOMPTABLE2_ALIAS();
    common::ListCall appel;
    // The list shows only accounts whose `COMPTE` starts with the prefix.
    appel.filter = rt::list::leadingPartEquals(rt::list::field(plan, QStringLiteral("COMPTE")),
                                               debit ? kPrefixeTvaDeductible : kPrefixeTvaCollectee);
    // The picker opens on the account already named, else on the first of
    // the accounts it offers.
    const QString champ = debit ? QStringLiteral("COMPTE_TVA_DEBIT") : QStringLiteral("COMPTE_TVA_CREDIT");
    const QString actuel = record().text(champ).trimmed();
    rt::db::Table &t = tableOf(plan);
    {
        rt::db::TablesInUse enUsage({&t}, [](rt::db::Table &x) { common::CheckOpen(x, 1); });
        // When `offreUnCompte` returns false, the picker does not open and the field keeps its
        // value. The table is held open only inside this block.
        if (!comptes::offreUnCompte(t, debit ? kPrefixeTvaDeductible : kPrefixeTvaCollectee,
                                    debit ? QStringLiteral("4456600 TVA déductible")
                                          : QStringLiteral("4457100 TVA collectée")))
            co_return;
    }
    // Clearing the record first leaves only `COMPTE` set, so the list starts from that account, or
    // from the prefix when the field is empty.
    t.record().clear();
    t.setText(QStringLiteral("COMPTE"), actuel.isEmpty() ? (debit ? kPrefixeTvaDeductible : kPrefixeTvaCollectee)
                                                          : actuel);
    // Asks the list for a selection before calling it.
    context().GLOBALREQUEST = rt::request::Select;
    co_await common::callListProcedure(
        context(), debit ? QStringLiteral("Select_PlanComptable1_Alias") : QStringLiteral("Select_PlanComptable2_Alias"),
        appel);
    // A cancelled picker leaves the field unchanged, but the form is redisplayed either way.
    if (context().GLOBALRESPONSE == rt::response::Completed)
        record().setText(champ, t.text(QStringLiteral("COMPTE")));
    redisplay();
}

bool FicheTva::validate()
{
    // A rate of zero names no account; any other rate needs both, or its
    // lines could not be posted.
    if (record().decimal(QStringLiteral("TAUXTVA")).isZero())
        return true;
    struct Requis {
        const char *champ, *message;
        QPushButton *bouton;
    };
    // Debit is checked before credit, and checking stops at the first one missing, so only one
    // message is shown.
    for (const Requis &r : {Requis{"COMPTE_TVA_DEBIT", "Veuillez saisir un compte de TVA associé pour le débit",
                                   choixDebit_},
                            Requis{"COMPTE_TVA_CREDIT", "Veuillez saisir un compte de TVA associé pour le crédit",
                                   choixCredit_}}) {
        if (!record().text(QString::fromLatin1(r.champ)).trimmed().isEmpty())
            continue;
        rt::msg::show(windowTitle(), u(r.message), rt::msg::Icon::Exclamation);
        // The focus goes to the picker button because the account edit cannot take focus.
        placeFocus([b = r.bouton] { b->setFocus(); });
        return false;
    }
    return true;
}

rt::Task<> MAJ_TVA(rt::Context &ctx)
{
    FicheTva form(ctx);
    co_await form.exec();
}

} // namespace invoicing::parametres

namespace {
using invoicing::parametres::MAJ_TVA;
// Registers `MAJ_TVA` under its name; the VAT list of the company form starts it by that name.
ZK_PROCEDURE(MAJ_TVA);
} // namespace
