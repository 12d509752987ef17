/*
 * Lists and edits the fiscal years stored in EXERCICESCOMPTABLES. Liste_Exercices runs a picker
 * described by descriptionExercices. Its form entry calls MAJ_Exercices, which runs FicheExercice
 * and, after a completed delete, removes the year's folder if it is empty. The picker's
 * Selectionner button makes the highlighted year current without writing anything. The form takes
 * the company's year type once from FISCALITE and derives a new year's dates from it. On save it
 * demands a sales journal and asks about any days left between years. Its closing and rebuild
 * buttons run other procedures on a stored open year, after copying its dates into DATE_DEBUT and
 * DATE_FIN.
 */
#include "invoicing/accounts/exercices.h"

#include "invoicing/accounts/liste_plan_comptable.h"

#include "invoicing/frame/exercice.h"
#include "invoicing/frame/invoicing_globals.h"

#include "common/form/form_services.h"
#include "common/messages/standardwarning.h"
#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "common/window_placement.h"
#include "runtime/context.h"
#include "runtime/date.h"
#include "runtime/form/form.h"
#include "runtime/form/spin_binding.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "runtime/picture.h"
#include "runtime/storage/tableset.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <optional>

namespace invoicing::comptes {

using namespace rt::list;
using rt::db::Table;

namespace {

// Decodes UTF-8 literals, needed for the accented captions.
QString u(const char *s) { return QString::fromUtf8(s); }

const QString kAnnee = QStringLiteral("ANNEE");
const QString kDebut = QStringLiteral("DATEDEBUT");
const QString kFin = QStringLiteral("DATEFIN");
const QString kPiece = QStringLiteral("DERNIERNUMEROPIECE");
const QString kJournal = QStringLiteral("JOURNALVENTE");
const QString kCloture = QStringLiteral("FLAGCLOTURE");

// Each column reads the row's first record and shows its text centred. It is tied to its field of
// EXERCICESCOMPTABLES and carries the sort label given.
ListColumn colonne(const char *caption, const QString &champ, const QString &sample, const char *sortLabel,
                   std::function<QString(const rt::db::Record &)> texte)
{
    return {u(caption),
            [texte](const Row &r, int role) { return cellule(texte(r.records[0]), role, Qt::AlignCenter); },
            sample, QString::fromLatin1(sortLabel), field(common::EXERCICESCOMPTABLES(), champ), Qt::AlignCenter};
}

QString date(const rt::db::Record &r, const QString &champ)
{
    // Dates are stored as integer day numbers; zero means no date and gives an empty cell.
    const qint64 j = r.integer(champ);
    return j ? rt::picture::formatDate(std::int32_t(j), u"@d6") : QString();
}

struct JoursSansExercice {
    // The struct is returned only when du ≤ au, that is when at least one day is uncovered.
    qint32 du = 0, au = 0; // the days no year holds
    int precedent = 0;     // the year ending before them
};

// The days between the last year ending before `debut` and `debut`, when
// there are any; none for a year already stored (its save is refused) or
// without a year before it.
std::optional<JoursSansExercice> joursSansExercice(int annee, qint32 debut)
{
    // A year without a start date yet has nothing to check.
    if (debut <= 0)
        return std::nullopt;
    rt::db::TableSet tables; // its own buffer: the form's stays as it is
    Table &exc = tables[common::EXERCICESCOMPTABLES()];
    if (exc.open() != rt::db::kOk)
        return std::nullopt;
    JoursSansExercice trou;
    qint32 finAvant = 0;
    // Every stored year is scanned, so the result does not depend on the order in which next
    // returns them.
    exc.set(-1);
    while (exc.next() == rt::db::kOk) {
        // A year number already stored ends the check at once.
        if (exc.integer(kAnnee) == annee)
            return std::nullopt;
        const auto fin = qint32(exc.integer(kFin));
        // Keeps the latest end strictly before debut. Years ending on or after debut are ignored,
        // so an overlap is not reported. Example: ends on days 100 and 200 with debut 205 give
        // finAvant 200, du 201 and au 204.
        if (fin > finAvant && fin < debut) {
            finAvant = fin;
            trou.precedent = int(exc.integer(kAnnee));
        }
    }
    // No earlier year (finAvant 0), or a year ending the day before debut (200 + 1 ≥ 201), leaves
    // no gap.
    if (finAvant == 0 || finAvant + 1 >= debut)
        return std::nullopt;
    trou.du = finAvant + 1;
    trou.au = debut - 1;
    return trou;
}

// "Selectionner": the highlighted year becomes the current one, nothing is
// written, the list closes.
void choisirExercice(rt::Context &ctx)
{
    // Does anything only when run from the picker window and that window has rows.
    auto *liste = dynamic_cast<Picker *>(ctx.window());
    if (!liste || !liste->browser().hasRows())
        return;
    // If the highlighted row cannot be re-read, a standard warning names the table and the current
    // year stays as it was.
    if (liste->browser().rereadHighlighted() != 0) {
        common::STANDARDWARNING(35, QStringLiteral("ExercicesComptables"));
        return;
    }
    const Table &exc = ctx.local<rt::db::TableSet>()[common::EXERCICESCOMPTABLES()];
    // The table buffer now holds the re-read row, and the current year and CHEMINCOMPTA both come
    // from it; year 2024 gives "Comptabilite\2024".
    prendreExercice(exc);
    CHEMINCOMPTA = QStringLiteral("Comptabilite\\") + QString::number(exc.integer(kAnnee));
    liste->close();
}

} // namespace

QString dossierExercice(int annee)
{
    // For example, 2024 gives the program folder's "Comptabilite/2024".
    return QDir(rt::paths::programFolder()).filePath(QStringLiteral("Comptabilite/") + QString::number(annee));
}

// --- The list -----------------------------------------------------------------

const PickerDesc &descriptionExercices()
{
    // Built once on the first call; every later call returns the same description.
    static const PickerDesc d = [] {
        const auto &exc = common::EXERCICESCOMPTABLES();
        PickerDesc p;
        p.procedure = QStringLiteral("Liste_Exercices");
        p.iniFile = common::kInvoiceIni;
        p.title = QStringLiteral("Liste des exercices comptables");
        p.table = &exc;
        p.readErrorName = QStringLiteral("ExercicesComptables");
        p.name = field(exc, kAnnee);
        // One order: a digit typed steps through the years beginning with it.
        p.tabs.push_back(namedTab(exc, u("Année"), QStringLiteral("KEY_ANNEE"), SearchKind::Step, kAnnee,
                                  StopsKind::Number, 0));
        p.columns = {
            colonne("Année", kAnnee, QStringLiteral("0000"), "EXC:Annee",
                    [](const rt::db::Record &r) { return QString::number(r.integer(kAnnee)); }),
            colonne("Début", kDebut, QStringLiteral("00/00/0000"), "EXC:DateDebut",
                    [](const rt::db::Record &r) { return date(r, kDebut); }),
            colonne("Fin", kFin, QStringLiteral("00/00/0000"), "EXC:DateFin",
                    [](const rt::db::Record &r) { return date(r, kFin); }),
            colonne("Cloturé", kCloture, QStringLiteral("O"), "EXC:FlagCloture",
                    [](const rt::db::Record &r) { return rt::db::trimRight(r.text(kCloture)); }),
            colonne("Jnal. VT", kJournal, QStringLiteral("VTE"), "EXC:JournalVente",
                    [](const rt::db::Record &r) { return rt::db::trimRight(r.text(kJournal)); })};
        // Insert, change and delete in the list open the form through the MAJ_Exercices procedure.
        p.form = [](rt::Context &c) { return common::callProcedure(c, QStringLiteral("MAJ_Exercices")); };
        p.editButtons = true;
        p.closeCaption = QStringLiteral("Fermer");
        p.closeIcon = QStringLiteral("close-icon_32.jpg");
        p.closeTip = QStringLiteral("Fermer la liste");
        p.insertTip = QStringLiteral("Ajouter un exercice");
        p.cancelCompletesUnlessSelecting = true;
        PickerButton choisir{QStringLiteral("SELECTIONNER"), QStringLiteral("Selectionner"), QStringLiteral("Mark.gif"),
                             QStringLiteral("Travailler sur cet exercice"), &choisirExercice};
        // Disables the button on an empty list; choisirExercice checks for rows again when it
        // runs.
        choisir.needsRows = true;
        p.buttons.push_back(std::move(choisir));
        return p;
    }();
    return d;
}

rt::Task<> Liste_Exercices(rt::Context &ctx)
{
    PickerCall call;
    call.request = rt::request::None;
    co_await runPicker(ctx, descriptionExercices(), call, common::form::services());
}

// --- The form -----------------------------------------------------------------

namespace {

// The last piece number on four digits with leading zeros.
class SpinPiece : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

protected:
    // Shows at least four digits: 7 shows as "0007", while 65535 keeps its five digits.
    QString textFromValue(int value) const override { return QStringLiteral("%1").arg(value, 4, 10, QLatin1Char('0')); }
};

class FicheExercice : public rt::form::UpdateForm {
public:
    // options is static so that it can be built for the base constructor before any member exists.
    explicit FicheExercice(rt::Context &ctx) : UpdateForm(ctx, common::form::services(), options())
    {
        setObjectName(QStringLiteral("MAJ_Exercices"));
        auto *groupe = new QGroupBox(QStringLiteral("[ Exercice Comptable ]"), this);
        auto *radios = new QHBoxLayout(groupe);
        for (const QString &t : {EXERCICE_CIVIL, EXERCICE_SCOLAIRE, EXERCICE_AUTRE}) {
            auto *r = new QRadioButton(t, groupe);
            // The radios only show the company's year type, checked in opening; the user never
            // changes them here.
            r->setEnabled(false);
            radios->addWidget(r);
            radios_.push_back(r);
        }
        piece_ = new SpinPiece(this);
        piece_->setObjectName(kPiece);
        piece_->setRange(0, 65535);
        journal_ = new QComboBox(this);
        journal_->setObjectName(kJournal);
        annee_ = new QSpinBox(this);
        annee_->setObjectName(kAnnee);
        annee_->setRange(1, 9999);
        debut_ = new QLineEdit(this);
        debut_->setObjectName(kDebut);
        fin_ = new QLineEdit(this);
        fin_->setObjectName(kFin);
        for (QLineEdit *e : {debut_, fin_})
            e->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")));
        cloturer_ = new QPushButton(u("Clôture de l'exercice"), this);
        cloturer_->setObjectName(QStringLiteral("CLOTURE"));
        cloturer_->setStatusTip(u("Clôture de l'exercice."));
        cloturer_->setToolTip(u("Clôture l'exercice en cours, \nremets à zéro les comptes 6 et 7."));
        cloturer_->setAutoDefault(false);
        cloturer_->setEnabled(false);
        clos_ = new QCheckBox(u("Exercice cloturé"), this);
        clos_->setObjectName(kCloture);
        clos_->setEnabled(false);
        reconstruire_ = new QPushButton(QStringLiteral("Reconstruction des soldes"), this);
        reconstruire_->setObjectName(QStringLiteral("RECONSTRUCTION"));
        reconstruire_->setAutoDefault(false);
        reconstruire_->setEnabled(false);

        bindSpin(piece_, kPiece);
        rt::form::CodeTable journaux;
        journaux.table = &common::JOURNAUX();
        journaux.labelField = QStringLiteral("CODEJOURNAL");
        journaux.heading = QStringLiteral("Code");
        journaux.offerAdd = false;
        journaux.refuseSilently = true;
        journaux.labelPrefix = QStringLiteral("V"); // what OK takes as a sales journal
        bindCode(journal_, kJournal, journaux);
        // The form is typed under Caps Lock from its opening: a code takes
        // capitals and the top row's digits.
        rt::form::applyTyping(journal_, rt::form::Typing::Code);
        bindSpin(annee_, kAnnee);
        bindDate(debut_, kDebut);
        bindDate(fin_, kFin);
        bindCheck(clos_, kCloture, QStringLiteral("O"), QStringLiteral("N"));

        auto *champs = new QFormLayout;
        champs->addRow(u("Dernier numéro de pièce : "), piece_);
        champs->addRow(QStringLiteral("Journal de vente pour la facturation."), journal_);
        champs->addRow(u("Année :"), annee_);
        champs->addRow(u("Date début :"), debut_);
        champs->addRow(QStringLiteral("Date Fin :"), fin_);
        auto *finAnnee = new QHBoxLayout;
        finAnnee->addWidget(cloturer_);
        finAnnee->addWidget(clos_);
        finAnnee->addStretch();
        finAnnee->addWidget(reconstruire_);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(groupe);
        layout->addLayout(champs);
        layout->addLayout(finAnnee);
        auto *boutons = new QHBoxLayout;
        layout->addLayout(boutons);
        boutons->addStretch();
        // The two buttons are returned so that they can close the tab chain.
        const auto [ok, annuler] = addOkCancel(boutons);
        setTabOrder(piece_, journal_);
        setTabOrder(journal_, annee_);
        setTabOrder(annee_, debut_);
        setTabOrder(debut_, fin_);
        setTabOrder(fin_, cloturer_);
        setTabOrder(cloturer_, reconstruire_);
        setTabOrder(reconstruire_, ok);
        setTabOrder(ok, annuler);

        // Adding, the dates follow the year chosen.
        connect(annee_, &QSpinBox::valueChanged, this, [this](int annee) {
            // Changes made while the record loads, or while not adding, leave the dates alone.
            // When adding, the dates are re-derived and redisplayed.
            if (loading() || request() != rt::request::Insert)
                return;
            poserDates(record(), annee);
            redisplay();
        });
        // The work is spawned as a task so that the click handler returns at once while the called
        // procedures run.
        connect(cloturer_, &QPushButton::clicked, this, [this] { context().spawn(cloturer()); });
        connect(reconstruire_, &QPushButton::clicked, this, [this] { context().spawn(reconstruire()); });
    }

