/*
 * The breeding-animal form's pedigree tab, and the database work the form does with the animal's
 * relatives when it ends. The tab is a grid of line edits indexed by heap slot. Each time the
 * pedigree page becomes current, PiecePedigree reloads the tab from the record buffer through
 * chargerArbre. When the form returns, PiecePedigree picks one of three writers:
 * creerEtLierAscendants after a completed insert or change, detacherDescendants after a completed
 * delete, and nettoyerInsertionAnnulee after a cancelled insert. Each writer opens its tables for
 * its own scope and writes inside one transaction on the set. Any failure goes through echec,
 * which rolls back, shows the error and returns 1.
 */
#include "kennel/animal/pedigree_tab.h"

#include "common/integrity/integrity.h"
#include "common/integrity/relations.h"
#include "common/messages/standardwarning.h"
#include "common/opening/checkopen.h"
#include "common/tables/conventions.h"
#include "common/tables/declarations.h"
#include "common/tables/numbering.h"
#include "kennel/animal/extensions.h"
#include "kennel/animal/maj_reproducteurs.h"
#include "kennel/animal/photo.h"
#include "kennel/pedigree/arbre.h"
#include "runtime/date.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"

#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

namespace kennel::pedigree {

using rt::db::Position;
using rt::db::Record;
using rt::db::Table;
using rt::db::TableSet;
using rt::db::trimRight;

namespace {

constexpr int kLongueurNom = 40;

// The file layer's last error and the operation, for a message shown once
// the transaction is undone.
QString texteErreur(const QString &operation)
{
    // The storage error text comes first and the operation label is appended, so a failed read
    // gives the error text followed by " Get ".
    return common::errorText(common::storageErrorState()) + operation;
}

// The rollback comes before the message box, so the box never appears over a half-written
// transaction. Returning 1 lets every caller write `return echec(...)` in one step.
int echec(TableSet &tables, const QString &texte)
{
    tables.rollback();
    rt::msg::show(rt::msg::Box{QStringLiteral("Erreur"), texte, rt::msg::Icon::Hand, rt::msg::Ok});
    return 1;
}

void informer(const QString &texte, const QString &titre = {})
{
    rt::msg::show(rt::msg::Box{titre, texte, rt::msg::Icon::Exclamation, rt::msg::Ok});
}

// tables.begin takes table instances, not declarations, so this maps each declaration to the set's
// instance and keeps their order.
std::vector<Table *> instances(TableSet &tables, const std::vector<const rt::db::TableDecl *> &decls)
{
    std::vector<Table *> out;
    for (const rt::db::TableDecl *d : decls)
        out.push_back(&tables[*d]);
    return out;
}

} // namespace

QString sexeDuSlot(int slot) { return slot % 2 == 0 ? common::SEXE_MALE : common::SEXE_FEMELLE; }

// Example: "Rex |  du Val  " is trimmed to "Rex |  du Val" and the bar is at index 4. The name
// becomes "Rex" and the affix "  du Val": leading blanks stay and only trailing ones go.
NomAffixe separerNomAffixe(const QString &texte)
{
    const QString t = trimRight(texte);
    const qsizetype bar = t.indexOf(QLatin1Char('|'));
    // indexOf gives -1 when there is no bar and 0 when the text starts with one. Both cases keep
    // the whole text as the name, so "|Val" is a name.
    if (bar <= 0)
        return {trimRight(t.left(kLongueurNom)), QString()};
    return {trimRight(t.left(bar).left(kLongueurNom)), trimRight(t.mid(bar + 1).left(kLongueurNom))};
}

Arbre chargerArbre(const Record &animal, const Lecture &lecture)
{
    Arbre a;
    // A zero or negative stored parent id is taken as unknown.
    const auto positif = [](std::int64_t v) { return v < 1 ? 0 : qint32(v); };
    // Slot 1 comes from the buffer itself rather than from the reader, so unsaved edits of the
    // name and parents are shown.
    a.ids[1] = qint32(animal.integer("ID"));
    a.textes[1] = common::NOMCOMPLET(animal.text("NOM"), animal.text("AFFIXE"), animal.text("AFFIXEPLACE"));
    a.ids[2] = positif(animal.integer("PEREID"));
    a.ids[3] = positif(animal.integer("MEREID"));
    // Slots are walked in increasing order. Slot i writes the ids of slots 2i and 2i+1, which are
    // larger than i, so every parent id is in place before the loop reaches it. Texts are filled
    // up to kCases, while ids reach the slots just beyond.
    for (int i = 2; i <= kCases; ++i) {
        if (a.ids[size_t(i)] == 0)
            continue;
        const std::optional<Ancetre> anc = lecture(a.ids[size_t(i)]);
        if (!anc) {
            // The slot shows its id as not found. Its parents stay 0, so the walk stops on that
            // branch.
            a.textes[size_t(i)] = texteIntrouvable(a.ids[size_t(i)]);
            continue;
        }
        a.textes[size_t(i)] = anc->nomComplet;
        a.ids[size_t(slotPere(i))] = std::max<qint32>(0, anc->pere);
        a.ids[size_t(slotMere(i))] = std::max<qint32>(0, anc->mere);
    }
    return a;
}

// The lambda holds the set by reference, so it must not outlive it. REPROD_ALIAS_PEDIGREE must be
// open while the lambda is called, as it is inside OngletPedigree::charger's scope.
Lecture lectureTable(TableSet &tables)
{
    return [&tables](qint32 id) -> std::optional<Ancetre> {
        const std::optional<Fiche> f = lireFiche(tables, id);
        if (!f)
            return std::nullopt;
        return Ancetre{f->nomComplet, f->pere, f->mere};
    };
}

int creerEtLierAscendants(TableSet &tables, Arbre &arbre, const QString &race)
{
    // Two tests decide whether there is work: any typed slot without an id, or any known slot with
    // a known parent id. When neither holds, the function returns 0 without opening or beginning
    // anything.
    bool aFaire = false;
    for (int n = 2; n <= kConnus; ++n)
        aFaire = aFaire || (arbre.ids[size_t(n)] == 0 && !trimRight(arbre.textes[size_t(n)]).isEmpty());
    for (int n = 1; n <= kConnus && !aFaire; ++n)
        aFaire = arbre.ids[size_t(n)] != 0 &&
                 (arbre.ids[size_t(slotPere(n))] != 0 || arbre.ids[size_t(slotMere(n))] != 0);
    if (!aFaire)
        return 0;

    const common::OpenTables open(tables, {&common::REPROD_ALIAS_ASCENDANTS(), &common::REPROD_ALIAS_PEDIGREE(),
                                          &common::AFFIXES()},
                                  1);
    Table &raa = tables[common::REPROD_ALIAS_ASCENDANTS()];
    Table &rap = tables[common::REPROD_ALIAS_PEDIGREE()];
    Table &aff = tables[common::AFFIXES()];
    // A single transaction covers the creations, the affix additions and the parent links. A
    // failure anywhere undoes all of them.
    if (tables.begin({&raa, &rap, &aff}) != 0)
        return echec(tables, texteErreur(QStringLiteral(" Ouverture ")));

    const std::int32_t aujourdhui = rt::date::today();
    QStringList existants;
    std::optional<photo::DossierPhotos> dossierPhotos; // listed at the first ancestor created
    // First pass: create the typed ancestors and write their new ids into the tree. The linking
    // pass below needs these ids, so the order of the two passes matters.
    for (int n = 2; n <= kConnus; ++n) {
        QString &texte = arbre.textes[size_t(n)];
        if (arbre.ids[size_t(n)] != 0 || trimRight(texte).isEmpty())
            continue;
        const NomAffixe na = separerNomAffixe(texte);
        // An animal of that name and affix without birth date is the one
        // meant: typed twice in this tree, or created before.
        rap.record().clear();
        rap.setText("NOM", na.nom);
        rap.setText("AFFIXE", na.affixe);
        rap.setInteger("DATENAISSANCE", 0);
        // A birth date of 0 in the key buffer restricts the match to an animal without a birth
        // date. A status of 0 means found, and that animal's id is used. Its message waits in
        // existants until after the commit.
        const int lu = rap.get("KEY_NOM_AFFIXE");
        if (lu == 0) {
            arbre.ids[size_t(n)] = qint32(rap.integer("ID"));
            existants << na.nom + QLatin1Char(' ') + na.affixe +
                             QStringLiteral("|a déjà été créé!||Il ne sera pas ajouté de nouveau.");
            continue;
        }
        // Both "not found" and "not available" lead to a creation. Any other status aborts the
        // whole transaction.
        if (lu != rt::db::kRecordNotFound && lu != rt::db::kNotAvailable)
            return echec(tables, texteErreur(QStringLiteral(" Get ")));

        Record &r = raa.record();
        r.clear();
        r.clearMemos();
        r.setText("NOM", na.nom);
        r.setText("AFFIXE", na.affixe);
        // Each ancestor is created with its affix after the name, outside presence, the form's
        // breed, and the sex of its slot (even slots male).
        r.setText("AFFIXEPLACE", common::AFFIXE_APRES);
        r.setText("SEXE", sexeDuSlot(n));
        r.setText("PRESENTELEVAGE", common::PRESENCE_EXTERIEUR);
        r.setText("RACE", race);
        r.setInteger("DATECREATION", aujourdhui);
        r.setInteger("DATEMODIFICATION", aujourdhui);
        if (!dossierPhotos)
            dossierPhotos.emplace();
        if (const QString nom = photo::photoPour(na.nom, na.affixe, *dossierPhotos); !nom.isEmpty())
            r.setText("PHOTO", nom);
        QString limite;
        // When numeroter reports success, the buffer holds the new record's ID, which is read
        // next. When it refuses, limite carries its own reason; otherwise the storage error is
        // shown. The name and affix are appended in both cases.
        if (common::numeroter(raa, &limite) != common::Numerotation::Ajoute) {
            const QString cause = limite.isEmpty() ? texteErreur(QStringLiteral(" Ajout ascendant")) : limite;
            return echec(tables, cause + QStringLiteral(" - ") + na.nom + QLatin1Char(' ') + na.affixe);
        }
        arbre.ids[size_t(n)] = qint32(raa.integer("ID"));
        // The affix joins the code list unless it is there already; it is
        // only a convenience, so a failure is not one of the animal's.
        if (!na.affixe.trimmed().isEmpty()) {
            aff.record().clear();
            aff.setText("LIBELLE", na.affixe);
            // A nonzero status means the label was not read, and only then is the affix added. The
            // result of add is not checked.
            if (aff.get("KEY_LIBELLE") != 0) {
                aff.record().clear();
                aff.setText("LIBELLE", na.affixe);
                aff.add();
            }
        }
    }

    // Second pass, slot 1 included, so parents typed for the form's animal are linked too.
    // Example: slot 2 is created as 500 and slot 4 as 501. At n=2, record 500 is read, its PEREID
    // is 0, and it becomes 501.
    for (int n = 1; n <= kConnus; ++n) {
        const qint32 id = arbre.ids[size_t(n)];
        const qint32 pere = arbre.ids[size_t(slotPere(n))], mere = arbre.ids[size_t(slotMere(n))];
        if (id == 0 || (pere == 0 && mere == 0))
            continue;
        rap.record().clear();
        rap.setInteger("ID", id);
        const int lu = rap.get("KEY_ID");
        if (lu == rt::db::kRecordNotFound)
            continue; // a dangling id in the tree: nothing to link
        if (lu != 0)
            return echec(tables, texteErreur(QStringLiteral(" Get ")));
        bool change = false;
        // A parent already known is never replaced.
        if (rap.integer("PEREID") == 0 && pere != 0) {
            rap.setInteger("PEREID", pere);
            change = true;
        }
        if (rap.integer("MEREID") == 0 && mere != 0) {
            rap.setInteger("MEREID", mere);
            change = true;
        }
        if (!change)
            continue;
        rap.setInteger("DATEMODIFICATION", aujourdhui);
        // A record is rewritten only when at least one zero parent field was filled.
        if (rap.put() != 0)
            return echec(tables, texteErreur(QStringLiteral(" Put Père")));
    }
    // When the commit fails, the function returns before the "Chien existant" messages, so they
    // appear only for written data.
    if (tables.commit() != 0)
        return echec(tables, texteErreur(QStringLiteral(" Ajout ascendant")));
    for (const QString &m : existants)
        informer(m, QStringLiteral("Chien existant"));
    return 0;
}

// The warning is shown first, even when the id is not positive and nothing follows.
int detacherDescendants(TableSet &tables, const Record &animal)
{
    const qint32 id = qint32(animal.integer("ID"));
    informer(QStringLiteral("La suppression de la fiche de ") + trimRight(animal.text("NOM")) + QLatin1Char(' ') +
             trimRight(animal.text("AFFIXE")) +
             QStringLiteral(" ne supprimera pas celles de ses ascendants, mais modifiera les données de ses "
                            "descendants"));
    if (id <= 0)
        return 0;
    // The comparison is case-insensitive. Any sex other than male, including an empty one, takes
    // the dam field and key.
    const bool male = trimRight(animal.text("SEXE")).toUpper() == common::SEXE_MALE;
    const QString champ = male ? QStringLiteral("PEREID") : QStringLiteral("MEREID");
    const QString operation = male ? QStringLiteral(" MAJ des descendants en Ajout Père ")
                                   : QStringLiteral(" MAJ des descendants en Ajout Mère ");

    const common::OpenTables open(tables, {&common::REPROD_ALIAS_PEDIGREE()}, 1);
    Table &rap = tables[common::REPROD_ALIAS_PEDIGREE()];
    std::vector<Position> descendants;
    rap.record().clear();
    rap.setInteger(champ, id);
    if (rap.setFromBuffer(male ? "KEY_PEREID" : "KEY_MEREID") != 0)
        return echec(tables, texteErreur(QStringLiteral(" Set ")));
    // The scan starts at the first row keyed by this id. It stops at the end, on a read error, or
    // at the first row with another parent, and shows one message per descendant.
    while (rap.next() == 0 && rap.integer(champ) == id) {
        descendants.push_back(rap.position());
        informer(QStringLiteral("Modification de la fiche de  ") + trimRight(rap.text("NOM")) + QLatin1Char(' ') +
                 trimRight(rap.text("AFFIXE")));
    }
    if (descendants.empty())
        return 0;
    // Positions are collected before the transaction and re-read inside it. A row whose parent
    // field changed in the meantime is left alone.
    if (tables.begin({&rap}) != 0)
        return echec(tables, texteErreur(operation));
    for (const Position &p : descendants) {
        if (rap.reget(p) != 0)
            continue; // deleted meanwhile
        if (rap.integer(champ) != id)
            continue;
        rap.setInteger(champ, 0);
        if (rap.put() != 0)
            return echec(tables, texteErreur(operation));
    }
    if (tables.commit() != 0)
        return echec(tables, texteErreur(operation));
    return 0;
}

int nettoyerInsertionAnnulee(TableSet &tables, qint32 id)
{
    if (id <= 0)
        return 0;
    struct Enfant {
        const char *label;
        const char *cle;
        const char *champ;
        bool origineR; // only the breeding animals' rows (a puppy may carry the number)
    };
    // Heats first: their tests and matings go with them.
    static const Enfant enfants[] = {
        {"CHALEURS", "KEY_IDCHIEN", "IDCHIEN", false},
        {"PROGESTERONE", "KEY_IDCHIENNE", "IDCHIENNE", false},
        {"ALIMENTATION", "KEY_IDCHIEN", "IDCHIEN", true},
        {"SOINS", "KEY_IDCHIEN", "IDCHIEN", true},
        {"REPROD_PROP", "KEY_REPRODUCTEURID", "IDCHIEN", false},
        {"EXPOSITIONS", "KEY_IDCHIEN", "IDCHIEN", false},
        {"TRAVAILCONCOURS", "KEY_IDCHIEN", "IDCHIEN", false},
    };
    // The declarations of every child table are gathered, along with the tables its delete
    // transaction and views involve, without duplicates. One OpenTables and one begin then cover
    // every table RIDELETEWITHIN may touch.
    const common::RelationSet &rel = common::relationsElevage();
    std::vector<const rt::db::TableDecl *> decls;
    const auto joindre = [&](const rt::db::TableDecl *d) {
        if (std::find(decls.begin(), decls.end(), d) == decls.end())
            decls.push_back(d);
    };
    for (const Enfant &e : enfants) {
        const QString label = QString::fromLatin1(e.label);
        for (const rt::db::TableDecl *d : rel.deleteTransaction(label))
            joindre(d);
        for (const rt::db::TableDecl *d : rel.deleteViews(label))
            joindre(d);
        joindre(rel.declaration(label));
    }
    const common::OpenTables open(tables, decls, 1);

    // What to delete, read before the transaction.
    std::vector<std::pair<const Enfant *, std::vector<Position>>> aSupprimer;
    // Rows are only read here; all deletions happen later inside the transaction.
    for (const Enfant &e : enfants) {
        Table &t = tables[*rel.declaration(QString::fromLatin1(e.label))];
        const QString champ = QString::fromLatin1(e.champ);
        t.record().clear(-1);
        t.setInteger(champ, id);
        if (e.origineR)
            t.setText("FICHIERORIGINE", common::ORIGINE_REPRODUCTEUR);
        if (t.setFromBuffer(QString::fromLatin1(e.cle)) != 0)
            return echec(tables, texteErreur(QStringLiteral(" Set ")));
        std::vector<Position> lignes;
        // For the origin-filtered tables, rows are taken while both the id and the breeding-animal
        // origin match. The first row of another origin ends that table's scan.
        while (t.next() == 0 && t.integer(champ) == id) {
            if (e.origineR && trimRight(t.text("FICHIERORIGINE")).toUpper() != common::ORIGINE_REPRODUCTEUR)
                break;
            lignes.push_back(t.position());
        }
        if (!lignes.empty())
            aSupprimer.emplace_back(&e, std::move(lignes));
    }
    // When no child table holds a row for this id, the function returns 0 without beginning a
    // transaction.
    if (aSupprimer.empty())
        return 0;

    if (tables.begin(instances(tables, decls)) != 0)
        return echec(tables, texteErreur(QStringLiteral(" Delete ")));
    // Deletion follows the table order above, and RIDELETEWITHIN applies the integrity rules to
    // each row. A refusal there has already rolled back and informed the user, so the function
    // just returns 1.
    for (const auto &[e, lignes] : aSupprimer) {
        const QString label = QString::fromLatin1(e->label);
        Table &t = tables[*rel.declaration(label)];
        for (const Position &p : lignes) {
            if (t.reget(p) != 0)
                continue; // gone with a heat deleted before it
            if (common::RIDELETEWITHIN(tables, label) != 0)
                return 1; // undone and told
        }
    }
    if (tables.commit() != 0)
        return echec(tables, texteErreur(QStringLiteral(" Delete ")));
    return 0;
}

// --- The tab ------------------------------------------------------------------

OngletPedigree::OngletPedigree(QWidget *parent) : QWidget(parent)
{
    auto *grille = new QGridLayout;
    grille->setHorizontalSpacing(6);
    grille->setVerticalSpacing(2);
    // Generation g in column g, its 2^g boxes each spanning 16 / 2^g rows.
    for (int slot = 1; slot <= kCases; ++slot) {
        const int g = generation(slot);
        const int rang = slot - (1 << g);
        const int hauteur = 16 >> g;
        auto *e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("ASCENDANT_NAME_%1").arg(slot));
        e->setMaxLength(100);
        e->setMinimumWidth(110);
        cases_[size_t(slot)] = e;
        grille->addWidget(e, rang * hauteur, g, hauteur, 1, Qt::AlignVCenter);
    }
    cases_[1]->setReadOnly(true); // the animal itself: its text is never used

