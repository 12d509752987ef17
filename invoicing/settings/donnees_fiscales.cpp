/*
 * Builds and runs the form over the single `FISCALITE` record. Its widgets are bound to record
 * fields and placed on three tabs, and the third tab holds a VAT-code list that opens `MAJ_TVA`.
 * `MAJ_DonneesFiscales` holds the table open, reads its first record, and shows the form in Change
 * mode only when that read succeeds. After a save, `written()` copies some stored fields into
 * program-wide values and reloads the current fiscal year through `reprendreExercice`. The
 * signature path can be changed only through `choisirSignature`, because its edit is read-only.
 */
#include "invoicing/settings/donnees_fiscales.h"

#include "invoicing/frame/exercice.h"
#include "invoicing/frame/invoicing_globals.h"

#include "common/form/form_services.h"
#include "common/messages/standardwarning.h"
#include "common/opening/checkopen.h"
#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "common/window_placement.h"
#include "runtime/files.h"
#include "runtime/list/embedded_list.h"
#include "runtime/msgbox.h"
#include "runtime/storage/tableset.h"

#include <QDate>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace invoicing::parametres {

using rt::db::Table;

namespace {

// `u` decodes the accented French labels as UTF-8, while `s` reads the plain ASCII field names as
// Latin-1.
QString u(const char *s) { return QString::fromUtf8(s); }
QString s(const char *t) { return QString::fromLatin1(t); }

// These texts are both the radio labels and, through `bindChoice`, the values stored in
// `TYPEEXERCICECOMPTABLE`, so rewording one changes what is written. Their order matches the
// indices of `types_`.
const char *const kTypes[] = {"Année civile", "Année scolaire", "Autre"};

rt::form::Options optionsFiche()
{
    rt::form::Options o;
    o.procedure = QStringLiteral("MAJ_DonneesFiscales");
    o.iniFile = common::kInvoiceIni;
    o.table = &common::FISCALITE();
    o.otherTables = {&common::CODESTVA(), &common::EXERCICESCOMPTABLES()};
    o.captions[rt::request::Change] = u("Données de l'entreprise");
    // The record is only changed, so the form assigns no number when it opens.
    o.numbered = false;
    return o;
}

} // namespace

