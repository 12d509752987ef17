#pragma once
// The lookup windows ("pickers") of both programs: a list of one table or
// alias under the letter tabs "Tous", "A" … "Z", opened by a form or a list
// in its own context to choose one record, or as a plain list.
//
//   rt::list::PickerDesc desc = …;            // the window: once per picker
//   rt::list::PickerCall call;                // this call
//   call.request = rt::request::Select;       // 4: "Sélectionner" is offered
//   call.filter  = Cond::equal(field(d, "SEXE"), "M");
//   int response = co_await rt::list::runPicker(ctx, desc, call, services);
//   // Completed: the table's buffer (ctx's TableSet) holds the chosen record,
//   // read again from the table at the moment of the choice.
//
// The caller's restriction is a typed condition of this call only; each
// tab's condition is combined with it as (caller) and (tab) and with the
// picker's own condition (desc.base), so a caller's "A or B" never lets
// through a row of another tab. The response is also left in
// ctx.GLOBALRESPONSE; GLOBALREQUEST and GLOBALRESPONSE are cleared on entry.
//
// Behaviour shared by every picker:
// - select mode (request 4): "Sélectionner", a double click on a row or the
//   menu item reads the highlighted record again by its position and ends
//   the call completed; on an empty list it ends cancelled with the buffer
//   cleared (an id 0 is no choice). Not selecting: the button is hidden and
//   disabled, the menu item greyed, a double click presses "&Modifier".
// - "Annuler" or closing the window: cancelled, the buffer holding the
//   highlighted row's record read again (desc.cancelCompletesUnlessSelecting:
//   completed when not selecting).
// - the tabs: "Tous" in desc.keyAll's order, a letter in desc.keyLetter's,
//   listing the names whose first character, upper-cased, is that letter
//   (other initials are under "Tous" only); a tab change places the list on
//   the key values of the row highlighted before. A picker may name its own
//   tabs instead (desc.tabs): each its order, condition, locator, stops and
//   an optional button with a text beside it; with a single named tab the
//   tab bar is hidden.
// - the quick add (desc.form set): Insert, "Ajouter" or the menu item clear
//   the buffer and call the form with request 1; completed, the list is
//   placed on the new record itself and highlights it, otherwise it reads
//   its page again around the old highlight. The hidden "&Modifier" and
//   "S&upprimer" call the form with requests 2 and 3. The picker stays open.
#include "runtime/list/list_widget.h"
#include "runtime/list/list_window.h"

#ifndef Q_MOC_RUN
#include "runtime/context.h"
#include "runtime/form/vcr.h"
#endif

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QLayout;
class QPushButton;
class QTabBar;

namespace rt::form {
class Services;
}

