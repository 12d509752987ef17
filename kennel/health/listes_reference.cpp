/*
 * Builds the care records' reference lists, each once on first use and kept in a function-local
 * static, and registers one procedure per list. The label-only lists of carers and care types are
 * built by codeListeSoins, and the vaccine list by common::form::codeList with an extra label
 * column. The medicines and carer pickers are built by pickerUnOnglet, with columns from colonne.
 * Each procedure coroutine hands its static description and the common form services to
 * runInPlaceList or runPicker. The medicines picker opens MAJ_Medicaments, the FicheMedicament
 * form, for its edits.
 */
#include "kennel/health/listes_reference.h"

#include "common/form/code_list.h"
#include "common/form/form_services.h"
#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "runtime/form/field_width.h"
#include "runtime/form/form.h"
#include "runtime/icons.h"
#include "runtime/storage/tableset.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kennel {

namespace {

// Shared by the carers and care types lists, which differ only in procedure, title, table and
// caption: a 30-character label list that keeps its blank entry. startOnBuffer and closeCancels
// are set on the description that codeList returns, so they replace whatever codeList put there.
rt::list::InPlaceDesc codeListeSoins(const char *procedure, const char *title, const rt::db::TableDecl &table,
                                     const char *caption)
{
    common::form::CodeList d;
    // The procedure name is read as Latin-1, but the title and caption as UTF-8, because captions
    // carry accented letters such as "Libellé".
    d.procedure = QString::fromLatin1(procedure);
    d.title = QString::fromUtf8(title);
    d.table = &table;
    d.length = 30;
    d.caption = QString::fromUtf8(caption);
    d.keepBlank = true;
    rt::list::InPlaceDesc desc = common::form::codeList(d);
    desc.startOnBuffer = true;
    desc.closeCancels = true;
    return desc;
}

} // namespace

const rt::list::InPlaceDesc &soignants()
{
    // Built on the first call, with a single initialisation guaranteed by C++ even across threads,
    // then returned by reference to every caller, so Liste_Soignants and any other user share one
    // description.
    static const rt::list::InPlaceDesc s =
        codeListeSoins("Liste_Soignants", "Liste du fichier des soignants", common::SOIGNANTS(), "Libelle");
    return s;
}

const rt::list::InPlaceDesc &typesSoins()
{
    static const rt::list::InPlaceDesc s =
        codeListeSoins("Liste_TypeSoins", "Liste des types de soins", common::TYPESOINS(), "Libellé");
    return s;
}

rt::Task<> Liste_Soignants(rt::Context &ctx)
{
    co_await rt::list::runInPlaceList(ctx, soignants(), common::form::services());
}

rt::Task<> Liste_TypeSoins(rt::Context &ctx)
{
    co_await rt::list::runInPlaceList(ctx, typesSoins(), common::form::services());
}

ZK_PROCEDURE(Liste_Soignants);
ZK_PROCEDURE(Liste_TypeSoins);

// --- Medicines -------------------------------------------------------------------