    static rt::form::Options options()
    {
        rt::form::Options o;
        o.procedure = QStringLiteral("MAJ_Exercices");
        o.iniFile = common::kInvoiceIni;
        o.table = &common::EXERCICESCOMPTABLES();
        // FISCALITE supplies the year type, and JOURNAUX supplies the codes offered in the journal
        // list.
        o.otherTables = {&common::FISCALITE(), &common::JOURNAUX()};
        o.captions[rt::request::Insert] = QStringLiteral("Ajout d'un enregistrement");
        o.captions[rt::request::Change] = QStringLiteral("Modification d'un enregistrement");
        o.captions[rt::request::View] = QStringLiteral("View Record");
        o.cancelQuestion = rt::form::CancelQuestion::None;
        o.numbered = false;
        return o;
    }

protected:
    // The company's type, shown and never changed here.
    void opening() override
    {
        for (QRadioButton *r : radios_)
            r->setChecked(r->text() == typeExercice());
    }

    void prime(rt::db::Record &r) override
    {
        // A new year starts not closed, with its piece counter at 0, numbered with today's year
        // and dated from the year type.
        r.setText(kCloture, QStringLiteral("N"));
        r.setInteger(kPiece, 0);
        const int annee = rt::date::year(rt::date::today());
        r.setInteger(kAnnee, annee);
        poserDates(r, annee);
    }

