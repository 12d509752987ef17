// The values of the site's scripts: single-quoted PHP literals that keep any
// text as text, run through PHP itself; numbers, decimals and dates.
#include "kennel/website/valeurs_site.h"
#include "runtime/cp1252.h"
#include "runtime/date.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kennel::site;

namespace {

// The hostile values every writer of the site's scripts must keep inert.
const QStringList &hostiles()
{
    // The list ends with a null QString so the empty value is covered, and it is built once so
    // both tests check the same values.
    static const QStringList v = {
        QStringLiteral("l'Ami"),          QStringLiteral("C:\\chiens"),   QStringLiteral("fin\\"),
        QStringLiteral("a\\'b"),          QStringLiteral("dit \"Rex\""),  QStringLiteral("$x"),
        QStringLiteral("{$x}"),           QStringLiteral("~home"),        QStringLiteral("ligne 1\r\nligne 2"),
        QStringLiteral("a ?> b"),         QStringLiteral("</script><script>alert(1)</script>"),
        QStringLiteral("é œ €"),          QString()};
    return v;
}

} // namespace

// Each literal is wrapped in single quotes, and only backslash and quote are escaped. For example
// a\'b becomes 'a\\\'b': the backslash is doubled, then the quote gets its own backslash. Dollar
// signs, braces, double quotes, ?> and CRLF pass through unchanged.
TEST(ValeursSite, LiteralsEscapeOnlyTheBackslashAndTheQuote)
{
    const struct {
        QString in, out;
    } cases[] = {
        {QStringLiteral("Rex"), QStringLiteral("'Rex'")},
        {QStringLiteral("l'Ami"), QStringLiteral("'l\\'Ami'")},
        {QStringLiteral("fin\\"), QStringLiteral("'fin\\\\'")},
        {QStringLiteral("a\\'b"), QStringLiteral("'a\\\\\\'b'")},
        {QStringLiteral("dit \"Rex\" $x {$x} ~ ?>"), QStringLiteral("'dit \"Rex\" $x {$x} ~ ?>'")},
        {QStringLiteral("a\r\nb"), QStringLiteral("'a\r\nb'")},
        {QString(), QStringLiteral("''")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(litteralPhp(c.in), c.out) << c.in.toStdString();
    // The call passes $db, the quoted table name, and an array holding each value quoted the same
    // way.
    EXPECT_EQ(appelLigne(QStringLiteral("elev_menu"), {QStringLiteral("18"), QStringLiteral("Berger")}),
              QStringLiteral("elev_ligne($db, 'elev_menu', array('18', 'Berger'));"));
}

TEST(ValeursSite, PhpReadsEveryHostileValueBackByteForByte)
{
    QTemporaryDir dir;
    // The stub elev_ligne prints each value as hex on its own line, so the comparison is byte for
    // byte and does not depend on how the console shows text.
    QByteArray script = "<?php\n$db = null;\nfunction elev_ligne($db, $t, $v) { foreach ($v as $x) echo bin2hex($x), \"\\n\"; }\n";
    // The script is written in cp1252, so each expected value is the cp1252 bytes of the original
    // string.
    script += rt::cp1252::encode(appelLigne(QStringLiteral("elev_reproducteurs"), hostiles())) + "\r\n?>\r\n";
    QFile f(dir.filePath(QStringLiteral("l.php")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(script);
    f.close();
    QProcess php;
    // -n runs php without any ini file.
    php.start(QStringLiteral("php"), {QStringLiteral("-n"), f.fileName()});
    ASSERT_TRUE(php.waitForFinished(30000)) << "php (php-cli) is needed";
    const QList<QByteArray> got = php.readAllStandardOutput().split('\n');
    // A trailing newline leaves an extra empty element, so only a minimum size is required. Stderr
    // is shown if values are missing.
    ASSERT_GE(got.size(), hostiles().size()) << php.readAllStandardError().toStdString();
    for (qsizetype i = 0; i < hostiles().size(); ++i)
        EXPECT_EQ(got[i], rt::cp1252::encode(hostiles()[i]).toHex()) << hostiles()[i].toStdString();
}

TEST(ValeursSite, NumbersDecimalsAndDates)
{
    EXPECT_EQ(nombre(0), "0");
    EXPECT_EQ(nombre(1234), "1234");
    const struct {
        std::int64_t units;
        int places;
        const char *text;
    } decimals[] = {{0, 2, "0"}, {1250, 2, "12.5"}, {1200, 2, "12"}, {75, 2, "0.75"}, {5, 2, "0.05"}, {99999, 2, "999.99"}};
    for (const auto &c : decimals)
        EXPECT_EQ(decimal(rt::Decimal::fromUnits(c.units, c.places)), QLatin1String(c.text)) << c.text;

    const std::int32_t jour = rt::date::fromYmd(2024, 3, 5);
    EXPECT_EQ(date(jour), "05/03/2024");
    // Day 0 gives an empty date, yet dateMois gives "0" for it.
    EXPECT_EQ(date(0), "");
    EXPECT_EQ(dateMois(jour), "03/2024");
    EXPECT_EQ(dateMois(0), "0");
    // Only trailing spaces are trimmed; leading ones stay.
    EXPECT_EQ(texte(QStringLiteral("  Rex  ")), "  Rex");
    // memo cuts text to 1000 characters and, as the next line checks, keeps inner CRLF while
    // trimming trailing spaces.
    EXPECT_EQ(memo(QString(1200, u'a')).size(), 1000);
    EXPECT_EQ(memo(QStringLiteral("un\r\ndeux  ")), "un\r\ndeux");
}
