/*
 * Splits the lists' one-line menu text into items and shows them as a popup, numbering the
 * non-separator items from 1. A hook set by setMenuHook answers in place of the real menu, and
 * either way popupMenu gives 0 unless an enabled item was chosen.
 */
#include "runtime/list/menu_text.h"

#include <QAbstractButton>
#include <QMenu>
#include <QPoint>

namespace rt::list {

namespace {
// A function-local static, so the hook exists before any caller sets it; while it is empty the
// real QMenu is shown.
std::function<int(const std::vector<MenuItem> &)> &hook()
{
    static std::function<int(const std::vector<MenuItem> &)> h;
    return h;
}
} // namespace

QString buttonItem(const QAbstractButton *button, bool on)
{
    // Every "&" is dropped, so "S&upprimer" reads "Supprimer"; a disabled button gets the "~" that
    // greys its item.
    const QString t = button->text().remove(u'&');
    return on ? t : u'~' + t;
}

std::vector<MenuItem> parseMenuText(const QString &text)
{
    std::vector<MenuItem> out;
    for (QString part : text.split(u'|')) {
        MenuItem item;
        if (part == QLatin1String("-")) {
            item.separator = true;
        } else {
            if (part.startsWith(u'~')) {
                item.greyed = true;
                part.remove(0, 1);
            }
            if (part.isEmpty())
                continue; // a trailing bar
            item.text = part;
        }
        out.push_back(item);
    }
    return out;
}

void setMenuHook(std::function<int(const std::vector<MenuItem> &)> h) { hook() = std::move(h); }

int popupMenu(const QString &text, const QPoint &globalPos, QWidget *parent)
{
    const std::vector<MenuItem> items = parseMenuText(text);
    // Maps a hook's answer back to the items: with "A|-|~B", 1 is A and allowed, 2 is B and
    // refused, and 0 or 3 match nothing and give false.
    auto allowed = [&](int n) {
        int k = 0;
        for (const MenuItem &i : items)
            if (!i.separator && ++k == n)
                return !i.greyed;
        return false;
    };
    if (hook()) {
        const int n = hook()(items);
        return allowed(n) ? n : 0;
    }
    QMenu menu(parent);
    int k = 0;
    for (const MenuItem &i : items) {
        if (i.separator) {
            menu.addSeparator();
            continue;
        }
        QAction *a = menu.addAction(i.text);
        a->setData(++k);
        a->setEnabled(!i.greyed);
    }
    QAction *chosen = menu.exec(globalPos);
    return chosen ? chosen->data().toInt() : 0;
}

} // namespace rt::list
