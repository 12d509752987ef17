#pragma once
// Opening an address with the desktop's default program (browser, mail
// program, document viewer). Callers check what they open first: this only
// hands the address over.
#include <QUrl>
#include <functional>

namespace rt::desktop {

bool openUrl(const QUrl &url);

// Test hook: when set, openUrl() calls it instead of the desktop.
using OpenHook = std::function<bool(const QUrl &)>;
void setOpenHook(OpenHook hook);

} // namespace rt::desktop
