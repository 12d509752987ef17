#pragma once
// The side bar's window both programs share: the bar fills it; docked on the
// frame's left when a frame is open, otherwise a window of its own whose
// placement is kept in the program's INI file.
#include <QWidget>
#ifndef Q_MOC_RUN
#include "runtime/task.h"
#endif

class QDockWidget;

namespace rt {
class Context;
}

namespace common {

class OutlookBar;

class FenetreBarre : public QWidget {
public:
    // Takes the bar (built and INIT already); at least `largeurUnites`
    // dialog units wide, so the groups' captions show.
    FenetreBarre(rt::Context &ctx, OutlookBar *bar, int largeurUnites);
    OutlookBar *bar() const { return bar_; }

private:
    OutlookBar *bar_;
};

// Runs the side bar's window until a close-down ends it: in `hote` (the
// frame's dock) when given, else on its own, placed under "MenuGauche" of
// `ini`.
rt::Task<> executerBarre(rt::Context &ctx, FenetreBarre *fenetre, QDockWidget *hote, QString ini);

} // namespace common
