#pragma once
// The entries an editable drop list offers below its line as it is typed.
#include "runtime/form/list_typing.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QStringList>

namespace testsupport {

// Their texts, none when they do not show.
inline QStringList offeredEntryTexts(const QComboBox *list)
{
    QStringList texts;
    QAbstractItemView *view = rt::form::offeredEntries(list);
    if (view && view->isVisible())
        for (int r = 0; r < view->model()->rowCount(); ++r)
            texts << view->model()->index(r, 0).data().toString();
    return texts;
}

} // namespace testsupport
