#pragma once
// The pieces of the breeding-animal record that plug into its form from
// their own source files: the photo, the register entry and owner link of a
// new animal, the pedigree tab, the stud-book transfer, the embedded lists.
//
// Each piece derives from AnimalFormExtension, overrides the hooks it needs
// and registers a factory once, in its own .cpp:
//
//   class Photo : public kennel::AnimalFormExtension { ... };
//   ZK_ANIMAL_FORM_EXTENSION(Photo);
//
// Every opening of the form makes one instance of each registered piece
// (in the order of their names) and calls its hooks in that order. The
// places a piece fills are named on the form: FicheReproducteur::area().
#ifndef Q_MOC_RUN
#include "runtime/context.h"
#endif
#include "runtime/form/services.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace kennel {

class FicheReproducteur;

class AnimalFormExtension {
public:
    virtual ~AnimalFormExtension() = default;

    // The window's controls exist: add the piece's own into the form's
    // areas (FicheReproducteur::area) and connect them.
    virtual void build(FicheReproducteur &form) { (void)form; }
    // The window is about to show, the record loaded (after priming for an
    // insert): e.g. show the photo or hide its area.
    virtual void opened(FicheReproducteur &form) { (void)form; }
    // At the end of each REFRESHWINDOW (the form's derived display).
    virtual void refresh(FicheReproducteur &form) { (void)form; }
    // Before a button of the form acts (SYNCWINDOW): bring a list's
    // selected row into its table's record buffer.
    virtual void sync(FicheReproducteur &form) { (void)form; }

    // OK, after the checks and the accept-all pass, before anything is
    // written: work that may open windows (the register entry completed by
    // the user). False stops the save and keeps the form open.
    virtual rt::Task<bool> beforeSave(FicheReproducteur &form)
    {
        (void)form;
        co_return true;
    }
    // The tables the piece writes in the save's transaction.
    virtual std::vector<const rt::db::TableDecl *> saveTables(FicheReproducteur &form)
    {
        (void)form;
        return {};
    }
    // Inside the save's transaction, after the animal's own record was
    // written (insert or change): the piece's writes (register entry, owner
    // link). No window may open here. 0, or an error after which the whole
    // save is undone and the form stays open; *failed names the table as
    // messages name it.
    virtual int writeWithin(FicheReproducteur &form, QString *failed)
    {
        (void)form;
        (void)failed;
        return 0;
    }
    // After the save was committed, before the window closes (e.g. publish
    // the chosen photo).
    virtual void saved(FicheReproducteur &form) { (void)form; }

    // An insert was abandoned and the record added at opening deleted:
    // remove what the piece created for the animal meanwhile.
    virtual void cancelledInsert(FicheReproducteur &form) { (void)form; }
    // The form returns (its window closed, or a delete done): e.g. create
    // the ancestors typed in the pedigree tab, clear the parent ids of a
    // deleted animal's descendants. form.response() tells how it ended.
    virtual rt::Task<> returning(FicheReproducteur &form)
    {
        (void)form;
        co_return;
    }
};

using AnimalFormExtensionFactory = std::function<std::unique_ptr<AnimalFormExtension>()>;

// Registers a piece under a name (a second registration replaces the first).
void registerAnimalFormExtension(const QString &name, AnimalFormExtensionFactory factory);
void unregisterAnimalFormExtension(const QString &name);
// One new instance of every registered piece, in the order of their names.
std::vector<std::unique_ptr<AnimalFormExtension>> makeAnimalFormExtensions();

struct AnimalFormExtensionRegistrar {
    AnimalFormExtensionRegistrar(const char *name, AnimalFormExtensionFactory factory)
    {
        registerAnimalFormExtension(QString::fromUtf8(name), std::move(factory));
    }
};

} // namespace kennel

#define ZK_ANIMAL_FORM_EXTENSION(Type)                                                             \
    static const ::kennel::AnimalFormExtensionRegistrar zkAnimalFormExtension_##Type(              \
        #Type, [] { return std::unique_ptr<::kennel::AnimalFormExtension>(new Type); })