namespace {

// A column of a text field that a header click may order by.
rt::list::ListColumn colonne(const char *caption, const char *nom, const QString &sample,
                             const rt::db::TableDecl &d = common::MEDICAMENTS())
{
    // sortLabel joins the table prefix, a colon and the field name with only its first letter kept
    // upper case: for "NOM", left(1) gives "N" and mid(1).toLower() gives "om", so the label ends
    // in ":Nom".
    const QString f = QString::fromLatin1(nom);
    rt::list::ListColumn c;
    c.caption = QString::fromUtf8(caption);
    c.sample = sample;
    c.sortLabel = d.prefix() + u':' + f.left(1) + f.mid(1).toLower();
    c.sortField = rt::list::field(d, f);
    // Captures the field name by value because the lambda outlives this call; it shows the first
    // record's text trimmed of surrounding blanks and returns an empty QVariant for every other
    // role.
    c.data = [f](const rt::list::Row &row, int role) -> QVariant {
        if (role == Qt::DisplayRole)
            return row.records[0].text(f).trimmed();
        return {};
    };
    return c;
}

// A picker of one table in one order (no tab bar), on a text field of 30
// characters: its locator and its stops.
rt::list::PickerDesc pickerUnOnglet(const char *procedure, const char *title, const rt::db::TableDecl &d,
                                    const char *champ, const char *cle, rt::list::SearchKind recherche)
{
    // One field reference serves as the picker's name, the tab's locator and its text stops, so
    // the locator and the stops work on the same 30-character field.
    const rt::list::FieldRef f = rt::list::field(d, QString::fromLatin1(champ));
    rt::list::PickerDesc p;
    p.procedure = QString::fromLatin1(procedure);
    p.iniFile = QStringLiteral("./Fichiers/zembkennel.ini");
    p.title = QString::fromUtf8(title);
    p.icon = QStringLiteral("pill.ico");
    p.table = &d;
    p.readErrorName = d.messageName();
    p.name = f;
    p.nameLength = 30;
    rt::list::PickerTab tab;
    tab.key = d.keyIndex(QString::fromLatin1(cle));
    tab.search = {recherche, f};
    tab.stops = {rt::list::StopsKind::Text, f, 30};
    p.tabs = {tab};
    p.listTip = QStringLiteral("Parcours enregistrements");
    return p;
}

// The form of one medicine: no number, no question on cancel, a name.
class FicheMedicament : public rt::form::UpdateForm {
public:
    // options() is static, so it can build the base class options in the initialiser list before
    // the object exists.
    explicit FicheMedicament(rt::Context &ctx) : UpdateForm(ctx, common::form::services(), options())
    {
        setWindowIcon(rt::icons::icon(QStringLiteral("pill.ico")));
        auto *layout = new QVBoxLayout(this);
        auto *grille = new QFormLayout;
        layout->addLayout(grille);
        auto *nom = entree("NOM", 30);
        auto *classe = entree("CLASSE", 20);
        auto *posologie = entree("POSOLOGIE", 30);
        grille->addRow(QStringLiteral("Nom :"), nom);
        grille->addRow(QStringLiteral("Classe:"), classe);
        grille->addRow(QStringLiteral("Posologie:"), posologie);
        // A nameless medicine would never be listed, so never changed again.
        bindText(nom, QStringLiteral("NOM")).required(QString());
        bindText(classe, QStringLiteral("CLASSE"));
        bindText(posologie, QStringLiteral("POSOLOGIE"));
        addOkCancel(layout);
    }

    static rt::form::Options options()
    {
        rt::form::Options o;
        o.procedure = QStringLiteral("MAJ_Medicaments");
        o.iniFile = QStringLiteral("./Fichiers/zembkennel.ini");
        o.table = &common::MEDICAMENTS();
        o.captions[rt::request::Insert] = QStringLiteral("Ajout d'un médicament.");
        o.captions[rt::request::Change] = QStringLiteral("Modification d'un médicament.");
        o.captions[rt::request::View] = QStringLiteral("MAJ du fichier des médicaments");
        o.cancelQuestion = rt::form::CancelQuestion::None;
        return o;
    }

private:
    // Each entry is named after the field it edits and sized for largeur characters, e.g. 30 for
    // NOM and 20 for CLASSE.
    QLineEdit *entree(const char *nom, int largeur)
    {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nom));
        rt::form::fitWidthToLength(e, largeur);
        return e;
    }
};

} // namespace

const rt::list::PickerDesc &medicaments()
{
    // An immediately invoked lambda, so the picker is complete, columns and tips included, before
    // the static is first handed out.
    static const rt::list::PickerDesc s = [] {
        rt::list::PickerDesc p = pickerUnOnglet("Select_Medoc", "Liste des produits utilisés", common::MEDICAMENTS(),
                                                "NOM", "KEY_NOM", rt::list::SearchKind::Text);
        p.columns = {colonne("Nom", "NOM", QStringLiteral("Amoxicilline 500 mg")),
                     colonne("Classe", "CLASSE", QStringLiteral("Antibiotique")),
                     colonne("Posologie", "POSOLOGIE", QStringLiteral("2 comprimés par jour pendant 8 jours"))};
        p.selectTip = QStringLiteral("Sélectionner ce produit");
        p.insertTip = QStringLiteral("Ajouter un produit");
        p.form = [](rt::Context &c) { return MAJ_Medicaments(c); };
        p.editButtons = true;
        p.closeCaption = QStringLiteral("Fermer");
        p.closeIcon = QStringLiteral("close-icon_32.jpg");
        return p;
    }();
    return s;
}

