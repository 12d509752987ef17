#pragma once
// The pedigree tab of the breeding-animal form and what the form does with
// the animal's relatives when it ends.
//
// Slots in heap order: slot 1 is the animal, the sire of slot n is slot 2n
// and its dam 2n+1; generation g holds slots 2^g to 2^(g+1)-1. The tab shows
// slots 1 to 31 (four generations of ancestors) in boxes `ASCENDANT_NAME_n`;
// ids are known up to slot 63. Ids are 32-bit: an animal numbered above
// 65535 is linked as itself, never as another animal.
//
// A box the database fills is read-only; an empty box takes an ancestor the
// database does not know yet, typed "Nom|Affixe". When the form ends after
// a completed insert or change, each typed ancestor becomes an outside
// animal (presence "E", the breed of the form's animal, sex by its slot) and
// every missing sire and dam id along the tree is filled in; an ancestor
// that exists already (same name and affix, no birth date) is used instead
// ("Chien existant"). All of it is one transaction; the messages come after.
//
// Also at the end of the form: after a completed delete, the deleted
// animal's descendants lose it as sire or dam (one message each, then one
// transaction); after a cancelled insert, the rows the embedded lists
// created for the new animal go (heats with their tests and matings,
// progesterone tests, feeding, care, owner links, shows, trials), in one
// transaction and through the integrity rules, so a care record with a
// prescription or a heat with a whelping refuses and nothing is deleted.
#include "kennel/pedigree/slots.h"
#include "runtime/storage/record.h"
#include "runtime/storage/tableset.h"

#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

class QLineEdit;

namespace kennel::pedigree {

inline constexpr int kSlots = 127;

// "M" for an even slot (a sire), "F" for an odd one.
QString sexeDuSlot(int slot);

struct NomAffixe {
    QString nom;
    QString affixe;
    bool operator==(const NomAffixe &) const = default;
};
// A typed box: trailing blanks removed; the part before the first '|' is the
// name and the part after it the affix (a blank after the bar stays); a text
// without bar, or starting with it, is all name. Each cut to 40 characters.
NomAffixe separerNomAffixe(const QString &texte);

// Ids and texts of the slots, 1-based (index 0 unused).
struct Arbre {
    std::array<qint32, kSlots + 1> ids{};
    std::array<QString, kSlots + 1> textes;
};

// What the load needs of an ancestor read by id.
struct Ancetre {
    QString nomComplet;
    qint32 pere = 0;
    qint32 mere = 0;
};
using Lecture = std::function<std::optional<Ancetre>(qint32 id)>;

// The tree of the animal in the form's buffer (unsaved changes included):
// slot 1 the animal, then each known slot 2-31 in order gives its text and
// its parents' ids. An id that names no animal shows as such and gives no
// parents.
Arbre chargerArbre(const rt::db::Record &animal, const Lecture &lecture);
// The reader over REPROD_ALIAS_PEDIGREE of a set (its tables opened).
Lecture lectureTable(rt::db::TableSet &tables);

// --- The end of the form ----------------------------------------------------

// Creates the typed ancestors (slots 2-63 with a text and no id), then
// links the parents; the messages "Chien existant" are shown after the
// commit. 0 done; otherwise nothing was written and the user was told.
int creerEtLierAscendants(rt::db::TableSet &tables, Arbre &arbre, const QString &race);

// After a completed delete of `animal` (its record as it was).
int detacherDescendants(rt::db::TableSet &tables, const rt::db::Record &animal);

// After a cancelled insert of the animal numbered `id` (its record already
// deleted).
int nettoyerInsertionAnnulee(rt::db::TableSet &tables, qint32 id);

// --- The tab ----------------------------------------------------------------

class OngletPedigree : public QWidget {
    Q_OBJECT
public:
    explicit OngletPedigree(QWidget *parent = nullptr);

    // Loads the tree (each time the tab is shown): boxes the database fills
    // become read-only for good; the focus goes to the lowest empty box, or
    // to `ok` when the animal has a text.
    void charger(rt::db::TableSet &tables, const rt::db::Record &animal, QWidget *ok = nullptr);
    // The tree as the boxes hold it now; empty (no slot known) when the tab
    // was never loaded.
    Arbre arbre() const;
    bool charge() const { return charge_; }
    QLineEdit *caseSlot(int slot) const { return cases_[size_t(slot)]; }

private:
    std::array<QLineEdit *, kCases + 1> cases_{};
    Arbre arbre_;
    bool charge_ = false;
};

} // namespace kennel::pedigree
