#pragma once
// The form of one third party (owner, producer or supplier, client, vet):
// MAJ_Tiers, called on its caller's context by the list and the pickers of
// third parties with the request in GLOBALREQUEST (insert, change, delete)
// and the response in GLOBALRESPONSE. The record is numbered and added as
// the form opens for an insert, deleted again when the user abandons.
#ifndef Q_MOC_RUN
#include "runtime/context.h"
#endif
#include "runtime/form/form.h"

class QLabel;
class QPushButton;

namespace rt::form {
class CodeBinding;
}

namespace kennel {

class FicheTiers : public rt::form::UpdateForm {
    Q_OBJECT
public:
    FicheTiers(rt::Context &ctx, rt::form::Services &services);
    explicit FicheTiers(rt::Context &ctx);

    // The map address as the last refresh built it.
    QString mapAddress() const { return mapAddress_; }

protected:
    void prime(rt::db::Record &record) override;
    QString caption(int request) const override;
    void refreshWindow() override;
    rt::Task<bool> beforeWrite() override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void build();

    rt::form::CodeBinding *villes_ = nullptr;
    QLabel *creee_ = nullptr, *compte_ = nullptr, *longitude_ = nullptr, *latitude_ = nullptr;
    QPushButton *email_ = nullptr, *web_ = nullptr;
    QString mapAddress_;
};

rt::Task<> MAJ_Tiers(rt::Context &ctx);

} // namespace kennel
