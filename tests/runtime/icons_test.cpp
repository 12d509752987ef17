/*
 * Checks the icon provider against the program's own sources. The helper scans the runtime,
 * common, kennel, invoicing and restore source trees for quoted picture file names and drops a
 * fixed set of photos and name patterns. The first test requires each remaining name to resolve to
 * a non-letter icon that renders. The second test checks that chosen names are drawn, that the
 * male and female marks differ in shape, that a tilde-and-lowercase name renders like the plain
 * file name, and that an unknown name falls back to a letter.
 */
#include "runtime/icons.h"
#include "tests/support/site_servers.h"

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Every quoted file name with a picture extension in the program's sources:
// the icon names the windows, lists, bars and menus hand to the provider.
QStringList iconNamesInSources()
{
    // Pictures that are photos, backgrounds or name patterns, never icons.
    static const QSet<QString> pictures = {
        ".jpg", ".jpeg", ".gif", "12.jpg", "%1/p%2.png", "photos/x.jpg", "puppy.jpg", "puppy_vendu.jpg",
        "avatar.jpg", "Images\\avatar.jpg", "fond_fact.jpg", "Images\\fond_fact.jpg",
    };
    // Captures only the text between one pair of quotes, so a name never spans lines or quotes;
    // the extension match ignores case.
    static const QRegularExpression quoted(
        QStringLiteral(R"re("([^"\n]*\.(?:ico|bmp|gif|jpg|jpeg|png))")re"),
        QRegularExpression::CaseInsensitiveOption);
    QSet<QString> names;
    for (const char *layer : {"runtime", "common", "kennel", "invoicing", "restore"}) {
        QDirIterator it(testsupport::sourceFolder() + '/' + QLatin1String(layer), {"*.cpp", "*.h"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(f.readAll());
            for (auto m = quoted.globalMatch(text); m.hasNext();) {
                QString name = m.next().captured(1);
                // Source literals write one backslash as two, so collapsing them lets a path like
                // Images\avatar.jpg match its entry in the exclusion set.
                name.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
                if (!pictures.contains(name))
                    names.insert(name);
            }
        }
    }
    // The set drops duplicates, and sorting keeps failure messages in a stable order.
    QStringList sorted(names.begin(), names.end());
    sorted.sort();
    return sorted;
}

// Keeping only alpha at 32x32 compares silhouettes, so two marks differing only in colour compare
// equal.
QImage alphaMask(const QIcon &icon)
{
    return icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_Alpha8);
}

} // namespace

TEST(Icons, EveryIconNameOfTheProgramHasARealIcon)
{
    const QStringList names = iconNamesInSources();
    // Guards against a scan that finds nothing, for instance from a wrong source folder, passing
    // vacuously.
    ASSERT_GT(names.size(), 80);
    for (const QString &name : names) {
        EXPECT_NE(rt::icons::origin(name), rt::icons::Origin::Letter) << name.toStdString();
        EXPECT_FALSE(rt::icons::icon(name).pixmap(16, 16).isNull()) << name.toStdString();
    }
}

TEST(Icons, SexMarksDifferByShapeAndResourceNamesMatchFileNames)
{
    for (const char *name : {"~Male.bmp", "~Femelle.bmp", "~Mark.ico", "~ok.ico", "Mark.gif"})
        EXPECT_EQ(rt::icons::origin(QString::fromLatin1(name)), rt::icons::Origin::Drawn) << name;
    // Same silhouette in another colour would give the same mask.
    EXPECT_NE(alphaMask(rt::icons::icon("~Male.bmp")), alphaMask(rt::icons::icon("~Femelle.bmp")));
    EXPECT_EQ(rt::icons::icon("~male.bmp").pixmap(16).toImage(), rt::icons::icon("Male.bmp").pixmap(16).toImage());
    // A name with no drawn or file icon is expected to fall back to a letter.
    EXPECT_EQ(rt::icons::origin("chien.ico"), rt::icons::Origin::Letter);
}
