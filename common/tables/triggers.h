#pragma once
// The trigger objects of the tables: one per table label, named
// `CLIENTSIDETRIGGERS:<label>`, whose hooks the file layer calls before and
// after each add, put and delete made through an instance of that label (an
// alias through its own label), on the thread that makes the operation, with
// that thread's instance and record buffer.
//
// Every hook allows the operation and does nothing afterwards, with one
// exception: the breeding animals (`REPRODUCTEURS` and its aliases) refuse an
// id of DECALAGE_ID_CHIOT or more, which the register and the owner links
// would read as a puppy. A label that needs rules of its own (the invoicing
// program's audit log of journal entries) derives from CLIENTSIDETRIGGERS.
#include "runtime/storage/triggers.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>

namespace rt::db {
class Table;
}

namespace common {

class CLIENTSIDETRIGGERS : public rt::db::Trigger {
public:
    explicit CLIENTSIDETRIGGERS(const QString &label);

    const QString &label() const { return label_; }

    // The file layer's entry points: dispatch to the hooks below.
    bool before(rt::db::Table &file, rt::db::Operation op, QString &refusal) override;
    void after(rt::db::Table &file, rt::db::Operation op) override;

protected:
    // Pre hooks return true to allow; false refuses with refusal as the text.
    virtual bool PREINSERT(rt::db::Table &file, QString &refusal);
    virtual void POSTINSERT(rt::db::Table &file);
    virtual bool PREUPDATE(rt::db::Table &file, QString &refusal);
    virtual void POSTUPDATE(rt::db::Table &file);
    virtual bool PREDELETE(rt::db::Table &file, QString &refusal);
    virtual void POSTDELETE(rt::db::Table &file);

private:
    QString label_;
};

// The 75 labels of the breeding program that have a trigger object: every
// table and alias of its data layer (`REPRODUCTEURS_ALIAS` is the invoicing
// program's) and its line and comma-separated text files.
const QStringList &labelsDeclencheursElevage();
// The breeding labels the invoicing program also builds trigger objects for.
const QStringList &labelsDeclencheursFacturation();
// The invoicing program's own labels: every table and alias of its two
// containers, its alias `REPRODUCTEURS_ALIAS`, and its comma-separated text
// files (the entry-line log, the import and the two exports).
const QStringList &labelsDeclencheursGestion();

// A refusal of a trigger object shown under a caption of its own: where a
// numbered message would tell a refused write or delete (the integrity
// rules' 15 or 17), the refusal's text shows under its caption instead.
void titrerRefus(const QString &texte, const QString &titre);
// The caption given to a refusal's text, or empty.
QString titreRefus(const QString &texte);

// The object a label gets: CLIENTSIDETRIGGERS, or the breeding animals'
// guard for `REPRODUCTEURS` and its aliases.
std::shared_ptr<CLIENTSIDETRIGGERS> declencheurPour(const QString &label);

// The trigger objects of a program, registered with the file layer for as
// long as this object lives (a program installs them once at start).
class Declencheurs {
public:
    using Fabrique = std::function<std::shared_ptr<CLIENTSIDETRIGGERS>(const QString &label)>;
    // One object per label, made by fabrique (declencheurPour by default).
    explicit Declencheurs(const QStringList &labels, Fabrique fabrique = {});
    ~Declencheurs();
    Declencheurs(const Declencheurs &) = delete;
    Declencheurs &operator=(const Declencheurs &) = delete;

    // The object of a label (without regard to case), or nullptr.
    CLIENTSIDETRIGGERS *objet(const QString &label) const;
    int size() const { return int(objets_.size()); }

private:
    struct Entree {
        std::shared_ptr<CLIENTSIDETRIGGERS> objet;
        int id = 0;
    };
    std::map<QString, Entree> objets_;
};

} // namespace common
