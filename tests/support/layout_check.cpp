#include "tests/support/layout_check.h"
#include "tests/support/list_window_check.h"

#include "runtime/list/list_rows.h"
#include "runtime/window.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QAbstractSpinBox>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedLayout>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTableView>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

// Beside what layout_check.h says, the check counts the whole rows each
// list shows: fewer than it is for (runtime/list/list_rows.h: ten for a
// window's main list, three for any other) is a fault.

namespace testsupport {

namespace {

void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

QString describe(const QWidget *w, const QString &text)
{
    QString where = w->objectName();
    for (const QWidget *p = w->parentWidget(); where.isEmpty() && p; p = p->parentWidget())
        if (!p->objectName().isEmpty())
            where = QStringLiteral("in ") + p->objectName();
    return QStringLiteral("%1 '%2' (%3)").arg(QString::fromLatin1(w->metaObject()->className()), text, where);
}

// The room the text of a control needs; an empty size when the control
// shows no text this check reads.
QSize needed(const QWidget *w, QString *text)
{
    if (auto *l = qobject_cast<const QLabel *>(w)) {
        *text = l->text();
        if (text->isEmpty())
            return {};
        if (l->wordWrap())
            return {0, l->heightForWidth(l->width())};
        return l->minimumSizeHint();
    }
    if (qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w)) {
        *text = static_cast<const QAbstractButton *>(w)->text();
        return w->minimumSizeHint();
    }
    if (auto *b = qobject_cast<const QPushButton *>(w)) {
        // The text and icon and the button's margins as the style counts
        // them; the style's minimum width for a button is a look, not a need.
        *text = b->text();
        if (text->isEmpty())
            return {};
        QStyleOptionButton option;
        option.initFrom(b);
        option.features = QStyleOptionButton::None;
        if (b->isFlat())
            option.features |= QStyleOptionButton::Flat;
        if (b->autoDefault() || b->isDefault())
            option.features |= QStyleOptionButton::AutoDefaultButton;
        if (b->menu())
            option.features |= QStyleOptionButton::HasMenu;
        const QSize margins = b->style()->sizeFromContents(QStyle::CT_PushButton, &option, QSize(0, 0), b);
        const QFontMetrics fm = b->fontMetrics();
        QSize content = fm.size(Qt::TextShowMnemonic, *text);
        if (!b->icon().isNull())
            content.rwidth() += b->iconSize().width() + 4;
        return {content.width() + margins.width(), content.height()};
    }
    if (auto *b = qobject_cast<const QToolButton *>(w)) {
        *text = b->text();
        if (text->isEmpty() || b->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return {};
        return b->minimumSizeHint();
    }
    if (auto *g = qobject_cast<const QGroupBox *>(w)) {
        *text = g->title();
        if (text->isEmpty())
            return {};
        QStyleOptionGroupBox option;
        option.initFrom(g);
        option.text = *text;
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QFontMetrics fm = g->fontMetrics();
        int width = fm.size(Qt::TextShowMnemonic, *text + QLatin1Char(' ')).width();
        if (g->isCheckable()) {
            option.subControls |= QStyle::SC_GroupBoxCheckBox;
            width += g->style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, g) +
                     g->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, g);
        }
        const QSize s = g->style()->sizeFromContents(QStyle::CT_GroupBox, &option, QSize(width, fm.height()), g);
        return {s.width(), 0};
    }
    return {};
}

// Children of a scroll area's viewport may be larger than it: they scroll.
bool scrolls(const QWidget *parent)
{
    auto *area = parent ? qobject_cast<const QAbstractScrollArea *>(parent->parentWidget()) : nullptr;
    return area && area->viewport() == parent;
}

// The titles of a list's columns: each shown whole in its column.
void checkColumns(const QHeaderView *header, std::set<QString> &faults)
{
    const QAbstractItemModel *model = header->model();
    if (!model || header->orientation() != Qt::Horizontal)
        return;
    const QFontMetrics fm = header->fontMetrics();
    const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section) || header->sectionSize(section) == 0)
            continue;
        const QString title = model->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
        // A title of two lines (a column under another): its wider line.
        int need = 0;
        for (const QString &line : title.split(u'\n'))
            need = std::max(need, fm.horizontalAdvance(line) + margin);
        if (!title.isEmpty() && header->sectionSize(section) < need)
            faults.insert(QStringLiteral("column '%1' of %2 %3 < %4 wide")
                              .arg(title, describe(header, QString()))
                              .arg(header->sectionSize(section))
                              .arg(need));
    }
}

