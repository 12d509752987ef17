// The typing rules of the fields, key by key, as the keyboard sends them:
// the number fields and every spin box take the French top row's digits
// without Shift, as under Caps Lock, from the keys of that row alone; with
// Shift, a field that holds only digits takes the digits the keyboard
// types, and one that may hold a minus or a letter the row's own
// characters, the minus among them.
#include "runtime/form/bindings.h"
#include "runtime/form/spin_binding.h"
#include "tests/support/keys.h"
#include "tests/support/message_answers.h"
#include "tests/support/wait.h"

#include <QApplication>
#include <QDateEdit>
#include <QFormLayout>
#include <QPushButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include <functional>

#include <gtest/gtest.h>

using rt::form::Typing;
using testsupport::Key;

namespace {

QString typed(Typing typing, const Key &key)
{
    QLineEdit edit;
    rt::form::applyTyping(&edit, typing);
    testsupport::typeKey(&edit, key);
    return edit.text();
}

} // namespace

TEST(Typing, TheTopRowGivesDigitsFromItsOwnKeysOnly)
{
    struct Case {
        std::string name;
        Key key;
        QString shown;
    };
    std::vector<Case> cases;
    for (int k = 0; k < 10; ++k)
        cases.push_back({"the French top row's key " + std::to_string((k + 1) % 10), testsupport::frenchTopRowKey(k),
                         QString::number((k + 1) % 10)});
    const std::vector<Case> others = {
        {"the keypad's minus", testsupport::keypadMinus(), "-"},
        {"the keypad's minus without a scan code (offscreen)", {Qt::Key_Minus, Qt::KeypadModifier, 0, "-"}, "-"},
        {"the minus right of 0 on a US keyboard",
         {Qt::Key_Minus, Qt::NoModifier, testsupport::kScanCodeRightOf0, "-"}, "-"},
        {"a row's character typed by another key of the row (Shift+9 on a US keyboard)",
         {Qt::Key_ParenLeft, Qt::ShiftModifier, testsupport::kScanCodeKey1 + 8, "("}, "("},
        // Without a scan code the character alone tells the key.
        {"a minus without a scan code", {Qt::Key_Minus, Qt::NoModifier, 0, "-"}, "6"},
        {"é without a scan code", {Qt::Key_unknown, Qt::NoModifier, 0, QString::fromUtf8("é")}, "2"},
    };
    cases.insert(cases.end(), others.begin(), others.end());
    for (const auto &[typing, typingName] :
         {std::pair{Typing::Digits, "Digits"}, {Typing::Signed, "Signed"}, {Typing::Code, "Code"}})
        for (const Case &c : cases)
            EXPECT_EQ(typed(typing, c.key).toStdString(), c.shown.toStdString()) << typingName << ": " << c.name;
}