    auto *aide = new QFrame(this);
    aide->setObjectName(QStringLiteral("SHEET2"));
    aide->setFrameShape(QFrame::StyledPanel);
    auto *texte = new QVBoxLayout(aide);
    for (const char *t : {"Vous pouvez compléter dynamiquement ce pédigree.",
                          "Pour ce faire, entrez dans les cases libres les reproducteurs concernés en respectant le "
                          "format \"Nom\" | \"Affixe\".",
                          "( le signe \"|\" s'obtient en appuyant sur ALT GR + 6 du pavé alphanumérique )",
                          "Les fiches seront automatiquement ajoutées à la base de données en validant par OK",
                          "Il ne vous restera qu'à les modifier / compléter en utilisant le menu \"Reproducteurs\"."}) {
        // One line each: the sheet is as wide as its longest line, and its
        // height does not depend on the window's width.
        auto *l = new QLabel(QString::fromUtf8(t), aide);
        texte->addWidget(l);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grille);
    layout->addWidget(aide);
}

void OngletPedigree::charger(TableSet &tables, const Record &animal, QWidget *ok)
{
    {
        // The pedigree table is open only while the tree is read; it closes at the end of this
        // block.
        const common::OpenTables open(tables, {&common::REPROD_ALIAS_PEDIGREE()}, 1);
        arbre_ = chargerArbre(animal, lectureTable(tables));
    }
    charge_ = true;
    QLineEdit *premiere = nullptr;
    // Slots are walked from the highest down, so the last editable box assigned to premiere is the
    // lowest-numbered one. A box is made read-only here but never made editable again on later
    // loads.
    for (int slot = kCases; slot >= 1; --slot) {
        QLineEdit *e = cases_[size_t(slot)];
        const QString &texte = arbre_.textes[size_t(slot)];
        e->setText(texte);
        if (!trimRight(texte).isEmpty() && slot > 1)
            e->setReadOnly(true); // for as long as the form is open
        if (slot > 1 && !e->isReadOnly())
            premiere = e;
    }
    // When the animal has a name and a button was given, the focus goes to that button; otherwise
    // it goes to the first free ancestor box, if there is one.
    if (!trimRight(arbre_.textes[1]).isEmpty() && ok)
        ok->setFocus();
    else if (premiere)
        premiere->setFocus();
}

