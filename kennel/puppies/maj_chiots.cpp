/*
 * Implements the puppy record form (FicheChiot) on top of UpdateForm, with five tabs: identity and
 * papers, comments, weighings with care records, feeding, and owners. The four embedded lists are
 * narrowed to the puppy by its ID; the owners list uses the ID plus common::DECALAGE_ID_CHIOT, and
 * the care and feeding lists also filter on origin "C". On save, the puppy's register entry in
 * LIVREES, found under that same shifted ID, is refreshed from the puppy's fields. This happens
 * either inside the form's own write through writeWith, or alone in beforeWrite when a change left
 * the puppy unchanged. The globals PHOTOORIGINE and IS_PAYSAGE carry the chosen photo's state;
 * they are cleared on opening, once the save has its photo, and again after the form closes.
 */
#include "kennel/puppies/maj_chiots.h"

#include "common/form/form_services.h"
#include "common/messages/standardwarning.h"
#include "common/procedures.h"
#include "common/program_globals.h"
#include "common/tables/conventions.h"
#include "common/tables/declarations.h"
#include "common/window_placement.h"
#include "kennel/animal/module_state.h"
#include "kennel/animal/photo.h"
#include "kennel/puppies/impression_soins_chiots.h"
#include "kennel/puppies/maj_poids.h"
#include "kennel/puppies/pesees.h"
#include "kennel/puppies/poids_csv.h"
#include "runtime/date.h"
#include "runtime/list/embedded_list.h"
#include "runtime/msgbox.h"
#include "runtime/picture.h"
#include "runtime/storage/tableset.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kennel {

using rt::db::Record;
using rt::db::Table;
using namespace rt::list;

namespace {

// The literals hold accented characters, so they are read as UTF-8.
QString u(const char *s) { return QString::fromUtf8(s); }

// Sets the form's options. The table list includes two alias instances, CHIOTS_POIDS_ALIAS and
// TIERS_ALIAS_PRODUCTEUR: showGain and showProducer read through them rather than through the
// instances behind the weighing and owner lists. Insert is listed under `refused`, and cancelling
// asks no question.
rt::form::Options optionsFiche()
{
    rt::form::Options o;
    o.procedure = QStringLiteral("MAJ_Chiots");
    o.iniFile = common::kKennelIni;
    o.table = &common::CHIOTS();
    using namespace common;
    o.otherTables = {&AFFIXES(), &ALIMENTATION(), &CHIOTS_POIDS(), &COULEURS(), &LIVREES(), &POILS(), &RACES(),
                     &REPROD_PROP(), &SOINS(), &TIERS(), &TIERS_ALIAS_PRODUCTEUR(), &CHIOTS_POIDS_ALIAS()};
    o.refused[rt::request::Insert] = 19;
    o.captions[rt::request::Change] = u("Modification d'un chiot");
    o.captions[rt::request::View] = QStringLiteral("View Record");
    o.cancelQuestion = rt::form::CancelQuestion::None;
    return o;
}

// Picks a row's record by table index: 0 is the list's own table and 1 is the table joined to it,
// which is TIERS in the owners list.
const Record &rec(const Row &r, int table) { return r.records[size_t(table)]; }

// A text column for the given table index. It shows the field with trailing blanks trimmed, for
// the display role only. Its key name is the declaration prefix, a colon and the field name.
ListColumn texte(const QString &caption, const rt::db::TableDecl &decl, const char *name, int table,
                 const QString &sample)
{
    const QString f = QString::fromLatin1(name);
    return {caption,
            [f, table](const Row &r, int role) -> QVariant {
                return role == Qt::DisplayRole ? QVariant(rt::db::trimRight(rec(r, table).text(f))) : QVariant();
            },
            sample, decl.prefix() + u':' + f, field(decl, f, table)};
}

// A number; `chiffres` > 0: on that many digits with leading zeros.
ListColumn nombre(const QString &caption, const rt::db::TableDecl &decl, const char *name, const QString &sample,
                  const QString &group = {}, int chiffres = 0)
{
    const QString f = QString::fromLatin1(name);
    ListColumn c{caption,
                 [f, chiffres](const Row &r, int role) -> QVariant {
                     if (role != Qt::DisplayRole)
                         return {};
                     // Pads to `chiffres` digits with '0' fill: 250 on 6 digits gives "000250",
                     // and with 0 digits it gives "250". It always reads record 0, so it serves
                     // only the list's own table.
                     return QStringLiteral("%1").arg(rec(r, 0).integer(f), chiffres, 10, QChar(u'0'));
                 },
                 sample, decl.prefix() + u':' + f, field(decl, f), Qt::AlignRight | Qt::AlignVCenter};
    c.group = group;
    return c;
}

// Puts the column under a group header shared with its neighbours.
ListColumn enGroupe(ListColumn c, const QString &group)
{
    c.group = group;
    return c;
}

ListColumn jour(const QString &caption, const rt::db::TableDecl &decl, const char *name)
{
    const QString f = QString::fromLatin1(name);
    return {caption,
            [f](const Row &r, int role) -> QVariant {
                // A zero date shows an empty cell instead of a formatted date.
                const qint64 d = rec(r, 0).integer(f);
                return role == Qt::DisplayRole && d ? QVariant(rt::picture::formatDate(std::int32_t(d), u"@d6"))
                                                    : QVariant();
            },
            QStringLiteral("00/00/0000"), decl.prefix() + u':' + f, field(decl, f), Qt::AlignCenter};
}

// Keeps the procedure's name. The procedure is looked up and called only when the list opens its
// form.
rt::form::FormCall formulaire(const char *name)
{
    const QString procedure = QString::fromLatin1(name);
    return [procedure](rt::Context &c) { return common::callProcedure(c, procedure); };
}

// Keeps only records whose FICHIERORIGINE is exactly "C", the puppies' origin. Records of an
// animal that share the puppy's number stay out of the list.
Cond originePuppy(const rt::db::TableDecl &d)
{
    return Cond::equal(field(d, QStringLiteral("FICHIERORIGINE")), "C", Case::Exact);
}

QLineEdit *edit(QWidget *parent, const char *name, int length)
{
    // maxLength caps what can be typed at the stored field's width.
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(length);
    return e;
}

QComboBox *combo(QWidget *parent, const char *name)
{
    // The combo is editable, so a value can be typed as well as picked.
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(true);
    return c;
}

// Sets how a code field is checked against its table. The tables are read once, and a given
// caption is the text for a value that is not found.
rt::form::CodeTable code(const rt::db::TableDecl &table, const char *caption)
{
    rt::form::CodeTable c;
    c.table = &table;
    c.listedOnce = true;
    // As the key compares (other letters are the listed label), a blank only
    // when the table holds one, asked under the exclamation mark.
    c.blankLookedUp = true;
    c.icon = rt::msg::Icon::Exclamation;
    if (caption)
        c.caption = QString::fromUtf8(caption);
    else {
        // A colour must be one of the table's: never added from here.
        c.offerAdd = false;
        c.silentRefusal = true;
    }
    return c;
}

} // namespace

