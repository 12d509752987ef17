#pragma once
// The help pages shipped with the programs, in the tests: laid into the
// program folder as the install lays them, and the check that an address
// opened by "Aide" is a section that exists.
#include <QString>
#include <QStringList>
#include <QUrl>
#include <gtest/gtest.h>

#include <vector>

namespace testsupport {

// The sources' help pages (resources/Aide) copied into "Ressources/Aide" of
// the program folder.
void layHelpPages();

// `opened` is the section "page.html#anchor" of the help in the program
// folder: that page's file, which exists, with that anchor, which is an id
// in the page (a page alone, "index.html", has no anchor).
::testing::AssertionResult opensHelpSection(const QUrl &opened, const QString &section);
// The addresses opened are those sections, one each, in that order.
::testing::AssertionResult opensHelpSections(const std::vector<QUrl> &opened, const QStringList &sections);

} // namespace testsupport
