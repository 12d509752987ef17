#pragma once
// Affiche_Expos and Affiche_Travail (registered by name; the side bar's
// groups "Expositions" and "Travail" start them): the results of every
// breeding animal, one list window in two kinds (show, trial).
#include "runtime/list/browser.h"
#include "runtime/list/list_window.h"

#ifndef Q_MOC_RUN
#include "runtime/context.h"
#endif

#include <memory>
#include <utility>
#include <vector>

class QLabel;
class QPushButton;
class QRadioButton;
class QTabBar;

namespace rt::db {
class TablesInUse;
}
namespace rt::list {
class ListWidget;
}

namespace kennel::resultats {

class ListeResultats : public rt::list::ListWindow {
public:
    ListeResultats(rt::Context &ctx, bool travail);
    ~ListeResultats() override;

    rt::list::Browser &browser() { return *browser_; }
    rt::list::ListWidget *list() const { return list_; }
    QTabBar *tabs() const { return tabs_; }
    QLabel *count() const { return count_; }
    QLabel *panelDate() const { return dateMois_; }
    QLabel *panelType() const { return type_; }
    // The selected result's picture: its thumbnail, and the file a click
    // zooms (relative to the program folder; empty when none shows).
    QLabel *panelPhoto() const { return photo_; }
    const QString &panelPhotoFile() const { return photoFile_; }
    QPushButton *chooseDogButton() const { return choisirChien_; }
    QPushButton *insertButton() const { return insert_; }
    qint64 dog() const { return dog_; }

    void refresh(bool forced = false) override;

protected:
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void build();
    rt::list::Browser::Setup setupFor(int tab) const;
    void showPanel();
    void command(int request);
    rt::Task<> callForm(int request);
    rt::Task<> chooseDog();

    rt::Context &ctx_;
    bool travail_;
    std::unique_ptr<rt::db::TablesInUse> inUse_;
    std::unique_ptr<rt::list::Browser> browser_;
    rt::list::ListWidget *list_ = nullptr;
    QTabBar *tabs_ = nullptr;
    using Lines = std::vector<std::pair<QString, QLabel *>>; // field, the panel's line
    QLabel *count_ = nullptr, *nom_ = nullptr, *dateMois_ = nullptr, *type_ = nullptr, *photo_ = nullptr;
    Lines dogLines_, resultLines_;
    std::vector<QRadioButton *> sexe_;
    QPushButton *choisirChien_ = nullptr, *insert_ = nullptr, *change_ = nullptr, *delete_ = nullptr;
    QString photoFile_;
    qint64 dog_ = 0;
    int browsedTab_ = -1;
    bool firstRead_ = true;
    bool busy_ = false;
};

} // namespace kennel::resultats