// Fills the register entry from the puppy: the modification date is set to today, and the name,
// affix, breed, coat and colour are copied as stored. The identity is trimmed and cut to 20
// characters, so a 23-character chip keeps its first 20. The producer goes to FOURNISSEURID and
// the client to CLIENTID.
void entreeDuChiot(const Record &chiot, qint32 aujourdhui, Record &entree)
{
    entree.setInteger("DATEMODIFICATION", aujourdhui);
    for (const char *f : {"NOM", "AFFIXE", "RACE", "POIL", "COULEUR"})
        entree.setText(QString::fromLatin1(f), chiot.text(QString::fromLatin1(f)));
    entree.setText("IDENTIFICATION_NUM", rt::db::trimRight(chiot.text("IDENTIFICATION_NUM")).left(20));
    entree.setInteger("FOURNISSEURID", chiot.integer("ID_PRODUCTEUR"));
    entree.setInteger("CLIENTID", chiot.integer("ID_CLIENT"));
}

// Every widget is built and bound here, before the form opens its record.
FicheChiot::FicheChiot(rt::Context &ctx) : UpdateForm(ctx, common::form::services(), optionsFiche())
{
    setObjectName(QStringLiteral("MAJ_Chiots"));
    build();
}

FicheChiot::~FicheChiot() = default;

// Returns the text of a label registered by name, or an empty string for a name never registered.
QString FicheChiot::shown(const QString &name) const
{
    auto it = shown_.find(name);
    return it == shown_.end() ? QString() : it->second->text();
}

void FicheChiot::build()
{
    auto *top = new QVBoxLayout(this);
    auto *entete = new QHBoxLayout;
    // Registers the label under its name in shown_. The header reads it back with at(), which
    // finds it because it was just inserted.
    auto label = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        shown_[QString::fromLatin1(name)] = l;
        return l;
    };
    entete->addWidget(new QLabel(u("Fiche N° "), this));
    bindDisplay(label("ID"), QStringLiteral("ID"), QStringLiteral("@n6"));
    entete->addWidget(shown_.at("ID"));
    entete->addWidget(new QLabel(u(", Créée le : "), this));
    bindDisplay(label("DATECREATION"), QStringLiteral("DATECREATION"), QStringLiteral("@d6b"));
    entete->addWidget(shown_.at("DATECREATION"));
    entete->addWidget(new QLabel(u("Modifiée le :"), this));
    bindDisplay(label("DATEMODIFICATION"), QStringLiteral("DATEMODIFICATION"), QStringLiteral("@d6b"));
    entete->addWidget(shown_.at("DATEMODIFICATION"));
    entete->addStretch();
    top->addLayout(entete);
    top->addWidget(label("NOMCOMPLETCHIOT"));

    // The tab order fixes the page order of the sheet, with the comments bound as a memo on the
    // second tab.
    auto *onglets = new QTabWidget(this);
    onglets->setObjectName(QStringLiteral("SHEET"));
    onglets->addTab(buildGeneral(), u("Général"));
    auto *commentaires = new QPlainTextEdit(this);
    commentaires->setObjectName(QStringLiteral("COMMENTAIRES"));
    bindMemo(commentaires, QStringLiteral("COMMENTAIRES"));
    onglets->addTab(commentaires, u("Commentaires"));
    onglets->addTab(buildWeighingsAndCare(), u("Pesées / Soins"));
    onglets->addTab(buildFeeding(), u("Alimentation"));
    onglets->addTab(buildOwners(), u("Propriétaires"));
    top->addWidget(onglets, 1);

    auto *boutons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OK"));
    ok->setToolTip(u("Valider l'enregistrement"));
    auto *annuler = new QPushButton(QStringLiteral("Annuler"), this);
    annuler->setObjectName(QStringLiteral("CANCEL"));
    annuler->setToolTip(u("Abandonner l'opération"));
    boutons->addStretch();
    boutons->addWidget(ok);
    boutons->addWidget(annuler);
    boutons->addStretch();
    top->addLayout(boutons);
    // Hands the two buttons to the form, which runs the accept and cancel steps through them.
    setOkButton(ok);
    setCancelButton(annuler);
}

