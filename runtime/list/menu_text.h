#pragma once
// The popup menus of the lists are written as one text:
// "Ajouter|&Modifier|S&upprimer|-|~Sélectionner": "|" separates the items,
// "-" is a separator line, "~" at the start greys an item, "&" marks the
// access key. Items are numbered from 1, separators left out.
#include <QString>
#include <functional>
#include <vector>

class QAbstractButton;
class QPoint;
class QWidget;

namespace rt::list {

struct MenuItem {
    QString text;       // with its "&"
    bool separator = false;
    bool greyed = false;
};

std::vector<MenuItem> parseMenuText(const QString &text);

// The item of a button, named as the button reads (a form may rename it),
// without its access key; greyed when `on` is false.
QString buttonItem(const QAbstractButton *button, bool on);

// Shows the menu at a global position and returns the number of the item
// chosen (1..), 0 when none was. A greyed item cannot be chosen.
int popupMenu(const QString &text, const QPoint &globalPos, QWidget *parent = nullptr);

// Tests answer the menu: the hook gets the items and returns the number
// chosen. Empty: the menu is shown.
void setMenuHook(std::function<int(const std::vector<MenuItem> &)> hook);

} // namespace rt::list
