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
#include "runtime/form/field_width.h"
#include "runtime/msgbox.h"
#include "runtime/storage/tableset.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include "runtime/stable_layout.h"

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

// On a choice in the picker over `t`, its id goes into the record's
// `field`: taken before the form's refresh reads the lookups again.
std::function<void(int)> prendreChoix(FicheReproducteur &form, rt::db::Table &t, const QString &field)
{
    return [&form, &t, field](int response) {
        if (response == rt::response::Completed && t.integer("ID") != 0)
            form.record().setInteger(field, t.integer("ID"));
    };
}

// Picker of the producer: the alias buffer starts on the current id.
rt::Task<> choisir(FicheReproducteur &form, const rt::db::TableDecl &alias, QString field, QString picker)
{
    rt::db::Table &t = form.tableOf(alias);
    t.record().clear();
    t.setInteger("ID", form.record().integer(field));
    std::function<void(int)> take = prendreChoix(form, t, field);
    co_await form.callWindow(picker, rt::request::Select, std::move(take));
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
    rt::Task<int> call = pere ? Select_Pere(ctx, notSelf) : Select_Mere(ctx, notSelf);
    std::function<void(int)> take = prendreChoix(form, t, field);
    co_await form.callWindow(std::move(call), std::move(take));
    ctx.GLOBALREQUEST = rt::request::None;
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

} // namespace

