/*
 * Lists and edits the journals table. descriptionJournaux builds the list once, with a code tab
 * and an attached-account tab, four columns, and edit buttons that open MAJ_Journaux.
 * Liste_Journaux runs that list and passes on only a Select request. FicheJournal is the form: the
 * stored code is the type's first letter followed by up to two typed characters, recomputed on
 * each edit so the record holds it before OK. The read-only attached account is chosen through the
 * chart's class-5 list, and validation requires a known type and, for a treasury journal, a
 * non-blank, non-zero account.
 */
#include "invoicing/accounts/journaux.h"

#include "invoicing/accounts/liste_plan_comptable.h"

#include "common/form/form_services.h"
#include "common/procedures.h"
#include "common/tables/compta_conventions.h"
#include "common/tables/declarations.h"
#include "common/typed_procedure.h"
#include "common/window_placement.h"
#include "runtime/context.h"
#include "runtime/form/form.h"
#include "runtime/icons.h"
#include "runtime/msgbox.h"
#include "runtime/storage/tableset.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace invoicing::comptes {

using namespace rt::list;
using rt::db::Table;

namespace {

// Used for the literals that carry accented characters, such as the account button's caption.
QString u(const char *s) { return QString::fromUtf8(s); }

const QString kType = QStringLiteral("TYPEJOURNAL");
const QString kCode = QStringLiteral("CODEJOURNAL");
const QString kCompte = QStringLiteral("COMPTERATTACHE");
const QString kDescription = QStringLiteral("DESCRIPTION");

QVariant texte(const Row &r, const QString &champ, int role, Qt::Alignment align)
{
    // Reads only the row's first record and drops trailing blanks, so padded fixed-width values
    // display and sort without filler.
    return cellule(rt::db::trimRight(r.records[0].text(champ)), role, align);
}

ListColumn colonne(const char *caption, const QString &champ, const QString &sample, const char *sortLabel,
                   Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    // champ and align are captured by value because the cell lambda is kept in the column long
    // after this call returns.
    return {u(caption), [champ, align](const Row &r, int role) { return texte(r, champ, role, align); }, sample,
            QString::fromLatin1(sortLabel), field(common::JOURNAUX(), champ), align};
}

} // namespace

QStringList typesJournal()
{
    return {common::JOURNAL_TRESORERIE, common::JOURNAL_ACHATS, common::JOURNAL_VENTES,
            common::JOURNAL_OPERATIONS_DIVERSES};
}

// Takes the type's first letter plus at most two typed characters, right-trimmed, then uppercases
// the whole. For example, type "T" with "ba " gives "T" + "ba" = "TBA". An empty type gives only
// the two characters.
QString codeJournal(const QString &type, const QString &deuxCaracteres)
{
    return (type.left(1) + rt::db::trimRight(deuxCaracteres).left(2)).toUpper();
}

// The inverse used for display: drops the first character, so "TBA " gives "BA", and an empty code
// stays empty.
QString codeSansType(const QString &code) { return rt::db::trimRight(code).mid(1); }

// --- The list -----------------------------------------------------------------

const PickerDesc &descriptionJournaux()
{
    // Built on the first call only; every later call returns the same description by reference.
    static const PickerDesc d = [] {
        const auto &jrx = common::JOURNAUX();
        PickerDesc p;
        p.procedure = QStringLiteral("Liste_Journaux");
        p.iniFile = common::kInvoiceIni;
        p.title = QStringLiteral("Liste des journaux");
        p.table = &jrx;
        p.otherTables = {&common::PLANCOMPTABLE()};
        p.readErrorName = QStringLiteral("Journaux");
        p.name = field(jrx, kCode);
        // "Code": every journal, a character typed steps through the codes
        // beginning with it. "Compte": the journals with an attached account
        // (the optional key holds no other), without locator.
        p.tabs.push_back(namedTab(jrx, QStringLiteral("Code"), QStringLiteral("KEY_CODEJOURNAL"), SearchKind::Step,
                                  kCode, StopsKind::Text, 3));
        p.tabs.push_back(namedTab(jrx, QStringLiteral("Compte"), QStringLiteral("KEY_COMPTERATTACHE"),
                                  SearchKind::None, kCompte, StopsKind::Text, common::LONGUEUR_COMPTE));
        p.columns = {colonne("Type", kType, QStringLiteral("Type"), "JRX:TypeJournal", Qt::AlignCenter),
                     colonne("Code", kCode, QStringLiteral("VTE"), "JRX:CodeJournal"),
                     colonne("Compte", kCompte, QStringLiteral("0000000"), "JRX:CompteRattache"),
                     colonne("Description", kDescription, QString(40, u'n'), "JRX:Description")};
        p.form = [](rt::Context &c) { return common::callProcedure(c, QStringLiteral("MAJ_Journaux")); };
        p.editButtons = true;
        p.closeCaption = QStringLiteral("Fermer");
        p.closeIcon = QStringLiteral("close-icon_32.jpg");
        p.closeTip = QStringLiteral("Fermer la liste");
        p.selectTip = QStringLiteral("Choisir ce journal");
        p.insertTip = QStringLiteral("Ajouter un journal");
        p.cancelCompletesUnlessSelecting = true;
        return p;
    }();
    return d;
}

