#include "runtime/msgbox.h"

#include "runtime/storage/connection.h"
#include "runtime/window.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTextDocument>
#include <QTextEdit>
#include <QtMath>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <vector>

namespace rt::msg {
namespace {
Hook &hookRef()
{
    static Hook h;
    return h;
}
StopHook &stopHookRef()
{
    static StopHook h;
    return h;
}
std::vector<std::function<void()>> &cleanups()
{
    static std::vector<std::function<void()>> c;
    return c;
}

QMessageBox::Icon qtIcon(Icon i)
{
    switch (i) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Exclamation: return QMessageBox::Warning;
    case Icon::Hand: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

struct ButtonText {
    Button value;
    const char *text;
    QMessageBox::ButtonRole role;
};
const ButtonText kButtons[] = {
    {Ok, "OK", QMessageBox::AcceptRole},        {Yes, "Oui", QMessageBox::YesRole},
    {No, "Non", QMessageBox::NoRole},           {Abort, "Abandonner", QMessageBox::RejectRole},
    {Retry, "Réessayer", QMessageBox::AcceptRole}, {Ignore, "Ignorer", QMessageBox::AcceptRole},
    {Cancel, "Annuler", QMessageBox::RejectRole}, {Help, "Aide", QMessageBox::HelpRole},
};
} // namespace

QString displayText(const QString &text)
{
    QString t = text;
    while (t.endsWith(' '))
        t.chop(1);
    t.replace('|', '\n');
    return t;
}

QString boxText(const QString &text)
{
    // The space French puts before ; : ! ? » and after « is a no-break
    // one, so that a wrapped line never starts with the mark alone.
    static const QRegularExpression before(QStringLiteral(" (?=[;:!?\u00bb])")), after(QStringLiteral("(?<=\u00ab) "));
    QString t = displayText(text);
    t.replace(before, QStringLiteral("\u00a0"));
    t.replace(after, QStringLiteral("\u00a0"));
    return t;
}

void setHook(Hook hook) { hookRef() = std::move(hook); }
bool hasHook() { return bool(hookRef()); }

namespace {
std::atomic<unsigned long> shown{0};
}

unsigned long shownCount() { return shown.load(); }

namespace {
const char *const kValue = "zkButton";
const char *const kEscapeValue = "zkEscape";
} // namespace

namespace {
// A box that lies wholly on its screen, its buttons in reach. A text that
// would make it taller or wider than the screen's room shows in a text area
// in the label's place, as large as the room allows, the rest scrolling in
// it (read-only, selectable): every line whole, wrapped at the area's width.
class FittingBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent *event) override
    {
        const QRect area = rt::win::availableArea(QRect(), this);
        const QSize room = rt::win::roomOn(this, area);
        if (!area.isEmpty())
            fitText(room);
        QMessageBox::showEvent(event); // sizes the box, centres it
        // Centred over a window near the screen's edge, moved onto it, its
        // frame included.
        if (!area.isEmpty()) {
            const QRect frame(pos(), size() + (area.size() - room));
            const QRect on = rt::win::fitIn(frame, area);
            if (on != frame)
                move(on.topLeft());
        }
    }

private:
    // The box sizes itself on each layout request: asked now, as it shows.
    void sizeAgain()
    {
        QEvent request(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(this, &request);
    }

    void fitText(const QSize &room)
    {
        sizeAgain();
        if (findChild<QTextEdit *>(QStringLiteral("zkBoxText")) ||
            (size().width() <= room.width() && size().height() <= room.height()))
            return;
        auto *grid = qobject_cast<QGridLayout *>(layout());
        auto *label = findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        const int at = grid && label ? grid->indexOf(label) : -1;
        if (at < 0)
            return;
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(at, &row, &column, &rows, &columns);
        auto *text = new QTextEdit(this);
        text->setObjectName(QStringLiteral("zkBoxText"));
        text->setReadOnly(true);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        text->setFrameShape(QFrame::NoFrame);
        text->viewport()->setAutoFillBackground(false);
        text->setPlainText(QMessageBox::text());
        label->hide();
        grid->addWidget(text, row, column, rows, columns);
        text->show(); // the box is showing: now, for its layout to count it
        // What the rest of the box takes, beside and below the text: the
        // text given the whole room, the box's minimum less it.
        text->setMinimumSize(room);
        grid->activate();
        const QSize rest = grid->totalMinimumSize() - room;
        // As wide as its longest line where the room allows (never
        // narrower than the box was), as high as the text needs at that
        // width, up to the room; a scroll bar's room kept beside it.
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, text);
        const int sides = 2 * text->frameWidth() + 2 * qCeil(text->document()->documentMargin());
        int longest = 0;
        for (const QString &line : QMessageBox::text().split(u'\n'))
            longest = std::max(longest, text->fontMetrics().horizontalAdvance(line));
        const auto fitTo = [&](int width) {
            text->document()->setTextWidth(width - 2 * text->frameWidth() - bar);
            const int need = qCeil(text->document()->size().height()) + 2 * text->frameWidth();
            text->setMinimumSize(width, std::min(need, room.height() - rest.height()));
            sizeAgain();
        };
        fitTo(std::min(room.width(), std::max(size().width(), rest.width() + longest + sides + bar)) - rest.width());
        // The box never makes itself as wide as some screens would allow:
        // the text then takes the width it was given.
        if (const int over = grid->totalMinimumSize().width() - width(); over > 0)
            fitTo(text->minimumWidth() - over);
    }
};
} // namespace

