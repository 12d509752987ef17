#pragma once
// A read-only list of rows held in memory (built by the window before it
// opens, never read from a table): banded rows, columns as wide as their
// caption and sample at the list's font (resizable, fitted to their
// contents by a double click on the header's edge), the count
// "N enregistrement(s)", and the one-character step locator of the table
// lists on one column. The scroll bar follows the rows: every row is in
// the model.
//
//   rt::list::MemoryList list;
//   list.setColumns({{"Nom", "Brutus de la Tour"}, {"ID", "000000", Qt::AlignRight}});
//   list.setRows({{"Rex", "12"}, {"Ubu", "7"}});
//   list.setStepColumn(0);   // typing 'u' highlights Ubu
#include <QString>
#include <QStringList>
#include <QWidget>
#include <vector>

class QLabel;
class QTableView;

namespace rt::list {

struct MemoryColumn {
    QString caption;
    QString sample; // a value as wide as the column's usual widest
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
};

class MemoryModel;

class MemoryList : public QWidget {
    Q_OBJECT
public:
    explicit MemoryList(QWidget *parent = nullptr);

    void setColumns(std::vector<MemoryColumn> columns);
    // The rows, each one text per column; the first row is highlighted.
    void setRows(std::vector<QStringList> rows);
    const std::vector<QStringList> &rows() const;
    // The column the typed characters step on (-1: typing does nothing).
    void setStepColumn(int column) { stepColumn_ = column; }
    // The count under the list: "N enregistrement(s)" (hidden by default).
    void setCountShown(bool shown);
    QLabel *countLabel() const { return count_; }

    QTableView *view() const { return view_; }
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

    MemoryModel *model_;
    QTableView *view_;
    QLabel *count_;
    std::vector<MemoryColumn> columns_;
    int stepColumn_ = -1;
};

// The width a list column takes at a view's font: its caption (measured
// bold, as the header shows the highlighted row's sections) or its sample,
// with the style's margins; for a column of small icons, at least an icon.
int naturalColumnWidth(const QTableView *view, const QString &caption, const QString &sample, bool icon = false);

} // namespace rt::list
