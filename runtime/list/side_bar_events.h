#pragma once
// The side bar's tasks on a list window: 1024 presses "Ajouter"; 1025 and
// 1026 press "Modifier" and "Supprimer", or, when the list counts no row,
// say there is nothing to change or delete (a box without title).
#include <QtGlobal>

class QAbstractButton;
class QWidget;

namespace rt::list {

// True when `number` was one of the three tasks (handled).
bool sideBarTask(int number, qint64 count, QAbstractButton *insert, QAbstractButton *change,
                 QAbstractButton *remove, QWidget *window);

} // namespace rt::list
