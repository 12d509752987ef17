/*
 * Lays the help pages from the sources into the program folder and checks addresses opened against
 * those copies. layHelpPages must run before the checks, which resolve the same "Ressources/Aide"
 * folder. opensHelpSection splits a section into page and anchor, then compares the opened file's
 * canonical path, its fragment and the page's text. opensHelpSections applies it pair by pair and
 * returns the first failure.
 */
#include "tests/support/help_pages.h"

#include "runtime/paths.h"
#include "tests/support/site_servers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace testsupport {

void layHelpPages()
{
    const QDir source(sourceResources() + QStringLiteral("/Aide"));
    const QString target = rt::paths::resolve(QStringLiteral("Ressources/Aide"));
    // ASSERT_* in a void function returns from it on failure, so no page is copied into a folder
    // that could not be made.
    ASSERT_TRUE(QDir().mkpath(target));
    const QStringList pages = source.entryList(QDir::Files);
    // A source folder with no page fails here, naming the folder looked in.
    ASSERT_FALSE(pages.isEmpty()) << source.path().toStdString();
    for (const QString &page : pages) {
        // QFile::copy refuses to overwrite an existing file, so a copy left by an earlier test is
        // removed first.
        QFile::remove(target + u'/' + page);
        ASSERT_TRUE(QFile::copy(source.filePath(page), target + u'/' + page)) << page.toStdString();
    }
}

::testing::AssertionResult opensHelpSection(const QUrl &opened, const QString &section)
{
    // "tarifs.html#remise" gives the page "tarifs.html" and the anchor "remise"; "index.html"
    // alone gives an empty anchor.
    const QString page = section.section(u'#', 0, 0);
    const QString anchor = section.section(u'#', 1);
    if (!opened.isLocalFile())
        return ::testing::AssertionFailure() << opened.toString().toStdString() << " is not a file of the help";
    const QFileInfo shown(opened.toLocalFile());
    const QFileInfo expected(rt::paths::resolve(QStringLiteral("Ressources/Aide/") + page));
    // canonicalFilePath() is empty for a file that does not exist, so without exists() a missing
    // page would equal a missing expected page.
    if (!shown.exists() || shown.canonicalFilePath() != expected.canonicalFilePath())
        return ::testing::AssertionFailure() << opened.toString().toStdString() << " is not the help page "
                                             << expected.filePath().toStdString();
    // The fragment must match exactly: an address with a fragment fails for a page-only section,
    // and one without fails for a section with an anchor.
    if (opened.fragment() != anchor)
        return ::testing::AssertionFailure() << opened.toString().toStdString() << " does not open the section "
                                             << section.toStdString();
    if (anchor.isEmpty())
        return ::testing::AssertionSuccess();
    QFile f(shown.filePath());
    // The page's raw text must contain id="anchor"; an unreadable page fails the same way.
    if (!f.open(QIODevice::ReadOnly) ||
        !QString::fromUtf8(f.readAll()).contains(QStringLiteral("id=\"%1\"").arg(anchor)))
        return ::testing::AssertionFailure() << page.toStdString() << " has no section " << anchor.toStdString();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult opensHelpSections(const std::vector<QUrl> &opened, const QStringList &sections)
{
    // The counts must agree before any pair is compared.
    if (opened.size() != size_t(sections.size()))
        return ::testing::AssertionFailure() << opened.size() << " addresses opened for " << sections.size()
                                             << " sections";
    for (size_t i = 0; i < opened.size(); ++i)
        if (auto r = opensHelpSection(opened[i], sections[int(i)]); !r)
            return r;
    return ::testing::AssertionSuccess();
}

} // namespace testsupport
