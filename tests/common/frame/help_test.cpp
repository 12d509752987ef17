/*
 * Checks the help pages in the resources' "Aide" folder against the programs' sources and against
 * the way the frame opens them. The sources are scanned for quoted "page.html#anchor" strings.
 * Each one must name a page that can be read and that holds that id, and the index must link to
 * it. Page links come from href attributes, with in-page anchors prefixed by their page so they
 * match the strings in the sources. The second test drives common::ouvrirAide and the address
 * functions in a temporary program folder: first without help pages, then with the shipped pages,
 * then with an address in the kennel's ini file, whose last value the final open relies on.
 */
#include "common/frame/frame_services.h"
#include "common/window_placement.h"
#include "runtime/ini.h"
#include "runtime/paths.h"
#include "tests/support/help_pages.h"
#include "tests/support/message_answers.h"
#include "tests/support/opened_urls.h"
#include "tests/support/program_folder.h"
#include "tests/support/site_servers.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

QString helpFolder() { return testsupport::sourceResources() + QStringLiteral("/Aide"); }

QString readPage(const QString &page)
{
    QFile f(helpFolder() + u'/' + page);
    // A page that is missing or cannot be opened reads as an empty string, and exists() takes that
    // to mean the page is missing.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Every quoted "page.html#anchor" of the programs' sources: the sections
// their "Aide" buttons open.
QStringList sectionsInSources()
{
    // Matches a lowercase page name, then ".html#", then an anchor of lowercase letters, digits
    // and dashes, all inside double quotes; group 1 is the text without the quotes.
    static const QRegularExpression quoted(QStringLiteral(R"re("([a-z]+\.html#[a-z0-9-]+)")re"));
    // A set is used because one section may be quoted in several files; sorting afterwards keeps
    // the order of failures the same from run to run.
    QSet<QString> sections;
    for (const char *layer : {"common", "kennel", "invoicing"}) {
        QDirIterator it(testsupport::sourceFolder() + u'/' + QLatin1String(layer), {"*.cpp", "*.h"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            // Files that do not open are skipped without a failure.
            if (f.open(QIODevice::ReadOnly))
                for (auto m = quoted.globalMatch(QString::fromUtf8(f.readAll())); m.hasNext();)
                    sections.insert(m.next().captured(1));
        }
    }
    QStringList sorted(sections.begin(), sections.end());
    sorted.sort();
    return sorted;
}

// "page.html#anchor" of every link of a page, a link inside it named with its page.
QStringList linksOf(const QString &page)
{
    static const QRegularExpression href(QStringLiteral(R"re(href="([^"]*)")re"));
    QStringList links;
    const QString text = readPage(page);
    for (auto m = href.globalMatch(text); m.hasNext();) {
        const QString link = m.next().captured(1);
        // Stylesheet links name no section, so they are left out.
        if (link.endsWith(QLatin1String(".css")))
            continue;
        // An in-page link such as "#soin" in elevage.html becomes "elevage.html#soin", the form
        // the sources quote; other links are kept as written.
        links << (link.startsWith(u'#') ? page + link : link);
    }
    return links;
}

bool exists(const QString &link)
{
    // The page is everything before the first '#' and the anchor everything after it:
    // "elevage.html#soin" gives elevage.html and soin, while "index.html" gives an empty anchor,
    // so only the page has to be readable.
    const QString page = link.section(u'#', 0, 0);
    const QString anchor = link.section(u'#', 1);
    const QString text = readPage(page);
    // The anchor is found by searching the page for the literal text id="soin", double quotes
    // included.
    return !text.isEmpty() && (anchor.isEmpty() || text.contains(QStringLiteral("id=\"%1\"").arg(anchor)));
}

} // namespace

TEST(Help, EverySectionTheWindowsOpenIsInItsPageAndInTheIndex)
{
    const QStringList sections = sectionsInSources();
    // A floor on the count, so that a scan matching nothing cannot pass the loop below by checking
    // nothing.
    ASSERT_GE(sections.size(), 11);
    const QStringList index = linksOf(QStringLiteral("index.html"));
    for (const QString &section : sections) {
        EXPECT_TRUE(exists(section)) << section.toStdString();
        EXPECT_TRUE(index.contains(section)) << "not in the index: " << section.toStdString();
    }
    // Every link of the help leads somewhere.
    for (const char *page : {"index.html", "elevage.html", "facturation.html"})
        for (const QString &link : linksOf(QString::fromLatin1(page)))
            EXPECT_TRUE(exists(link)) << page << ": " << link.toStdString();
}

TEST(Help, DocumentationOpensTheShippedIndexOrTheKennelsOwnFolder)
{
    testsupport::TempProgramFolder folder;
    ASSERT_TRUE(rt::paths::ensureDataFolders());
    {
        // Not installed: said, nothing opened.
        testsupport::OpenedUrls opened;
        testsupport::MessageAnswers answers;
        // The missing-document box is answered Ok, and the test expects that box and no opened
        // URL.
        answers.answer(rt::msg::Ok, QStringLiteral("Le document est introuvable."));
        common::ouvrirAide(nullptr, QStringLiteral("elevage.html#soin"));
        EXPECT_TRUE(opened.urls.empty());
    }
    testsupport::layHelpPages();
    {
        testsupport::OpenedUrls opened;
        common::ouvrirAide(nullptr, QStringLiteral("elevage.html#soin"));
        common::ouvrirAide(nullptr, QStringLiteral("facturation.html#communes"));
        ASSERT_EQ(opened.urls.size(), 2u);
        EXPECT_TRUE(testsupport::opensHelpSection(opened.urls[0], QStringLiteral("elevage.html#soin")));
        EXPECT_TRUE(testsupport::opensHelpSection(opened.urls[1], QStringLiteral("facturation.html#communes")));
        // With no address configured, the documentation is the index under Ressources/Aide in the
        // temporary program folder.
        EXPECT_EQ(QUrl(common::adresseDocumentation()),
                  QUrl::fromLocalFile(folder.file(QStringLiteral("Ressources/Aide/index.html"))));
    }
    // A kennel's own help: the folder of its pages, with or without its last "/".
    for (const char *adresse : {"https://www.mon-club.fr/aide", "https://www.mon-club.fr/aide/", "www.mon-club.fr/aide"}) {
        rt::IniFile(common::kKennelIni).setValue(QStringLiteral("Documentation"), QStringLiteral("Adresse"),
                                                 QString::fromLatin1(adresse));
        const QString base = adresse[0] == 'w' ? QStringLiteral("http://www.mon-club.fr/aide/")
                                               : QStringLiteral("https://www.mon-club.fr/aide/");
        EXPECT_EQ(common::adresseDocumentation(), base + QStringLiteral("index.html")) << adresse;
        EXPECT_EQ(common::adresseAide(QStringLiteral("elevage.html#pesee-chiot")),
                  base + QStringLiteral("elevage.html#pesee-chiot"))
            << adresse;
    }
    testsupport::OpenedUrls opened;
    common::ouvrirAide(nullptr, QStringLiteral("elevage.html#mise-bas"));
    EXPECT_EQ(opened.urls, std::vector<QUrl>{QUrl(QStringLiteral("http://www.mon-club.fr/aide/elevage.html#mise-bas"))});
}