namespace rt::list {

// A named tab: the letter tabs are the default when a picker names none.
struct PickerTab {
    QString caption;
    int key = -1;
    // The tab's condition, built for the caller's context when the tab is
    // read (it may compare with a record buffer of that context).
    std::function<Cond(rt::Context &)> condition;
    SearchDesc search; // the locator
    StopsDesc stops;   // the thumb's stops
    // An optional button on the tab, run in the picker's context, and the
    // text shown beside it.
    QString buttonText;
    std::function<rt::Task<>(rt::Context &)> buttonAction;
    std::function<QString()> shown;
    // Or a text taken in the picker's context, again as the highlight moves
    // (a name of the highlighted row).
    std::function<QString(rt::Context &)> shownIn;
    // The tab is read again from its first row when this value has changed
    // since its last read (the parent a tab lists the puppies of).
    std::function<qint64(rt::Context &)> watched;
};

// A line of the details sheet: its prompt and the field it shows.
struct PickerDetail {
    QString prompt;
    QString field;
    std::function<QString(const QString &)> shown{}; // the stored text as shown (none: as it stands)
};

// Buttons beside the details that open an address taken from the
// highlighted row (a mail, a web site), each enabled while it has one.
struct PickerLink {
    QString text;
    QString field;
    // The address to open for the field's value, and how to open it (the
    // program's checked opener).
    std::function<QString(const QString &value)> address;
};
// A button of the picker's own under "Sélectionner" (an icon without text
// opening a reference document), run in the picker's context.
struct PickerButton {
    QString name; // the object name
    QString text;
    QString icon;
    QString tip;
    std::function<void(rt::Context &)> action;
    // Enabled only while the list has rows (an action on the highlighted row).
    bool needsRows = false;
};

// A named tab in a key's order, with its locator (none: no type-ahead) and
// its stops, both on the field `fieldName` of `decl`.
PickerTab namedTab(const rt::db::TableDecl &decl, const QString &caption, const QString &key, SearchKind locator,
                   const QString &fieldName, StopsKind stops, int length);

struct PickerDesc {
    QString procedure;  // the name: INI section of the placement
    QString iniFile;
    QString title;
    QString icon;
    const rt::db::TableDecl *table = nullptr; // the table or alias listed; its buffer carries the choice
    std::vector<const rt::db::TableDecl *> otherTables; // opened with it
    QString readErrorName;                    // text 1 of message 35
    int keyAll = -1;                          // the order of "Tous"
    int keyLetter = -1;                       // the order of the letter tabs
    FieldRef name;                            // the field of the letters, the search and the stops
    int nameLength = 40;                      // its length for the stops
    bool stopsOnAll = false;                  // "Tous" has name stops too (else its thumb rests at 50)
    // The locator and the stops of every tab when they are not on the name
    // (the letters stay on `name`): none keeps the text search on the name
    // and its stops.
    std::optional<SearchDesc> search;
    std::optional<StopsDesc> stops;
    Cond base;                                // the picker's own condition on every tab
    std::vector<ListColumn> columns;
    QString selectTip, insertTip, listTip;
    // The quick-add form called with GLOBALREQUEST 1, 2 or 3; none: the
    // picker has no add, change or delete.
    rt::form::FormCall form;
    // Letter tabs read again from their first row when this value has changed
    // since the previous read (a program-wide choice another window makes).
    std::function<qint64()> watched;
    bool cancelCompletesUnlessSelecting = false;
    // Named tabs in place of "Tous" and the letters.
    std::vector<PickerTab> tabs;
    // Selecting, the list first shows the record in the table's buffer (in
    // the first tab's order) instead of its first row.
    bool startOnBuffer = false;
    // With named tabs, the letter tabs too (a second row, on `name`): each
    // tab's condition is then (caller) and (own and tab and letter).
    bool lettersWithTabs = false;
    // The named tab opened first, asked as the picker opens (none: the first).
    std::function<int(rt::Context &)> firstTab;
    // After a choice, in the picker's context, with the chosen record read
    // again into the table's buffer (the third parties' owner flag).
    std::function<void(rt::Context &, rt::db::Table &)> afterChoice;
    // The details of the highlighted row above the list, shown only: a
    // sheet "Coordonnées" (these lines, then the links) and "Commentaires"
    // (the memo `memo`, when named).
    std::vector<PickerDetail> details;
    QString memo;
    std::vector<PickerLink> links;
    std::function<void(QWidget *owner, const QString &address)> openAddress;
    // "Modifier" and "Supprimer" shown below "Ajouter" (a reference list
    // kept through its picker), and the closing button's caption and tip.
    bool editButtons = false;
    QString closeCaption = QStringLiteral("Annuler");
    QString closeIcon = QStringLiteral("cancel.ico");
    QString closeTip = QStringLiteral("Abandonner l'opération");
    // The header orders on a single click (ListWidget::setHeaderSingleClick).
    bool headerSingleClick = false;
    // Tables joined to the listed one (opened with it): their records come
    // after the table's in each row.
    std::function<void(View &, rt::Context &)> joins;
    // The count "N enregistrement(s)" under the list.
    bool showCount = false;
    QString selectCaption = QStringLiteral("Sélectionner"); // of the button and the popup item
    // Without a form, the buttons all the same: "Ajouter" greyed (hidden when
    // the call allows no add), "&Modifier" and "S&upprimer" (shown with
    // editButtons, else reached by their keys) only read the page again
    // around the highlighted row.
    bool rereadButtons = false;
    // With rereadButtons, "Ajouter" (and Insert) left enabled: it opens
    // nothing either and only reads the page again.
    bool rereadAdd = false;
    std::vector<PickerButton> buttons; // under "Sélectionner"
};

struct PickerCall {
    int request = 4;        // rt::request::Select
    Cond filter;            // the caller's restriction, kept for the call
    bool allowAdd = true;   // false hides "Ajouter" (Insert and the menu still add)
};

class Picker : public ListWindow {
    Q_OBJECT
public:
    Picker(rt::Context &ctx, const PickerDesc &desc, PickerCall call, rt::form::Services &services);
    ~Picker() override;

