#pragma once
// Code lists edited in place: a list window whose rows are added, changed
// and deleted inside the list, without a form (colours, breeds, show
// classes, titles, affixes, free lists, care types...). Each list is one
// InPlaceDesc: the table, its order and locator, its editable columns, its
// buttons, and the hooks where it differs from the common behaviour.
//
//   rt::list::InPlaceDesc desc;
//   desc.procedure = "Liste_Couleurs"; desc.title = "Liste des couleurs";
//   desc.table = &common::COULEURS(); desc.key = 0;
//   desc.columns = {{{"Libellé", ...}, "LIBELLE", 50}};
//   int response = co_await rt::list::runInPlaceList(ctx, desc, services);
//
// The row being edited shows one entry per editable column over its cells.
// Keys on an entry: Tab / Shift+Tab move between the columns (past the last
// one: the row ends as the tab setting says), Enter, Esc, Down and Up end it
// as their settings say; leaving the row (a click elsewhere, closing the
// window) ends it as the focus-loss setting says. Ending by saving: an
// unchanged row (a new row left blank included) ends without a write; else
// the kept copy is taken, the entries go into the record buffer and the
// insert or update hook writes it (0 done, 3 the row stays open); the
// buffer then takes the kept copy back. After a completed write the list
// stands on the row written; Down and Up go on with the same request on the
// next or previous row, or on the same row at either end of the table (Down
// after a new row: a further blank row below it; Up after a new row: a new
// row below the row above, holding that row's values).
//
// The record as it was when its row opened is the old key of the integrity
// layer: the snapshot is taken when a row opens (Services::snapshot) on the
// tables whose description asks for it.
#include "runtime/list/list_widget.h"
#include "runtime/list/list_window.h"

#ifndef Q_MOC_RUN
#include "runtime/context.h"
#endif

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;

namespace rt::form {
class Services;
}

namespace rt::list {

// One editable column: what the list shows and the field the entry edits.
struct InPlaceColumn {
    ListColumn column;
    QString field;  // in the table ("LIBELLE")
    int length = 0; // characters the entry takes
    // Called on the entry once it is made (a letter case, a colour...).
    std::function<void(QLineEdit *)> prepare;
};

// How an action ends an open row. The low three bits: 1 save, 2 drop,
// 4 ask, 0 the default (ask for Tab, save for the others). For the arrows,
// 8 goes on editing the next or previous row, 16 in the same column.
struct InPlaceBehaviour {
    int tab = 0;
    int enter = 0;
    int arrow = 24;
    int focusLoss = 0;
    bool deleteAsks = false; // a question before a delete (message 32)
};

enum class InPlaceButton { Insert, Change, Delete, Select, Close, Help };

class InPlaceList;

// Where a list differs from the common behaviour. Each hook is optional.
struct InPlaceHooks {
    // A row opens (after the buffer was cleared for a new row): 0 go on,
    // 3 abandon the request (nothing opens).
    std::function<int(InPlaceList &)> prime;
    // A new row that was dropped (Esc, No, left blank): undo what prime did.
    std::function<void(InPlaceList &)> cancelNew;
    // The writes, on the record buffer: 0 done, 3 not (the row stays open).
    // Defaults: insert adds the record (message 24 for each unique key it
    // repeats, 14 otherwise); update writes it through
    // Services::updateRecord with the question 16; remove deletes it
    // through Services::deleteRecord with the question 18.
    std::function<int(InPlaceList &)> insert;
    std::function<int(InPlaceList &)> update;
    std::function<int(InPlaceList &)> remove;
    // A command begins (Insert, Change or Delete) on the highlighted record
    // read again; false: nothing happens.
    std::function<bool(InPlaceList &, int request)> before;
    // The list was read again after an in-place request (response 1 or 2).
    std::function<void(InPlaceList &, int request, int response)> after;
};

struct InPlaceDesc {
    QString procedure; // the name: INI section of the placement
    QString iniFile;
    QString title;
    QString icon;
    const rt::db::TableDecl *table = nullptr;
    QString readErrorName; // text 1 of message 35
    int key = -1;          // the default order (-1: record order)
    SearchDesc search;     // the locator
    StopsDesc stops;
    std::vector<InPlaceColumn> columns;
    // Hidden columns of the header order are not needed: sort labels live
    // in the columns.
    std::vector<InPlaceButton> buttons{InPlaceButton::Insert, InPlaceButton::Change, InPlaceButton::Delete,
                                       InPlaceButton::Select, InPlaceButton::Close};
    QString selectCaption = QStringLiteral("Sélectionner"); // of the popup item
    bool showCount = true; // "N enregistrement(s)"
    QString listTip = QStringLiteral("Parcours enregistrements");
    InPlaceBehaviour behaviour;
    // The table's linking value is the old key of a key-change rule: its
    // snapshot is taken as a row opens.
    bool snapshot = false;
    InPlaceHooks hooks;
    // Highlighted before a delete: false refuses it (the list says why).
    std::function<bool(InPlaceList &)> mayDelete;
    // A chooser opens on the first label at or after the one in the
    // buffer (the last page when every label comes before it).
    bool startOnBuffer = false;
    // "Fermer" answers cancelled outside select mode too: only a choice
    // completes.
    bool closeCancels = false;
    // The header orders on a single click and a double click on it does
    // nothing (ListWidget::setHeaderSingleClick).
    bool headerSingleClick = false;
    // The popup offers the choice item alone.
    bool menuSelectOnly = false;
    // "Aide" pressed.
    std::function<void(InPlaceList &)> help;
    // Tabs above the list that read the same order (the towns' "Code
    // Postal" and "Ville"): a change of tab reads the page again.
    QStringList sheetTabs;
    // A header double click fits the column to its contents instead of
    // ordering (the payment modes).
    bool headerFits = false;
};

class InPlaceList : public ListWindow {
    Q_OBJECT
public:
    InPlaceList(rt::Context &ctx, const InPlaceDesc &desc, rt::form::Services &services);
    ~InPlaceList() override;

