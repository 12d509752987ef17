/*
 * Wraps an initialised bar in a small window with 3-pixel margins that repaints the bar after
 * resizes. executerBarre either docks the window in the given dock or restores its saved
 * placement, runs it in the context until it ends, and then saves the placement when undocked and
 * the window still exists.
 */
#include "common/sidebar/sidebar_window.h"

#include "common/sidebar/outlookbar.h"
#include "common/window_placement.h"

#include "runtime/context.h"
#include "runtime/window.h"

#include <QDockWidget>
#include <QPointer>
#include <QVBoxLayout>

namespace common {

FenetreBarre::FenetreBarre(rt::Context &ctx, OutlookBar *bar, int largeurUnites) : bar_(bar)
{
    setObjectName(QStringLiteral("MenuGauche"));
    setWindowTitle(QStringLiteral("Menu"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->addWidget(bar);
    // Dialog units are a quarter of the average character width: a 6-pixel character and 120 units
    // give a 180-pixel minimum.
    setMinimumWidth(fontMetrics().averageCharWidth() * largeurUnites / 4);
    rt::win::applyCommonBehaviour(this, {.focusColour = true, .enterMovesToNext = true});
    rt::win::refreshAfterResize(ctx, this, [this] { bar_->REFRESH(); });
}

rt::Task<> executerBarre(rt::Context &ctx, FenetreBarre *fenetre, QDockWidget *hote, QString ini)
{
    // Docked, the window is also a child of the frame: whichever ends first
    // deletes it.
    struct Fenetre {
        // The QPointer becomes null when the frame deletes the window first, so the guard's delete
        // then does nothing.
        QPointer<FenetreBarre> w;
        ~Fenetre() { delete w.data(); }
    } garde{fenetre};
    if (hote)
        hote->setWidget(fenetre);
    else
        INIRESTOREWINDOW(QStringLiteral("MenuGauche"), ini, fenetre);
    co_await ctx.run(*fenetre);
    // The window may already be gone here, so the placement is saved only while it exists and only
    // when undocked.
    if (garde.w && !hote)
        INISAVEWINDOW(QStringLiteral("MenuGauche"), ini, garde.w);
}

} // namespace common
