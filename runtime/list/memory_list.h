#pragma once
// A read-only list of rows held in memory (built by the window before it
// opens, never read from a table): banded rows, columns as wide as their
// caption and sample at the list's font (resizable, fitted to their
// contents by a double click on the header's edge), the count
// "N enregistrement(s)", and the one-character step locator of the table
// lists on one column (typed keys and the letters an input method
// composes). The scroll bar follows the rows: every row is in the model.
//
//   rt::list::MemoryList list;
//   list.setColumns({{"Nom", "Brutus de la Tour"}, {"ID", "000000", Qt::AlignRight}});
//   list.setRows({{"Rex", "12"}, {"Ubu", "7"}});
//   list.setStepColumn(0);   // typing 'u' highlights Ubu
//
// A list of a form's own rows (the invoice's draft lines) also takes the
// form's buttons: Insert, Delete, Ctrl+Enter, a double click and the popup
// menu press them as in the table lists (setButtons), and a click on the
// header of an orderable column orders the rows by it: ascending (" »"),
// descending (" «"), then back to the rows' own order, the highlighted row
// staying highlighted. Rows are always named by their place in the rows
// given (current(), select()), whatever order shows them.
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <vector>

class QAbstractButton;
class QLabel;
class QTableView;

namespace rt::list {

struct MemoryColumn {
    QString caption;
    QString sample; // a value as wide as the column's usual widest
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    // How a header click orders the rows by this column: not at all, by
    // its text (letter case ignored) or by the number it shows ("1 234,56").
    enum class Order { None, Text, Number } order = Order::None;
};

class MemoryModel;

class MemoryList : public QWidget {
    Q_OBJECT
public:
    explicit MemoryList(QWidget *parent = nullptr);

    void setColumns(std::vector<MemoryColumn> columns);
    // The rows, each one text per column, shown in the header's order; the
    // first row shown is highlighted.
    void setRows(std::vector<QStringList> rows);
    const std::vector<QStringList> &rows() const;
    // The buttons the keys, the double click and the popup menu press (any
    // may be null); the menu names them as they read, greyed while disabled
    // (change and delete also while the list is empty).
    void setButtons(QAbstractButton *insert, QAbstractButton *change, QAbstractButton *remove);
    void openMenu(const QPoint &globalPos);
    // The header order: the column and its state (1 ascending, 2
    // descending; column -1 the rows' own order).
    int orderColumn() const { return orderColumn_; }
    int orderState() const { return orderState_; }
    // The column the typed characters step on (-1: typing does nothing).
    void setStepColumn(int column) { stepColumn_ = column; }
    // The count under the list: "N enregistrement(s)" (hidden by default).
    void setCountShown(bool shown);
    QLabel *countLabel() const { return count_; }

    QTableView *view() const { return view_; }
    // The highlighted row (its place in the rows given), -1 for none.
    int current() const;
    void select(int row);
    // A typed character, as the table lists step: when the highlighted
    // row's text starts with it (letter case ignored), one row down, and
    // back to the first row that starts with it once the next one does
    // not; otherwise the first row whose text is at or after it. A blank
    // does nothing. True when the list took it.
    bool type(QChar c);

    int columnWidth(int column) const;
    QSize sizeHint() const override;

    // The count's text for n rows.
    static QString countText(qint64 n);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void fitColumns();
    void headerClicked(int column);
    void applyOrder();
    bool handleKey(class QKeyEvent *e);
    QString menuText() const;

    MemoryModel *model_;
    QTableView *view_;
    QLabel *count_;
    std::vector<MemoryColumn> columns_;
    int stepColumn_ = -1;
    int orderColumn_ = -1;
    int orderState_ = 0;
    QPointer<QAbstractButton> insert_, change_, remove_;
};

// The width a list column takes at a view's font: its caption (measured
// bold, as the header shows the highlighted row's sections) or its sample,
// with the style's margins; for a column of small icons, at least an icon.
int naturalColumnWidth(const QTableView *view, const QString &caption, const QString &sample, bool icon = false);

} // namespace rt::list