FicheFiscalite::FicheFiscalite(rt::Context &ctx) : UpdateForm(ctx, common::form::services(), optionsFiche())
{
    setObjectName(QStringLiteral("MAJ_DonneesFiscales"));
    auto *top = new QVBoxLayout(this);
    onglets_ = new QTabWidget(this);
    top->addWidget(onglets_, 1);

    // --- The company ---
    auto *societe = new QWidget(onglets_);
    auto *grille = new QGridLayout(societe);
    int rang = 0;
    // Puts the label in column 0 as the buddy of `w`. The widget spans columns 1–2 unless `apres`
    // takes column 2. Each call then advances `rang` to the next row.
    auto ligne = [&](const char *libelle, QWidget *w, QWidget *apres = nullptr) {
        auto *l = new QLabel(u(libelle), societe);
        l->setBuddy(w);
        grille->addWidget(l, rang, 0);
        grille->addWidget(w, rang, 1, 1, apres ? 1 : 2);
        if (apres)
            grille->addWidget(apres, rang, 2);
        ++rang;
    };
    // The display width and the input limit are set separately. For example, `CHEMINCOMPTA`
    // accepts 255 characters but is only about 42 'n' wide (`largeur` 40 + 2).
    auto texte = [&](const char *champ, int longueur, int largeur) {
        auto *e = new QLineEdit(societe);
        e->setObjectName(s(champ));
        e->setMaxLength(longueur);
        e->setMinimumWidth(fontMetrics().horizontalAdvance(QString(largeur + 2, u'n')));
        bindText(e, s(champ));
        return e;
    };
    ligne("TVA Intra:", texte("TVA_INTRA", 20, 20));
    ligne("Siret :", texte("NUM_SIRET", 30, 30));
    ligne("RC:", texte("RC", 20, 20));
    ligne("Code APE:", texte("CODE_APE", 5, 5));
    ligne("Libellé Banque :", texte("LIBELLEBANQUE", 50, 50));
    // The edit cannot be typed into or focused, so the path only comes from `choisirSignature`,
    // which enforces the 255-character limit.
    fichierSignature_ = texte("FICHIERSIGNATURE", 255, 40);
    fichierSignature_->setReadOnly(true);
    fichierSignature_->setFocusPolicy(Qt::NoFocus);
    signature_ = new QPushButton(u(" Facsimilé de la signature"), societe);
    signature_->setObjectName(QStringLiteral("signature"));
    signature_->setAutoDefault(false);
    signature_->setToolTip(u("Choisir l'image de la signature (JPG, BMP ou GIF)"));
    grille->addWidget(signature_, rang, 0);
    grille->addWidget(fichierSignature_, rang, 1, 1, 2);
    ++rang;
    connect(signature_, &QPushButton::clicked, this, [this] { choisirSignature(); });
    auto *copies = new QSpinBox(societe);
    copies->setObjectName(QStringLiteral("NBCOPIES"));
    copies->setRange(0, 99);
    bindSpin(copies, s("NBCOPIES"));
    ligne("Nb. Copies d'impression :", copies);
    auto *coutKm = new QLineEdit(societe);
    coutKm->setObjectName(QStringLiteral("COUTKM"));
    // Sized for a rate with four decimals.
    coutKm->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00,0000")));
    bindNumber(coutKm, s("COUTKM"));
    ligne("Frais km : montant du remboursement du km", coutKm);
    ligne("Chemin Compta :", texte("CHEMINCOMPTA", 255, 40));
    ligne("Dernier Lettrage Utilisé :", texte("DERNIERLETTRAGEUTILISE", 5, 5));
    // Stretching the empty row after the last one keeps the fields packed at the top of the tab.
    grille->setRowStretch(rang, 1);
    onglets_->addTab(societe, u("Société"));

    // --- The kind of fiscal year ---
    auto *exercice = new QWidget(onglets_);
    auto *colonne = new QVBoxLayout(exercice);
    auto *groupe = new QGroupBox(u("Type d'exercice comptable"), exercice);
    auto *radios = new QVBoxLayout(groupe);
    std::vector<std::pair<QRadioButton *, QString>> choix;
    for (int i = 0; i < 3; ++i) {
        types_[i] = new QRadioButton(u(kTypes[i]), groupe);
        types_[i]->setObjectName(QStringLiteral("type%1").arg(i));
        radios->addWidget(types_[i]);
        choix.push_back({types_[i], u(kTypes[i])});
    }
    bindChoice(std::move(choix), s("TYPEEXERCICECOMPTABLE"));
    colonne->addWidget(groupe);
    colonne->addStretch();
    onglets_->addTab(exercice, QStringLiteral("Exercice comptable"));

    // --- The VAT codes ---
    auto *tva = new QWidget(onglets_);
    auto *tvaLayout = new QVBoxLayout(tva);
    // The list works on the context's own `CODESTVA` table, the same set the form and `MAJ_TVA`
    // use.
    codes_ = new rt::list::EmbeddedList(ctx, common::form::services(),
                                        ctx.local<rt::db::TableSet>()[common::CODESTVA()], tva);
    codes_->setObjectName(QStringLiteral("codesTva"));
    const auto &d = common::CODESTVA();
    rt::list::EmbeddedDesc desc;
    desc.tableName = QStringLiteral("CodesTVA");
    desc.key = d.keyIndex(s("KEY_ID"));
    // The list shows every VAT code in `KEY_ID` order, with no range limit.
    desc.wholeTable = true;
    // Returns a cell function: `ID` is shown as an integer, `TAUXTVA` as a decimal, and other
    // fields are right-trimmed. Right alignment is given only when `droite` is set.
    auto colonneTexte = [](const char *champ, bool droite) {
        const QString nom = s(champ);
        return [nom, droite](const rt::list::Row &r, int role) -> QVariant {
            if (role == Qt::DisplayRole) {
                const rt::db::Record &rec = r.records[0];
                if (nom == QStringLiteral("ID"))
                    return QString::number(rec.integer(nom));
                return nom == QStringLiteral("TAUXTVA") ? rec.decimal(nom).toString() : rt::db::trimRight(rec.text(nom));
            }
            if (role == Qt::TextAlignmentRole && droite)
                return int(Qt::AlignRight | Qt::AlignVCenter);
            return {};
        };
    };
    desc.columns = {
        {QStringLiteral("Code"), colonneTexte("ID", true), QStringLiteral("00"), {}, {},
         Qt::AlignRight | Qt::AlignVCenter},
        {QStringLiteral("Taux"), colonneTexte("TAUXTVA", true), QStringLiteral("000,00"), {}, {},
         Qt::AlignRight | Qt::AlignVCenter},
        {u("Libellé"), colonneTexte("LIBELLETVA", false), QString(20, u'n'), {}, {}},
        {u("Compte TVA Débit"), colonneTexte("COMPTE_TVA_DEBIT", false), QStringLiteral("0000000"), {}, {}},
        {u("Compte TVA Crédit"), colonneTexte("COMPTE_TVA_CREDIT", false), QStringLiteral("0000000"), {}, {}},
    };
    // Adding or changing a code from the list starts the registered procedure `MAJ_TVA` by name.
    desc.form = [](rt::Context &c) { return common::callProcedure(c, QStringLiteral("MAJ_TVA")); };
    codes_->setDesc(std::move(desc));
    tvaLayout->addWidget(codes_, 1);
    onglets_->addTab(tva, QStringLiteral("Codes TVA"));

    addOkCancel(top);
}

