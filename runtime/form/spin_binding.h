#pragma once
// A spin box bound to a number field of a form's record: an integer field
// (LONG, SHORT, …) on a QSpinBox, or a DECIMAL field on a DecimalSpinBox,
// whose value is the field's count of units (12,50 with two places is
// 1250), never a double. UpdateForm::bindSpin makes the binding.
#include "runtime/decimal.h"
#include "runtime/form/bindings.h"

#include <QSpinBox>

namespace rt::form {

// A spin box over rt::Decimal values with a fixed number of places: its
// range and step are decimals, its text "12,50" (a point is taken as the
// decimal mark too), its value() the units.
class DecimalSpinBox : public QSpinBox {
    Q_OBJECT
public:
    DecimalSpinBox(int places, rt::Decimal minimum, rt::Decimal maximum, rt::Decimal step,
                   QWidget *parent = nullptr);
    int places() const { return places_; }
    rt::Decimal decimal() const { return rt::Decimal::fromUnits(value(), places_); }
    void setDecimal(const rt::Decimal &d);
    // A typed text: refused when it is no number or has more places.
    QValidator::State validate(QString &text, int &pos) const override;

protected:
    QString textFromValue(int value) const override;
    int valueFromText(const QString &text) const override;

private:
    int places_;
};

class SpinBinding : public Binding {
public:
    SpinBinding(UpdateForm &form, QSpinBox *spin, const QString &field);
    void load(const db::Record &record) override;
    QString take(db::Record &record) override;
    bool accept(bool inPass) override;
    std::vector<QWidget *> widgets() const override;
    QSpinBox *spin() const { return spin_; }

private:
    QPointer<QSpinBox> spin_;
};

} // namespace rt::form