// Where a field may hold a minus or a letter, Shift gives the row's own
// characters back, as under Caps Lock: the 6 key's "-" is the minus of a
// keyboard without a keypad. Where it holds only digits, Shift types the
// digits, as the French keyboard has them.
TEST(Typing, ShiftOnTheTopRowGivesItsOwnCharacters)
{
    struct Case {
        std::string name;
        Key key;
        QString shown;
    };
    std::vector<Case> cases;
    const QString row = QString::fromUtf8("&é\"'(-è_çà");
    for (int k = 0; k < 10; ++k)
        cases.push_back({"Shift and the French top row's key " + std::to_string((k + 1) % 10),
                         testsupport::frenchTopRowKeyShifted(k), row.mid(k, 1)});
    const std::vector<Case> others = {
        {"Shift and the keypad's minus", {Qt::Key_Minus, Qt::ShiftModifier | Qt::KeypadModifier,
                                          testsupport::kScanCodeKeypadMinus, "-"}, "-"},
        {"Shift and a keypad digit", {Qt::Key_6, Qt::ShiftModifier | Qt::KeypadModifier, 85, "6"}, "6"},
        {"a digit typed with Shift on another key", {Qt::Key_6, Qt::ShiftModifier, testsupport::kScanCodeRightOf0, "6"},
         "6"},
        {"Shift and the minus right of 0 on a US keyboard (an underscore)",
         {Qt::Key_Underscore, Qt::ShiftModifier, testsupport::kScanCodeRightOf0, "_"}, "_"},
        // Without a scan code the character alone tells the key.
        {"Shift and 6 without a scan code", {Qt::Key_6, Qt::ShiftModifier, 0, "6"}, "-"},
        {"6 without Shift nor a scan code", {Qt::Key_6, Qt::NoModifier, 0, "6"}, "6"},
    };
    cases.insert(cases.end(), others.begin(), others.end());
    for (const auto &[typing, typingName] : {std::pair{Typing::Signed, "Signed"}, {Typing::Code, "Code"}})
        for (const Case &c : cases)
            EXPECT_EQ(typed(typing, c.key).toStdString(), c.shown.toStdString()) << typingName << ": " << c.name;
    // Elsewhere Shift and the key type the digit, as the keyboard has it:
    // in a field of digits (a date, a phone, a count) too, whatever the key.
    for (const Typing typing : {Typing::Digits, Typing::AsTyped, Typing::Capitals, Typing::Words})
        for (int k = 0; k < 10; ++k)
            EXPECT_EQ(typed(typing, testsupport::frenchTopRowKeyShifted(k)).toStdString(), std::to_string((k + 1) % 10));
    EXPECT_EQ(typed(Typing::Digits, {Qt::Key_6, Qt::ShiftModifier, 0, "6"}).toStdString(), "6") << "no scan code";
    EXPECT_EQ(typed(Typing::Digits, {Qt::Key_Minus, Qt::ShiftModifier | Qt::KeypadModifier,
                                     testsupport::kScanCodeKeypadMinus, "-"}).toStdString(),
              "-")
        << "the keypad's minus";
}

// The keyboard's own Caps Lock changes nothing: the row is read by the key's
// place, so its letters in capitals (É on the 2 key) are the digits too, and
// Shift, which then types the digit, gives what Shift gives without it.
TEST(Typing, TheKeyboardsOwnCapsLockTypesTheSameOnTheTopRow)
{
    const QString row = QString::fromUtf8("&é\"'(-è_çà");
    for (const auto &[typing, typingName] :
         {std::pair{Typing::Digits, "Digits"}, {Typing::Signed, "Signed"}, {Typing::Code, "Code"}})
        for (int k = 0; k < 10; ++k) {
            const std::string digit = std::to_string((k + 1) % 10);
            const testsupport::Key plain = testsupport::frenchTopRowKeyUnderKeyboardCapsLock(k);
            EXPECT_EQ(typed(typing, plain).toStdString(), digit) << typingName << ": " << plain.text.toStdString();
            EXPECT_EQ(typed(typing, testsupport::frenchTopRowKeyUnderKeyboardCapsLock(k, true)).toStdString(),
                      typing == Typing::Digits ? digit : row.mid(k, 1).toStdString())
                << typingName << ": Shift and the key " << digit;
        }
    // A capital typed on a key of another row, or where the platform does
    // not tell the key, stays what it is.
    EXPECT_EQ(typed(Typing::Code, {Qt::Key_unknown, Qt::NoModifier, 26, QString::fromUtf8("É"), 0x2}),
              QString::fromUtf8("É"));
    EXPECT_EQ(typed(Typing::Code, {Qt::Key_unknown, Qt::NoModifier, 0, QString::fromUtf8("È")}),
              QString::fromUtf8("È"));
    // Elsewhere the keyboard's capital stays.
    EXPECT_EQ(typed(Typing::AsTyped, testsupport::frenchTopRowKeyUnderKeyboardCapsLock(1)), QString::fromUtf8("É"));
}