QWidget *FicheChiot::buildGeneral()
{
    auto *page = new QWidget(this);
    auto *grille = new QGridLayout(page);

    auto *identite = new QGroupBox(page);
    auto *fi = new QFormLayout(identite);
    auto *nom = edit(identite, "NOM", 40);
    nom->setToolTip(u("Nom du chien. Champ obligatoire."));
    bindText(nom, QStringLiteral("NOM"));
    fi->addRow(u("Nom :"), nom);
    auto *affixe = combo(identite, "AFFIXE");
    bindCode(affixe, QStringLiteral("AFFIXE"), code(common::AFFIXES(), "Affixe non trouvé"));
    fi->addRow(u("Affixe :"), affixe);
    auto *devant = new QCheckBox(u("Affixe devant le nom"), identite);
    devant->setObjectName(QStringLiteral("AFFIXEPLACE"));
    devant->setToolTip(u("Cocher si l'affixe est placé devant le nom"));
    // A checked box stores "B" and an unchecked one "A".
    bindCheck(devant, QStringLiteral("AFFIXEPLACE"), QStringLiteral("B"), QStringLiteral("A"));
    fi->addRow(devant);
    auto *sexe = new QGroupBox(u("[ Sexe ]"), identite);
    auto *rs = new QHBoxLayout(sexe);
    auto *m = new QRadioButton(QStringLiteral("M"), sexe), *f = new QRadioButton(QStringLiteral("F"), sexe);
    rs->addWidget(m);
    rs->addWidget(f);
    // The sex is shown but disabled and cannot be recalled, so it is never edited here; the same
    // holds for the birth date below.
    bindChoice({{m, QStringLiteral("M")}, {f, QStringLiteral("F")}}, QStringLiteral("SEXE")).setRecallable(false);
    sexe->setEnabled(false);
    fi->addRow(sexe);
    auto *race = combo(identite, "RACE");
    // The list was read when the form opened: the breed must still be in
    // its table when it is accepted.
    bindCode(race, QStringLiteral("RACE"), code(common::RACES(), "Race non trouvée!")).setCheck([this](bool) {
        // A blank breed is accepted without any lookup.
        const QString breed = rt::db::trimRight(record().text("RACE"));
        if (breed.isEmpty())
            return true;
        Table &races = tableOf(common::RACES());
        // Clears the buffer so that only the label is set when searching the KEYLIBELLE key. A get
        // that returns 0 found the breed.
        races.record().clear();
        races.setText("LIBELLE", breed);
        if (races.get("KEYLIBELLE") == 0)
            return true;
        // Shows warning 11 and refuses the value, so the record is not accepted.
        common::STANDARDWARNING(11, QStringLiteral("CHT:Race"), QStringLiteral("Races"));
        return false;
    });
    fi->addRow(u("Race :"), race);
    auto *variete = edit(identite, "VARIETE", 20);
    variete->setToolTip(u("Variété dans la race"));
    bindText(variete, QStringLiteral("VARIETE"));
    fi->addRow(u("Variété :"), variete);
    auto *couleur = combo(identite, "COULEUR");
    bindCode(couleur, QStringLiteral("COULEUR"), code(common::COULEURS(), nullptr));
    fi->addRow(u("Couleur :"), couleur);
    auto *poil = combo(identite, "POIL");
    bindCode(poil, QStringLiteral("POIL"), code(common::POILS(), "Texture non trouvée!"));
    fi->addRow(u("Poils :"), poil);
    auto *collier = edit(identite, "COULEURCOLLIER", 20);
    bindText(collier, QStringLiteral("COULEURCOLLIER"));
    fi->addRow(u("Couleur Collier:"), collier);
    grille->addWidget(identite, 0, 0);

    auto *papiers = new QGroupBox(page);
    auto *fp = new QFormLayout(papiers);
    auto *ne = new QPushButton(u("Né(e) le ..."), papiers);
    ne->setEnabled(false);
    auto *naissance = edit(papiers, "DATENAISSANCE", 10);
    // The date's button and field are both disabled: the birth date comes from the litter, and
    // startEditing only fills it when it is empty.
    bindDate(naissance, QStringLiteral("DATENAISSANCE"), ne).setRecallable(false);
    naissance->setEnabled(false);
    fp->addRow(ne, naissance);
    auto *heure = edit(papiers, "HEURENAISSANCE", 5);
    heure->setToolTip(u("Heure de naissance au format HH:MM"));
    bindTime(heure, QStringLiteral("HEURENAISSANCE"));
    fp->addRow(u("Heure Naissance :"), heure);
    // The numbers and the rating are typed as under Caps Lock, which the
    // form put on in them: capitals, and the French top row's digits.
    auto *ident = edit(papiers, "IDENTIFICATION_NUM", 30);
    ident->setToolTip(u("N° de tatouage ou de puce. Champ obligatoire."));
    bindText(ident, QStringLiteral("IDENTIFICATION_NUM"), rt::form::Typing::Code);
    fp->addRow(u("Tatouage /Puce :"), ident);
    auto *lof = edit(papiers, "LOF_DOSSIER_NUM", 30);
    lof->setToolTip(u("N° du LOF (xxxxxx/0) ou du dosiier d'inscription"));
    bindText(lof, QStringLiteral("LOF_DOSSIER_NUM"), rt::form::Typing::Code);
    fp->addRow(u("N°. LOF / Dossier :"), lof);
    auto *adn = edit(papiers, "ADN_DOSSIER_NUM", 30);
    bindText(adn, QStringLiteral("ADN_DOSSIER_NUM"), rt::form::Typing::Code);
    fp->addRow(u("N° Dossier Identif.  ADN :"), adn);
    auto *mere = new QLabel(papiers);
    bindDisplay(mere, QStringLiteral("NOMCOMPLETMERE"), QStringLiteral("@s60"));
    fp->addRow(u("Mère :"), mere);
    auto *pere = new QLabel(papiers);
    bindDisplay(pere, QStringLiteral("NOMCOMPLETPERE"), QStringLiteral("@s60"));
    fp->addRow(u("Père :"), pere);
    auto *cotation = edit(papiers, "COTATION", 1);
    bindText(cotation, QStringLiteral("COTATION"), rt::form::Typing::Code);
    fp->addRow(u("Cotation :"), cotation);
    grille->addWidget(papiers, 0, 1);

    auto *producteur = new QGroupBox(page);
    auto *fpr = new QFormLayout(producteur);
    auto *bp = new QPushButton(u("Producteur / Fournisseur"), producteur);
    bp->setEnabled(false);
    auto *idp = new QLabel(producteur);
    bindDisplay(idp, QStringLiteral("ID_PRODUCTEUR"), QStringLiteral("@n_6b"));
    fpr->addRow(bp, idp);
    // These labels are blank here; showProducer fills them each time the window refreshes.
    for (const char *f2 : {"TIP:NOM", "TIP:PRENOM", "TIP:ADRESSE", "TIP:COMPLEMENT", "TIP:VILLE"}) {
        auto *l = new QLabel(producteur);
        shown_[QString::fromLatin1(f2)] = l;
        fpr->addRow(l);
    }
    grille->addWidget(producteur, 1, 0);

    auto *photo = new QGroupBox(page);
    auto *vph = new QVBoxLayout(photo);
    photo_ = new photo::ZonePhoto(photo);
    photo_->setDialogue(u("Choisissez une photo ..."),
                        u("Format JPG (*.jpg);;Format GIF (*.gif);;Format BMP (*.bmp);;Format PNG (*.png)"));
    photo_->bouton()->setText(u("Choisissez une photo ..."));
    auto *nomPhoto = edit(photo, "PHOTO", 255);
    // Read-only and out of the tab chain: the name changes only through the photo zone.
    nomPhoto->setReadOnly(true);
    nomPhoto->setFocusPolicy(Qt::NoFocus);
    bindText(nomPhoto, QStringLiteral("PHOTO"));
    vph->addWidget(photo_);
    vph->addWidget(nomPhoto);
    // A chosen photo sets the record's PHOTO and records the zone's origin and orientation in the
    // globals ("1" for landscape), which beforeWrite uses when saving.
    connect(photo_, &photo::ZonePhoto::photoChoisie, this, [this](const QString &name) {
        record().setText("PHOTO", name);
        PHOTOORIGINE = photo_->origine();
        IS_PAYSAGE = photo_->paysage() ? QStringLiteral("1") : QStringLiteral("0");
        redisplay();
    });
    grille->addWidget(photo, 1, 1);
    return page;
}

