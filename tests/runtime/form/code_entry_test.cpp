/*
 * Checks how a typed value is matched against a list's entries. When a length is given, only that
 * many leading characters are compared; length 0 compares the whole value. Letter case and
 * trailing blanks are ignored, and the answer is the index of the match or -1. A search over the
 * sorted list must give the same answer as reading it through.
 */
#include "runtime/form/bindings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

// Worked case: with length 20 both texts begin "Très bon niveau de t", so entry 1 matches; with
// length 0 the trailing "rXXXX" differs and the result is -1.
TEST(CodeEntries, AValueMatchesAnEntryOnItsFirstCharacters)
{
    const QStringList qualificatifs = {"Excellent", QString::fromUtf8("Très bon niveau de travail")};
    const QStringList titres = {QString(30, u'T')};
    const QStringList lieux = {QString::fromUtf8("Évreux (27)")};
    // liste is a reference into the lists declared above, so the cases must not outlive them.
    struct Case {
        const char *nom;
        const QStringList &liste;
        QString valeur;
        int longueur;
        int entree;
    } cases[] = {
        {"25 characters whose first 20 are listed", qualificatifs, QString::fromUtf8("Très bon niveau de trXXXX"), 20, 1},
        {"as listed", qualificatifs, "Excellent", 20, 0},
        {"other case, as the key compares", qualificatifs, "EXCELLENT", 20, 0},
        {"whole value by default", qualificatifs, QString::fromUtf8("Très bon niveau de trXXXX"), 0, -1},
        {"a blank title not listed", titres, "", 30, -1},
        {"a title on its 30 characters", titres, QString(30, u'T') + "U", 30, 0},
        {"trailing blanks ignored", lieux, QString::fromUtf8("évreux (27)   "), 45, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(rt::form::findCodeEntry(c.liste, c.valeur, c.longueur), c.entree) << c.nom;
}

// A list of every town is searched rather than read through: the search
// answers as the reading does, on the whole value or on its first
// characters, whatever the letter case, a blank label first or none.
TEST(CodeEntries, ALongSortedListIsSearchedWithTheSameAnswers)
{
    // Five hundred generated towns, plus names that differ only in case, a bare "Z", and long runs
    // of A differing past the 45th character.
    QStringList towns;
    for (int i = 0; i < 500; ++i)
        towns << QStringLiteral("Ville %1 (%2)").arg(i).arg(i % 95 + 1, 2, 10, QLatin1Char('0'));
    towns << "Paris" << "Paris (75)" << "PARIS (75)" << QString::fromUtf8("Évreux (27)") << "Evreux" << "Z"
          << QString(50, u'A') << QString(45, u'A') + "B";
    // The second list adds a blank entry, which sorts to index 0, as the last line checks.
    const QStringList sorted = rt::form::codeListEntries(towns, false);
    const QStringList withBlank = rt::form::codeListEntries(towns + QStringList{QString()}, false);
    const struct {
        QString value;
        int length;
    } cases[] = {
        {"Paris", 0}, {"paris (75)", 0}, {"Paris (75)   ", 45}, {"PARIS", 5}, {"Par", 0}, {"Par", 3},
        {QString::fromUtf8("ÉVREUX (27)"), 0}, {"evreux", 0}, {"Ville 250 (64)", 45}, {"ville 499 (25)", 0},
        {"Ville 500 (01)", 0}, {"", 0}, {"", 45}, {"zz", 0}, {"Z", 0}, {QString(60, u'a'), 45},
        {QString(45, u'A') + "C", 45}, {QString(45, u'A') + "C", 0}, {"0", 0},
    };
    for (const QStringList *list : {&sorted, &withBlank})
        for (const auto &c : cases) {
            SCOPED_TRACE(c.value.toStdString() + " / " + std::to_string(c.length));
            // The linear reading of the same list is the reference, so the two must agree on every
            // case, -1 included.
            EXPECT_EQ(rt::form::findSortedCodeEntry(*list, c.value, c.length),
                      rt::form::findCodeEntry(*list, c.value, c.length));
        }
    // Found where it was: the answers are not all "not found".
    EXPECT_EQ(sorted.at(rt::form::findSortedCodeEntry(sorted, "paris (75)")), "Paris (75)");
    // An empty value finds the blank entry only when one is present.
    EXPECT_EQ(rt::form::findSortedCodeEntry(withBlank, ""), 0);
    EXPECT_EQ(rt::form::findSortedCodeEntry(sorted, ""), -1);
}
