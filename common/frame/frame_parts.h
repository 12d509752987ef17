#pragma once
// Pieces of the frame window both programs build alike: the wallpaper, the
// dock that holds the side bar (and that every other window keeps clear of),
// and the four zones of the status bar.
#include <QHash>
#include <QString>

class QAction;
class QDockWidget;
class QLabel;
class QMainWindow;
class QMenu;

namespace common {

// A grey to green gradient behind the frame's windows.
void poserFond(QMainWindow *frame);
// The side bar's place on the frame's left, without title or buttons; the
// frame becomes the program's frame, its windows opening right of the dock.
QDockWidget *installerHoteBarre(QMainWindow *frame);
// Zones 1 (help texts, stretching) to 4 of the frame's status bar, named
// "zone1" to "zone4".
void installerZonesEtat(QMainWindow *frame, QLabel *(&zones)[4]);

// The frames' commands by use label ("?EXIT"): a menu item with its
// status-bar help, and a menu (of the frame's menu bar when parent is null);
// a menu without a label is not registered.
using Commandes = QHash<QString, QAction *>;
QAction *ajouterCommande(Commandes &commandes, QMenu *menu, const QString &text, const QString &nom,
                         const QString &help = {});
QMenu *ajouterMenu(Commandes &commandes, QMainWindow *frame, QMenu *parent, const QString &text,
                   const QString &nom);

} // namespace common
