#pragma once
// A list embedded in a form: the rows of one table (with joined tables) that
// belong to the record the form shows, through a range key whose first
// component links them to it ("the care of this animal"). The list reads a
// page at a time, scrolls, orders by its headers, steps with a typed
// character, and adds, changes or deletes a row through the table's update
// form, called in the form's context with the record-navigation loop; after
// the call it relocates on the row written, or re-reads the page around the
// rows it showed.
//
//   rt::list::EmbeddedList soins(ctx, common::form::services(), tables[SOINS()], this);
//   rt::list::EmbeddedDesc desc;
//   desc.tableName = "Soins";
//   desc.key = d.keyIndex("KEY_IDCHIEN");
//   desc.filter = Cond::equal(field(d, "FICHIERORIGINE"), "R", Case::Exact);
//   desc.locator = field(d, "FICHIERORIGINE");
//   desc.columns = {...};
//   desc.form = [](rt::Context &c) { return common::callProcedure(c, "MAJ_Soins2"); };
//   soins.setDesc(std::move(desc));
//   soins.setRange(animalId);          // loads from the first row
//   soins.refresh();                   // later: keeps its page unless the range changed
//
// A list that cannot apply its range (none given, or a key that does not
// start with the range field) or whose condition the view refuses (message
// 36) shows no row, and its buttons, keys and menu do nothing: it never
// shows or acts on rows of another record. A read error (message 35 with
// the table's name) leaves it so too and asks the form to close.
#ifndef Q_MOC_RUN
#include "runtime/context.h"
#include "runtime/form/vcr.h"
#endif
#include "runtime/list/list_widget.h"

#include <QWidget>
#include <optional>

class QBoxLayout;
class QPushButton;
class QTabBar;

namespace rt::form {
class Services;
}

namespace rt::list {

struct EmbeddedDesc {
    QString tableName;      // as message 35 names it ("Soins")
    int key = -1;           // the range key of the view's table
    Cond filter;            // besides the range (the origin letter ...)
    FieldRef locator;       // the step locator's field (table 0); none: no locator
    std::vector<ListColumn> columns; // a column with a sortField orders by its header
    rt::form::FormCall form;         // the update form, called in the list's context
    // Before an insert, once the buffer is cleared and its link field set:
    // what else the form reads (globals of the animal ...).
    std::function<void()> beforeInsert;
    // The locator's kind (Step by default); locatorOnRange: typed on the
    // range field (a number typed relocates on the id it makes).
    SearchKind locatorKind = SearchKind::Step;
    bool locatorOnRange = false;
    // Every row of the table in the key's order, without a range (a small
    // table the form keeps whole: the company settings' VAT codes).
    bool wholeTable = false;
};

// A range offered by a tab above the list: its key (first component: the
// range field) and the value the rows must hold, asked at each refresh.
struct RangeTab {
    QString caption;
    int key = -1;
    std::function<std::optional<qint64>()> value;
};

class EmbeddedList : public QWidget {
    Q_OBJECT
public:
    // table: the context's instance (the form's record buffer); the list
    // does not open it.
    EmbeddedList(rt::Context &ctx, rt::form::Services &services, rt::db::Table &table,
                 QWidget *parent = nullptr);
    ~EmbeddedList() override;

    rt::Context &context() const { return ctx_; }
    Browser &browser() { return browser_; }
    ListWidget *list() const { return list_; }
    QPushButton *insertButton() const { return insert_; }
    QPushButton *changeButton() const { return change_; }
    QPushButton *deleteButton() const { return delete_; }
    // A place beside the list for the details of the selected row.
    QBoxLayout *side() const { return side_; }
    // A widget right above the list (header bands).
    void addAbove(QWidget *widget);
    // The form's own buttons act for the list instead of the list's (which
    // are hidden): their keys, menu items and enabled states follow.
    void adoptButtons(QPushButton *insert, QPushButton *change, QPushButton *remove);
    // An insert the form does not allow now (the animal does not exist
    // yet): the insert button stays disabled.
    void setInsertAllowed(bool allowed);

    // Joins a table to each row (before setDesc); see View::join.
    int join(rt::db::Table &joined, const QString &localField, const QString &joinedField);
    int join(rt::db::Table &joined, const QString &localField, const QString &joinedField, View::Rows rows);
    void setDesc(EmbeddedDesc desc);
    const EmbeddedDesc &desc() const { return desc_; }

    // The value of the range field the rows must hold; none: nothing to show.
    // A new value is loaded from the first row at the next refresh.
    void setRange(std::optional<qint64> value);
    std::optional<qint64> range() const { return range_; }
    // The form's refresh: loads from the first row when the range changed
    // (or on the first refresh); forced, re-reads the page where it stands;
    // otherwise the buffers take the selected row again.
    void refresh(bool forced = false);
    // Reads the selected row's record again into the buffers before an
    // action of the form (0, or the table's error).
    int syncRecord();

    // False when the range or the condition cannot be applied, or a read
    // failed: no row, no action.
    bool usable() const { return usable_; }
    // "Ajouter|Modifier|Supprimer", greyed as the actions are.
    QString menuText() const;
    // True while an update form called by the list is open.
    bool acting() const { return acting_; }

    // The three actions, as the buttons run them (tests may await them).
    rt::Task<> act(int request);

    // --- Ranges chosen by tabs, refusals ---------------------------------------
    // Tabs above the list, each with its range key and value; the first is
    // chosen. Choosing another reads from its first row (rangeTabChanged).
    QTabBar *setRangeTabs(std::vector<RangeTab> tabs);
    QTabBar *rangeTabs() const { return rangeTabs_; }
    int rangeTab() const;
    // What an action reached by key, double click or menu on a disabled
    // button answers ("Ajout interdit"); empty: nothing happens.
    void setRefusals(const QString &insertOrChange, const QString &remove);

signals:
    // Another row is selected: the buffers hold it (details follow).
    void selectionChanged();
    // An action ended (rt::request, rt::response): the form refreshes.
    void acted(int request, int response);
    // A header double click ordered this list: the other lists of the form
    // read again.
    void orderChanged();
    // A read failed: the form closes.
    void readFailed();
    // After every read of the page (load, re-read, action): totals follow.
    void pageRead();
    // Another range tab was chosen (after the list read it).
    void rangeTabChanged(int index);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void load();
    void afterRead();
    void updateActions();
    void prepareInsert();
    void headerOrder();
    bool moveFor(int vcr);
    void locateWritten();
    void connectButtons();

    rt::Context &ctx_;
    rt::form::Services &services_;
    Browser browser_;
    EmbeddedDesc desc_;
    ListWidget *list_ = nullptr;
    QPushButton *insert_ = nullptr, *change_ = nullptr, *delete_ = nullptr;
    QBoxLayout *side_ = nullptr;
    QBoxLayout *column_ = nullptr;
    std::optional<qint64> range_;
    std::optional<qint64> loadedRange_;
    bool loaded_ = false;
    bool usable_ = false;
    bool failed_ = false;
    bool acting_ = false;
    bool insertAllowed_ = true;
    int readRows_ = 0; // the page size of the last read

    // Ranges chosen by tabs.
    void applyRangeTab();
    std::vector<RangeTab> rangeTabList_;
    QTabBar *rangeTabs_ = nullptr;
    int loadedKey_ = -1;
    QString refuseInsert_, refuseRemove_;
};

// Lists of one form: a header order in one makes the others read again.
void linkEmbeddedLists(const std::vector<EmbeddedList *> &lists);

} // namespace rt::list