// Every spin box of the program, in a form or in any other window (a
// count, an amount, a date edit's day, the calendar's month) holds only
// digits: the top row types them, with or without a scan code, with Shift
// or without, whatever the keyboard's own Caps Lock; the keypad's digits
// stay digits.
TEST(Typing, EverySpinBoxTakesTheTopRowsDigits)
{
    QWidget window; // no form: nothing asks for the typing
    auto *count = new QSpinBox(&window);
    count->setRange(0, 99);
    auto *amount = new rt::form::DecimalSpinBox(2, rt::Decimal::fromUnits(0, 2), rt::Decimal::fromUnits(99999, 2),
                                                rt::Decimal::fromUnits(1, 2), &window);
    auto *date = new QDateEdit(QDate(2026, 1, 1), &window);
    date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    auto *layout = new QVBoxLayout(&window);
    for (QWidget *w : std::initializer_list<QWidget *>{count, amount, date})
        layout->addWidget(w);
    window.show();
    const struct {
        QAbstractSpinBox *box;
        const char *name;
        int value; // what "12" typed gives
        std::function<int()> read;
    } boxes[] = {
        {count, "a count", 12, [count] { return count->value(); }},
        {amount, "an amount", 1200, [amount] { return amount->value(); }},
        {date, "a date edit's day", 12, [date] { return date->date().day(); }},
    };
    const struct {
        const char *name;
        Key (*key)(int);
    } ways[] = {
        {"unshifted", [](int k) { return testsupport::frenchTopRowKey(k); }},
        {"unshifted, no scan code",
         [](int k) {
             Key key = testsupport::frenchTopRowKey(k);
             key.scanCode = 0;
             return key;
         }},
        {"under the keyboard's own Caps Lock", [](int k) { return testsupport::frenchTopRowKeyUnderKeyboardCapsLock(k); }},
        {"with Shift", [](int k) { return testsupport::frenchTopRowKeyShifted(k); }},
        {"with Shift under the keyboard's own Caps Lock",
         [](int k) { return testsupport::frenchTopRowKeyUnderKeyboardCapsLock(k, true); }},
        {"on the keypad",
         [](int k) {
             const int digit = (k + 1) % 10;
             return Key{Qt::Key_0 + digit, Qt::KeypadModifier, 0, QString::number(digit)};
         }},
    };
    for (const auto &b : boxes)
        for (const auto &w : ways) {
            SCOPED_TRACE(std::string(b.name) + ", " + w.name);
            b.box->setFocus();
            if (auto *d = qobject_cast<QDateEdit *>(b.box)) {
                d->setDate(QDate(2026, 1, 1));
                d->setSelectedSection(QDateTimeEdit::DaySection);
            } else {
                static_cast<QSpinBox *>(b.box)->setValue(0);
                b.box->selectAll();
            }
            const int before = b.read();
            testsupport::typeKey(b.box, w.key(0)); // the 1 key
            testsupport::typeKey(b.box, w.key(1)); // the 2 key
            b.box->interpretText();
            EXPECT_EQ(b.read(), b.value) << b.box->text().toStdString() << ", was " << before;
        }
}