QWidget *FicheChiot::buildWeighingsAndCare()
{
    rt::Context &ctx = context();
    auto *page = new QWidget(this);
    auto *v = new QVBoxLayout(page);
    v->addWidget(new QLabel(QStringLiteral("POIDS"), page));
    // The list walks the CHIOTS_POIDS instance, while the gain figures are read through
    // CHIOTS_POIDS_ALIAS.
    pesees_ = new EmbeddedList(ctx, services(), tableOf(common::CHIOTS_POIDS()), page);
    pesees_->setObjectName(QStringLiteral("LISTPESEES"));
    {
        const auto &d = common::CHIOTS_POIDS();
        EmbeddedDesc s;
        s.tableName = QStringLiteral("Chiots_Poids");
        // Puppy, then date: the weighings in date order.
        s.key = d.keyIndex(QStringLiteral("KEY_UNIQUE"));
        s.columns = {jour(u("Date Pesée"), d, "DATEPESEE"),
                     {u("J +"),
                      [this](const Row &r, int role) -> QVariant {
                          if (role != Qt::DisplayRole)
                              return {};
                          // The day count is computed from the form's birth date and the row's
                          // weighing date, so the column follows the puppy now in the form.
                          return QString::number(pesees::age(qint32(record().integer("DATENAISSANCE")),
                                                             qint32(rec(r, 0).integer("DATEPESEE"))));
                      },
                      QStringLiteral("-000"), QString(), {}, Qt::AlignRight | Qt::AlignVCenter},
                     nombre(u("Poids"), d, "POIDS", QStringLiteral("000000"), u("En grammes")),
                     nombre(u("Différence"), d, "DIFFERENCE", QStringLiteral("-000000"), u("En grammes"))};
        s.form = formulaire("MAJ_Poids");
        pesees_->setDesc(std::move(s));
    }
    v->addWidget(pesees_, 1);
    auto *outils = new QHBoxLayout;
    auto *courbes = new QPushButton(u("Courbes"), page);
    auto *csv = new QPushButton(u(" => CSV"), page);
    csv->setToolTip(u("Exporte les relevés de poids de ce chiot vers un fichier CSV."));
    auto *tous = new QPushButton(u("Poids de tous les chiots => CSV"), page);
    tous->setToolTip(u("Exporte l'ensemble des relevés de poids vers un fichier CSV lisible par un tableur."));
    outils->addWidget(courbes);
    outils->addWidget(csv);
    outils->addStretch();
    outils->addWidget(tous);
    v->addLayout(outils);
    // The figures on a line of their own: with the buttons they would ask
    // more width than a small screen gives the form.
    auto *chiffres = new QHBoxLayout;
    auto mk = [this, page](const char *name) {
        auto *l = new QLabel(page);
        l->setObjectName(QString::fromLatin1(name));
        shown_[QString::fromLatin1(name)] = l;
        return l;
    };
    chiffres->addWidget(mk("NBPESEE"));
    chiffres->addWidget(new QLabel(u("Prise de poids totale :"), page));
    chiffres->addWidget(mk("TOTAL"));
    chiffres->addWidget(new QLabel(u("gramme(s)"), page));
    chiffres->addWidget(new QLabel(u("Prise de poids moyenne"), page));
    chiffres->addWidget(mk("MOYENNE"));
    chiffres->addWidget(new QLabel(u("gramme(s)"), page));
    chiffres->addStretch();
    v->addLayout(chiffres);
    connect(courbes, &QPushButton::clicked, this,
            [this] { context().spawn(callWindow([this] { return COURBEPOIDS(context()); })); });
    connect(csv, &QPushButton::clicked, this, [this] {
        context().spawn(callWindow([this] { return Chiots_Poids_CSV(context(), qint32(record().integer("ID"))); }));
    });
    connect(tous, &QPushButton::clicked, this,
            [this] { context().spawn(callWindow([this] { return Chiots_Poids_CSV(context(), 0); })); });
    // Recomputes the totals after every page the list reads, so they follow insertions and
    // deletions.
    connect(pesees_, &EmbeddedList::pageRead, this, [this] { showGain(); });

    v->addWidget(new QLabel(QStringLiteral("SOINS "), page));
    soins_ = new EmbeddedList(ctx, services(), tableOf(common::SOINS()), page);
    soins_->setObjectName(QStringLiteral("LISTSOINS"));
    {
        const auto &d = common::SOINS();
        EmbeddedDesc s;
        s.tableName = QStringLiteral("Soins");
        s.key = d.keyIndex(QStringLiteral("KEY_IDCHIEN"));
        s.filter = originePuppy(d);
        s.columns = {jour(u("Date"), d, "DATESOIN"),
                     texte(u("Pathologie"), d, "PATHOLOGIE", 0, u("Gastro-entérite")),
                     texte(u("Type soin"), d, "TYPESOIN", 0, u("Vaccination")),
                     texte(u("Soignant"), d, "SOIGNANT", 0, u("Dr Delacroix"))};
        s.form = formulaire("MAJ_Soins2");
        // Before an insertion, sets the shared globals to this puppy's ID and origin "C", the same
        // values that the list's range and filter select.
        s.beforeInsert = [this] {
            common::IDCHIEN2 = qint32(record().integer("ID"));
            common::FICHIERORIGINE = QStringLiteral("C");
        };
        soins_->setDesc(std::move(s));
    }
    v->addWidget(soins_, 1);
    auto *releve = new QPushButton(u("Impression du relevé des soins."), page);
    releve->setToolTip(u("Imprime un relevé des soins de l'année."));
    connect(releve, &QPushButton::clicked, this,
            [this] { context().spawn(callWindow([this] { return Impression_Soins_Chiots(context()); })); });
    v->addWidget(releve, 0, Qt::AlignLeft);
    return page;
}

