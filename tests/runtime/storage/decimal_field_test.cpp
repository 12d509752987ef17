// DECIMAL fields end to end without a double: typed for a field, stored,
// read back, shown and summed, at the limits of their declared shape.
#include "runtime/decimal.h"
#include "runtime/storage/tableset.h"
#include "tests/runtime/storage/test_tables.h"
#include "tests/support/program_folder.h"
#include "tests/support/qt_print.h"

#include <gtest/gtest.h>

#include <type_traits>

using namespace rt::db;
using rt::Decimal;
using rt::DecimalError;
using rt::DecimalField;

namespace {

// An amount of 5 bytes (9 digits, 2 places) beside a weight of 4 (7, 2)
// and a rate of 3 places.
const TableDecl &amounts()
{
    static const TableDecl d = TableDecl("AMOUNTS", "AMT", "Amounts", "Fichiers\\Amounts.tps")
                                   .field("ID", ft::Long)
                                   .field("MONTANT", ft::Decimal(5, 2))
                                   .field("POIDS", ft::Decimal(4, 2))
                                   .field("TAUX", ft::Decimal(3, 3))
                                   .key("KEY_ID", {"ID"}, key::Unique);
    return d;
}

QString q(const char *s) { return QString::fromUtf8(s); }

// No double on the way in or out of a DECIMAL field.
static_assert(std::is_same_v<decltype(std::declval<const Record &>().decimal(0)), rt::Decimal>);
static_assert(!std::is_invocable_v<decltype(static_cast<DecimalError (Record::*)(int, const Decimal &, int)>(
                                       &Record::setDecimal)),
                                   Record &, int, double, int>);

} // namespace

TEST(DecimalField, TypedTextIsTakenExactlyOrRefused)
{
    struct Case {
        const char *text;
        FieldType type;
        std::int64_t units; // when taken
        DecimalError error;
    };
    const FieldType amount = ft::Decimal(5, 2), weight = ft::Decimal(4, 2), rate = ft::Decimal(3, 3);
    const Case cases[] = {
        {"9 999 999,99", amount, 999'999'999, DecimalError::None}, // the largest amount
        {"-9 999 999,99", amount, -999'999'999, DecimalError::None},
        {"10 000 000", amount, 0, DecimalError::Overflow},
        {"99999,99", weight, 9'999'999, DecimalError::None},
        {"100000", weight, 0, DecimalError::Overflow},
        {"12,345", weight, 0, DecimalError::Places}, // refused, not rounded to 12,35
        {"12,3449", weight, 0, DecimalError::Places}, // nor to 12,34
        {"12,340", weight, 1234, DecimalError::None}, // a trailing zero changes nothing
        {"40.5", weight, 4050, DecimalError::None},   // a point as well as a comma
        {"0,001", rate, 1, DecimalError::None},
        {"0,0001", rate, 0, DecimalError::Places},
        {"", weight, 0, DecimalError::None},
        {"12,5,0", weight, 0, DecimalError::Syntax},
        {"4O", weight, 0, DecimalError::Syntax},
    };
    for (const Case &c : cases) {
        const DecimalField shape = c.type.decimalField();
        const rt::DecimalResult r = Decimal::parseFor(q(c.text), shape);
        EXPECT_EQ(r.error, c.error) << c.text;
        if (r) {
            EXPECT_EQ(r->units(), c.units) << c.text;
            EXPECT_EQ(r->places(), shape.places) << c.text;
        }
    }
    EXPECT_EQ(rt::decimalErrorText(DecimalError::Places, weight.decimalField()), q("2 décimales au plus."));
    EXPECT_EQ(rt::decimalErrorText(DecimalError::Overflow, amount.decimalField()),
              q("Valeur trop grande : 9999999,99 au maximum."));
}

TEST(DecimalField, StoredAndReadBackAtTheLimitsAndShownWithTheFieldsPlaces)
{
    testsupport::TempProgramFolder folder;
    TableSet set;
    Table &t = storagetest::ready(set, amounts());
    const auto value = [](const char *text, int places) { return *Decimal::parse(q(text), places); };
    struct Case {
        const char *field;
        const char *value; // parsed with the places given
        int places;
        DecimalError error;
        const char *shown; // read back after the write
    };
    const Case cases[] = {
        {"MONTANT", "9999999,99", 2, DecimalError::None, "9999999,99"},
        {"MONTANT", "-9999999,99", 2, DecimalError::None, "-9999999,99"},
        {"MONTANT", "0,1", 1, DecimalError::None, "0,10"}, // fewer places: the field's are shown
        {"MONTANT", "10000000", 0, DecimalError::Overflow, nullptr},
        {"POIDS", "0,125", 3, DecimalError::Places, nullptr}, // never rounded on the way in
        {"POIDS", "0,120", 3, DecimalError::None, "0,12"},
        {"TAUX", "-0,005", 3, DecimalError::None, "-0,005"},
    };
    int id = 0;
    for (const Case &c : cases) {
        t.record().clear();
        t.setInteger("ID", ++id);
        const QString field = QString::fromLatin1(c.field);
        EXPECT_EQ(t.record().setDecimal(field, value(c.value, c.places)), c.error) << c.value;
        if (c.error != DecimalError::None) {
            EXPECT_TRUE(t.record().decimal(field).isZero()) << c.value; // unchanged
            continue;
        }
        ASSERT_EQ(t.add(), kOk) << c.value;
        t.record().clear();
        t.setInteger("ID", id);
        ASSERT_EQ(t.get("KEY_ID"), kOk);
        EXPECT_EQ(t.record().decimal(field).toString(), q(c.shown)) << c.value;
        EXPECT_EQ(t.record().decimal(field), value(c.value, c.places)) << c.value;
    }
    // A DECIMAL accessor on another kind of field is a programming error.
    EXPECT_THROW((void)t.record().decimal("ID"), std::logic_error);
    t.close();
}

TEST(DecimalField, TenThousandTimesTenCentsIsExactlyAThousand)
{
    testsupport::TempProgramFolder folder;
    TableSet set;
    Table &t = storagetest::ready(set, amounts());
    t.record().clear();
    t.setInteger("ID", 1);
    const Decimal tenCents = *Decimal::parseFor(u"0,10", ft::Decimal(5, 2).decimalField());
    for (int i = 0; i < 10'000; ++i) {
        const rt::DecimalResult sum = t.record().decimal("MONTANT").plus(tenCents);
        ASSERT_TRUE(sum);
        ASSERT_EQ(t.record().setDecimal("MONTANT", *sum), DecimalError::None);
    }
    ASSERT_EQ(t.add(), kOk);
    ASSERT_EQ(t.get("KEY_ID"), kOk);
    EXPECT_EQ(t.record().decimal("MONTANT").toString(), q("1000,00"));
    EXPECT_EQ(t.integer("MONTANT"), 100'000);
    t.close();
}
