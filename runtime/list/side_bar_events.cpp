/*
 * Routes a side-bar task number to a press of the insert, change or remove button, or, for change
 * and delete with no row counted, to a message box over the window; other numbers stay unhandled.
 */
#include "runtime/list/side_bar_events.h"

#include "runtime/context.h"
#include "runtime/list/list_widget.h"
#include "runtime/msgbox.h"

namespace rt::list {

bool sideBarTask(int number, qint64 count, QAbstractButton *insert, QAbstractButton *change,
                 QAbstractButton *remove, QWidget *window)
{
    switch (number) {
    case rt::event::Add:
        ListWidget::press(insert);
        return true;
    case rt::event::Change:
    case rt::event::Delete:
        // The task counts as handled even when only the box is shown.
        if (count == 0) {
            rt::msg::Box box;
            box.text = number == rt::event::Change ? QStringLiteral("Pas d'enregistrements à modifier")
                                                   : QStringLiteral("Pas d'enregistrements à supprimer");
            rt::msg::show(box, window);
        } else {
            ListWidget::press(number == rt::event::Change ? change : remove);
        }
        return true;
    default:
        return false;
    }
}

} // namespace rt::list
