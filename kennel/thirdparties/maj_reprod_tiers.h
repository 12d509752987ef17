#pragma once
// The forms of one owner link (REPROD_PROP: a dog, an owner, whether it is
// the current one): MAJ_Reprod_Tiers, called by the link list, where the
// user chooses the dog and the owner; MAJ_Reprod_Tiers_2 on the alias
// REPROD_PROP_ALIAS, called by the owners list of the breeding-animal form,
// where the dog is that animal's. One form, varied by its row below. Moving
// into an id field that names nothing opens its picker (Select_Reproducteur,
// Select_Tiers); OK refuses a dog or an owner that is 0 or names nothing.
#ifndef Q_MOC_RUN
#include "runtime/context.h"
#endif
#include "runtime/form/form.h"

class QLabel;
class QLineEdit;

namespace kennel {

struct LinkVariant {
    const char *procedure;
    const rt::db::TableDecl &(*table)();
    bool choosesDog; // the dog is chosen here (else the caller's, read-only)
};

enum class LinkForm { Liste, Reproducteur };
const LinkVariant &linkVariant(LinkForm form);

class FicheLiaison : public rt::form::UpdateForm {
    Q_OBJECT
public:
    FicheLiaison(rt::Context &ctx, const LinkVariant &variant);
    const LinkVariant &variant() const { return variant_; }
    // What the form shows of the dog and of the owner (empty: none found).
    QString dogName() const;
    QString ownerName() const;

protected:
    void prime(rt::db::Record &record) override;
    void refreshWindow() override;
    bool validate() override;

private:
    bool dogKnown() const;
    bool ownerKnown() const;
    rt::Task<> chooseDog();
    rt::Task<> chooseOwner();
    void refuse(const QString &text, QWidget *focus);

    const LinkVariant &variant_;
    QLineEdit *dog_ = nullptr, *owner_ = nullptr;
    QLabel *dogName_ = nullptr, *ownerLine_ = nullptr;
};

rt::Task<> MAJ_Reprod_Tiers(rt::Context &ctx);
rt::Task<> MAJ_Reprod_Tiers_2(rt::Context &ctx);

} // namespace kennel