QWidget *FicheChiot::buildFeeding()
{
    auto *page = new QWidget(this);
    auto *v = new QVBoxLayout(page);
    alimentation_ = new EmbeddedList(context(), services(), tableOf(common::ALIMENTATION()), page);
    alimentation_->setObjectName(QStringLiteral("LISTALIMENTATION"));
    const auto &d = common::ALIMENTATION();
    EmbeddedDesc s;
    s.tableName = QStringLiteral("Alimentation");
    s.key = d.keyIndex(QStringLiteral("KEY_IDCHIEN"));
    s.filter = originePuppy(d);
    const QString aliment = u("Aliment"), rations = u("Rations");
    s.columns = {enGroupe(texte(u("Type"), d, "TYPEALIMENTATION", 0, u("Croquettes")), aliment),
                 enGroupe(texte(u("Marque"), d, "MARQUEALIMENT", 0, u("Royal Canin")), aliment),
                 enGroupe(texte(u("Gamme"), d, "GAMMEALIMENT", 0, u("Maxi Puppy")), aliment),
                 nombre(u("Repas / J"), d, "NB_REPAS", QStringLiteral("0"), rations),
                 nombre(u("Préconisée"), d, "RATIONPRECONISEE", QStringLiteral("000000"), rations, 6),
                 nombre(u("Distribuée"), d, "RATIONDISTRIBUEE", QStringLiteral("000000"), rations, 6)};
    s.form = formulaire("MAJ_Alimentation");
    s.beforeInsert = [this] {
        common::IDCHIEN2 = qint32(record().integer("ID"));
        common::FICHIERORIGINE = QStringLiteral("C");
    };
    alimentation_->setDesc(std::move(s));
    v->addWidget(alimentation_, 1);
    auto *obs = new QLabel(page);
    obs->setWordWrap(true);
    shown_[QStringLiteral("OBSERVATIONS")] = obs;
    v->addWidget(obs);
    // Shows the memo held in the ALIMENTATION buffer each time the selection moves.
    connect(alimentation_, &EmbeddedList::selectionChanged, this, [this, obs] {
        obs->setText(tableOf(common::ALIMENTATION()).record().memo("OBSERVATIONS"));
    });
    return page;
}

