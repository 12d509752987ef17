#pragma once
// The menu of accounting operations and prints (`MENU_OUTILS_IMPRESSIONS`):
// picture buttons with captions, each calling its procedure by name in the
// menu's context and waiting for it, "Résultats" started in a context of its
// own. The side bar's tasks do not reach it; a close-down closes it. It
// leaves the current fiscal year as it found it.
#ifndef Q_MOC_RUN
#include "runtime/context.h"
#include "runtime/task.h"
#endif
#include <QWidget>

class QPushButton;

namespace invoicing {

class MenuOutilsImpressions : public QWidget {
    Q_OBJECT
public:
    explicit MenuOutilsImpressions(rt::Context &ctx);

    // The button calling `procedure` ("Fermer" for the close button).
    QPushButton *bouton(const QString &procedure) const;
    // A button's action (tests may await it).
    rt::Task<> appeler(QString procedure);

protected:
    bool event(QEvent *e) override;

private:
    rt::Context &ctx_;
    bool busy_ = false;
};

rt::Task<> executerMenuOutils(rt::Context &ctx);

} // namespace invoicing