// The result is a copy of the loaded tree. Slots without an id take whatever is typed in their
// box, and slots with an id keep the loaded text. A tab never loaded returns an empty tree, and
// creerEtLierAscendants then finds nothing to do.
Arbre OngletPedigree::arbre() const
{
    Arbre a = arbre_;
    if (!charge_)
        return Arbre{};
    for (int slot = 2; slot <= kCases; ++slot)
        if (a.ids[size_t(slot)] == 0)
            a.textes[size_t(slot)] = cases_[size_t(slot)]->text();
    return a;
}

} // namespace kennel::pedigree

// --- The piece of the animal form ----------------------------------------------

namespace kennel {
namespace {

class PiecePedigree : public AnimalFormExtension {
public:
    // Without a pedigree zone, onglet_ stays null, and returning skips the tree work.
    void build(FicheReproducteur &form) override
    {
        QWidget *zone = form.zone(FicheReproducteur::Zone::Pedigree);
        if (!zone)
            return;
        onglet_ = new pedigree::OngletPedigree(zone);
        zone->layout()->addWidget(onglet_);
        // Each showing of the tab loads the tree from the record as it
        // stands (unsaved parents included).
        QObject::connect(form.sheet(), &QTabWidget::currentChanged, onglet_, [this, &form](int index) {
            if (index + 1 == FicheReproducteur::Pedigree)
                charger(form);
        });
    }
    void cancelledInsert(FicheReproducteur &form) override
    {
        // The number is taken from the record buffer. The function's result is ignored because any
        // failure has already been shown.
        pedigree::nettoyerInsertionAnnulee(form.context().local<rt::db::TableSet>(),
                                           qint32(form.record().integer("ID")));
    }
    rt::Task<> returning(FicheReproducteur &form) override
    {
        if (form.response() != rt::response::Completed)
            co_return;
        rt::db::TableSet &tables = form.context().local<rt::db::TableSet>();
        const int requete = form.originalRequest();
        if (requete == rt::request::Delete) {
            pedigree::detacherDescendants(tables, form.record());
        } else if ((requete == rt::request::Insert || requete == rt::request::Change) && onglet_ &&
                   onglet_->charge()) {
            pedigree::Arbre arbre = onglet_->arbre();
            pedigree::creerEtLierAscendants(tables, arbre, form.record().text("RACE"));
        }
    }

private:
    // Reloading resets each box to its loaded text, which is empty for an unknown slot. Without
    // this snapshot, typing in free boxes would be lost at every page switch. A slot that became
    // known on reload keeps its loaded, read-only text.
    void charger(FicheReproducteur &form)
    {
        // What was typed in the boxes still empty stays typed.
        const pedigree::Arbre avant = onglet_->arbre();
        onglet_->charger(form.context().local<rt::db::TableSet>(), form.record(), form.okButton());
        for (int slot = 2; slot <= pedigree::kCases; ++slot) {
            QLineEdit *e = onglet_->caseSlot(slot);
            if (!e->isReadOnly() && e->text().isEmpty() && !avant.textes[size_t(slot)].isEmpty())
                e->setText(avant.textes[size_t(slot)]);
        }
    }

    pedigree::OngletPedigree *onglet_ = nullptr;
};

} // namespace

ZK_ANIMAL_FORM_EXTENSION(PiecePedigree);

} // namespace kennel
