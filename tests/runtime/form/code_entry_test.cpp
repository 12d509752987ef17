#include "runtime/form/bindings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

TEST(CodeEntries, AValueMatchesAnEntryOnItsFirstCharacters)
{
    const QStringList qualificatifs = {"Excellent", QString::fromUtf8("Très bon niveau de travail")};
    const QStringList titres = {QString(30, u'T')};
    const QStringList lieux = {QString::fromUtf8("Évreux (27)")};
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
