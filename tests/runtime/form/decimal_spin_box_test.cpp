// The decimal spin box: units, never a double; its text, steps and bounds.
#include "runtime/form/spin_binding.h"

#include <QLineEdit>

#include <gtest/gtest.h>

using rt::Decimal;
using rt::form::DecimalSpinBox;

// Two places, bounds 0 and 999,99, and a step of 0,5; value() counts units at two places, so 6,5
// is 650, and one step up gives 7,00.
TEST(DecimalSpinBox, ValuesAreUnitsShownWithTheirPlacesAndStepByTheDecimalStep)
{
    DecimalSpinBox box(2, Decimal::fromUnits(0, 2), Decimal::fromUnits(99999, 2), Decimal::fromUnits(5, 1));
    box.setDecimal(Decimal::fromUnits(65, 1)); // 6,5
    EXPECT_EQ(box.value(), 650);
    EXPECT_EQ(box.findChild<QLineEdit *>()->text(), "6,50");
    box.stepUp();
    EXPECT_EQ(box.decimal(), Decimal::fromUnits(700, 2));
    box.setDecimal(Decimal::fromUnits(2000, 1)); // 200,0
    EXPECT_EQ(box.value(), 20000);
    // 1234,56 is above the maximum, so the value is held at 99999 units.
    box.setDecimal(Decimal::fromUnits(123456, 2)); // over the maximum: kept at it
    EXPECT_EQ(box.value(), 99999);
}

TEST(DecimalSpinBox, TypedTextsAcceptedOrRefused)
{
    DecimalSpinBox box(2, Decimal::fromUnits(0, 2), Decimal::fromUnits(9999, 2), Decimal::fromUnits(100, 2));
    struct Cas {
        const char *text;
        QValidator::State state;
    };
    // A third decimal can never be valid at two places; "150" is above 99,99 and an empty text is
    // not yet a number, so both are only intermediate.
    const Cas cases[] = {{"12,5", QValidator::Acceptable}, {"12.50", QValidator::Acceptable},
                         {"12,505", QValidator::Invalid},  {"abc", QValidator::Invalid},
                         {"", QValidator::Intermediate},   {"150", QValidator::Intermediate}};
    for (const Cas &c : cases) {
        QString t = QString::fromUtf8(c.text);
        int pos = 0;
        EXPECT_EQ(box.validate(t, pos), c.state) << c.text;
    }
}
