#pragma once
// The widget of a list: the page of a Browser in a table view with its rows
// banded by their place in the page, its own vertical scroll bar whose
// thumb (0 to 100) follows the list's key values rather than pixels, the
// wheel (a notch moves the highlight by the desktop's wheel lines, as that
// many clicks on the bar's arrows would), the keys of the lists (arrows,
// pages, Home, End; typing searches, the letters an input method composes
// too; Insert, Delete, Ctrl+Enter, double click), the popup menu, and the
// header double click that orders the list by a column (" »", " «").
//
// The actions press the window's buttons, shown or hidden: Insert the
// insert button (also on an empty list), Delete the delete button,
// Ctrl+Enter and a double click on a row the change button (the select
// button when the list is opened to select), the popup menu's items the
// buttons given with it in their order.
#include "runtime/list/browser.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class QAbstractButton;
class QHeaderView;
class QKeyEvent;
class QScrollBar;
class QTableView;

namespace rt::list {

class PageModel;

// A column's width follows the list's font: wide enough for its caption
// (with the order mark when it can be ordered) and for `sample`, a value
// as wide as the column's usual widest ("00/00/0000", "000000"), or for a
// small icon when `icon` is set.
struct ListColumn {
    QString caption;
    // What a cell shows: display text, decoration, alignment, colours.
    std::function<QVariant(const Row &, int role)> data;
    QString sample;
    QString sortLabel;   // "REP:Nom": the label of the header order
    FieldRef sortField;  // the field of the header order (none: not orderable)
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool icon = false;   // the cells show an icon
    // A second line: the column stands under the previous one, in the same
    // cell (the rows are then two lines high); several such columns in a
    // row stand side by side on that line. Its caption stands under the
    // other's in the header, and a double click on it orders by it.
    bool below = false;
    // Consecutive columns with the same group stand under one header band
    // showing it ("Identité", "Adresse").
    QString group{};
    int sortComputed = -1; // ordered by a value the view computes (View::addComputed) instead
    Qt::Alignment headerAlign{}; // of the caption; none: the style's
};

// What one cell of the table shows: a column, and the columns under it.
struct ListSection {
    int top = 0;
    std::vector<int> below;
};

class ListWidget : public QWidget {
    Q_OBJECT
public:
    ListWidget(Browser &browser, QWidget *parent = nullptr);
    ~ListWidget() override;

    Browser &browser() { return browser_; }
    QTableView *view() const { return view_; }
    QScrollBar *scrollBar() const { return bar_; }

    void setColumns(std::vector<ListColumn> columns);
    const std::vector<ListColumn> &columns() const { return columns_; }
    // Rows coloured by their place in the page: odd RGB(255,255,232), even
    // RGB(196,212,212).
    void setBanded(bool banded);
    // The buttons the keys press; any may be null.
    void setButtons(QAbstractButton *insert, QAbstractButton *change, QAbstractButton *remove,
                    QAbstractButton *select = nullptr);
    // The list is opened to select: a double click presses the select button.
    void setSelecting(bool selecting) { selecting_ = selecting; }
    // The popup menu: its text now (it depends on the page) and the buttons
    // its items press, in order.
    void setMenu(std::function<QString()> text, std::vector<QAbstractButton *> buttons);
    // Whether the keys search and act (an owners list only orders by header).
    void setKeysActive(bool active) { keysActive_ = active; }
    // The header orders on a single click, a double click doing nothing (a
    // picker whose one column is its order).
    void setHeaderSingleClick(bool single) { headerSingleClick_ = single; }

    // While held, the wheel and the scroll bar leave the page where it is
    // (a row edited in place lies over it).
    void holdScrolling(bool held) { held_ = held; }