QWidget *FicheChiot::buildOwners()
{
    auto *page = new QWidget(this);
    auto *v = new QVBoxLayout(page);
    proprietaires_ = new EmbeddedList(context(), services(), tableOf(common::REPROD_PROP()), page);
    proprietaires_->setObjectName(QStringLiteral("LISTPROPRIETAIRES"));
    // Each owner link is joined to its TIERS record through TIERSID = ID; the columns read that
    // record as table 1.
    proprietaires_->join(tableOf(common::TIERS()), QStringLiteral("TIERSID"), QStringLiteral("ID"));
    const auto &d = common::REPROD_PROP();
    const auto &t = common::TIERS();
    EmbeddedDesc s;
    s.tableName = QStringLiteral("Reprod_Prop");
    s.key = d.keyIndex(QStringLiteral("KEY_REPRODUCTEURID"));
    // The dog columns read the form's record, not the row, so they show the same puppy on every
    // line.
    auto chiot = [this](const char *f) {
        const QString name = QString::fromLatin1(f);
        return [this, name](const Row &, int role) -> QVariant {
            return role == Qt::DisplayRole ? QVariant(rt::db::trimRight(record().text(name))) : QVariant();
        };
    };
    s.columns = {{u("ID"),
                  [](const Row &r, int role) -> QVariant {
                      return role == Qt::DisplayRole
                                 ? QVariant(QStringLiteral("%1").arg(rec(r, 0).integer("IDCHIEN"), 6, 10, QChar(u'0')))
                                 : QVariant();
                  },
                  QStringLiteral("000000"), QString(), {}, Qt::AlignRight | Qt::AlignVCenter},
                 enGroupe({u("Nom"), chiot("NOM"), u("Bella Vita Luna"), QString(), {}}, u("Chien")),
                 enGroupe({u("Affixe"), chiot("AFFIXE"), u("des Terres de Valombre"), QString(), {}}, u("Chien")),
                 enGroupe(texte(u("Prénom"), t, "PRENOM", 1, u("Jean-Marie")), u("Propriétaires")),
                 enGroupe(texte(u("Nom"), t, "NOM", 1, u("Delacroix")), u("Propriétaires")),
                 // The owner's affix as wide as the owner lists show it (20
                 // characters): a breeder's affix is rarely as short as a name.
                 enGroupe(texte(u("Affixe"), t, "AFFIXE", 1, QString(20, u'n')), u("Propriétaires")),
                 enGroupe({u("Adresse"),
                  [](const Row &r, int role) -> QVariant {
                      if (role != Qt::DisplayRole)
                          return {};
                      const Record &ti = rec(r, 1);
                      return rt::db::trimRight(ti.text("ADRESSE")) + u'\n' + rt::db::trimRight(ti.text("CODEPOSTAL")) +
                             u' ' + rt::db::trimRight(ti.text("VILLE"));
                  },
                  // A street or a postcode and town of 20 characters, either line.
                  QString(20, u'n'), QString(), {}}, u("Adresse"))};
    proprietaires_->setDesc(std::move(s));
    // Shown only: the links are kept by the owner forms and the register.
    for (QPushButton *b : {proprietaires_->insertButton(), proprietaires_->changeButton(),
                           proprietaires_->deleteButton()})
        b->hide();
    // With its buttons hidden, the list's keys are turned off too, so no key can insert, change or
    // delete a link.
    proprietaires_->list()->setKeysActive(false);
    v->addWidget(proprietaires_, 1);
    return page;
}

