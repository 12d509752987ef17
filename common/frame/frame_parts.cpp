/*
 * Builds the frame parts by attaching new widgets to the given main window, which becomes their
 * parent. The side-bar dock also registers a callback with the runtime that reports the screen
 * area other windows must keep clear of. The two command helpers record each named action in a
 * Commandes hash, so a frame can later find its commands by label.
 */
#include "common/frame/frame_parts.h"

#include "runtime/window.h"

#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

namespace common {

void poserFond(QMainWindow *frame)
{
    auto *fond = new QWidget;
    fond->setObjectName(QStringLiteral("fond"));
    // The #fond selector limits the gradient to this one widget, so its children do not inherit
    // the background.
    fond->setStyleSheet(QStringLiteral(
        "#fond { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #d8d8d8, stop:1 #9fc59f); }"));
    frame->setCentralWidget(fond);
}

QDockWidget *installerHoteBarre(QMainWindow *frame)
{
    auto *dock = new QDockWidget(frame);
    dock->setObjectName(QStringLiteral("MenuGauche"));
    dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    dock->setTitleBarWidget(new QWidget(dock));
    dock->setWidget(new QWidget(dock)); // until the side bar takes its place
    frame->addDockWidget(Qt::LeftDockWidgetArea, dock);
    // Every window of the program stays above the frame and opens clear of
    // the side bar's tasks.
    rt::win::setProgramFrame(frame, [dock] {
        // Answers an empty rectangle while the dock is hidden, meaning there is nothing to keep
        // clear of.
        if (!dock->isVisible())
            return QRect();
        // The bar may not have reached its width yet when a window opens.
        const QSize size(std::max(dock->width(), dock->sizeHint().width()), dock->height());
        return QRect(dock->mapToGlobal(QPoint(0, 0)), size);
    });
    return dock;
}

void installerZonesEtat(QMainWindow *frame, QLabel *(&zones)[4])
{
    for (int i = 0; i < 4; ++i) {
        zones[i] = new QLabel;
        zones[i]->setObjectName(QStringLiteral("zone%1").arg(i + 1));
    }
    // Zone 1 is a normal widget with stretch 1, so temporary status messages may cover it. Zones 2
    // to 4 are permanent widgets kept at the right.
    frame->statusBar()->addWidget(zones[0], 1);
    for (int i = 1; i < 4; ++i)
        frame->statusBar()->addPermanentWidget(zones[i]);
}

QAction *ajouterCommande(Commandes &commandes, QMenu *menu, const QString &text, const QString &nom,
                         const QString &help)
{
    QAction *action = menu->addAction(text);
    action->setObjectName(nom);
    if (!help.isEmpty())
        action->setStatusTip(help);
    // A later command with the same name replaces the earlier entry, since QHash::insert
    // overwrites.
    commandes.insert(nom, action);
    return action;
}

QMenu *ajouterMenu(Commandes &commandes, QMainWindow *frame, QMenu *parent, const QString &text, const QString &nom)
{
    QMenu *menu = parent ? parent->addMenu(text) : frame->menuBar()->addMenu(text);
    if (!nom.isEmpty()) {
        menu->menuAction()->setObjectName(nom);
        commandes.insert(nom, menu->menuAction());
    }
    return menu;
}

} // namespace common