// A memo of any window, in a form or not, is left by Tab and Shift+Tab as
// every field is; no tab character is typed into it (the files' memos hold
// none).
TEST(Typing, TabLeavesEveryMemo)
{
    QWidget window;
    auto *before = new QLineEdit(&window);
    auto *plain = new QPlainTextEdit(&window);
    auto *rich = new QTextEdit(&window);
    auto *after = new QLineEdit(&window);
    auto *layout = new QVBoxLayout(&window);
    for (QWidget *w : std::initializer_list<QWidget *>{before, plain, rich, after})
        layout->addWidget(w);
    window.show();
    QApplication::setActiveWindow(&window);
    const Key tab{Qt::Key_Tab, Qt::NoModifier, 23, QStringLiteral("\t")};
    const Key backtab{Qt::Key_Backtab, Qt::ShiftModifier, 23, QStringLiteral("\t")};
    const auto text = [](QWidget *memo) {
        if (auto *p = qobject_cast<QPlainTextEdit *>(memo))
            return p->toPlainText();
        return static_cast<QTextEdit *>(memo)->toPlainText();
    };
    const struct {
        QWidget *memo, *next, *previous;
    } memos[] = {{plain, rich, before}, {rich, after, plain}};
    for (const auto &m : memos) {
        SCOPED_TRACE(m.memo->metaObject()->className());
        m.memo->setFocus(Qt::MouseFocusReason);
        testsupport::typeOnFrenchKeyboard(m.memo, QStringLiteral("Bien"));
        testsupport::typeKey(m.memo, tab);
        EXPECT_EQ(QApplication::focusWidget(), m.next);
        m.memo->setFocus(Qt::MouseFocusReason);
        testsupport::typeKey(m.memo, backtab);
        EXPECT_EQ(QApplication::focusWidget(), m.previous);
        EXPECT_EQ(text(m.memo).toStdString(), "Bien");
    }
}