rt::Task<> Select_Medoc(rt::Context &ctx)
{
    rt::list::PickerCall call;
    // The request comes from the caller's GLOBALREQUEST, so one picker both browses and chooses:
    // MAJ_Prescription sets it to Select before calling Select_Medoc by name, then reads
    // GLOBALRESPONSE.
    call.request = ctx.GLOBALREQUEST;
    co_await rt::list::runPicker(ctx, medicaments(), call, common::form::services());
}

rt::Task<> MAJ_Medicaments(rt::Context &ctx)
{
    FicheMedicament form(ctx);
    co_await form.exec();
}

ZK_PROCEDURE(Select_Medoc);
ZK_PROCEDURE(MAJ_Medicaments);

// --- Vaccine types ------------------------------------------------------------

const rt::list::InPlaceDesc &vaccins()
{
    // Unlike the other code lists, this one is keyed on CODE (KEY_CODE, 10 characters) and names
    // the six buttons it offers.
    static const rt::list::InPlaceDesc s = [] {
        const auto &d = common::TYPEVACCINS();
        common::form::CodeList l;
        l.procedure = QStringLiteral("Liste_Vaccins");
        l.title = QStringLiteral("Liste des Vaccins");
        l.table = &d;
        l.field = QStringLiteral("CODE");
        l.length = 10;
        l.caption = QStringLiteral("Code");
        l.key = d.keyIndex(QStringLiteral("KEY_CODE"));
        l.buttons = {rt::list::InPlaceButton::Insert, rt::list::InPlaceButton::Change,
                     rt::list::InPlaceButton::Delete, rt::list::InPlaceButton::Select,
                     rt::list::InPlaceButton::Close,  rt::list::InPlaceButton::Help};
        rt::list::InPlaceDesc desc = common::form::codeList(l);
        // The label column is appended after the columns codeList builds, and it passes the
        // vaccine table's declaration in place of colonne's MEDICAMENTS default.
        desc.columns.push_back({colonne("Libellé", "LIBELLE", QStringLiteral("Maladie de Carré, hépatite, parvovirose"), d),
                                QStringLiteral("LIBELLE"), 70, {}});
        // The blank label stays, whatever its code.
        desc.mayDelete = [](rt::list::InPlaceList &list) {
            return common::form::mayDeleteUnlessBlank(list, QStringLiteral("LIBELLE"));
        };
        return desc;
    }();
    return s;
}

rt::Task<> Liste_Vaccins(rt::Context &ctx)
{
    co_await rt::list::runInPlaceList(ctx, vaccins(), common::form::services());
}

ZK_PROCEDURE(Liste_Vaccins);

// --- The carer picker -------------------------------------------------------------

const rt::list::PickerDesc &soignantsChoix()
{
    static const rt::list::PickerDesc s = [] {
        const auto &d = common::SOIGNANTS();
        // Same one-tab picker, here over the carers' LIBELLE in KEY_LIBELLE order with a Step
        // search, where the medicines picker uses Text.
        rt::list::PickerDesc p = pickerUnOnglet("Select_Soignant", "Liste des soigneurs", d, "LIBELLE", "KEY_LIBELLE",
                                                rt::list::SearchKind::Step);
        p.columns = {colonne("Libelle", "LIBELLE", QStringLiteral("Clinique vétérinaire du Parc"), d)};
        p.selectTip = QStringLiteral("Valider le choix");
        p.closeTip = QStringLiteral("Annuler l'opération");
        // These flags make the picker open on the carer held in the SOINS buffer's table SOIGNANTS
        // and sort its column on a single header click.
        p.startOnBuffer = true;
        p.cancelCompletesUnlessSelecting = true;
        p.headerSingleClick = true;
        return p;
    }();
    return s;
}

rt::Task<> Select_Soignant(rt::Context &ctx)
{
    rt::list::PickerCall call;
    // As in Select_Medoc, the caller's GLOBALREQUEST decides whether the picker chooses or only
    // browses.
    call.request = ctx.GLOBALREQUEST;
    co_await rt::list::runPicker(ctx, soignantsChoix(), call, common::form::services());
}

ZK_PROCEDURE(Select_Soignant);

} // namespace kennel