// --- Opening and refresh ---------------------------------------------------------

// Today's dates go in before the copy that tells a change: they alone do
// not make the puppy written.
void FicheChiot::startEditing(Record &r)
{
    const qint32 today = rt::date::today();
    r.setInteger("DATEMODIFICATION", today);
    // A puppy without a birth date gets today's date, so the weighing ages have a starting day.
    if (r.integer("DATENAISSANCE") == 0)
        r.setInteger("DATENAISSANCE", today);
}

void FicheChiot::opening()
{
    // A photo chosen in an earlier opening must not carry over into this one.
    PHOTOORIGINE.clear();
    IS_PAYSAGE.clear();
    // A code table without a label: the puppy's value cannot stand.
    if (request() == rt::request::Change) {
        bool vide = false;
        for (const auto &[decl, champ] : {std::pair{&common::AFFIXES, "AFFIXE"}, std::pair{&common::RACES, "RACE"},
                                          std::pair{&common::COULEURS, "COULEUR"}, std::pair{&common::POILS, "POIL"}})
            if (tableOf(decl()).records() == 0 && !rt::db::trimRight(record().text(QLatin1String(champ))).isEmpty()) {
                record().setText(QLatin1String(champ), QString());
                vide = true;
            }
        if (vide)
            redisplay();
    }
    photo_->afficher(record().text("PHOTO"));
    // In View mode the photo is shown, but its button is disabled.
    photo_->bouton()->setEnabled(request() != rt::request::View);
}

void FicheChiot::showProducer()
{
    Table &tip = tableOf(common::TIERS_ALIAS_PRODUCTEUR());
    const qint64 id = record().integer("ID_PRODUCTEUR");
    tip.record().clear();
    tip.record().clearMemos();
    tip.setInteger("ID", id);
    // With no producer the lookup is skipped, and a failed lookup clears the buffer again, so the
    // labels come out blank rather than showing a previous producer.
    if (id == 0 || tip.get("KEY_ID") != 0) {
        tip.record().clear();
        tip.record().clearMemos();
    }
    for (const char *f : {"NOM", "PRENOM", "ADRESSE", "COMPLEMENT"})
        shown_.at(QStringLiteral("TIP:") + QString::fromLatin1(f))
            ->setText(rt::db::trimRight(tip.text(QString::fromLatin1(f))).left(30));
    shown_.at(QStringLiteral("TIP:VILLE"))
        ->setText((rt::db::trimRight(tip.text("CODEPOSTAL")) + u' ' + rt::db::trimRight(tip.text("VILLE"))).trimmed());
}

void FicheChiot::showGain()
{
    int rc = 0;
    // Reads this puppy's weighings through the alias instance, so the list's own table position is
    // not moved. The read's return code is not checked here.
    const pesees::Gain g =
        pesees::gain(pesees::lire(tableOf(common::CHIOTS_POIDS_ALIAS()), qint32(record().integer("ID")), &rc));
    shown_.at(QStringLiteral("NBPESEE"))->setText(QString::number(g.nombre));
    shown_.at(QStringLiteral("TOTAL"))->setText(QString::number(g.total));
    shown_.at(QStringLiteral("MOYENNE"))->setText(QString::number(g.moyenne));
}