rt::Task<> Liste_Journaux(rt::Context &ctx)
{
    PickerCall call;
    // Any request other than Select becomes None, so the list opens for browsing unless the caller
    // asked for a choice.
    call.request = ctx.GLOBALREQUEST == rt::request::Select ? rt::request::Select : rt::request::None;
    co_await runPicker(ctx, descriptionJournaux(), call, common::form::services());
}

// --- The form -----------------------------------------------------------------

namespace {

class FicheJournal : public rt::form::UpdateForm {
public:
    explicit FicheJournal(rt::Context &ctx) : UpdateForm(ctx, common::form::services(), options())
    {
        setObjectName(QStringLiteral("MAJ_Journaux"));
        type_ = new QComboBox(this);
        type_->setObjectName(kType);
        code_ = new QLineEdit(this);
        code_->setObjectName(kCode);
        code_->setMaxLength(2);
        code_->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("MMMM")));
        rt::form::applyTyping(code_, rt::form::Typing::Capitals);
        choisirCompte_ = new QPushButton(u("Compte rattaché ..."), this);
        choisirCompte_->setObjectName(QStringLiteral("CHOIX_COMPTE"));
        choisirCompte_->setIcon(rt::icons::icon(QStringLiteral("LOUPE1.ICO")));
        choisirCompte_->setAutoDefault(false);
        // Stays disabled until ouvrirChoixCompte sees a treasury type.
        choisirCompte_->setEnabled(false);
        compte_ = new QLineEdit(this);
        compte_->setObjectName(kCompte);
        // The account can only be set through choisirCompte, never typed.
        compte_->setReadOnly(true);
        compte_->setFocusPolicy(Qt::NoFocus);
        compte_->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000000")));
        description_ = new QLineEdit(this);
        description_->setObjectName(kDescription);
        description_->setMaxLength(255);
        description_->setMinimumWidth(fontMetrics().horizontalAdvance(QString(40, u'n')));

        // The code field is deliberately left unbound. Its record value is kept by prendreCode and
        // shown by refreshWindow without the type letter.
        bindList(type_, kType, typesJournal());
        bindText(compte_, kCompte);
        bindText(description_, kDescription);

        auto *grille = new QGridLayout;
        grille->addWidget(new QLabel(QStringLiteral("Type Journal :"), this), 0, 0);
        grille->addWidget(type_, 0, 1);
        grille->addWidget(new QLabel(QStringLiteral("A = Achats, T = Trésorerie, O = Opérations diverses, V = Ventes"),
                                     this),
                          0, 2, 1, 2);
        grille->addWidget(new QLabel(QStringLiteral("Code Journal :"), this), 1, 0);
        grille->addWidget(code_, 1, 1);
        grille->addWidget(choisirCompte_, 2, 0);
        grille->addWidget(compte_, 2, 1);
        grille->addWidget(new QLabel(QStringLiteral("(si journal de trésorerie)"), this), 2, 2, 1, 2);
        grille->addWidget(new QLabel(QStringLiteral("Description:"), this), 3, 0);
        grille->addWidget(description_, 3, 1, 1, 3);
        grille->setColumnStretch(3, 1);
        auto *layout = new QVBoxLayout(this);
        layout->addLayout(grille);
        auto *boutons = new QHBoxLayout;
        layout->addLayout(boutons);
        boutons->addStretch();
        const auto [ok, annuler] = addOkCancel(boutons);
        setTabOrder(type_, code_);
        setTabOrder(code_, choisirCompte_);
        setTabOrder(choisirCompte_, description_);
        setTabOrder(description_, ok);
        setTabOrder(ok, annuler);

