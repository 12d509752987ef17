// The news file: the line of an item, and the file rewritten from the table.
#include "kennel/website/actualites.h"

#include "common/procedures.h"
#include "runtime/cp1252.h"
#include "tests/kennel/website/site_fixture.h"
#include "tests/support/kennel_data.h"

using namespace kennel::site;

TEST(LigneNews, FieldsAreEscapedSoThatNothingShiftsThem)
{
    // Fields are joined by '~' with trailing spaces dropped, so "Pau  " gives "Pau" and "  " gives
    // an empty field. '~' and '\' each get a backslash in front; CR LF, a lone LF and a lone CR
    // all become "\n"; quotes, '$' and PHP tags pass through unchanged.
    struct Cas {
        QString date, lieu, texte, ligne;
    };
    const Cas cas[] = {
        {"12/05/2025", "Dax", "Expo canine", "12/05/2025~Dax~Expo canine"},
        {"", "", "", "~~"},
        {"Mai", "", "Portée née", "Mai~~Portée née"},
        {"  ", "Pau  ", "Texte   ", "~Pau~Texte"},
        {"a~b", "~", "x~~y", "a\\~b~\\~~x\\~\\~y"},
        {"C:\\", "\\~", "fin\\", "C:\\\\~\\\\\\~~fin\\\\"},
        {"\"l'été\"", "$x ${y}", "<?php echo 1; ?>", "\"l'été\"~$x ${y}~<?php echo 1; ?>"},
        {"1", "L1\r\nL2", "a\nb\rc", "1~L1\\nL2~a\\nb\\nc"},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(ligneNews(c.date, c.lieu, c.texte), c.ligne) << c.ligne.toStdString();
}

TEST(LigneNews, ALongLineIsCutAt1000CharactersNeverInsideAnEscape)
{
    // With a 20-character lieu and 1500 x's, the line stops at kLongueurLigneNews.
    const QString lieu(20, u'l');
    const QString texte = QString(1500, u'x');
    QString ligne = ligneNews("d", lieu, texte);
    EXPECT_EQ(ligne.size(), kLongueurLigneNews);
    EXPECT_TRUE(ligne.startsWith("d~" + lieu + "~xxx"));
    // A backslash escape straddling the cut loses its half.
    const QString avant(1000 - 2 - 20 - 1 - 1, u'y'); // "d~" + lieu + "~" + avant leaves one place
    // "d~" + 20 + "~" is 23 characters, and 976 y's bring the line to 999. The escaped backslash
    // needs two places, so it is dropped whole and the line ends at 999.
    ligne = ligneNews("d", lieu, avant + "\\zz");
    EXPECT_EQ(ligne.size(), kLongueurLigneNews - 1);
    EXPECT_TRUE(ligne.endsWith("y"));
    // With one 'y' fewer, 998 + 2 reaches the full length, and the line ends with the whole
    // escape.
    ligne = ligneNews("d", lieu, avant.left(avant.size() - 1) + "\\zz");
    EXPECT_EQ(ligne.size(), kLongueurLigneNews);
    EXPECT_TRUE(ligne.endsWith("y\\\\"));
}
