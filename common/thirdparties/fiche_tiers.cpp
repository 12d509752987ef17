/*
 * The tiers update form: an UpdateForm over the variant's table, with AFFIXES and COMMUNES opened
 * beside it. The constructor builds two halves of widgets, binds each input to a TIERS field, and
 * wires the link, map, town and account buttons. refreshWindow then redraws the display-only parts
 * from the record: creation date, account, coordinates, map address and link buttons. It runs
 * again on resize, on each activation and after a town is added. prime fills a new record and
 * beforeWrite dates a change. choisirCompte and compteConnu look accounts up in the chart of
 * accounts, guarded by choisit_ against a second picker opening.
 */
#include "common/thirdparties/fiche_tiers.h"

#include "common/form/form_services.h"
#include "common/opening/checkopen.h"
#include "common/procedures.h"
#include "common/tables/conventions.h"
#include "common/tables/declarations.h"
#include "common/typed_procedure.h"
#include "common/url_handler.h"
#include "common/window_placement.h"
#include "runtime/date.h"
#include "runtime/form/list_typing.h"
#include "runtime/icons.h"
#include "runtime/picture.h"
#include "runtime/storage/record.h"
#include "runtime/window.h"
#include "runtime/storage/tableset.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace common {

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

// Maps the variant onto the form's options. The supplier variant adds a refusal number for Change
// (20) and Delete (21), so that form only ever inserts.
rt::form::Options tiersOptions(const TiersVariant &v)
{
    rt::form::Options o;
    o.procedure = QString::fromLatin1(v.procedure);
    o.iniFile = v.iniFile;
    o.table = &v.table();
    o.otherTables = {&common::AFFIXES(), &common::COMMUNES()};
    o.historyKey = v.history;
    o.cancelQuestion = rt::form::CancelQuestion::None;
    if (v.supplier) // the supplier form only adds
        o.refused = {{rt::request::Change, 20}, {rt::request::Delete, 21}};
    return o;
}

const QStringList kStatuses{u("Particulier"), u("Eleveur"), u("Magasin"), u("Vétérinaire"), u("Autre")};
const QStringList kCivilities{QString(), u("M"), u("Mr"), u("Mme"), u("Mrs"), u("Mlle"), u("Ms"), u("Dct")};

// A drop list offering values that may also be typed.
QComboBox *offered(QWidget *parent, const char *name, const QStringList &values)
{
    // Editable, so a value outside the offered list can still be typed and stored.
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setEditable(true);
    rt::form::typeWithoutCompletion(combo);
    combo->addItems(values);
    return combo;
}

QLineEdit *line(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

} // namespace

const QStringList &tiersStatuses() { return kStatuses; }
const QStringList &tiersCivilities() { return kCivilities; }

// The options are derived from the variant before the base is built. build runs last because the
// bindings it makes need the base form to exist.
FicheTiers::FicheTiers(rt::Context &ctx, rt::form::Services &services, const TiersVariant &variant)
    : UpdateForm(ctx, services, tiersOptions(variant)), variant_(variant)
{
    build();
}

// Same form with the common form services.
FicheTiers::FicheTiers(rt::Context &ctx, const TiersVariant &variant)
    : FicheTiers(ctx, common::form::services(), variant)
{
}

