#include "runtime/msgbox.h"

#include "runtime/storage/connection.h"
#include "runtime/window.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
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

std::unique_ptr<QMessageBox> makeWindow(const Box &box, QWidget *parent)
{
    auto mb = std::make_unique<QMessageBox>(qtIcon(box.icon), displayText(box.caption), displayText(box.text),
                                            QMessageBox::NoButton, parent);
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
    // sizes itself to its layout, which its row of buttons spans.
    if (auto *buttons = mb->findChild<QDialogButtonBox *>()) {
        const QMargins m = mb->layout() ? mb->layout()->contentsMargins() : QMargins();
        buttons->setMinimumWidth(rt::win::captionWidth(mb->windowTitle()) - m.left() - m.right());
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