    void refreshWindow() override
    {
        const bool ajout = request() == rt::request::Insert;
        // A stored year's number cannot change; only an added one is typed.
        annee_->setEnabled(ajout);
        // "Autre": the user types a new year's dates.
        for (QLineEdit *e : {debut_, fin_})
            e->setEnabled(ajout && typeExercice() == EXERCICE_AUTRE);
        // The year-end work acts on a stored open year.
        const bool ouvert = request() == rt::request::Change &&
                            rt::db::trimRight(record().text(kCloture)).compare(u"O", Qt::CaseInsensitive) != 0;
        cloturer_->setEnabled(ouvert);
        reconstruire_->setEnabled(ouvert);
    }

    bool validate() override
    {
        // The journal is checked first, and on every request; the uncovered-days question comes
        // only when adding.
        if (!rt::db::trimRight(record().text(kJournal)).startsWith(u'V')) {
            rt::msg::show(QStringLiteral("Erreur"), QStringLiteral("Ce journal n'est pas un journal de vente"),
                          rt::msg::Icon::Exclamation);
            placeFocus([this] { journal_->setFocus(); });
            return false;
        }
        if (request() == rt::request::Insert && !joursCouvertsAcceptes()) {
            placeFocus([this] { annee_->setFocus(); });
            return false;
        }
        return true;
    }