    rt::Context &context() { return ctx_; }
    rt::form::Services &services() { return services_; }
    rt::db::Table &table() { return table_; }
    Browser &browser() { return *browser_; }
    ListWidget *list() const { return list_; }
    QPushButton *button(InPlaceButton b) const;
    QLabel *countLabel() const { return count_; }
    QTabBar *sheetTabs() const { return sheetTabs_; }
    bool selecting() const { return request_ == 4; }
    int response() const { return response_; }
    QString menuText() const;

    // --- The open row ---------------------------------------------------
    bool editing() const { return request_open_ != 0; }
    int editRequest() const { return request_open_; } // 1 insert, 2 change
    // The entry of column `c` of the open row (null when none is open).
    QLineEdit *editor(int c) const;
    int editColumn() const { return column_; }
    // The record as it was when the row opened (the old key).
    const rt::db::Record &kept() const { return *kept_; }
    // The row's values as typed, in the record buffer's fields.
    void entriesToBuffer();
    bool rowChanged() const;

    // What an action does to the open row.
    enum class End { Save, Drop, Ask };
    enum class Then { Stay, Next, Previous };
    void endRow(End how, Then then = Then::Stay);

    // The commands (the buttons, keys and popup press them).
    void insertRow();
    void changeRow();
    void deleteRow();
    void choose();
    void closeList();

    // Reads the list again (forced: the page even when nothing moved).
    void refresh(bool forced = false) override;

    rt::Task<int> exec();

    // Helpers the hooks use: message 24 once for each unique key the buffer
    // repeats, in declaration order (true when any); the default insert.
    bool nameDuplicates();
    int addRecord();

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void changeEvent(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    // A command on the highlighted row: the open row ended, the record read
    // again; false when there is none or it cannot be read.
    bool readHighlighted();
    // `prefill`: the entries show its values instead of the buffer's.
    void openRow(int request, int column, const rt::db::Record *prefill = nullptr);
    void closeEditors();
    void placeEditors();
    void finish(int request, int response, std::optional<View::Anchor> written);
    void afterEdit(int request, int response, std::optional<View::Anchor> written);
    int endCode(int setting, bool tab) const;
    void updateCount();
    void updateButtons();
    void readFailed();
    int defaultUpdate();
    int defaultRemove();

    rt::Context &ctx_;
    const InPlaceDesc &desc_;
    rt::form::Services &services_;
    rt::db::Table &table_;
    std::unique_ptr<Browser> browser_;
    ListWidget *list_ = nullptr;
    QLabel *count_ = nullptr;
    QTabBar *sheetTabs_ = nullptr;
    std::vector<std::pair<InPlaceButton, QPushButton *>> buttons_;
    std::vector<QLineEdit *> editors_;
    std::unique_ptr<rt::db::Record> kept_;
    int request_ = 0;      // the list's own request
    int request_open_ = 0; // the open row's request
    int column_ = 0;
    int openRowIndex_ = -1;
    int response_ = 2;
    bool read_ = false;
    bool ending_ = false;
    bool closing_ = false;
};

rt::Task<int> runInPlaceList(rt::Context &ctx, const InPlaceDesc &desc, rt::form::Services &services);

} // namespace rt::list
