// Tab 1 "Général": the animal's identity, its producer, sire and dam
// pickers, presence code, working book and licence, confirmation, the
// places of the photo and of the trial, show and owner lists.
#include "common/program_globals.h"
#include "common/tables/conventions.h"
#include "common/tables/declarations.h"
#include "common/url_handler.h"
#include "kennel/animal/code_fields.h"
#include "kennel/animal/maj_reproducteurs.h"
#include "kennel/animal/module_state.h"
#include "kennel/animal/refresh_rules.h"
#include "kennel/animal/tabs.h"
#include "kennel/stock/select_reproducteurs.h"
#include "runtime/msgbox.h"
#include "runtime/storage/tableset.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kennel {

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

template <class W>
W *named(W *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QPushButton *button(QWidget *parent, const char *name, const QString &text, const QString &tip = {})
{
    auto *b = named(new QPushButton(text, parent), name);
    if (!tip.isEmpty())
        b->setToolTip(tip);
    return b;
}

QComboBox *codeField(FicheReproducteur &form, QWidget *parent, const char *field)
{
    auto *combo = named(new QComboBox(parent), field);
    for (const ChampCode &c : champsCode())
        if (qstrcmp(c.champ, field) == 0)
            form.bindCode(combo, QString::fromLatin1(field), codeTable(c));
    return combo;
}

// Picker of a parent or the producer: the alias buffer starts on the
// current id; on a choice the id is copied into the record.
rt::Task<> choisir(FicheReproducteur &form, const rt::db::TableDecl &alias, QString field, QString picker)
{
    rt::db::Table &t = form.tableOf(alias);
    t.record().clear();
    t.setInteger("ID", form.record().integer(field));
    co_await form.callWindow(picker, rt::request::Select);
    const bool chosen = form.context().GLOBALRESPONSE == rt::response::Completed;
    if (chosen && t.integer("ID") != 0)
        form.record().setInteger(field, t.integer("ID"));
    form.refreshNow(true);
}

rt::Task<> choisirProducteur(FicheReproducteur &form)
{
    CHOIXONGLET = QStringLiteral("Producteur");
    co_await choisir(form, common::TIERS_ALIAS_PRODUCTEUR(), QStringLiteral("PRODUCTEURID"),
                     QStringLiteral("Select_Producteur"));
}

rt::Task<> choisirParent(FicheReproducteur &form, bool pere)
{
    // The picker starts on the current parent and never offers the animal
    // itself.
    const rt::db::TableDecl &alias = pere ? common::REPROD_ALIAS_PERE() : common::REPROD_ALIAS_MERE();
    const QString field = pere ? QStringLiteral("PEREID") : QStringLiteral("MEREID");
    rt::Context &ctx = form.context();
    common::CHOIXID = qint32(form.record().integer("ID"));
    rt::db::Table &t = form.tableOf(alias);
    t.record().clear();
    t.setInteger("ID", form.record().integer(field));
    form.syncWindow();
    using namespace rt::list;
    const Cond notSelf = Cond::compare(rt::list::field(alias, QStringLiteral("ID")), Op::Ne, form.record(),
                                       QStringLiteral("ID"));
    int response;
    if (pere)
        response = co_await Select_Pere(ctx, notSelf);
    else
        response = co_await Select_Mere(ctx, notSelf);
    ctx.GLOBALREQUEST = rt::request::None;
    if (response == rt::response::Completed && t.integer("ID") != 0)
        form.record().setInteger(field, t.integer("ID"));
    form.refreshNow(true);
}

// Reads the third party of the producer id into the producer alias: false
// when there is none (its buffer is then cleared).
bool lireProducteur(FicheReproducteur &form)
{
    rt::db::Table &t = form.tableOf(common::TIERS_ALIAS_PRODUCTEUR());
    const qint64 id = form.record().integer("PRODUCTEURID");
    t.record().clear();
    t.setInteger("ID", id);
    if (id != 0 && t.get("KEY_ID") == 0)
        return true;
    t.record().clear();
    t.record().clearMemos();
    return false;
}

QString nomComplet(FicheReproducteur &form, const rt::db::TableDecl &alias, const char *field)
{
    const qint64 id = form.record().integer(field);
    if (id == 0)
        return {};
    rt::db::Table &t = form.tableOf(alias);
    const rt::db::Record kept = t.record();
    t.record().clear();
    t.setInteger("ID", id);
    QString name;
    if (t.get("KEY_ID") == 0)
        name = common::NOMCOMPLET(t.text("NOM"), t.text("AFFIXE"), t.text("AFFIXEPLACE"), 60);
    t.record() = kept;
    return name;
}

// The stud-book transfer fills the form: it is refreshed once more after
// the call's own refresh.
rt::Task<> transfertLivreOrigines(FicheReproducteur &form)
{
    co_await form.callWindow(QStringLiteral("TRANSFERTDONNEESWINSIS_CAT"));
    form.refreshNow();
}

// The producer id getting the focus from the user: with no such third
// party, the picker opens at once.
class ProducteurFocus : public QObject {
public:
    ProducteurFocus(FicheReproducteur &form, QObject *parent) : QObject(parent), form_(form) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::FocusIn || form_.accepting() || form_.request() == rt::request::View)
            return false;
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason && reason != Qt::MouseFocusReason)
            return false;
        CHOIXONGLET = QStringLiteral("Producteur");
        if (!lireProducteur(form_))
            form_.context().spawn(choisirProducteur(form_));
        return false;
    }