    // A new year's folder exists before the year is written.
    rt::Task<bool> beforeWrite() override
    {
        // mkpath also creates "Comptabilite" when missing. Its result is not checked, and the
        // write goes ahead either way.
        if (request() == rt::request::Insert)
            QDir().mkpath(dossierExercice(int(record().integer(kAnnee))));
        co_return true;
    }

private:
    // Read from the company settings once the form's tables are open.
    const QString &typeExercice()
    {
        // The first call settles the type. If FISCALITE is not open then, the type stays empty for
        // the life of the form.
        if (typeLu_)
            return typeExercice_;
        typeLu_ = true;
        Table &fsc = tableOf(common::FISCALITE());
        if (!fsc.isOpen())
            return typeExercice_;
        // Only the first row of FISCALITE is read.
        fsc.set(-1);
        if (fsc.next() == 0)
            typeExercice_ = rt::db::trimRight(fsc.text(QStringLiteral("TYPEEXERCICECOMPTABLE")));
        return typeExercice_;
    }

    void poserDates(rt::db::Record &r, int annee)
    {
        if (typeExercice() == EXERCICE_AUTRE)
            return; // typed by the user, kept when the year changes
        // Every type except "Autre" gets its dates from datesExercice; the dates are computed once
        // and both fields set from them.
        const DatesExercice d = datesExercice(typeExercice(), annee);
        r.setInteger(kDebut, d.debut);
        r.setInteger(kFin, d.fin);
    }