        // The code follows the two characters and the type at once, so the
        // record always holds what OK would write.
        connect(code_, &QLineEdit::textEdited, this, [this] { prendreCode(); });
        // Skipped while the form loads a record into the widgets, so loading neither rewrites the
        // stored code nor enables the account button.
        connect(type_, &QComboBox::currentIndexChanged, this, [this] {
            if (loading())
                return;
            prendreCode();
            ouvrirChoixCompte();
        });
        // A slot cannot await, so the choice runs as a task spawned on the form's context.
        connect(choisirCompte_, &QPushButton::clicked, this, [this] { context().spawn(choisirCompte()); });
    }

    static rt::form::Options options()
    {
        rt::form::Options o;
        o.procedure = QStringLiteral("MAJ_Journaux");
        o.iniFile = common::kInvoiceIni;
        o.table = &common::JOURNAUX();
        o.otherTables = {&common::PLANCOMPTABLE()};
        o.captions[rt::request::Insert] = QStringLiteral("Ajout d'un enregistrement");
        o.captions[rt::request::Change] = QStringLiteral("Modification d'un enregistrement");
        o.captions[rt::request::View] = QStringLiteral("View Record");
        // Cancel closes the form without asking for confirmation.
        o.cancelQuestion = rt::form::CancelQuestion::None;
        return o;
    }

    QPushButton *boutonCompte() const { return choisirCompte_; }

protected:
    void refreshWindow() override
    {
        // Compares first, so a field that already shows the right characters is not reset while it
        // is being typed in.
        const QString deux = codeSansType(record().text(kCode));
        if (code_->text() != deux)
            code_->setText(deux);
        ouvrirChoixCompte();
    }

    bool validate() override
    {
        const QString type = rt::db::trimRight(record().text(kType));
        if (!typesJournal().contains(type)) {
            rt::msg::show(windowTitle(), QStringLiteral("Type Journal : choisissez T, A, V ou O."),
                          rt::msg::Icon::Exclamation);
            placeFocus([this] { type_->setFocus(); });
            return false;
        }
        // Recomputes the code so it matches the current type and characters even if no edit signal
        // fired since the last change.
        prendreCode();
        const QString compte = rt::db::trimRight(record().text(kCompte));
        bool estNombre = false;
        const qint64 valeur = compte.toLongLong(&estNombre);
        // Blank or numerically zero accounts are refused for treasury journals. For example,
        // "0000000" parses to 0 and is refused, while a non-numeric, non-blank text passes.
        if (type == common::JOURNAL_TRESORERIE && (compte.isEmpty() || (estNombre && valeur == 0))) {
            rt::msg::show(QStringLiteral("Journal de trésorerie"), u("Veuillez sélectionner un compte rattaché!"),
                          rt::msg::Icon::Exclamation);
            placeFocus([this] { choisirCompte_->setFocus(); });
            return false;
        }
        return true;
    }

private:
    void prendreCode()
    {
        record().setText(kCode, codeJournal(record().text(kType).trimmed(), code_->text()));
    }

    // Offered once the type is treasury, and from then on.
    void ouvrirChoixCompte()
    {
        if (rt::db::trimRight(record().text(kType)) == common::JOURNAL_TRESORERIE)
            choisirCompte_->setEnabled(true);
    }

    // An account of class 5, from the chart's lookup list on "Classe 5".
    rt::Task<> choisirCompte()
    {
        common::ChoixCompte choix;
        choix.classe = QStringLiteral("5");
        choix.compte = rt::db::trimRight(record().text(kCompte));
        rt::Context &ctx = context();
        // The global request is switched to Select so the chart list opens for a choice, then
        // restored to the caller's value after the awaited call.
        const int demande = ctx.GLOBALREQUEST;
        ctx.GLOBALREQUEST = rt::request::Select;
        const int reponse = co_await common::callTypedProcedure<common::ChoixCompte &>(
            ctx, QStringLiteral("Liste_PlanComptable_Alias1"), choix);
        ctx.GLOBALREQUEST = demande;
        // Only a completed choice copies the account into the record; the window is redisplayed in
        // every case.
        if (reponse == rt::response::Completed)
            record().setText(kCompte, choix.compte);
        redisplay();
    }

    QComboBox *type_ = nullptr;
    QLineEdit *code_ = nullptr, *compte_ = nullptr, *description_ = nullptr;
    QPushButton *choisirCompte_ = nullptr;
};

} // namespace

rt::Task<> MAJ_Journaux(rt::Context &ctx)
{
    // The form lives in the coroutine frame until exec completes, so it stays valid for the whole
    // edit.
    FicheJournal form(ctx);
    co_await form.exec();
}

} // namespace invoicing::comptes

namespace {
using invoicing::comptes::Liste_Journaux;
using invoicing::comptes::MAJ_Journaux;
ZK_PROCEDURE(Liste_Journaux);
ZK_PROCEDURE(MAJ_Journaux);
} // namespace