private:
    FicheReproducteur &form_;
};

} // namespace

void construireOngletGeneral(FicheReproducteur &form, QWidget *page)
{
    using rt::form::Typing;
    auto *outer = new QHBoxLayout(page);
    auto *grid = new QGridLayout;
    outer->addLayout(grid, 3);
    int row = 0;
    auto line = [&](const QString &label, std::initializer_list<QWidget *> widgets) {
        grid->addWidget(new QLabel(label, page), row, 0);
        auto *h = new QHBoxLayout;
        for (QWidget *w : widgets)
            h->addWidget(w);
        grid->addLayout(h, row, 1);
        ++row;
    };
    auto text = [&](const char *field, Typing typing = Typing::AsTyped) {
        auto *e = named(new QLineEdit(page), field);
        form.bindText(e, QString::fromLatin1(field), typing);
        return e;
    };
    auto date = [&](const char *field, const char *buttonName, const QString &buttonText) {
        auto *e = named(new QLineEdit(page), field);
        auto *b = button(page, buttonName, buttonText);
        form.bindDate(e, QString::fromLatin1(field), b);
        return std::pair{e, b};
    };
    auto number = [&](const char *field) {
        auto *e = named(new QLineEdit(page), field);
        form.bindNumber(e, QString::fromLatin1(field));
        return e;
    };

    // Identity.
    auto *nom = text("NOM");
    line(u("Nom :"), {nom});
    auto *affixe = codeField(form, page, "AFFIXE");
    auto *place = named(new QCheckBox(u("Affixe devant le nom"), page), "AFFIXEPLACE");
    form.bindCheck(place, QStringLiteral("AFFIXEPLACE"), common::AFFIXE_AVANT, common::AFFIXE_APRES);
    line(u("Affixe :"), {affixe, place});
    auto *male = named(new QRadioButton(QStringLiteral("M"), page), "SEXE_M");
    auto *femelle = named(new QRadioButton(QStringLiteral("F"), page), "SEXE_F");
    form.bindChoice({{male, common::SEXE_MALE}, {femelle, common::SEXE_FEMELLE}}, QStringLiteral("SEXE"));
    line(u("Sexe :"), {male, femelle});
    line(u("Race :"), {codeField(form, page, "RACE")});
    line(u("Variété :"), {text("VARIETE")});
    line(u("Couleur :"), {codeField(form, page, "COULEUR")});
    line(u("Poils :"), {codeField(form, page, "POIL")});

    // Producer.
    auto *producteur = button(page, "CALLLOOKUPPRODUCTEUR", u("Producteur"), u("Choisir le producteur."));
    auto *producteurId = number("PRODUCTEURID");
    producteurId->installEventFilter(new ProducteurFocus(form, producteurId));
    auto *civilite = named(new QLabel(page), "TIP:CIVILITE");
    auto *tipNom = named(new QLabel(page), "TIP:NOM");
    auto *prenom = named(new QLabel(page), "TIP:PRENOM");
    grid->addWidget(producteur, row, 0);
    {
        auto *h = new QHBoxLayout;
        h->addWidget(producteurId);
        h->addWidget(civilite);
        h->addWidget(tipNom);
        h->addWidget(prenom, 1);
        grid->addLayout(h, row++, 1);
    }
    QObject::connect(producteur, &QPushButton::clicked, &form,
                     [&form] { form.context().spawn(choisirProducteur(form)); });

    auto naissance = date("DATENAISSANCE", "DATENAISSANCEBUTTON", u("Né(e) le ..."));
    grid->addWidget(naissance.second, row, 0);
    grid->addWidget(naissance.first, row++, 1);
    line(u("Tatouage / Puce :"), {text("IDENTIFICATION_NUM", Typing::Capitals)});
    line(u("N° LOF / dossier :"), {text("LOF_NUM", Typing::Capitals)});
    line(u("N° dossier ADN :"), {text("IDENTIFICATION_ADN", Typing::Capitals)});
    line(u("N° pays d'origine :"), {text("IDENT_PO", Typing::Capitals)});

    // Sire and dam: the picker, the id typed in (checked), the full name.
    for (const bool pere : {true, false}) {
        auto *b = button(page, pere ? "BUTTONPERE" : "BUTTONMERE", pere ? u("Père") : u("Mère"));
        const char *field = pere ? "PEREID" : "MEREID";
        auto *id = named(new QLineEdit(page), field);
        rt::form::NumberBinding &binding = form.bindNumber(id, QString::fromLatin1(field));
        binding.setCheck([&form, pere, field](bool) {
            const QString why = form.parentRefuse(qint32(form.record().integer(field)),
                                                  pere ? common::SEXE_MALE : common::SEXE_FEMELLE);
            if (why.isEmpty())
                return true;
            rt::msg::show(form.windowTitle(), why, rt::msg::Icon::Exclamation);
            return false;
        });
        auto *name = named(new QLabel(page), pere ? "NOMCOMPLETPERE" : "NOMCOMPLETMERE");
        grid->addWidget(b, row, 0);
        auto *h = new QHBoxLayout;
        h->addWidget(id);
        h->addWidget(name, 1);
        grid->addLayout(h, row++, 1);
        QObject::connect(b, &QPushButton::clicked, &form,
                         [&form, pere] { form.context().spawn(choisirParent(form, pere)); });
    }

    // Presence code and its help.
    auto *presence = named(new QGroupBox(u("Présence à l'élevage"), page), "PRESENTELEVAGE");
    auto *presenceLayout = new QHBoxLayout(presence);
    std::vector<std::pair<QRadioButton *, QString>> choices;
    for (const common::CodePresence &c : common::codesPresence()) {
        auto *r = new QRadioButton(c.code, presence);
        r->setObjectName(QStringLiteral("PRESENTELEVAGE_") + c.code);
        r->setToolTip(c.infobulle);
        presenceLayout->addWidget(r);
        choices.emplace_back(r, c.code);
    }
    form.bindChoice(std::move(choices), QStringLiteral("PRESENTELEVAGE"));
    auto *criteres = button(page, "BUTTONEXPLICATIONCRITERESES", QStringLiteral("?"),
                            u("Explication des critères de présence"));
    presenceLayout->addWidget(criteres);
    grid->addWidget(presence, row++, 0, 1, 2);
    QObject::connect(criteres, &QPushButton::clicked, &form,
                     [&form] { form.context().spawn(form.callWindow(QStringLiteral("CriteresES"))); });

    line(u("Cotation :"), {text("COTATION", Typing::Capitals)});
    auto *lien = button(page, "BUTTONDATABASELINK", u("Lien"), u("Ouvrir la page de l'animal"));
    line(u("Lien base de données :"), {text("LIENDATABASE"), lien});
    QObject::connect(lien, &QPushButton::clicked, &form, [&form] {
        form.syncWindow();
        common::URLHANDLER(&form, form.record().text("LIENDATABASE").trimmed());
    });
    auto *winsis = button(page, "BUTTONIMPORTWINSIS_CAT", u("Import WinSIS CAT"));
    grid->addWidget(winsis, row++, 1);
    QObject::connect(winsis, &QPushButton::clicked, &form,
                     [&form] { form.context().spawn(transfertLivreOrigines(form)); });

    auto deces = date("DATEDECES", "DATEDECESBUTTON", u("Décédé(e) le"));
    deces.first->setObjectName(QStringLiteral("DATEDECES"));
    line(u("Date de décès :"), {deces.first, deces.second});
    auto *demandeCarnet = button(page, "BUTTONDEMANDECARNETTRAVAIL", u("Demande"), u("Demande de carnet de travail"));
    line(u("Carnet de travail :"), {text("CARNETTRAVAIL", Typing::Capitals), demandeCarnet});
    line(u("Licence de travail :"), {text("LICENCETRAVAIL", Typing::Capitals)});
    auto *confirmation = named(new QLineEdit(page), "DATECONFIRMATION");
    form.bindDate(confirmation, QStringLiteral("DATECONFIRMATION"));
    auto *demandeConfirmation =
        button(page, "BUTTONDEMANDECONFIRMATION", u("Demande"), u("Demande de confirmation"));
    line(u("Date de confirmation :"), {confirmation, demandeConfirmation});
    QObject::connect(demandeCarnet, &QPushButton::clicked, &form,
                     [&form] { form.context().spawn(form.callWindow(QStringLiteral("Impression_demande_CT"))); });
    QObject::connect(demandeConfirmation, &QPushButton::clicked, &form, [&form] {
        form.context().spawn(form.callWindow(QStringLiteral("Impression_Demande_Confirmation")));
    });

    // Right: the photo, then the trial, show and owner lists.
    auto *right = new QVBoxLayout;
    outer->addLayout(right, 2);
    right->addWidget(form.creerZone(FicheReproducteur::Zone::Photo, page, QStringLiteral("ZONE_PHOTO")));
    right->addWidget(form.creerZone(FicheReproducteur::Zone::Travail, page, QStringLiteral("ZONE_TRAVAIL")), 1);
    right->addWidget(form.creerZone(FicheReproducteur::Zone::Expositions, page, QStringLiteral("ZONE_EXPOSITIONS")), 1);
    right->addWidget(form.creerZone(FicheReproducteur::Zone::Proprietaires, page, QStringLiteral("ZONE_PROPRIETAIRES")), 1);
    auto *owners = new QHBoxLayout;
    const std::tuple<const char *, const char *, int> ownerButtons[] = {
        {"INSERTPROPRIETAIRE", "Ajouter", rt::request::Insert},
        {"CHANGEPROPRIETAIRES", "Modifier", rt::request::Change},
        {"DELETEPROPRIETAIRES", "Supprimer", rt::request::Delete},
    };
    for (const auto &[name, caption, request] : ownerButtons) {
        auto *b = button(page, name, u(caption));
        owners->addWidget(b);
        // The owner list's piece replaces these calls by its own (it knows
        // the selected link); without it the owner form is called as is.
        QObject::connect(b, &QPushButton::clicked, &form, [&form, req = request] {
            if (req == rt::request::Insert) {
                rt::db::Table &link = form.tableOf(common::REPROD_PROP_ALIAS());
                link.record().clear();
                link.setInteger("IDCHIEN", form.record().integer("ID"));
            }
            form.context().spawn(form.callWindow(QStringLiteral("MAJ_Reprod_Tiers_2"), req));
        });
    }
    right->addLayout(owners);
}