    // Days between the year before and this new one that no year would
    // hold (their entries and invoices without a year) are asked about;
    // "Non", the default, leaves the form open.
    bool joursCouvertsAcceptes()
    {
        const int annee = int(record().integer(kAnnee));
        const auto debut = qint32(record().integer(kDebut));
        // Looked up through a separate table set, so the form's own record buffer is not moved.
        const std::optional<JoursSansExercice> trou = joursSansExercice(annee, debut);
        if (!trou)
            return true;
        const QString texte =
            u("Aucun exercice ne couvre les jours du %1 au %2, entre la fin de l'exercice %3 et le début de "
              "celui-ci : leurs écritures et leurs factures n'auraient pas d'exercice.||Ajouter l'exercice %4 "
              "quand même ?")
                .arg(rt::picture::formatDate(trou->du, u"@d6"), rt::picture::formatDate(trou->au, u"@d6"))
                .arg(trou->precedent)
                .arg(annee);
        // Only an explicit Yes accepts the save; closing the box or pressing Enter gives the
        // default No.
        return rt::msg::show(u("Jours sans exercice"), texte, rt::msg::Icon::Question, rt::msg::Yes | rt::msg::No,
                             rt::msg::No) == rt::msg::Yes;
    }

    // Refused while the form holds changes: the closing works on the year
    // as stored.
    bool exerciceEnregistre()
    {
        // Both saved changes and typing not yet taken into the record count as unsaved.
        if (!recordChanged() && !typingPending())
            return true;
        rt::msg::show(windowTitle(),
                      QStringLiteral("Enregistrez d'abord les modifications de l'exercice (OK), puis rouvrez-le."),
                      rt::msg::Icon::Exclamation);
        return false;
    }

