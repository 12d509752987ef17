#include "common/window_placement.h"

#include "runtime/ini.h"
#include "runtime/window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace common {

namespace {

const QString kMaximize = QStringLiteral("Maximize");
const QString kMinimize = QStringLiteral("Minimize");
const QString kXPos = QStringLiteral("XPos");
const QString kYPos = QStringLiteral("YPos");
const QString kWidth = QStringLiteral("Width");
const QString kHeight = QStringLiteral("Height");

QString yesNo(bool b) { return b ? QStringLiteral("Yes") : QStringLiteral("No"); }

// A missing entry, or one that is not a whole number, is the empty value.
std::int32_t readNumber(const rt::IniFile &ini, const QString &section, const QString &key)
{
    bool ok = false;
    const int v = ini.value(section, key).trimmed().toInt(&ok);
    return ok ? v : kNoPlace;
}

void writeNumber(rt::IniFile &ini, const QString &section, const QString &key, std::int32_t v)
{
    if (v == kNoPlace)
        ini.remove(section, key);
    else
        ini.setValue(section, key, QString::number(v));
}

// The screen a window at rect would show on, or none when no part of its top
// band (where the title bar is) would be on any screen.
QScreen *screenShowing(const QRect &rect)
{
    // Enough of the title bar to take the window with the mouse.
    const QRect band(rect.x(), rect.y(), qMax(rect.width(), 1), 20);
    for (QScreen *s : QGuiApplication::screens()) {
        const QRect shown = s->availableGeometry().intersected(band);
        if (shown.width() >= qMin(40, band.width()) && shown.height() >= 10)
            return s;
    }
    return nullptr;
}

// What the window needs now, whatever size was saved (by an older, smaller
// design, say): room for its controls and for its caption in the title bar.
QSize neededSize(const QWidget *window)
{
    QSize need = window->minimumSize().expandedTo(window->minimumSizeHint());
    if (!window->windowTitle().isEmpty())
        need.setWidth(qMax(need.width(), rt::win::captionWidth(window->windowTitle())));
    return need;
}

} // namespace

void INISAVEWINDOW(const QString &procedure, const QString &profile, QWidget *window)
{
    if (!window)
        return;
    window = window->window();
    const bool maximized = window->isMaximized();
    const bool minimized = window->isMinimized();
    std::int32_t x = kNoPlace, y = kNoPlace, w = kNoPlace, h = kNoPlace;
    if (!maximized && !minimized) {
        x = window->x();
        y = window->y();
        if (rt::win::isResizable(window)) {
            // The user's size, not one a smaller screen forced on it.
            const QSize kept = rt::win::sizeToKeep(window);
            w = kept.width();
            h = kept.height();
        }
    }
    rt::IniFile ini(profile);
    ini.setValue(procedure, kMaximize, yesNo(maximized));
    ini.setValue(procedure, kMinimize, yesNo(minimized));
    writeNumber(ini, procedure, kXPos, x);
    writeNumber(ini, procedure, kYPos, y);
    writeNumber(ini, procedure, kWidth, w);
    writeNumber(ini, procedure, kHeight, h);
    ini.sync();
}

void INIRESTOREWINDOW(const QString &procedure, const QString &profile, QWidget *window)
{
    if (!window)
        return;
    window = window->window();
    const rt::IniFile ini(profile);
    const QString max = ini.value(procedure, kMaximize);
    bool maximized;
    if (max == QLatin1String("No"))
        maximized = false;
    else if (max == QLatin1String("Yes"))
        maximized = true;
    else
        return; // never saved, or not understood: the window keeps its design
    // "Minimize" is read for its form only: a window never opens minimised.
    const std::int32_t x = readNumber(ini, procedure, kXPos);
    const std::int32_t y = readNumber(ini, procedure, kYPos);
    std::int32_t w = readNumber(ini, procedure, kWidth);
    std::int32_t h = readNumber(ini, procedure, kHeight);
    if (w != kNoPlace && w <= 0)
        w = kNoPlace;
    if (h != kNoPlace && h <= 0)
        h = kNoPlace;

    Qt::WindowStates state = window->windowState();
    if (!maximized && (state & Qt::WindowMaximized))
        window->setWindowState(state & ~Qt::WindowMaximized);

    const bool resizable = rt::win::isResizable(window);
    // A window nobody sized yet has the size it opens at to start from, not
    // the one a window has before it is laid out: a window saved maximised
    // (no size kept) restores to it.
    QSize size = window->testAttribute(Qt::WA_Resized) ? window->size() : rt::win::openingSize(window);
    if (resizable) {
        if (w != kNoPlace)
            size.setWidth(w);
        if (h != kNoPlace)
            size.setHeight(h);
        size = size.expandedTo(neededSize(window));
    }
    // Without a saved position, or with one where the window would not show
    // (a screen since removed), the window stays where its design puts it.
    QScreen *screen = nullptr;
    if (x != kNoPlace && y != kNoPlace) {
        screen = screenShowing(QRect(QPoint(x, y), size));
        if (screen)
            window->move(x, y);
    }
    if (resizable) {
        if (!screen)
            screen = window->screen();
        const QSize asked = size;
        if (screen)
            size = size.boundedTo(screen->availableGeometry().size());
        window->resize(size);
        // What the screen forced is not the user's: saved again, the size
        // asked is kept.
        rt::win::setAskedSize(window, asked);
        // Widened to what the window needs before the placement fits it to
        // the screen, the size saved there still stands where that fit
        // lets it.
        rt::win::setRestoredSize(window, QSize(w == kNoPlace ? -1 : w, h == kNoPlace ? -1 : h));
    }

    state = window->windowState() & ~Qt::WindowMinimized;
    if (maximized)
        state |= Qt::WindowMaximized;
    if (state != window->windowState())
        window->setWindowState(state);
}

} // namespace common