    // The page, the highlight, the header marks and the scroll bar as the
    // browser holds them now.
    void sync();
    // Rows the list shows at its present height.
    int visibleRows() const;
    // The width column `i` takes at the list's font (the cell of `i` when
    // columns stand under others: see sections()).
    int columnWidth(int i) const;
    // The cells of a row, left to right: without a column standing under
    // another, one per column.
    const std::vector<ListSection> &sections() const { return sections_; }
    // The column of cell `section` at a point of it (the line, then the
    // place on the line).
    int columnAt(int section, const QPoint &inSection, int sectionHeight) const;
    // The x of column `column` inside its cell, and its own width.
    int offsetInSection(int column) const;
    int ownWidth(int column) const;
    bool twoLines() const;
    // Wide enough for every column side by side.
    QSize sizeHint() const override;
    // The first n columns stay in place when the list is scrolled sideways
    // (0: none): a view of them lies over the list while it is scrolled.
    void setFrozenColumns(int n);
    QTableView *frozenView() const { return frozen_; }

    // After a header order: the list read again from its first row, the
    // row that shows what the highlighted one showed highlighted again when
    // it is on that page, with the thumb at its rank.
    void readKeepingRow();

    // Presses a button when it exists and is enabled.
    static void press(QAbstractButton *button);
    // What press() answers for a disabled button: a message box with this
    // text; none (the default): nothing happens.
    static void setRefusal(QAbstractButton *button, const QString &text);
    void openMenu(const QPoint &globalPos);

signals:
    // A new highlighted row (after any move).
    void selectionChanged();
    // A header double click changed the order: the window reads the list
    // again (forced).
    void orderChanged();
    // A key or click the list reacts to cleared the header order.
    void orderCleared();
    // The rows shown changed with the height: the window reads again.
    void pageSizeChanged(int rows);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    static void refuse(QAbstractButton *button);
    void headerDoubleClicked(int section);
    void headerClicked(int section, bool doubleClick);
    void barAction(int action);
    void reactedToUser();
    void fitColumns();
    bool handleKey(class QKeyEvent *e);
    // A character typed on the list, from a key or an input method: the
    // locator's, unless the keys are off or it is a control character.
    bool typeCharacter(QChar c);
    // The browser's type-ahead takes c (Backspace too) and the list shows it.
    void typed(QChar c);
    bool wheel(class QWheelEvent *e);
    void buildSections();
    int naturalWidth(int column) const;
    int sectionOf(int column) const;
    int sectionWidth(int section) const;
    friend class ListHeader;
    friend class PageModel;

    Browser &browser_;
    PageModel *model_;
    bool headerSingleClick_ = false;
    QTableView *view_;
    QScrollBar *bar_;
    std::vector<ListColumn> columns_;
    std::vector<ListSection> sections_;
    class ListHeader *header_ = nullptr;
    QPointer<QAbstractButton> insert_, change_, remove_, select_;
    std::function<QString()> menuText_;
    std::vector<QPointer<QAbstractButton>> menuButtons_;
    bool selecting_ = false;
    bool keysActive_ = true;
    bool syncing_ = false;
    bool held_ = false;
    int wheelRest_ = 0; // a finer wheel's turn not yet a whole row or page
    bool wheelPages_ = false;
    quint64 shownPage_ = ~quint64(0); // the page version the model shows
    QTableView *frozen_ = nullptr;
    int frozenCount_ = 0;
    void placeFrozen();
};

// A column showing a text field of the view's own table, trailing blanks
// cut, that a header double click orders by that field (sortLabel "REP:Nom").
ListColumn textFieldColumn(const rt::db::TableDecl &decl, const QString &caption, const QString &fieldName,
                           const QString &sortLabel, const QString &sample,
                           Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);

// A date field in the short date format (blank when 0), and a number field
// on `digits` digits, with leading zeros or blank when 0.
ListColumn dateFieldColumn(const rt::db::TableDecl &decl, const QString &caption, const QString &fieldName,
                           const QString &sortLabel);
ListColumn numberFieldColumn(const rt::db::TableDecl &decl, const QString &caption, const QString &fieldName,
                             const QString &sortLabel, int digits, bool leadingZeros);

// What a key asks of a list's buttons: Insert an insert (also on an empty
// list), Delete and Ctrl+Enter an act on the highlighted row, the menu key
// the popup menu; None for any other key.
enum class ListKey { None, Insert, Change, Remove, Menu };
ListKey listKey(const QKeyEvent *e);

// Colours of the banded rows.
QColor oddRowColour();
QColor evenRowColour();

} // namespace rt::list