    void prendrePeriode()
    {
        // The period is set just before the procedures are called, from the record as stored,
        // since exerciceEnregistre refused any unsaved edit.
        DATE_DEBUT = qint32(record().integer(kDebut));
        DATE_FIN = qint32(record().integer(kFin));
    }

    rt::Task<> cloturer()
    {
        if (!exerciceEnregistre())
            co_return;
        prendrePeriode();
        rt::Context &ctx = context();
        co_await common::callProcedure(ctx, QStringLiteral("Ecritures_Clotures"));
        // Only a completed closing goes on; otherwise the form stays as it was.
        if (ctx.GLOBALRESPONSE != rt::response::Completed)
            co_return;
        // The year as the closing left it (closed, its counter 0), then OK.
        Table &exc = table();
        // The row is read again by year through KEY_ANNEE, so the form shows what the closing
        // stored. If it cannot be found, the form stays open and OK is not pressed.
        const qint64 annee = exc.integer(kAnnee);
        exc.record().clear();
        exc.setInteger(kAnnee, annee);
        if (exc.get(QStringLiteral("KEY_ANNEE")) != 0)
            co_return;
        redisplay();
        // OK after the closing writes the re-read record back; no change of the user's is pending
        // at this point.
        ok();
    }

    rt::Task<> reconstruire()
    {
        if (!exerciceEnregistre())
            co_return;
        prendrePeriode();
        rt::Context &ctx = context();
        co_await common::callProcedure(ctx, QStringLiteral("RecalculSoldesComptesBilan"));
        // The second recalculation runs whatever the first one's response was.
        co_await common::callProcedure(ctx, QStringLiteral("RecalculSoldesComptesResultats"));
        // The form closes without writing, since the recalculations touch other tables.
        cancel();
    }

    QString typeExercice_;
    bool typeLu_ = false;
    std::vector<QRadioButton *> radios_;
    QSpinBox *piece_ = nullptr, *annee_ = nullptr;
    QComboBox *journal_ = nullptr;
    QLineEdit *debut_ = nullptr, *fin_ = nullptr;
    QPushButton *cloturer_ = nullptr, *reconstruire_ = nullptr;
    QCheckBox *clos_ = nullptr;
};

} // namespace

rt::Task<> MAJ_Exercices(rt::Context &ctx)
{
    // Read before the form runs, so that they can be used after it closes.
    const int demande = ctx.GLOBALREQUEST;
    const int annee = int(ctx.local<rt::db::TableSet>()[common::EXERCICESCOMPTABLES()].integer(kAnnee));
    {
        // The inner scope ends the form's life before its result is used.
        FicheExercice form(ctx);
        co_await form.exec();
    }
    // Only a completed delete removes the folder.
    if (demande == rt::request::Delete && ctx.GLOBALRESPONSE == rt::response::Completed) {
        rt::msg::show(QString(), QString::number(annee), rt::msg::Icon::None);
        QDir().rmdir(dossierExercice(annee)); // only when empty
    }
}

} // namespace invoicing::comptes

namespace {
using invoicing::comptes::Liste_Exercices;
using invoicing::comptes::MAJ_Exercices;
ZK_PROCEDURE(Liste_Exercices);
ZK_PROCEDURE(MAJ_Exercices);
} // namespace
