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

rt::list::InPlaceDesc codeListeSoins(const char *procedure, const char *title, const rt::db::TableDecl &table,
                                     const char *caption)
{
    common::form::CodeList d;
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

rt::list::ListColumn colonne(const char *caption, const char *nom, const QString &sample)
{
    const auto &d = common::MEDICAMENTS();
    const QString f = QString::fromLatin1(nom);
    rt::list::ListColumn c;
    c.caption = QString::fromUtf8(caption);
    c.sample = sample;
    c.sortLabel = QStringLiteral("MED:") + f.left(1) + f.mid(1).toLower();
    c.sortField = rt::list::field(d, f);
    c.data = [f](const rt::list::Row &row, int role) -> QVariant {
        if (role == Qt::DisplayRole)
            return row.records[0].text(f).trimmed();
        return {};
    };
    return c;
}

// The form of one medicine: no number, no question on cancel, a name.
class FicheMedicament : public rt::form::UpdateForm {
public:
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
    static const rt::list::PickerDesc s = [] {
        const auto &d = common::MEDICAMENTS();
        const rt::list::FieldRef nom = rt::list::field(d, QStringLiteral("NOM"));
        rt::list::PickerDesc p;
        p.procedure = QStringLiteral("Select_Medoc");
        p.iniFile = QStringLiteral("./Fichiers/zembkennel.ini");
        p.title = QStringLiteral("Liste des produits utilisés");
        p.icon = QStringLiteral("pill.ico");
        p.table = &d;
        p.readErrorName = QStringLiteral("Medicaments");
        p.name = nom;
        p.nameLength = 30;
        rt::list::PickerTab tab;
        tab.key = d.keyIndex(QStringLiteral("KEY_NOM"));
        tab.search = {rt::list::SearchKind::Text, nom};
        tab.stops = {rt::list::StopsKind::Text, nom, 30};
        p.tabs = {tab};
        p.columns = {colonne("Nom", "NOM", QStringLiteral("Amoxicilline 500 mg")),
                     colonne("Classe", "CLASSE", QStringLiteral("Antibiotique")),
                     colonne("Posologie", "POSOLOGIE", QStringLiteral("2 comprimés par jour pendant 8 jours"))};
        p.selectTip = QStringLiteral("Sélectionner ce produit");
        p.insertTip = QStringLiteral("Ajouter un produit");
        p.listTip = QStringLiteral("Parcours enregistrements");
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

} // namespace kennel