void FicheFiscalite::choisirSignature()
{
    // The dialog opens at the path already stored, trimmed.
    const QString actuel = record().text(s("FICHIERSIGNATURE")).trimmed();
    const QString choisi = rt::files::chooseOpen(this, u("Facsimilé de la signature"), actuel,
                                                 QStringLiteral("Images (*.jpg *.jpeg *.bmp *.gif)"));
    // An empty result means the dialog was cancelled, and the record is left untouched.
    if (choisi.isEmpty())
        return;
    // A longer path could not fit the field's 255-character limit, so it is refused rather than
    // cut.
    if (choisi.size() > 255) {
        rt::msg::show(windowTitle(),
                      u("Le chemin de l'image dépasse 255 caractères : choisissez une image dans un dossier au "
                        "chemin plus court."),
                      rt::msg::Icon::Exclamation);
        return;
    }
    record().setText(s("FICHIERSIGNATURE"), choisi);
    // Redisplaying makes the read-only edit show the path just set in the record.
    redisplay();
}

// Passes the forced flag on so the VAT list rereads its rows, for instance after `MAJ_TVA` has
// changed a code.
void FicheFiscalite::refreshWindow() { codes_->refresh(refreshForced()); }

void FicheFiscalite::written()
{
    // Reads from the table rather than the form, so the values copied are those just written.
    const Table &fsc = table();
    CHEMINCOMPTA = fsc.text(s("CHEMINCOMPTA")).trimmed();
    SELECTIONDERNIERJOURNAL = fsc.text(s("DERNIERJOURNALUTILISE")).trimmed();
    DERNIERLETTRAGEUTILISE = fsc.text(s("DERNIERLETTRAGEUTILISE")).trimmed();
    // `NBCOPIES` is limited to 0–99 by its spin box, so it fits a `quint16`.
    NBCOPIESIMPRESSION = quint16(fsc.integer(s("NBCOPIES")));
    // The year in use with its own dates and counter, never the year alone.
    const QDate aujourdhui = QDate::currentDate();
    const QString echec =
        reprendreExercice(context().local<rt::db::TableSet>(),
                          anneeUtilisee(fsc.text(s("DERNIEREXERCICEUTILISE")), aujourdhui.year()), aujourdhui);
    // An empty string means the year was reloaded. Anything else is the reason, shown after the
    // message.
    if (!echec.isEmpty())
        rt::msg::show(windowTitle(), u("L'exercice en cours n'a pu être relu.||") + echec, rt::msg::Icon::Hand);
}

rt::Task<> MAJ_DonneesFiscales(rt::Context &ctx)
{
    // The single record is changed in place, whatever the caller asked.
    Table &fsc = ctx.local<rt::db::TableSet>()[common::FISCALITE()];
    // `CheckOpen` opens the table when needed and keeps it in use for the whole procedure,
    // including the time the form is open.
    rt::db::TablesInUse enUsage({&fsc}, [](Table &t) { common::CheckOpen(t, 1); });
    // Without a readable first record there is nothing to change: the form is not shown and the
    // caller sees Cancelled.
    if (lirePremiereFiscalite(fsc) != rt::db::kOk) {
        common::STANDARDWARNING(35, QStringLiteral("Fiscalite"));
        ctx.GLOBALREQUEST = rt::request::None;
        ctx.GLOBALRESPONSE = rt::response::Cancelled;
        co_return;
    }
    ctx.GLOBALREQUEST = rt::request::Change;
    FicheFiscalite form(ctx);
    co_await form.exec();
}

} // namespace invoicing::parametres

namespace {
using invoicing::parametres::MAJ_DonneesFiscales;
// Registers the procedure under its name so other code can start it by name.
ZK_PROCEDURE(MAJ_DonneesFiscales);
} // namespace