void FicheTiers::build()
{
    setWindowIcon(rt::icons::icon(QStringLiteral("PG.ICO")));
    // Only some variants keep the window inside the frame.
    if (variant_.inFrame)
        rt::win::keepInFrame(this);

    // Header.
    auto *id = new QLabel(this);
    // Display only; it is bound to ID further down and never edited.
    id->setObjectName(QStringLiteral("id"));
    creee_ = new QLabel(this);
    creee_->setObjectName(QStringLiteral("creee"));
    auto *header = new QHBoxLayout;
    header->addWidget(new QLabel(u("Fiche N° "), this));
    header->addWidget(id);
    header->addStretch();
    header->addWidget(new QLabel(u("Créée le :"), this));
    header->addWidget(creee_);

    const TiersVariant &v = variant_;
    // The two halves: framed groups, or plain panels.
    const auto half = [this, &v](const char *name) {
        // Both branches give a plain QWidget, so the rest of build lays out the halves the same
        // way whatever their kind.
        QWidget *w = v.framedGroups ? static_cast<QWidget *>(new QGroupBox(this)) : new QFrame(this);
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };

    // First half: roles, identity, address.
    QWidget *identite = half("identite");
    auto *g = new QGridLayout(identite);
    auto *producteur = new QCheckBox(u("Producteur "), identite);
    producteur->setObjectName(QStringLiteral("producteur"));
    auto *proprietaire = new QCheckBox(u("Propriétaire"), identite);
    proprietaire->setObjectName(QStringLiteral("proprietaire"));
    auto *client = new QCheckBox(u("Client"), identite);
    client->setObjectName(QStringLiteral("client"));
    auto *roles = new QHBoxLayout;
    roles->addWidget(producteur);
    roles->addWidget(proprietaire);
    roles->addWidget(client);
    roles->addStretch();

    auto *statut = offered(identite, "statut", v.statuses);
    compte_ = new QLabel(identite);
    compte_->setObjectName(QStringLiteral("compte"));
    compte_->setEnabled(false);
    auto *civilite = offered(identite, "civilite", v.civilities);
    auto *nom = line(identite, "nom");
    auto *prenom = line(identite, "prenom");
    auto *affixe = new QComboBox(identite);
    affixe->setObjectName(QStringLiteral("affixe"));
    auto *adresse = line(identite, "adresse");
    auto *ajoutCommune = new QPushButton(u("Ajout d'une commune non référencée"), identite);
    ajoutCommune->setObjectName(QStringLiteral("ajoutCommune"));
    ajoutCommune->setIcon(rt::icons::icon(QStringLiteral("add.ico")));
    ajoutCommune->setAutoDefault(false);
    auto *complement = line(identite, "complement");
    auto *codePostal = line(identite, "codePostal");
    auto *ville = new QComboBox(identite);
    ville->setObjectName(QStringLiteral("ville"));
    auto *pays = line(identite, "pays");
    longitude_ = new QLabel(identite);
    longitude_->setObjectName(QStringLiteral("longitude"));
    latitude_ = new QLabel(identite);
    latitude_->setObjectName(QStringLiteral("latitude"));
    auto *carte = new QPushButton(identite);
    carte->setObjectName(QStringLiteral("carte"));
    carte->setIcon(rt::icons::icon(QStringLiteral("googlemap.jpg")));
    carte->setToolTip(u(v.mapTip));
    carte->setText(u("Carte"));
    carte->setAutoDefault(false);

    // The rows are counted rather than fixed because the account row exists only with
    // chartAccount. Every row below it shifts down by one when it is added.
    int row = 0;
    g->addLayout(roles, row++, 0, 1, 4);
    g->addWidget(new QLabel(u("Statut :"), identite), row, 0);
    g->addWidget(statut, row, 1);
    auto *comptePrompt = new QLabel(u("Plan compt. :"), identite);
    g->addWidget(comptePrompt, row, 2);
    g->addWidget(compte_, row++, 3);
    if (v.chartAccount) {
        const QString tip = u("Choisissez le compte du plan comptable associé à ce tiers.");
        auto *planComptable = new QPushButton(u("Plan comptable"), identite);
        planComptable->setObjectName(QStringLiteral("planComptable"));
        planComptable->setToolTip(tip);
        planComptable->setAutoDefault(false);
        compteChoisi_ = new QLineEdit(identite);
        compteChoisi_->setObjectName(QStringLiteral("compteChoisi"));
        compteChoisi_->setReadOnly(true);
        compteChoisi_->setToolTip(tip);
        compteChoisi_->setMaxLength(7);
        auto *association = new QHBoxLayout;
        association->addWidget(planComptable);
        association->addWidget(new QLabel(u("Associer la fiche Tiers à un compte 411 du PC."), identite), 1);
        association->addWidget(compteChoisi_);
        g->addLayout(association, row++, 0, 1, 4);
        // The button always opens the picker, even when the record already holds a known account.
        connect(planComptable, &QPushButton::clicked, this, [this] { context().spawn(choisirCompte(true)); });
    }
    g->addWidget(new QLabel(u("Civilité :"), identite), row, 0);
    g->addWidget(civilite, row++, 1);
    g->addWidget(new QLabel(u("Nom :"), identite), row, 0);
    g->addWidget(nom, row++, 1, 1, 3);
    g->addWidget(new QLabel(u("Prénom :"), identite), row, 0);
    g->addWidget(prenom, row++, 1, 1, 3);
    g->addWidget(new QLabel(u("Affixe :"), identite), row, 0);
    g->addWidget(affixe, row++, 1, 1, 3);
    g->addWidget(new QLabel(u("Adresse :"), identite), row, 0);
    g->addWidget(adresse, row++, 1, 1, 3);
    g->addWidget(ajoutCommune, row++, 1, 1, 3);
    g->addWidget(new QLabel(u("Complément :"), identite), row, 0);
    g->addWidget(complement, row++, 1, 1, 3);
    g->addWidget(new QLabel(u("Code Postal :"), identite), row, 0);
    g->addWidget(codePostal, row++, 1);
    g->addWidget(new QLabel(u("Ville : "), identite), row, 0);
    g->addWidget(ville, row++, 1, 1, 3);
    g->addWidget(new QLabel(u("Pays :"), identite), row, 0);
    g->addWidget(pays, row++, 1);
    auto *longitudePrompt = new QLabel(u("Longitude :"), identite);
    g->addWidget(longitudePrompt, row, 0);
    g->addWidget(longitude_, row, 1);
    // The map button spans two rows in column 3, beside both the longitude and the latitude.
    g->addWidget(carte, row++, 3, 2, 1);
    auto *latitudePrompt = new QLabel(u("Latitude :"), identite);
    g->addWidget(latitudePrompt, row, 0);
    g->addWidget(latitude_, row++, 1);
    // What a member of the family leaves out.
    for (QWidget *w : std::initializer_list<QWidget *>{comptePrompt, compte_, longitudePrompt, longitude_,
                                                       latitudePrompt, latitude_})
        w->setVisible(v.coordinates);
    // This must come after the visibility loop, or that loop would show the prompt again. With
    // chartAccount, compteChoisi_ in its own row replaces the plain account label even when
    // coordinates are shown.
    if (v.chartAccount) { // the account has its own row
        comptePrompt->hide();
        compte_->hide();
    }
    ajoutCommune->setVisible(v.addTown);
    carte->setVisible(v.mapLink);

    // Second half: phones, links, comments.
    QWidget *contact = half("contact");
    auto *c = new QGridLayout(contact);
    auto *telephone = line(contact, "telephone");
    auto *fax = line(contact, "fax");
    auto *mobile = line(contact, "mobile");
    // Greyed until refreshWindow finds an address in EMAIL; the web button below works the same
    // way with SITEWEB.
    email_ = new QPushButton(u("Email"), contact);
    email_->setObjectName(QStringLiteral("lienEmail"));
    email_->setIcon(rt::icons::icon(QStringLiteral("email_go.bmp")));
    email_->setEnabled(false);
    email_->setAutoDefault(false);
    auto *email = line(contact, "email");
    web_ = new QPushButton(u(v.webLabel), contact);
    web_->setObjectName(QStringLiteral("lienWeb"));
    web_->setIcon(rt::icons::icon(QStringLiteral("world_link.bmp")));
    web_->setEnabled(false);
    web_->setAutoDefault(false);
    auto *siteWeb = line(contact, "siteWeb");
    auto *commentaires = new QPlainTextEdit(contact);
    commentaires->setObjectName(QStringLiteral("commentaires"));
    row = 0;
    c->addWidget(new QLabel(u("Téléphone :"), contact), row, 0);
    c->addWidget(telephone, row++, 1);
    c->addWidget(new QLabel(u("Fax :"), contact), row, 0);
    c->addWidget(fax, row++, 1);
    c->addWidget(new QLabel(u("Mobile :"), contact), row, 0);
    c->addWidget(mobile, row++, 1);
    c->addWidget(email_, row, 0);
    c->addWidget(email, row++, 1);
    c->addWidget(web_, row, 0);
    c->addWidget(siteWeb, row++, 1);
    c->addWidget(new QLabel(u("Commentaires :"), contact), row++, 0, 1, 2);
    c->addWidget(commentaires, row++, 0, 1, 2);

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setAutoDefault(false);
    auto *annuler = new QPushButton(QStringLiteral("Annuler"), this);
    annuler->setObjectName(QStringLiteral("annuler"));
    annuler->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(annuler);

    auto *panels = new QHBoxLayout;
    panels->addWidget(identite);
    panels->addWidget(contact);
    auto *main = new QVBoxLayout(this);
    main->addLayout(header);
    main->addLayout(panels);
    main->addLayout(buttons);

    // Tab order, with the OK and Cancel buttons last. Hidden widgets stay in the chain.
    std::vector<QWidget *> order = {producteur, proprietaire, client, statut, civilite, nom, prenom,
                                    affixe, adresse, ajoutCommune, complement, codePostal, ville, pays,
                                    carte, telephone, fax, mobile, email_, email, web_, siteWeb,
                                    commentaires, ok, annuler};
    // Example: the default order runs …ville, pays, carte, telephone…; moved, it runs …ville,
    // carte, pays, telephone….
    if (v.mapAfterTown) { // the map link comes right after the town
        order.erase(std::find(order.begin(), order.end(), carte));
        order.insert(std::find(order.begin(), order.end(), ville) + 1, carte);
    }
    // Each widget is chained to the one before it, so 25 widgets make 24 calls.
    for (size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    setOkButton(ok);
    setCancelButton(annuler);

    // Bindings.
    bindDisplay(id, QStringLiteral("ID"), QStringLiteral("@n_06"));
    // A checked box stores "1" in its field; the value given for unchecked is stored otherwise.
    bindCheck(producteur, QStringLiteral("PRODUCTEUR"), QStringLiteral("1"), QString());
    bindCheck(proprietaire, QStringLiteral("PROPRIETAIRE"), QStringLiteral("1"), QString());
    bindCheck(client, QStringLiteral("CLIENT"), QStringLiteral("1"), QString());
    bindText(statut->lineEdit(), QStringLiteral("STATUT")).named(u("Statut"));
    bindText(civilite->lineEdit(), QStringLiteral("CIVILITE")).named(u("Civilité"));
    // Tests one bit of the variant's mask. With CapitalName set but not CapitalTown, NOM is typed
    // in capitals and the town as typed.
    const auto capitals = [&v](TiersCapitals f) {
        return v.capitals & f ? rt::form::Typing::Capitals : rt::form::Typing::AsTyped;
    };
    // A name is required before the record can be written.
    bindText(nom, QStringLiteral("NOM"), capitals(CapitalName)).required(QString());
    bindText(prenom, QStringLiteral("PRENOM"), rt::form::Typing::Words);
    rt::form::CodeTable affixes;
    affixes.table = &common::AFFIXES();
    affixes.caption = u("Enregistrement non trouvé!");
    affixes.heading = QStringLiteral("Libelle");
    affixes.offerAdd = v.affixMayAdd;
    bindCode(affixe, QStringLiteral("AFFIXE"), affixes);
    bindText(adresse, QStringLiteral("ADRESSE"));
    bindText(complement, QStringLiteral("COMPLEMENT")).edit()->setMaxLength(30);
    // The postcode (a code) and the phones (digits) are typed by what they hold.
    auto &cp = bindText(codePostal, QStringLiteral("CODEPOSTAL"));
    rt::form::CodeTable communes;
    communes.table = &common::COMMUNES();
    communes.labelField = QStringLiteral("VILLE");
    communes.filterField = QStringLiteral("CP");
    communes.filterBy = QStringLiteral("CODEPOSTAL");
    communes.filterKey = QStringLiteral("K_CP");
    communes.valueLength = 30;
    // A town the table lacks for the postcode (abroad, or stored before the
    // table had it) is typed and kept: opening and saving loses nothing.
    communes.keepUnlisted = true;
    communes.typing = capitals(CapitalTown);
    // A listed town is typed into an editable combo but never added to it. Otherwise the combo
    // only offers a choice from the list, unsorted.
    if (v.townFromList) {
        // Typed or chosen, found as the keys compare, kept as listed.
        communes.sorted = true;
        communes.typedFromList = true;
        communes.offerAdd = false;
        ville->setEditable(true);
        ville->setInsertPolicy(QComboBox::NoInsert);
    } else {
        communes.sorted = false;
        communes.choiceOnly = true;
    }
    // Kept so that the postcode check and activation can refill the towns later.
    villes_ = &bindCode(ville, QStringLiteral("VILLE"), communes);
    // The towns follow the postcode each time it is accepted.
    cp.setCheck([this](bool) { return villes_->refill(); });
    bindText(pays, QStringLiteral("PAYS"), capitals(CapitalCountry));
    // Each of the three phone fields gets either the shared phone patterns or a plain 20-character
    // limit.
    for (const auto &[edit, f] : {std::pair{telephone, "TELEPHONE"}, std::pair{fax, "FAX"}, std::pair{mobile, "MOBILE"}}) {
        auto &b = bindText(edit, QString::fromLatin1(f));
        if (v.phonePattern)
            b.pattern(common::TELEPHONE_MOTIFS());
        else
            b.edit()->setMaxLength(20);
    }
    bindText(email, QStringLiteral("EMAIL"));
    bindText(siteWeb, QStringLiteral("SITEWEB"));
    bindMemo(commentaires, QStringLiteral("COMMENTAIRES"));
    // Exists only in the chartAccount variant.
    if (compteChoisi_) {
        // Moving into the account without a known one opens the chart's
        // picker; the focus coming back to it (from the picker, or with its
        // window made active again) does not. Chosen, never recalled.
        bindText(compteChoisi_, QStringLiteral("COMPTE"))
            .pickerOnFocus(
                [this] {
                    // The picker stays closed only when the record holds a non-blank account found
                    // in the chart. A blank or unknown account opens it.
                    const QString compte = rt::db::trimRight(record().text(QStringLiteral("COMPTE")));
                    return !compte.isEmpty() && compteConnu(compte);
                },
                [this] { return choisirCompte(false); })
            .setRecallable(false);
    }

    // Links: only through the checked opener, each address encoded.
    connect(carte, &QPushButton::clicked, this, [this] { common::URLHANDLER(this, mapAddress_); });
    connect(email_, &QPushButton::clicked, this,
            [this] { common::openMail(this, record().text(QStringLiteral("EMAIL"))); });
    connect(web_, &QPushButton::clicked, this,
            [this] { common::openSite(this, record().text(QStringLiteral("SITEWEB"))); });
    // Starts the towns list procedure. The flag makes the next activation of this form refill the
    // towns, so a town just added there can be chosen.
    connect(ajoutCommune, &QPushButton::clicked, this, [this] {
        common::startOver(context().contexts(), QStringLiteral("Liste_Communes"), this);
        villesAjoutees_ = true;
        refreshWindow();
    });
}

void FicheTiers::prime(rt::db::Record &record)
{
    // A new record gets today as both its creation and its modification date.
    const std::int32_t today = rt::date::today();
    record.setInteger(QStringLiteral("DATECREATION"), today);
    record.setInteger(QStringLiteral("DATEMODIFICATION"), today);
    // A supplier starts as an owner ("1" checks the box); any other third party starts with the
    // country FRANCE.
    if (variant_.supplier)
        record.setText(QStringLiteral("PROPRIETAIRE"), QStringLiteral("1"));
    else
        record.setText(QStringLiteral("PAYS"), QStringLiteral("FRANCE"));
}

// Example: with a change caption "Fiche %1" and NOM "DUPONT    ", the title is "Fiche DUPONT". A
// caption without %1 is used as it is. Any other request, or no change caption, falls back to the
// base.
QString FicheTiers::caption(int request) const
{
    if (request == rt::request::Insert)
        return u(variant_.insertCaption);
    if (request == rt::request::Change && variant_.changeCaption) {
        const QString c = u(variant_.changeCaption);
        return c.contains(u"%1") ? c.arg(rt::db::trimRight(record().text(QStringLiteral("NOM")))) : c;
    }
    return UpdateForm::caption(request);
}

void FicheTiers::refreshWindow()
{
    const rt::db::Record &r = record();
    // The creation date is shown only; no binding writes it back.
    creee_->setText(rt::picture::formatDate(std::int32_t(r.integer(QStringLiteral("DATECREATION"))), u"@d06"));
    compte_->setText(rt::db::trimRight(r.text(QStringLiteral("COMPTE"))));
    const auto coordinate = [&](const char *field) {
        return rt::picture::formatNumber(r.decimal(QString::fromLatin1(field)), u"@n-11,6b");
    };
    longitude_->setText(coordinate("LONGITUDE"));
    latitude_->setText(coordinate("LATITUDE"));
    // Rebuilt on every refresh so that the map button always uses the latest address, postcode,
    // town and country.
    mapAddress_ = common::mapPlaceAddress(r.text(QStringLiteral("ADRESSE")), r.text(QStringLiteral("CODEPOSTAL")),
                                          r.text(QStringLiteral("VILLE")), r.text(QStringLiteral("PAYS")));
    // Once an address is there its link stays usable for this opening (the
    // supplier form greys it again when the address is emptied).
    for (const auto &[link, f] : {std::pair{email_, "EMAIL"}, std::pair{web_, "SITEWEB"}}) {
        // With linksFollow off, a link is only ever enabled: clearing EMAIL leaves its button
        // usable. With it on, the button greys again.
        const bool address = !rt::db::trimRight(r.text(QString::fromLatin1(f))).isEmpty();
        if (address || variant_.linksFollow)
            link->setEnabled(address);
    }
}

// Inserts keep the dates set by prime. Unchanged saves keep the old date. Answering true lets the
// write go ahead.
rt::Task<bool> FicheTiers::beforeWrite()
{
    // A written change carries the day it was made.
    if (request() == rt::request::Change && recordChanged())
        record().setInteger(QStringLiteral("DATEMODIFICATION"), rt::date::today());
    co_return true;
}

void FicheTiers::changeEvent(QEvent *event)
{
    UpdateForm::changeEvent(event);
    // The base handles the event first. Work is done only when the window becomes active, for
    // example on returning from the towns list or the account picker.
    if (event->type() != QEvent::ActivationChange || !isActiveWindow())
        return;
    // Refilled before the redraw, so a town added while the form was inactive is offered.
    if (villesAjoutees_)
        villes_->refill();
    refreshWindow();
}

void FicheTiers::resizeEvent(QResizeEvent *event)
{
    UpdateForm::resizeEvent(event);
    // Refreshed on resize too, so the derived labels are redrawn with the window.
    refreshWindow();
}

bool FicheTiers::compteConnu(const QString &compte)
{
    // The chart table is opened for the length of this call only. Its record is cleared before the
    // key is set, so no earlier search value is carried into the lookup.
    rt::db::TableSet &set = context().local<rt::db::TableSet>();
    const OpenTables open(set, {&PLANCOMPTABLE1_ALIAS()}, 1);
    rt::db::Table &t = set[PLANCOMPTABLE1_ALIAS()];
    t.record().clear();
    t.setText(QStringLiteral("COMPTE"), compte);
    // A get result of 0 is taken as found.
    return t.get(QStringLiteral("KEY_COMPTE")) == 0;
}

rt::Task<> FicheTiers::choisirCompte(bool fromButton)
{
    // Guards against a second picker while one is open, for example when the focus returns to the
    // account field as the picker closes.
    if (choisit_)
        co_return;
    choisit_ = true;
    const QString actuel = rt::db::trimRight(record().text(QStringLiteral("COMPTE")));
    // The button always opens the picker, at the start of the list. The field opens it only for a
    // blank or unknown account, and positions the list at the account the field holds.
    if (fromButton || actuel.isEmpty() || !compteConnu(actuel)) {
        // Among the class-4 accounts both ways; the field's call opens
        // where the account it holds would stand.
        ChoixCompte choix;
        choix.classe = QStringLiteral("4");
        if (!fromButton)
            choix.compte = actuel;
        rt::Context &ctx = context();
        // The global request is set to Select for the call and put back after it, so the caller's
        // request is unchanged whatever the picker answers.
        const int demande = ctx.GLOBALREQUEST;
        ctx.GLOBALREQUEST = rt::request::Select;
        const int reponse =
            co_await callTypedProcedure<ChoixCompte &>(ctx, QStringLiteral("Liste_PlanComptable_Alias1"), choix);
        ctx.GLOBALREQUEST = demande;
        // Only a completed selection writes COMPTE. The form is redisplayed even on cancel.
        if (reponse == rt::response::Completed)
            record().setText(QStringLiteral("COMPTE"), choix.compte);
        redisplay(true);
        // Back on the form past the account, its window active yet or not.
        if (compteChoisi_ && focusWidget() == compteChoisi_)
            focusNextChild();
    }
    // Cleared on every path that got past the guard, so the next call can open the picker.
    choisit_ = false;
}

rt::Task<> runTiersForm(rt::Context &ctx, const TiersVariant &variant)
{
    // The form lives in the coroutine frame until exec finishes, so it outlives the whole run of
    // the window.
    FicheTiers form(ctx, variant);
    co_await form.exec();
}

} // namespace common