std::unique_ptr<QMessageBox> makeWindow(const Box &box, QWidget *parent)
{
    std::unique_ptr<QMessageBox> mb = std::make_unique<FittingBox>(
        qtIcon(box.icon), displayText(box.caption), boxText(box.text), QMessageBox::NoButton, parent);
    mb->setWindowModality(Qt::ApplicationModal);
    // Without a caption the window manager shows the program's name: the box
    // carries it, so that it is made wide enough for it below.
    if (mb->windowTitle().isEmpty())
        mb->setWindowTitle(QGuiApplication::applicationDisplayName());
    std::vector<std::pair<QAbstractButton *, int>> made;
    for (const ButtonText &b : kButtons) {
        if (!(box.buttons & b.value))
            continue;
        QPushButton *pb = mb->addButton(QString::fromUtf8(b.text), b.role);
        pb->setProperty(kValue, int(b.value));
        made.emplace_back(pb, b.value);
        if (b.value == box.defaultButton || (box.defaultButton == 0 && made.size() == 1))
            mb->setDefaultButton(pb);
    }
    const int escapeValue = (box.buttons & Cancel) ? Cancel
                            : (box.buttons & No)   ? No
                            : box.defaultButton    ? box.defaultButton
                                                   : (made.empty() ? Ok : made.front().second);
    mb->setProperty(kEscapeValue, escapeValue);
    for (auto &[pb, v] : made)
        if (v == escapeValue)
            mb->setEscapeButton(pb);
    // Wide enough for the window manager to show the whole caption: the box
    // sizes itself to its layout, which its row of buttons spans. Never
    // narrower than the buttons themselves need: a minimum given replaces
    // the one they ask.
    if (auto *buttons = mb->findChild<QDialogButtonBox *>()) {
        const QMargins m = mb->layout() ? mb->layout()->contentsMargins() : QMargins();
        buttons->setMinimumWidth(std::max(rt::win::captionWidth(mb->windowTitle()) - m.left() - m.right(),
                                          buttons->minimumSizeHint().width()));
    }
    // Above the window that asked, so that no window hides the question; a
    // box with no window of its program to stay above (the second instance's
    // message) stays above every window, or another program's would hide it.
    if (!rt::win::stayAbove(mb.get(), parent))
        mb->setWindowFlag(Qt::WindowStaysOnTopHint);
    return mb;
}

int show(const Box &box, QWidget *parent)
{
    ++shown;
    // A box waits for the user: a transaction still open would keep the
    // other programs out of its files all that time.
    if (rt::db::transactionOpenOnThisThread())
        qWarning("message box shown while a transaction is open: %s", qPrintable(box.caption));
    if (hookRef())
        return hookRef()(box);
    if (box.beep)
        QApplication::beep();
    const std::unique_ptr<QMessageBox> mb = makeWindow(box, parent);
    mb->exec();
    if (QAbstractButton *clicked = mb->clickedButton(); clicked && clicked->property(kValue).isValid())
        return clicked->property(kValue).toInt();
    return mb->property(kEscapeValue).toInt();
}

int show(const QString &caption, const QString &text, Icon icon, int buttons, int defaultButton)
{
    return show(Box{caption, text, icon, buttons, defaultButton, false});
}

void onStop(std::function<void()> cleanup) { cleanups().push_back(std::move(cleanup)); }

void setStopHook(StopHook hook) { stopHookRef() = std::move(hook); }

void stop(const QString &text)
{
    if (stopHookRef()) {
        stopHookRef()(text);
        std::abort(); // a stop hook must not return
    }
    show(Box{QStringLiteral("Erreur"), text, Icon::Hand, Ok, Ok, true});
    auto &c = cleanups();
    while (!c.empty()) {
        auto f = std::move(c.back());
        c.pop_back();
        f();
    }
    std::exit(1);
}

} // namespace rt::msg