// The height of one row of a list.
int rowHeight(const QAbstractItemView *view)
{
    const QAbstractItemModel *model = view->model();
    if (auto *table = qobject_cast<const QTableView *>(view))
        return model && model->rowCount() > 0 ? table->rowHeight(0) : table->verticalHeader()->defaultSectionSize();
    if (model && model->rowCount() > 0 && view->sizeHintForRow(0) > 0)
        return view->sizeHintForRow(0);
    return view->fontMetrics().height() + 4;
}

// A list shows whole rows enough for what it is: its window's main list
// rt::list::kMainListRows, any other rt::list::kListRows (a slit of a row
// or two is cut). A calendar's day grid and a list's frozen columns laid
// over it are no lists of their own.
void checkRows(const QAbstractItemView *view, std::set<QString> &faults)
{
    if (qobject_cast<const QHeaderView *>(view))
        return;
    for (const QWidget *p = view->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        if (qobject_cast<const QCalendarWidget *>(p))
            return;
        if (qobject_cast<const QTableView *>(p) || qobject_cast<const QTreeView *>(p))
            return;
    }
    const int rows = view->viewport()->height() / std::max(1, rowHeight(view));
    const int wanted = rt::list::rowsWanted(view);
    if (rows < wanted)
        faults.insert(QStringLiteral("%1 shows %2 < %3 whole rows")
                          .arg(describe(view, QString()))
                          .arg(rows)
                          .arg(wanted));
}

// The widgets a layout places, through its nested layouts.
void placedBy(const QLayout *layout, QList<QWidget *> &widgets)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (QWidget *w = item->widget())
            widgets << w;
        else if (const QLayout *inner = item->layout())
            placedBy(inner, widgets);
    }
}

// Two controls of one layout laid over each other: the layout was given
// less room than its controls need (a field run under its neighbour's
// label).
void checkOverlaps(const QWidget *w, std::set<QString> &faults)
{
    const QLayout *layout = w->layout();
    if (!layout || qobject_cast<const QStackedLayout *>(layout))
        return;
    QList<QWidget *> placed;
    placedBy(layout, placed);
    placed.removeIf([](const QWidget *p) { return !p->isVisible() || p->geometry().isEmpty(); });
    for (qsizetype i = 0; i < placed.size(); ++i)
        for (qsizetype j = i + 1; j < placed.size(); ++j)
            if (placed[i]->geometry().intersects(placed[j]->geometry())) {
                QString a, b;
                (void)needed(placed[i], &a);
                (void)needed(placed[j], &b);
                faults.insert(QStringLiteral("%1 laid over %2").arg(describe(placed[i], a), describe(placed[j], b)));
            }
}

void check(QWidget *scope, Columns columns, std::set<QString> &faults)
{
    checkOverlaps(scope, faults);
    const QList<QWidget *> widgets = scope->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        if (w->isWindow() || !w->isVisible())
            continue;
        if (auto *header = qobject_cast<QHeaderView *>(w); header && columns == Columns::Checked)
            checkColumns(header, faults);
        if (auto *view = qobject_cast<QAbstractItemView *>(w))
            checkRows(view, faults);
        checkOverlaps(w, faults);
        QString text;
        const QSize need = needed(w, &text);
        if (w->width() < need.width())
            faults.insert(QStringLiteral("%1 %2 < %3 wide").arg(describe(w, text)).arg(w->width()).arg(need.width()));
        if (w->height() < need.height())
            faults.insert(QStringLiteral("%1 %2 < %3 high").arg(describe(w, text)).arg(w->height()).arg(need.height()));
        QWidget *parent = w->parentWidget();
        if (parent && !w->geometry().isEmpty() && !scrolls(parent) && !parent->rect().contains(w->geometry())) {
            const QRect g = w->geometry();
            faults.insert(QStringLiteral("%1 at %2,%3 %4x%5 outside its parent %6x%7")
                              .arg(describe(w, text))
                              .arg(g.x())
                              .arg(g.y())
                              .arg(g.width())
                              .arg(g.height())
                              .arg(parent->width())
                              .arg(parent->height()));
        }
    }
}

// The size of the frame a window manager draws around window: the offscreen
// platform's is a thin line, so at least a title bar of a line of the
// caption font (bold, a little larger, as captionWidth counts it) with its
// padding, and a border.
QSize frameSizeAsDrawn(const QWidget *window)
{
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 1.1);
    const int title = QFontMetrics(font).height() + 8;
    const QMargins known = rt::win::frameMargins(window);
    const QMargins m(std::max(known.left(), 2), std::max(known.top(), title), std::max(known.right(), 2),
                     std::max(known.bottom(), 2));
    return window->size().grownBy(m);
}