void construireOngletGeneral(FicheReproducteur &form, QWidget *page)
{
    using rt::form::Typing;
    // Two columns from content: on the left the identity, presence and the
    // animal's other numbers; on the right the photo and the three groups
    // of lists with the numbers that go with them.
    auto *outer = new QHBoxLayout(page);
    auto *left = new QVBoxLayout;
    outer->addLayout(left);
    // The identity grid: a caption (or a button) and its controls, two
    // pairs a row where the values are short.
    auto *grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    left->addLayout(grid);
    int row = 0;
    auto cell = [&](QGridLayout *g, int r, int column, QWidget *lead, std::initializer_list<QWidget *> widgets,
                    int span) {
        g->addWidget(lead, r, column);
        if (widgets.size() == 1) {
            g->addWidget(*widgets.begin(), r, column + 1, 1, span);
            return;
        }
        auto *h = new QHBoxLayout;
        for (QWidget *w : widgets)
            h->addWidget(w);
        g->addLayout(h, r, column + 1, 1, span);
    };
    // A whole row, or two pairs side by side.
    auto line = [&](QWidget *lead, std::initializer_list<QWidget *> widgets) {
        cell(grid, row++, 0, lead, widgets, 3);
    };
    auto pair = [&](QWidget *lead, std::initializer_list<QWidget *> widgets, QWidget *lead2,
                    std::initializer_list<QWidget *> widgets2) {
        cell(grid, row, 0, lead, widgets, 1);
        cell(grid, row++, 2, lead2, widgets2, 1);
    };
    auto label = [&](const QString &text) { return new QLabel(text, page); };
    // Values paired on a row show fewer characters before they scroll.
    const int court = 20;
    auto text = [&](const char *field, Typing typing = Typing::AsTyped, int cap = rt::form::kLargeurMaxCaracteres) {
        auto *e = named(new QLineEdit(page), field);
        form.bindText(e, QString::fromLatin1(field), typing);
        rt::form::fitWidthToLength(e, 0, cap);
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
    auto code = [&](const char *field, int cap = rt::form::kLargeurMaxCaracteres) {
        auto *combo = codeField(form, page, field);
        rt::form::fitWidthToLength(combo, 0, cap);
        return combo;
    };

    // Identity.
    line(label(u("Nom :")), {text("NOM")});
    auto *affixe = code("AFFIXE");
    auto *place = named(new QCheckBox(u("Affixe devant le nom"), page), "AFFIXEPLACE");
    form.bindCheck(place, QStringLiteral("AFFIXEPLACE"), common::AFFIXE_AVANT, common::AFFIXE_APRES);
    line(label(u("Affixe :")), {affixe, place});
    auto *sexe = new QWidget(page);
    {
        auto *h = new QHBoxLayout(sexe);
        h->setContentsMargins(0, 0, 0, 0);
        auto *male = named(new QRadioButton(QStringLiteral("M"), sexe), "SEXE_M");
        auto *femelle = named(new QRadioButton(QStringLiteral("F"), sexe), "SEXE_F");
        form.bindChoice({{male, common::SEXE_MALE}, {femelle, common::SEXE_FEMELLE}}, QStringLiteral("SEXE"));
        // The reproduction tab follows the sex as soon as it is chosen.
        for (QRadioButton *r : {male, femelle})
            QObject::connect(r, &QRadioButton::toggled, &form, [&form](bool on) {
                if (on && !form.loading())
                    form.refreshNow();
            });
        h->addWidget(male);
        h->addWidget(femelle);
        h->addStretch();
    }
    // Controls are made in the order the focus goes through them.
    QWidget *race = code("RACE", court);
    QWidget *variete = text("VARIETE", Typing::AsTyped, court);
    QWidget *couleur = code("COULEUR", court);
    QWidget *poil = code("POIL", court);
    auto naissance = date("DATENAISSANCE", "DATENAISSANCEBUTTON", u("Né(e) le ..."));
    pair(label(u("Sexe :")), {sexe}, label(u("Race :")), {race});
    pair(label(u("Variété :")), {variete}, label(u("Couleur :")), {couleur});
    pair(label(u("Poils :")), {poil}, naissance.second, {naissance.first});

    // Producer.
    auto *producteur = button(page, "CALLLOOKUPPRODUCTEUR", u("Producteur"), u("Choisir le producteur."));
    auto *producteurId = number("PRODUCTEURID");
    // The user moving into the producer id: with no such third party, the
    // picker opens at once.
    form.bindingOf(producteurId)->pickerOnFocus(
        [&form] {
            CHOIXONGLET = QStringLiteral("Producteur");
            return lireProducteur(form);
        },
        [&form] { return choisirProducteur(form); });
    auto *civilite = named(new QLabel(page), "TIP:CIVILITE");
    auto *tipNom = named(new QLabel(page), "TIP:NOM");
    auto *prenom = named(new QLabel(page), "TIP:PRENOM");
    {
        auto *h = new QHBoxLayout;
        h->addWidget(producteurId);
        h->addWidget(civilite);
        h->addWidget(tipNom);
        h->addWidget(prenom, 1);
        grid->addWidget(producteur, row, 0);
        grid->addLayout(h, row++, 1, 1, 3);
    }
    QObject::connect(producteur, &QPushButton::clicked, &form,
                     [&form] { form.context().spawn(choisirProducteur(form)); });

    // The identity codes, the rating and the work book and licence are typed
    // as under Caps Lock, which the form had on in them: capitals, and the
    // French top row's digits without Shift.
    QWidget *identification = text("IDENTIFICATION_NUM", Typing::Code, court);
    QWidget *lof = text("LOF_NUM", Typing::Code, court);
    QWidget *adn = text("IDENTIFICATION_ADN", Typing::Code, court);
    QWidget *paysOrigine = text("IDENT_PO", Typing::Code, court);
    pair(label(u("Tatouage / Puce :")), {identification}, label(u("N° LOF / dossier :")), {lof});
    pair(label(u("N° dossier ADN :")), {adn}, label(u("N° pays d'origine :")), {paysOrigine});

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
        auto *h = new QHBoxLayout;
        h->addWidget(id);
        h->addWidget(name, 1);
        grid->addWidget(b, row, 0);
        grid->addLayout(h, row++, 1, 1, 3);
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
    presenceLayout->addStretch();
    auto *criteres = button(presence, "BUTTONEXPLICATIONCRITERESES", QStringLiteral("?"),
                            u("Explication des critères de présence"));
    presenceLayout->addWidget(criteres);
    left->addWidget(presence);
    QObject::connect(criteres, &QPushButton::clicked, &form,
                     [&form] { form.context().spawn(form.callWindow(QStringLiteral("CriteresES"))); });

    // The animal's other numbers, its death and the stud-book transfer.
    auto *autres = new QGridLayout;
    autres->setColumnStretch(1, 1);
    autres->setColumnStretch(3, 1);
    left->addLayout(autres);
    QWidget *cotation = text("COTATION", Typing::Code, court);
    auto deces = date("DATEDECES", "DATEDECESBUTTON", u("Décédé(e) le"));
    // A web address keeps its own letters (its path may tell them apart)
    // and its hyphens, though it comes after the death date.
    QWidget *lienDatabase = text("LIENDATABASE");
    auto *lien = button(page, "BUTTONDATABASELINK", u("Lien"), u("Ouvrir la page de l'animal"));
    cell(autres, 0, 0, label(u("Cotation :")), {cotation}, 1);
    cell(autres, 0, 2, deces.second, {deces.first}, 1);
    cell(autres, 1, 0, label(u("Lien base de données :")), {lienDatabase, lien}, 3);
    QObject::connect(lien, &QPushButton::clicked, &form, [&form] {
        form.syncWindow();
        common::URLHANDLER(&form, form.record().text("LIENDATABASE").trimmed());
    });
    auto *winsis = button(page, "BUTTONIMPORTWINSIS_CAT", u("Import données WinSiS-CAT"));
    // Shown for the breeds of that stud book only, it keeps its room: the
    // photo under it never moves.
    rt::win::keepRoomWhenHidden(winsis);
    autres->addWidget(winsis, 2, 0, 1, 4, Qt::AlignLeft);
    QObject::connect(winsis, &QPushButton::clicked, &form,
                     [&form] { form.context().spawn(transfertLivreOrigines(form)); });
    // The photo under the identity, where the column has room for it: the
    // lists beside keep the whole height of the tab.
    left->addWidget(form.creerZone(FicheReproducteur::Zone::Photo, page, QStringLiteral("ZONE_PHOTO")), 0,
                    Qt::AlignLeft);
    left->addStretch();

    // Right: the groups of the trial, show and owner lists.
    auto *right = new QVBoxLayout;
    outer->addLayout(right, 1);
    // A group: its list, and beside it the numbers that go with it. The
    // lists take the height the identity leaves, never less than their
    // rows (their own wish beyond that is not counted).
    auto groupe = [&](const char *name, const QString &title, FicheReproducteur::Zone z, const char *zoneName) {
        auto *g = named(new QGroupBox(title, page), name);
        auto *h = new QHBoxLayout(g);
        QWidget *zone = form.creerZone(z, g, QString::fromLatin1(zoneName), FicheReproducteur::Hauteur::Minimale);
        h->addWidget(zone, 1);
        right->addWidget(g, 1);
        return h;
    };
    auto *travail = groupe("GROUPTRAVAIL", u("Travail"), FicheReproducteur::Zone::Travail, "ZONE_TRAVAIL");
    {
        auto *champs = new QGridLayout;
        QWidget *carnet = text("CARNETTRAVAIL", Typing::Code, court);
        auto *demandeCarnet = button(page, "BUTTONDEMANDECARNETTRAVAIL", u("Faire la demande ..."),
                                     u("Demande de carnet de travail"));
        QWidget *licence = text("LICENCETRAVAIL", Typing::Code, court);
        champs->addWidget(label(u("Carnet de travail :")), 0, 0);
        champs->addWidget(carnet, 1, 0);
        champs->addWidget(demandeCarnet, 2, 0);
        champs->addWidget(label(u("Licence de travail :")), 3, 0);
        champs->addWidget(licence, 4, 0);
        champs->setRowStretch(5, 1);
        travail->addLayout(champs);
        QObject::connect(demandeCarnet, &QPushButton::clicked, &form,
                         [&form] { form.context().spawn(form.callWindow(QStringLiteral("Impression_demande_CT"))); });
    }
    auto *expositions =
        groupe("GROUPEXPOSITIONS", u("Expositions"), FicheReproducteur::Zone::Expositions, "ZONE_EXPOSITIONS");
    {
        auto *champs = new QGridLayout;
        auto *confirmation = named(new QLineEdit(page), "DATECONFIRMATION");
        form.bindDate(confirmation, QStringLiteral("DATECONFIRMATION"));
        auto *demandeConfirmation = button(page, "BUTTONDEMANDECONFIRMATION", u("Faire la demande ..."),
                                           u("Demande de confirmation"));
        champs->addWidget(label(u("Date de confirmation :")), 0, 0);
        champs->addWidget(confirmation, 1, 0);
        champs->addWidget(demandeConfirmation, 2, 0);
        champs->setRowStretch(3, 1);
        expositions->addLayout(champs);
        QObject::connect(demandeConfirmation, &QPushButton::clicked, &form, [&form] {
            form.context().spawn(form.callWindow(QStringLiteral("Impression_Demande_Confirmation")));
        });
    }
    auto *proprietaires =
        groupe("GROUPPROPRIETAIRES", u("Propriétaires"), FicheReproducteur::Zone::Proprietaires, "ZONE_PROPRIETAIRES");
    {
        auto *owners = new QVBoxLayout;
        const std::tuple<const char *, const char *, int> ownerButtons[] = {
            {"INSERTPROPRIETAIRE", "Ajouter", rt::request::Insert},
            {"CHANGEPROPRIETAIRES", "Modifier", rt::request::Change},
            {"DELETEPROPRIETAIRES", "Supprimer", rt::request::Delete},
        };
        for (const auto &[name, caption, request] : ownerButtons) {
            auto *b = button(page, name, u(caption));
            owners->addWidget(b);
            // The owner list's piece replaces these calls by its own (it
            // knows the selected link); without it the owner form is called
            // as is.
            QObject::connect(b, &QPushButton::clicked, &form, [&form, req = request] {
                if (req == rt::request::Insert) {
                    rt::db::Table &link = form.tableOf(common::REPROD_PROP_ALIAS());
                    link.record().clear();
                    link.setInteger("IDCHIEN", form.record().integer("ID"));
                }
                form.context().spawn(form.callWindow(QStringLiteral("MAJ_Reprod_Tiers_2"), req));
            });
        }
        owners->addStretch();
        proprietaires->addLayout(owners);
    }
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
    // An animal present or retired when the form opened stays one of the
    // two; any other loses only "no longer present" (the register records a
    // death). Choosing a code here changes neither rule.
    if (const auto permitted = animal::presencesPermises(form.originalRequest(), form.presenceOuverture()))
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
