#include "runtime/cp1252.h"
#include "runtime/fixedtext.h"

#include "tests/support/qt_print.h"

#include <gtest/gtest.h>

namespace tx = rt::text;
using tx::TextError;
using tx::TextField;

TEST(FixedText, TrailingBlanksCarryNoMeaningInAString)
{
    EXPECT_EQ(tx::clip(u"Rex   "), QString("Rex"));
    EXPECT_EQ(tx::clip(u"  Rex"), QString("  Rex")); // leading blanks stay
    EXPECT_EQ(tx::clip(u"    "), QString());
    EXPECT_TRUE(tx::equal(u"Rex", u"Rex     "));
    EXPECT_FALSE(tx::equal(u"Rex", u" Rex"));
    EXPECT_LT(tx::compare(u"Rex  ", u"Rexa"), 0);
    EXPECT_GT(tx::compare(u"b", u"a   "), 0);
    EXPECT_EQ(tx::padded(u"Rex", 6), QString("Rex   "));
    EXPECT_EQ(tx::padded(u"Rexounet", 3), QString("Rex"));
}

TEST(FixedText, CheckRefusesAndFitCutsByCharacters)
{
    const QString name41 = QString::fromUtf8("Éléonore des Grands Chênes de la Forêt Œ!"); // 41 characters
    ASSERT_EQ(name41.size(), 41);

    struct Case
    {
        QString input;
        TextField field;
        TextError checkError;
        QString checked;   // stored by check() when accepted
        TextError fitError;
        QString fitted;    // stored by fit()
    };
    const Case cases[] = {
        // A 41-character name in a STRING(40): refused by check, cut by fit.
        {name41, TextField::string(40), TextError::TooLong, {}, TextError::None, name41.left(40)},
        {name41.left(40), TextField::string(40), TextError::None, name41.left(40), TextError::None, name41.left(40)},
        // Trailing blanks do not count in a STRING...
        {"Rex" + QString(60, u' '), TextField::string(40), TextError::None, "Rex", TextError::None, "Rex"},
        // ... and a cut never leaves any.
        {"abc   def", TextField::string(5), TextError::TooLong, {}, TextError::None, "abc"},
        // A CSTRING(n) holds n - 1 characters, trailing blanks included.
        {"12345", TextField::cstring(5), TextError::TooLong, {}, TextError::None, "1234"},
        {"123 ", TextField::cstring(5), TextError::None, "123 ", TextError::None, "123 "},
        // Characters count, not bytes of any encoding: 40 accented letters fit.
        {QString(40, QChar(0x00E9)), TextField::string(40), TextError::None, QString(40, QChar(0x00E9)),
         TextError::None, QString(40, QChar(0x00E9))},
        {QString::fromUtf8("œ € é"), TextField::string(5), TextError::None, QString::fromUtf8("œ € é"),
         TextError::None, QString::fromUtf8("œ € é")},
        // Outside Windows-1252: refused by both, wherever it stands in what is kept.
        {QString::fromUtf8("chien ✓"), TextField::string(20), TextError::InvalidCharacter, {},
         TextError::InvalidCharacter, {}},
        {QString::fromUtf8("Łajka"), TextField::string(20), TextError::InvalidCharacter, {},
         TextError::InvalidCharacter, {}},
        {QString::fromUtf8("abc😀"), TextField::string(4), TextError::TooLong, {}, TextError::InvalidCharacter, {}},
        {QString("ab") + QChar(0) + "c", TextField::cstring(10), TextError::InvalidCharacter, {},
         TextError::InvalidCharacter, {}},
        // ... but an unfit character that a cut drops does no harm.
        {QString::fromUtf8("Rex ✓"), TextField::string(3), TextError::TooLong, {}, TextError::None, "Rex"},
        {"", TextField::string(1), TextError::None, "", TextError::None, ""},
        {"x", TextField::cstring(1), TextError::TooLong, {}, TextError::None, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        const tx::TextResult checked = tx::check(c.input, c.field);
        EXPECT_EQ(checked.error, c.checkError);
        if (checked.ok()) {
            EXPECT_EQ(checked.value, c.checked);
        }
        const tx::TextResult fitted = tx::fit(c.input, c.field);
        EXPECT_EQ(fitted.error, c.fitError);
        if (fitted.ok()) {
            EXPECT_EQ(fitted.value, c.fitted);
            EXPECT_TRUE(rt::cp1252::fits(fitted.value));
            // What is stored is one byte a character and never longer than the field.
            EXPECT_LE(rt::cp1252::encode(fitted.value).size(), c.field.capacity());
        }
    }
}

TEST(FixedText, FrenchMessagesNameTheProblem)
{
    const QString input = QString::fromUtf8("Rex ✓");
    const tx::TextResult bad = tx::check(input, TextField::string(20));
    EXPECT_EQ(bad.position, 4);
    EXPECT_EQ(tx::errorText(bad, TextField::string(20), input),
              QString::fromUtf8("Le caractère « ✓ » ne peut pas être enregistré."));
    const tx::TextResult longName = tx::check(QString(41, u'a'), TextField::string(40));
    EXPECT_EQ(tx::errorText(longName, TextField::string(40), {}), QString::fromUtf8("Ce texte dépasse 40 caractères."));
    const QString emoji = QString::fromUtf8("a😀");
    EXPECT_EQ(tx::errorText(tx::check(emoji, TextField::string(9)), TextField::string(9), emoji),
              QString::fromUtf8("Le caractère « 😀 » ne peut pas être enregistré."));
}
