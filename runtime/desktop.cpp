/*
 * Hands an address to the desktop's default program, unless a test hook set through setOpenHook
 * answers in its place.
 */
#include "runtime/desktop.h"

#include <QDesktopServices>

namespace rt::desktop {

namespace {
OpenHook &hookRef()
{
    static OpenHook h;
    return h;
}
} // namespace

void setOpenHook(OpenHook hook) { hookRef() = std::move(hook); }

bool openUrl(const QUrl &url)
{
    if (hookRef())
        return hookRef()(url);
    return QDesktopServices::openUrl(url);
}

} // namespace rt::desktop
