/*
 * Holds a number field's value in a QSpinBox's int as a count of units at a fixed number of
 * places. DecimalSpinBox turns its decimal range and step into units, and reads and writes its
 * text through rt::Decimal. SpinBinding puts the field into the box on load and writes the box's
 * value back on take; typing marks the form dirty only while it is not loading.
 */
#include "runtime/form/spin_binding.h"

#include "runtime/form/form.h"
#include "runtime/storage/record.h"

#include <QLineEdit>
#include <limits>

namespace rt::form {

namespace {
int unitsOf(const rt::Decimal &d, int places)
{
    // Rescaling to the box's places gives the units: 12,5 at two places is 1250. A failed rescale
    // counts as 0, and the result is clamped into int's range.
    const rt::DecimalResult r = d.rescaled(places);
    const std::int64_t u = r ? r->units() : 0;
    return int(std::clamp<std::int64_t>(u, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
} // namespace

DecimalSpinBox::DecimalSpinBox(int places, rt::Decimal minimum, rt::Decimal maximum, rt::Decimal step,
                               QWidget *parent)
    : QSpinBox(parent), places_(places)
{
    setRange(unitsOf(minimum, places), unitsOf(maximum, places));
    // A step that comes to less than one unit still steps by one.
    setSingleStep(std::max(1, unitsOf(step, places)));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void DecimalSpinBox::setDecimal(const rt::Decimal &d) { setValue(unitsOf(d, places_)); }

QString DecimalSpinBox::textFromValue(int value) const { return rt::Decimal::fromUnits(value, places_).toString(); }

int DecimalSpinBox::valueFromText(const QString &text) const
{
    const rt::DecimalResult r = rt::Decimal::parse(text, places_);
    // A text that does not parse keeps the current value.
    return r ? unitsOf(*r, places_) : value();
}

QValidator::State DecimalSpinBox::validate(QString &text, int &) const
{
    const QString t = text.trimmed();
    // A sign or a decimal mark alone is a number still being typed.
    if (t.isEmpty() || t == u"-" || t == u"," || t == u".")
        return QValidator::Intermediate;
    const rt::DecimalResult r = rt::Decimal::parse(t, places_);
    if (!r)
        return QValidator::Invalid;
    // More places than the box holds would be rounded: not typed.
    const int mark = std::max(t.indexOf(u','), t.indexOf(u'.'));
    // At two places, "1,234" gives mark 1 and 5 - 1 - 1 = 3 digits after it, which is more than 2:
    // refused.
    if (mark >= 0 && t.size() - mark - 1 > places_)
        return QValidator::Invalid;
    const int v = unitsOf(*r, places_);
    // A number outside the range stays Intermediate, so typing can go on towards one inside it.
    return v >= minimum() && v <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
}

SpinBinding::SpinBinding(UpdateForm &form, QSpinBox *spin, const QString &field) : Binding(form, field), spin_(spin)
{
    QObject::connect(spin, &QSpinBox::valueChanged, spin, [this] { changed(); });
    QObject::connect(spin->findChild<QLineEdit *>(), &QLineEdit::textEdited, spin, [this] {
        if (!form_.loading())
            dirty_ = true;
    });
}

void SpinBinding::load(const db::Record &record)
{
    // The value is set only when it differs, so loading an unchanged value emits no valueChanged.
    if (spin_ && spin_->value() != int(record.integer(field_)))
        spin_->setValue(int(record.integer(field_)));
}

QString SpinBinding::take(db::Record &record)
{
    if (spin_)
        record.setInteger(field_, spin_->value()); // the box keeps its value within its range
    return {};
}

bool SpinBinding::accept(bool inPass)
{
    // A text typed but not yet taken as the value is taken first, so that take writes what the box
    // shows.
    if (spin_)
        spin_->interpretText();
    return Binding::accept(inPass);
}

std::vector<QWidget *> SpinBinding::widgets() const
{
    if (!spin_)
        return {};
    return {spin_.data()};
}

} // namespace rt::form