    Browser &browser() { return *browser_; }
    ListWidget *list() const { return list_; }
    QTabBar *tabs() const { return tabs_; }
    // The letter tabs beside named tabs (PickerDesc::lettersWithTabs), else null.
    QTabBar *letters() const { return letters_; }
    // The details sheet's value of `field` ("" for the memo) and the links.
    QLabel *detail(const QString &field) const;
    QPushButton *link(int i) const;
    QPushButton *selectButton() const { return select_; }
    QPushButton *insertButton() const { return insert_; }
    QPushButton *changeButton() const { return change_; }
    QPushButton *deleteButton() const { return delete_; }
    QPushButton *cancelButton() const { return cancel_; }
    QLabel *countLabel() const { return count_; }
    // The button of named tab `tab` (null: none) and the text beside it.
    QPushButton *tabButton(int tab) const;
    QLabel *tabText(int tab) const;
    bool selecting() const { return call_.request == 4; }
    int response() const { return response_; }
    // The popup menu's text now.
    QString menuText() const;
    // Takes the tab, reads the list again when needed (always when forced).
    void refresh(bool forced = false) override;

    // Runs the call: opens the tables, shows the window, waits, closes.
    rt::Task<int> exec();

protected:
    void changeEvent(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    Browser::Setup setupFor(int tab) const;
    void choose();
    void end(int response);
    rt::Task<> callForm(int request);
    rt::Task<> runTabButton(int tab);
    qint64 watchedValue(int tab) const;
    void showTabButton();
    void buildDetails(QLayout *into);
    void showDetails();
    void readFailed();

    rt::Context &ctx_;
    const PickerDesc &desc_;
    PickerCall call_;
    rt::form::Services &services_;
    rt::db::Table &table_;
    std::unique_ptr<Browser> browser_;
    ListWidget *list_ = nullptr;
    QTabBar *tabs_ = nullptr;
    QTabBar *letters_ = nullptr;
    int browsedLetter_ = 0;
    QLabel *count_ = nullptr;
    QPushButton *select_ = nullptr, *insert_ = nullptr, *change_ = nullptr, *delete_ = nullptr,
                *cancel_ = nullptr;
    int response_ = 2;
    int browsedTab_ = -1;
    qint64 watchedAtRead_ = 0;
    bool busy_ = false; // a form called from the picker is open
    std::vector<QPushButton *> tabButtons_;
    std::vector<QLabel *> tabTexts_;
    std::vector<std::pair<QString, QLabel *>> details_;
    std::vector<QPushButton *> links_;
    std::vector<QPushButton *> rowButtons_; // PickerButton::needsRows
};

// Opens the picker in the caller's context and returns its response.
rt::Task<int> runPicker(rt::Context &ctx, const PickerDesc &desc, PickerCall call, rt::form::Services &services);

} // namespace rt::list
