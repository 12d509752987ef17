#pragma once
// Liste_Saillies, "Liste des saillies": every mating of one animal, as the
// stud for a male, as the female for a female, in date order, with the
// partner's name. A male's list adds, changes and deletes his matings
// through Creation_Saillies (mostly with outside females); a female's only
// shows hers (they are recorded from her form's reproduction tab) and, when
// she has none, says so and closes. Runs in its caller's context (the stock
// list's "Saillies"), which waits for it; "Fermer" answers completed.
//
// "Nom Complet" orders a female's list by the stud's name as stored in the
// mating, a male's by the female's name (without her affix), as the view
// reads them.
#ifndef Q_MOC_RUN
#include "runtime/context.h"
#include "runtime/task.h"
#endif
#include "kennel/reproduction/maj_saillies.h"
#include "runtime/list/list_window.h"

#include <memory>

class QLabel;
class QPushButton;

namespace rt::db {
class TablesInUse;
}
namespace rt::list {
class Browser;
class ListWidget;
}

namespace kennel::reproduction {

// The animal by its id and sex ("M" or "F").
rt::Task<> Liste_Saillies(rt::Context &ctx, qint32 idAnimal, QString sexe);

class ListeSaillies : public rt::list::ListWindow {
    Q_OBJECT
public:
    ListeSaillies(rt::Context &ctx, qint32 idAnimal, const QString &sexe);
    ~ListeSaillies() override;

    void refresh(bool forced = false) override;

    rt::list::Browser &browser() { return *browser_; }
    rt::list::ListWidget *list() const { return list_; }
    QPushButton *insertButton() const { return insert_; }
    QPushButton *changeButton() const { return change_; }
    QPushButton *deleteButton() const { return delete_; }
    const AnimalListe &animal() const { return animal_; }
    // The action of a button (tests may await it).
    rt::Task<> act(int request);

private:
    void build();
    void afterRead();

    rt::Context &ctx_;
    AnimalListe animal_;
    std::unique_ptr<rt::db::TablesInUse> inUse_;
    std::unique_ptr<rt::list::Browser> browser_;
    rt::list::ListWidget *list_ = nullptr;
    QPushButton *insert_ = nullptr, *change_ = nullptr, *delete_ = nullptr, *close_ = nullptr;
    bool loaded_ = false, busy_ = false, told_ = false;
};

} // namespace kennel::reproduction