void FicheChiot::refreshWindow()
{
    const Record &r = record();
    // The full name joins the name and the affix on the side AFFIXEPLACE gives, capped at 255
    // characters.
    NOMCOMPLETCHIOT = common::NOMCOMPLET(r.text("NOM"), r.text("AFFIXE"), r.text("AFFIXEPLACE"), 255).trimmed();
    shown_.at(QStringLiteral("NOMCOMPLETCHIOT"))->setText(NOMCOMPLETCHIOT);
    showProducer();
    const qint64 id = r.integer("ID");
    for (EmbeddedList *l : {pesees_, soins_, alimentation_})
        l->setRange(id);
    // The owner links are stored under the shifted ID, which is the same number that writeEntry
    // uses in LIVREES.
    proprietaires_->setRange(id + common::DECALAGE_ID_CHIOT);
    for (EmbeddedList *l : {pesees_, soins_, alimentation_, proprietaires_})
        l->refresh(refreshForced());
    showGain();
}

// The child windows work on the puppy in the CHIOTS buffer and the rows
// highlighted in the lists; the form shows what they changed.
rt::Task<> FicheChiot::callWindow(std::function<rt::Task<>()> call)
{
    // The owners list is left out because it only displays rows and has no child window.
    for (EmbeddedList *l : {pesees_, soins_, alimentation_})
        l->syncRecord();
    co_await UpdateForm::callWindow(call());
}

// --- The save --------------------------------------------------------------------

int FicheChiot::writeEntry(bool *missing)
{
    Table &les = tableOf(common::LIVREES());
    *missing = false;
    // Starts by clearing *missing and the buffer, so that a lookup on IDCHIEN alone finds the
    // puppy's register entry.
    les.record().clear();
    les.setInteger("IDCHIEN", record().integer("ID") + common::DECALAGE_ID_CHIOT);
    int rc = les.get("KEY_IDCHIEN");
    // A missing entry, or one that cannot be read, is not an error: the caller reports it, and the
    // save goes on with 0.
    if (rc == rt::db::kRecordNotFound || rc == rt::db::kNotAvailable) {
        *missing = true;
        return 0;
    }
    if (rc != 0)
        return rc;
    entreeDuChiot(record(), rt::date::today(), les.record());
    // Any other error from the lookup is returned unchanged. Otherwise the return code of put()
    // becomes the result.
    return les.put();
}

rt::Task<bool> FicheChiot::beforeWrite()
{
    // This is reset on each save, so it only tells whether this save wrote the entry.
    entryWritten_ = false;
    if (!photo_->origine().isEmpty()) {
        QString nom = rt::db::trimRight(record().text("PHOTO"));
        // Publishing may rename the photo; the name it gives back is stored in the record before
        // the write.
        photo_->publierALaSauvegarde(nom);
        record().setText("PHOTO", nom);
        redisplay();
    }
    IS_PAYSAGE.clear();
    // An insertion, or a change that altered the puppy, goes on to the form's own write, which
    // includes LIVREES through writeWith.
    if (request() != rt::request::Change || recordChanged())
        co_return true;
    // The puppy stays as stored; its register entry is brought up to date alone.
    Table &les = tableOf(common::LIVREES());
    rt::db::TableSet &set = context().local<rt::db::TableSet>();
    // The register entry is written in a transaction of its own on the context's TableSet. It is
    // committed on success and rolled back otherwise, with the failing code kept.
    int rc = set.begin({&les});
    bool missing = false;
    if (rc == 0) {
        rc = writeEntry(&missing);
        rc = rc == 0 ? set.commit() : (set.rollback(), rc);
    }
    // A failure shows the table's error text and stops the save by returning false.
    if (rc != 0) {
        rt::msg::show(windowTitle(), les.error().text + QStringLiteral(" Put ") + common::LIVREES().messageName(),
                      rt::msg::Icon::Exclamation);
        co_return false;
    }
    entryWritten_ = true;
    entryMissing_ = missing;
    // Called here because the form's own write is skipped in this path; it shows the warning about
    // a missing entry.
    written();
    co_return true;
}

rt::form::WriteWith FicheChiot::writeWith()
{
    rt::form::WriteWith w;
    w.tables = {&common::LIVREES()};
    // Names the table for the form's failure message. The write sets entryMissing_ directly, for
    // written() to report afterwards.
    w.write = [this](QString *failed) {
        *failed = common::LIVREES().messageName();
        return writeEntry(&entryMissing_);
    };
    return w;
}

void FicheChiot::written()
{
    // Warns once and clears the flag, so a later save does not repeat the warning.
    if (entryMissing_)
        rt::msg::show(windowTitle(),
                      u("Ce chiot n'a pas d'entrée dans le livre des entrées et sorties : elle n'a pas été mise à jour."),
                      rt::msg::Icon::Exclamation);
    entryMissing_ = false;
}

rt::Task<> MAJ_Chiots(rt::Context &ctx)
{
    {
        // The form lives in an inner scope, so it is destroyed before the photo globals are
        // cleared.
        FicheChiot form(ctx);
        co_await form.exec();
    }
    PHOTOORIGINE.clear();
    IS_PAYSAGE.clear();
}
ZK_PROCEDURE(MAJ_Chiots);

} // namespace kennel
