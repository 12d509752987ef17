#pragma once
// Catches the addresses handed to the desktop for the life of the object,
// instead of opening them; then puts the desktop back.
#include "runtime/desktop.h"

#include <QUrl>

#include <vector>

namespace testsupport {

class OpenedUrls {
public:
    OpenedUrls()
    {
        rt::desktop::setOpenHook([this](const QUrl &url) {
            urls.push_back(url);
            return true;
        });
    }
    ~OpenedUrls() { rt::desktop::setOpenHook({}); }
    OpenedUrls(const OpenedUrls &) = delete;
    OpenedUrls &operator=(const OpenedUrls &) = delete;

    std::vector<QUrl> urls;
};

} // namespace testsupport
