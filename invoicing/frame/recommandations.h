#pragma once
// The warning about the bookkeeping module, shown at start until the user
// has accepted its conditions once (`ZMX:FLAG_ACCEPTATION` "1").
#ifndef Q_MOC_RUN
#include "runtime/task.h"
#endif

#include <QDialog>

class QCheckBox;
class QPushButton;

namespace rt {
class Context;
}
namespace common {
class EnregistrementParametres;
}

namespace invoicing {

// True when the settings record read in the table holds the acceptance.
bool conditionsAcceptees(const QString &flagAcceptation);

class FenetreRecommandations : public QDialog {
    Q_OBJECT
public:
    FenetreRecommandations(rt::Context &ctx, common::EnregistrementParametres &parametres);
    QCheckBox *caseAcceptation() const { return accepte_; }
    QPushButton *boutonOk() const { return ok_; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void ok();

    rt::Context &ctx_;
    common::EnregistrementParametres &parametres_;
    QCheckBox *accepte_;
    QPushButton *ok_;
    bool okDemande_ = false;
};

// Called on the frame's context: the window, over the context's instance of
// `PROPRIETAIRES`. Only OK stores the acceptance (that field only); a
// failed read or write is told and the program goes on.
rt::Task<> RECOMMANDATIONS(rt::Context &ctx);

} // namespace invoicing