void rafraichirOngletGeneral(FicheReproducteur &form)
{
    const rt::db::Record &r = form.record();
    // The producer shown beside its id.
    lireProducteur(form);
    const rt::db::Table &tip = form.tableOf(common::TIERS_ALIAS_PRODUCTEUR());
    for (const char *f : {"CIVILITE", "NOM", "PRENOM"})
        if (auto *l = form.findChild<QLabel *>(QStringLiteral("TIP:") + QString::fromLatin1(f)))
            l->setText(tip.text(f).trimmed());
    if (form.currentTab() != FicheReproducteur::General)
        return;
    auto enable = [&form](const char *name, bool on) {
        if (auto *w = form.findChild<QWidget *>(QString::fromLatin1(name)))
            w->setEnabled(on);
    };
    enable("BUTTONDEMANDECARNETTRAVAIL", r.text("CARNETTRAVAIL").trimmed().isEmpty());
    enable("BUTTONDEMANDECONFIRMATION", r.integer("DATECONFIRMATION") == 0);
    enable("BUTTONDATABASELINK", !r.text("LIENDATABASE").trimmed().isEmpty());
    if (auto *w = form.findChild<QWidget *>(QStringLiteral("BUTTONIMPORTWINSIS_CAT")))
        w->setVisible(animal::transfertLivreOrigines(r.text("RACE")));
    if (form.originalRequest() == rt::request::Insert) {
        // Shows and trials are recorded once the animal exists.
        enable("INSERTEXPOSITION", false);
        enable("INSERTTRAVAIL", false);
    }
    if (const auto permitted = animal::presencesPermises(form.originalRequest(), r.text("PRESENTELEVAGE")))
        for (const common::CodePresence &c : common::codesPresence())
            enable(("PRESENTELEVAGE_" + c.code).toLatin1().constData(), permitted->count(c.code) > 0);
    common::NOMCOMPLETPERE = nomComplet(form, common::REPROD_ALIAS_PERE(), "PEREID");
    common::NOMCOMPLETMERE = nomComplet(form, common::REPROD_ALIAS_MERE(), "MEREID");
    if (auto *l = form.findChild<QLabel *>(QStringLiteral("NOMCOMPLETPERE")))
        l->setText(common::NOMCOMPLETPERE.trimmed());
    if (auto *l = form.findChild<QLabel *>(QStringLiteral("NOMCOMPLETMERE")))
        l->setText(common::NOMCOMPLETMERE.trimmed());
}

} // namespace kennel
