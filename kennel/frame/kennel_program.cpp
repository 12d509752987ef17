#include "kennel/frame/kennel_program.h"

#include <QMainWindow>

namespace kennel {

QWidget *startFrame()
{
    auto *frame = new QMainWindow;
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->setWindowTitle(QStringLiteral("Gestion d'élevage"));
    frame->resize(1024, 700);
    frame->show();
    return frame;
}

} // namespace kennel
