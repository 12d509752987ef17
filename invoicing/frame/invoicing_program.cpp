#include "invoicing/frame/invoicing_program.h"

#include <QMainWindow>

namespace invoicing {

QWidget *startFrame()
{
    auto *frame = new QMainWindow;
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->setWindowTitle(QStringLiteral("Gestion commerciale"));
    frame->resize(1024, 700);
    frame->show();
    return frame;
}

} // namespace invoicing