// A code holds none of the characters Shift types on the French top row:
// there they are digits typed with Shift. A result's words keep an
// apostrophe inside a word and a parenthesis that closes; the minus, a
// letter and a digit pass everywhere.
TEST(Typing, ACodeRefusesTheRowsCharactersThatShiftTypes)
{
    const QString row = QString::fromUtf8("&é\"'(è_çà");
    for (const QChar c : row)
        for (const Typing typing : {Typing::Code, Typing::Result}) {
            const QString refusal = rt::form::typingRefusal(typing, QStringLiteral("29") + c + QStringLiteral("00"));
            EXPECT_TRUE(refusal.startsWith(QStringLiteral("le caractère « %1 » n'est pas admis ici.").arg(c)))
                << QString(c).toStdString() << ": " << refusal.toStdString();
            EXPECT_TRUE(refusal.contains(QStringLiteral("sans la touche Maj")));
            for (const Typing other : {Typing::AsTyped, Typing::Capitals, Typing::Words, Typing::Digits})
                EXPECT_TRUE(rt::form::typingRefusal(other, QString(c)).isEmpty());
        }
    const struct {
        Typing typing;
        const char *text;
        bool refused;
    } cases[] = {
        {Typing::Code, "69-123", false},      {Typing::Code, "2A004", false},
        {Typing::Code, "250269812345678", false}, {Typing::Code, "0147Z", false},
        {Typing::Code, "D'ANOMALIE", true},   {Typing::Result, "PAS D'ANOMALIE", false},
        {Typing::Result, "92 PTS", false},    {Typing::Result, "A (INDEMNE)", false},
        {Typing::Result, "çé PTS", true},     {Typing::Result, "' PTS", true},
        {Typing::Result, "A (é", true},       {Typing::Result, "EXCELLENT'", true},
        {Typing::Result, "TRÈS BON", false},  {Typing::Code, "ÉÈÇÀ", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(!rt::form::typingRefusal(c.typing, QString::fromUtf8(c.text)).isEmpty(), c.refused) << c.text;
}

// Outside a form (the first start's identity, the site settings), a code
// or a memo refuses what it cannot keep as it is left by the keyboard or by
// a click into another field, as a form's field does: a box under the
// window's title that names the field by its label, the focus back, the
// typing kept. A click on a button judges nothing: OK judges the window.
TEST(Typing, OutsideAFormACodeOrAMemoIsJudgedAsItIsLeft)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Réglages"));
    auto *code = new QLineEdit(&window);
    rt::form::applyTyping(code, Typing::Code);
    auto *result = new QLineEdit(&window);
    rt::form::applyTyping(result, Typing::Result);
    auto *memo = new QPlainTextEdit(&window);
    auto *plain = new QLineEdit(&window);
    auto *ok = new QPushButton(QStringLiteral("OK"), &window);
    auto *form = new QFormLayout(&window);
    form->addRow(QStringLiteral("Code postal :"), code);
    form->addRow(QStringLiteral("Résultats :"), result);
    form->addRow(QString::fromUtf8("Texte de la page d'accueil :"), memo);
    form->addRow(QStringLiteral("Ville :"), plain);
    form->addRow(ok);
    window.show();
    QApplication::setActiveWindow(&window);
    const Key tab{Qt::Key_Tab, Qt::NoModifier, 23, QStringLiteral("\t")};
    const auto shiftedRow = [](QWidget *w, const QString &digits) {
        for (const QChar d : digits)
            testsupport::typeKey(w, testsupport::frenchTopRowKeyShifted((d.digitValue() + 9) % 10));
    };

    struct Case {
        const char *name;
        QWidget *field;
        std::function<void()> type;
        QString shown, box; // box empty: left without a word
    };
    const std::vector<Case> cases = {
        {"a postcode typed with Shift", code, [&] { shiftedRow(code, QStringLiteral("29000")); },
         QString::fromUtf8("éçààà"), QString::fromUtf8("Code postal : le caractère « é » n'est pas admis ici.")},
        {"a postcode typed on the row", code, [&] { testsupport::typeOnFrenchKeyboard(code, QString::fromUtf8("éçààà")); },
         QStringLiteral("29000"), {}},
        {"a result's words", result, [&] { testsupport::typeOnFrenchKeyboard(result, QStringLiteral("pas d")); shiftedRow(result, QStringLiteral("4")); testsupport::typeOnFrenchKeyboard(result, QStringLiteral("anomalie")); },
         QStringLiteral("PAS D'ANOMALIE"), {}},
        {"a result's points typed with Shift", result, [&] { shiftedRow(result, QStringLiteral("92")); testsupport::typeOnFrenchKeyboard(result, QStringLiteral(" pts")); },
         QString::fromUtf8("çé PTS"), QString::fromUtf8("Résultats : le caractère « ç » n'est pas admis ici.")},
        {"a memo with a letter the files cannot hold", memo, [&] { testsupport::commitComposed(QString::fromUtf8("Bien ẑ")); },
         QString::fromUtf8("Bien ẑ"),
         QString::fromUtf8("Texte de la page d'accueil : le caractère « ẑ » ne peut pas être enregistré.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::MessageAnswers answers;
        if (auto *line = qobject_cast<QLineEdit *>(c.field))
            line->clear();
        else
            memo->clear();
        c.field->setFocus(Qt::MouseFocusReason);
        c.type();
        const QString shown = qobject_cast<QLineEdit *>(c.field) ? static_cast<QLineEdit *>(c.field)->text()
                                                                 : memo->toPlainText();
        EXPECT_EQ(shown.toStdString(), c.shown.toStdString());
        if (!c.box.isEmpty())
            answers.answer(rt::msg::Ok, c.box);
        testsupport::typeKey(c.field, tab);
        testsupport::waitUntil([&] { return !answers.shown().empty(); }, c.box.isEmpty() ? 50 : 2000);
        if (c.box.isEmpty()) {
            EXPECT_TRUE(answers.shown().empty());
            EXPECT_NE(QApplication::focusWidget(), c.field);
            continue;
        }
        ASSERT_EQ(answers.shown().size(), 1u);
        EXPECT_EQ(answers.shown()[0].caption.toStdString(), "Réglages");
        EXPECT_TRUE(answers.shown()[0].text.contains(QStringLiteral("sans la touche Maj")) || c.field == memo);
        EXPECT_EQ(QApplication::focusWidget(), c.field) << "the focus back";
        // Left again by a click on OK: no second box.
        ok->setFocus(Qt::MouseFocusReason);
        testsupport::waitUntil([] { return false; }, 50);
        EXPECT_EQ(answers.shown().size(), 1u);
    }
}