// The window as it is now, title bar and border included, lies on its
// screen's available area (the screen less task bars): its frame where the
// platform put it, and its frame as a window manager draws it no larger
// than that area (the placement moves it onto the screen then).
void checkOnScreen(const QWidget *window, const QString &when, std::set<QString> &faults)
{
    if (!window->isWindow() || !window->screen())
        return;
    const QRect screen = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    // A maximised window is the window manager's to fit, title bar included.
    const QSize drawn = window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen) ? frame.size()
                                                                                              : frameSizeAsDrawn(window);
    if (!screen.contains(frame) || drawn.width() > screen.width() || drawn.height() > screen.height())
        faults.insert(QStringLiteral("its frame %1,%2 %3x%4 (%5x%6 with a title bar) %7 lies past the screen %8x%9")
                          .arg(frame.x())
                          .arg(frame.y())
                          .arg(frame.width())
                          .arg(frame.height())
                          .arg(drawn.width())
                          .arg(drawn.height())
                          .arg(when)
                          .arg(screen.width())
                          .arg(screen.height()));
}

QString tabName(const QTabWidget *sheet, int i)
{
    return QStringLiteral("after the tab '%1'").arg(sheet->tabText(i));
}

// The scope as shown, then each other page of its tab widgets; the window
// stays on its screen after each (a page that needs more room grows it).
void visit(QWidget *window, QWidget *scope, Columns columns, std::set<QString> &faults)
{
    settle();
    check(scope, columns, faults);
    const QList<QTabWidget *> sheets = scope->findChildren<QTabWidget *>();
    for (QTabWidget *sheet : sheets) {
        if (!sheet->isVisible())
            continue;
        const int current = sheet->currentIndex();
        for (int i = 0; i < sheet->count(); ++i) {
            if (i == current || !sheet->isTabVisible(i))
                continue;
            sheet->setCurrentIndex(i);
            visit(window, sheet->widget(i), columns, faults);
            checkOnScreen(window, tabName(sheet, i), faults);
        }
        sheet->setCurrentIndex(current);
        settle();
        checkOnScreen(window, tabName(sheet, current) + QStringLiteral(" again"), faults);
    }
}

// A control the user works with: a button, a check box, a field, a list
// of choices. The parts of another control (a combo box's field) are its.
bool isControl(const QWidget *w)
{
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLineEdit *>(w) ||
           qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w);
}

// Each visible control of scope, then of each other page of its tab
// widgets, scrolled to in every scroll area it lies in (as the focus
// scrolls to it), is wholly in sight inside the window.
void checkReach(QWidget *window, QWidget *scope, std::set<QString> &faults)
{
    settle();
    const QList<QWidget *> widgets = scope->findChildren<QWidget *>();
    for (QWidget *c : widgets) {
        if (!isControl(c) || !c->isVisible() || c->isWindow())
            continue;
        bool part = false;
        for (const QWidget *p = c->parentWidget(); p && p != window && !part; p = p->parentWidget())
            part = isControl(p) || qobject_cast<const QAbstractItemView *>(p);
        if (part)
            continue;
        for (QWidget *p = c->parentWidget(); p && p != window; p = p->parentWidget())
            if (auto *area = qobject_cast<QScrollArea *>(p); area && area->widget()) {
                const QRect r(c->mapTo(area->widget(), QPoint()), c->size());
                area->ensureVisible(r.center().x(), r.center().y(), r.width() / 2 + 1, r.height() / 2 + 1);
            }
        const QRect seen = partInSight(c);
        if (seen.size() != c->size()) {
            QString text;
            (void)needed(c, &text);
            faults.insert(QStringLiteral("%1 %2x%3: %4x%5 of it within reach")
                              .arg(describe(c, text))
                              .arg(c->width())
                              .arg(c->height())
                              .arg(seen.width())
                              .arg(seen.height()));
        }
    }
    const QList<QTabWidget *> sheets = scope->findChildren<QTabWidget *>();
    for (QTabWidget *sheet : sheets) {
        if (!sheet->isVisible())
            continue;
        const int current = sheet->currentIndex();
        for (int i = 0; i < sheet->count(); ++i)
            if (i != current && sheet->isTabVisible(i)) {
                sheet->setCurrentIndex(i);
                checkReach(window, sheet->widget(i), faults);
            }
        sheet->setCurrentIndex(current);
    }
}

} // namespace

