/*
 * Provides the tables' trigger objects, the lists of labels they are built for, and a caption
 * registry for refusal texts. The file layer calls before and after, which switch on the operation
 * to the six protected hooks. The base hooks allow everything and do nothing; the breeding-animal
 * subclass overrides only the insert and update checks. declencheurPour picks the class for a
 * label, and Declencheurs builds one object per label with it and keeps each one registered until
 * it is destroyed. titrerRefus and titreRefus share one mutex-guarded hash that any thread may
 * use.
 */
#include "common/tables/triggers.h"

#include "common/tables/conventions.h"
#include "common/tables/declarations.h"

#include "runtime/storage/table.h"

#include <QHash>
#include <QMutex>

namespace common {

using rt::db::Operation;
using rt::db::Table;

// Upper-cased here, just as Declencheurs upper-cases each label before calling its factory.
CLIENTSIDETRIGGERS::CLIENTSIDETRIGGERS(const QString &label) : label_(label.toUpper()) {}

// An operation value outside the three cases falls through to the final return, which allows it.
bool CLIENTSIDETRIGGERS::before(Table &file, Operation op, QString &refusal)
{
    switch (op) {
    case Operation::Insert:
        return PREINSERT(file, refusal);
    case Operation::Update:
        return PREUPDATE(file, refusal);
    case Operation::Delete:
        return PREDELETE(file, refusal);
    }
    return true;
}

// Only the hook of the operation that ran is called; any other operation value calls none.
void CLIENTSIDETRIGGERS::after(Table &file, Operation op)
{
    switch (op) {
    case Operation::Insert:
        POSTINSERT(file);
        break;
    case Operation::Update:
        POSTUPDATE(file);
        break;
    case Operation::Delete:
        POSTDELETE(file);
        break;
    }
}

// Base hooks: each pre hook allows without touching refusal, and each post hook does nothing, so a
// derived class overrides only what it checks.
bool CLIENTSIDETRIGGERS::PREINSERT(Table &, QString &) { return true; }
void CLIENTSIDETRIGGERS::POSTINSERT(Table &) {}
bool CLIENTSIDETRIGGERS::PREUPDATE(Table &, QString &) { return true; }
void CLIENTSIDETRIGGERS::POSTUPDATE(Table &) {}
bool CLIENTSIDETRIGGERS::PREDELETE(Table &, QString &) { return true; }
void CLIENTSIDETRIGGERS::POSTDELETE(Table &) {}

namespace {

// The breeding animals: an id of DECALAGE_ID_CHIOT or more would be read as
// a puppy wherever a dog id is stored (register, owner links), so no writer
// (form, import, the invoicing program) may store one.
class DeclencheursReproducteurs : public CLIENTSIDETRIGGERS {
public:
    using CLIENTSIDETRIGGERS::CLIENTSIDETRIGGERS;

protected:
    // Insert and update share the id check; delete keeps the base hook, so a row is never refused
    // removal here.
    bool PREINSERT(Table &file, QString &refusal) override { return idAdmis(file, refusal); }
    bool PREUPDATE(Table &file, QString &refusal) override { return idAdmis(file, refusal); }

private:
    // Reads ID from the record buffer about to be written: any ID up to ID_REPRODUCTEUR_MAX
    // passes, and one above it sets refusal to messageLimiteIdReproducteur() and refuses the
    // write.
    static bool idAdmis(Table &file, QString &refusal)
    {
        if (file.integer(QStringLiteral("ID")) <= ID_REPRODUCTEUR_MAX)
            return true;
        refusal = messageLimiteIdReproducteur();
        return false;
    }
};

} // namespace

const QStringList &labelsDeclencheursElevage()
{
    // Built once, on the first call (function-local static), from the breeding declarations plus
    // the text-file labels below.
    static const QStringList labels = [] {
        QStringList l;
        for (const rt::db::TableDecl *d : declarationsElevage())
            l << d->label();
        // The text files of the web site, the weights export and the
        // stud-book import.
        l << QStringLiteral("CHIOTS_POIDS_CSV") << QStringLiteral("CONFIG_INC")
          << QStringLiteral("FTP_BATCH") << QStringLiteral("IND_HTML")
          << QStringLiteral("LIGNESSQL") << QStringLiteral("NEWSWEB")
          << QStringLiteral("TABLEKAVRO");
        // Sorted, unlike the other two lists, which keep the order they are written in.
        l.sort();
        return l;
    }();
    return labels;
}

const QStringList &labelsDeclencheursFacturation()
{
    static const QStringList labels{
        QStringLiteral("TIERS"),         QStringLiteral("TIERS_ALIAS"),
        QStringLiteral("TIERS_ALIAS_PRODUCTEUR"), QStringLiteral("REPRODUCTEURS"),
        QStringLiteral("REPROD_ALIAS_PERE"), QStringLiteral("REPROD_ALIAS_MERE"),
        QStringLiteral("REPROD_PROP"),   QStringLiteral("CHIOTS"),
        QStringLiteral("CHALEURS"),      QStringLiteral("LIVREES"),
        QStringLiteral("SOINS"),         QStringLiteral("TYPEVACCINS"),
        QStringLiteral("RACES"),         QStringLiteral("COULEURS"),
        QStringLiteral("POILS"),         QStringLiteral("AFFIXES"),
        QStringLiteral("COMMUNES"),      QStringLiteral("PROPRIETAIRES"),
    };
    return labels;
}

const QStringList &labelsDeclencheursGestion()
{
    static const QStringList labels = [] {
        QStringList l;
        for (const rt::db::TableDecl *d : declarationsGestion())
            l << d->label();
        // The alias is named through its declaration's label rather than a literal.
        l << REPRODUCTEURS_ALIAS().label() << QStringLiteral("LOGSUTILISATIONS") << QStringLiteral("IMPORTTEXTE")
          << QStringLiteral("EXPORT_LIGNESCOMPTABILITE") << QStringLiteral("EXPORT_BALANCE");
        return l;
    }();
    return labels;
}

namespace {
// One mutex guards the shared hash for both the writer and the reader.
QMutex titresMutex;
QHash<QString, QString> &titres()
{
    static QHash<QString, QString> t;
    return t;
}
} // namespace

void titrerRefus(const QString &texte, const QString &titre)
{
    QMutexLocker verrou(&titresMutex);
    // A second caption for the same text replaces the first.
    titres().insert(texte, titre);
}

QString titreRefus(const QString &texte)
{
    QMutexLocker verrou(&titresMutex);
    // value() gives an empty QString for a text that was never captioned.
    return titres().value(texte);
}

std::shared_ptr<CLIENTSIDETRIGGERS> declencheurPour(const QString &label)
{
    // A breeding declaration is looked up first, so it takes precedence over an invoicing one of
    // the same label; a label found in neither gets the plain base object.
    const rt::db::TableDecl *d = declarationElevage(label);
    if (!d)
        d = declarationFacturation(label);
    // Matching the base label catches every alias of REPRODUCTEURS as well as the table itself.
    if (d && d->baseLabel() == REPRODUCTEURS().label())
        return std::make_shared<DeclencheursReproducteurs>(label);
    return std::make_shared<CLIENTSIDETRIGGERS>(label);
}

Declencheurs::Declencheurs(const QStringList &labels, Fabrique fabrique)
{
    // An empty factory falls back to declencheurPour.
    if (!fabrique)
        fabrique = declencheurPour;
    for (const QString &label : labels) {
        const QString l = label.toUpper();
        // Labels are compared upper-cased, so "tiers" and "TIERS" in the list give one object; the
        // later duplicate is skipped.
        if (objets_.count(l))
            continue;
        Entree e;
        e.objet = fabrique(l);
        // The id the file layer returns is the handle the destructor uses to unregister the
        // object.
        e.id = rt::db::addTrigger(l, e.objet);
        objets_.emplace(l, std::move(e));
    }
}

Declencheurs::~Declencheurs()
{
    // Unregisters each object by its id; the shared_ptrs are released afterwards, when objets_
    // itself is destroyed.
    for (const auto &[label, e] : objets_)
        rt::db::removeTrigger(e.id);
}

CLIENTSIDETRIGGERS *Declencheurs::objet(const QString &label) const
{
    // Case-insensitive, because the keys were stored upper-cased.
    const auto it = objets_.find(label.toUpper());
    return it == objets_.end() ? nullptr : it->second.objet.get();
}

} // namespace common