QStringList clippedWidgets(QWidget *window, Columns columns)
{
    std::set<QString> faults;
    if (!window || !window->isVisible())
        return {QStringLiteral("the window is not shown")};
    checkOnScreen(window, QStringLiteral("as it opened"), faults);
    visit(window, window, columns, faults);
    // A window shows its title in the title bar; a message box without one
    // shows the program's name there (a bare widget under test has neither).
    if (window->isWindow() && (!window->windowTitle().isEmpty() || qobject_cast<QMessageBox *>(window))) {
        const QString caption = window->windowTitle().isEmpty() ? QGuiApplication::applicationDisplayName()
                                                                : window->windowTitle();
        const int need = rt::win::captionWidth(caption);
        if (window->width() < need)
            faults.insert(
                QStringLiteral("caption '%1' of a window %2 < %3 wide").arg(caption).arg(window->width()).arg(need));
    }
    return QStringList(faults.begin(), faults.end());
}

void expectWhollyOnScreen(const QWidget *window)
{
    std::set<QString> faults;
    checkOnScreen(window, QStringLiteral("now"), faults);
    for (const QString &f : faults)
        ADD_FAILURE() << window->windowTitle().toStdString() << ": " << f.toStdString();
}

QRect partInSight(const QWidget *w)
{
    QRect seen = w->rect();
    for (const QWidget *x = w; !x->isWindow() && x->parentWidget(); x = x->parentWidget()) {
        seen.translate(x->pos());
        seen &= x->parentWidget()->rect();
    }
    return seen;
}

QStringList outOfReach(QWidget *window)
{
    if (!window || !window->isVisible())
        return {QStringLiteral("the window is not shown")};
    std::set<QString> faults;
    checkOnScreen(window, QStringLiteral("as it opened"), faults);
    checkReach(window, window, faults);
    return QStringList(faults.begin(), faults.end());
}

void expectWithinReach(QWidget *window)
{
    const QStringList faults = outOfReach(window);
    if (!faults.isEmpty())
        ADD_FAILURE() << "Out of reach in " << (window ? window->windowTitle().toStdString() : std::string("(none)"))
                      << ":\n  " << faults.join(QStringLiteral("\n  ")).toStdString();
}

void expectNothingClipped(QWidget *window, Columns columns)
{
    const QStringList faults = clippedWidgets(window, columns);
    if (!faults.isEmpty())
        ADD_FAILURE() << "Cut at the default size of "
                      << (window ? window->objectName().toStdString() : std::string("(none)")) << ":\n  "
                      << faults.join(QStringLiteral("\n  ")).toStdString();
}

QStringList tooWideBesideSideBar(QWidget *window)
{
    if (!window || !window->isVisible())
        return {QStringLiteral("the window is not shown")};
    settle();
    QStringList faults;
    const QMargins frame = rt::win::frameMargins(window);
    const int wide = window->width() + frame.left() + frame.right();
    if (wide > kWidthBesideSideBar)
        faults << QStringLiteral("the window is %1 wide > %2").arg(wide).arg(kWidthBesideSideBar);
    const QList<QTableView *> lists = window->findChildren<QTableView *>();
    for (const QTableView *list : lists) {
        if (!list->isVisible() || !list->model() || list->model()->columnCount() == 0)
            continue;
        const int columns = list->horizontalHeader()->length();
        if (columns > list->viewport()->width())
            faults << QStringLiteral("the columns of %1 are %2 wide > %3")
                          .arg(describe(list, QString()))
                          .arg(columns)
                          .arg(list->viewport()->width());
    }
    return faults;
}

QStringList listWindowFaults(QWidget *window)
{
    QStringList faults = clippedWidgets(window);
    if (!window || !window->isVisible())
        return faults;
    faults << outOfReach(window);
    faults.removeDuplicates();
    const QList<QAbstractItemView *> views = window->findChildren<QAbstractItemView *>();
    if (std::none_of(views.begin(), views.end(),
                     [](const QAbstractItemView *v) { return v->isVisible() && rt::list::isMainList(v); }))
        faults << QStringLiteral("no main list shown");
    return faults;
}

void expectListWindowWhole(QWidget *window)
{
    const QStringList faults = listWindowFaults(window);
    if (!faults.isEmpty())
        ADD_FAILURE() << "List window not whole: " << (window ? window->windowTitle().toStdString() : std::string("(none)"))
                      << ":\n  " << faults.join(QStringLiteral("\n  ")).toStdString();
}

void expectWholeBesideSideBar(QWidget *window)
{
    const QStringList faults = tooWideBesideSideBar(window);
    if (!faults.isEmpty())
        ADD_FAILURE() << "Not whole beside the side bar: "
                      << (window ? window->objectName().toStdString() : std::string("(none)")) << ":\n  "
                      << faults.join(QStringLiteral("\n  ")).toStdString();
}

} // namespace testsupport
