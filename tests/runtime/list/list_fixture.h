/*
 * Declares three tables (dogs, owners and the links between them), each built once as a
 * function-local static on first call and shared by every test. ListFixture creates and opens all
 * three in its TableSet inside a temporary program folder before each test. add then writes dog
 * records with ids counted by the fixture, and names and highlightedName read back what a Browser
 * shows. A derived fixture must call ListFixture::SetUp first, since add expects the dog table
 * open.
 */
#pragma once
// A small table of dogs and their owners on a temporary program folder, for
// the tests of the list engine.
#include "runtime/list/browser.h"
#include "runtime/storage/tableset.h"
#include "tests/support/program_folder.h"

#include <gtest/gtest.h>

namespace listtest {

using namespace rt::db;

// Built on the first call; every later call returns the same object.
inline const TableDecl &chiens()
{
    static const TableDecl d = TableDecl("CHIENS", "CHN", "Chiens", "Fichiers\\Liste.tps\\!Chiens.tps")
                                   .field("ID", ft::Long)
                                   .field("NOM", ft::String(40))
                                   .field("AFFIXE", ft::String(40))
                                   .field("SEXE", ft::String(1))
                                   .field("PRESENT", ft::String(1))
                                   .field("PEREID", ft::Long)
                                   .field("NAISSANCE", ft::Date)
                                   .key("KEY_ID", {"ID"}, key::Unique)
                                   .key("KEY_NOM", {"NOM"}, key::Dup)
                                   .key("KEY_SEXE", {"SEXE", "NOM"}, key::Dup | key::Optional)
                                   .key("KEY_PEREID", {"PEREID"}, key::Dup | key::Optional)
                                   .key("KEY_NAISSANCE", {"-NAISSANCE", "NOM"}, key::Dup);
    return d;
}

inline const TableDecl &maitres()
{
    static const TableDecl d = TableDecl("MAITRES", "MAI", "Maitres", "Fichiers\\Maitres.tps")
                                   .field("ID", ft::Long)
                                   .field("NOM", ft::String(30))
                                   .key("KEY_ID", {"ID"}, key::Unique);
    return d;
}

inline const TableDecl &liens()
{
    static const TableDecl d = TableDecl("LIENS", "LIE", "Liens", "Fichiers\\Liste.tps\\!Liens.tps")
                                   .field("ID", ft::Long)
                                   .field("CHIEN", ft::Long)
                                   .field("MAITRE", ft::Long)
                                   .key("KEY_ID", {"ID"}, key::Unique)
                                   .key("KEY_CHIEN", {"CHIEN"}, key::Dup);
    return d;
}

struct Dog {
    const char *nom;
    const char *sexe;
    const char *present;
    int pere;
};

class ListFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // create and then open must both return 0. A failed ASSERT here stops SetUp at that table,
        // leaving the tables after it unmade, and gtest then skips the test body.
        for (const TableDecl *d : {&chiens(), &maitres(), &liens()}) {
            Table &t = tables[*d];
            ASSERT_EQ(t.create(), 0);
            ASSERT_EQ(t.open(), 0);
        }
    }

    int add(const Dog &d, int naissance = 0)
    {
        Table &t = tables[chiens()];
        // The record is cleared first so that a field not set here, such as AFFIXE, does not keep
        // the previous dog's value.
        t.record().clear();
        t.setInteger("ID", ++lastId);
        t.setText("NOM", QString::fromUtf8(d.nom));
        t.setText("SEXE", QString::fromUtf8(d.sexe));
        t.setText("PRESENT", QString::fromUtf8(d.present));
        t.setInteger("PEREID", d.pere);
        // A naissance of zero means none was given. For example, the third dog added this way gets
        // ID 3 and NAISSANCE 1003, so births follow the order of adding.
        t.setInteger("NAISSANCE", naissance ? naissance : 1000 + lastId);
        // A failed add is recorded, but the id is still counted and returned.
        EXPECT_EQ(t.add(), 0);
        return lastId;
    }

    // n dogs named "N001".."Nnnn", alternately female and male.
    void addNumbered(int n)
    {
        for (int i = 1; i <= n; ++i) {
            const QByteArray nom = QStringLiteral("N%1").arg(i, 3, 10, QChar(u'0')).toUtf8();
            add({nom.constData(), i % 2 ? "F" : "M", "O", 0});
        }
    }

    static QStringList names(const rt::list::Browser &b)
    {
        QStringList out;
        for (const rt::list::Row &r : b.page())
            out << r.records[0].text("NOM");
        return out;
    }
    static QString highlightedName(const rt::list::Browser &b)
    {
        // Empty when the browser highlights no row.
        return b.highlightedRow() ? b.highlightedRow()->records[0].text("NOM") : QString();
    }

    // Declared before tables, so the folder outlives the tables when the fixture is destroyed.
    testsupport::TempProgramFolder folder;
    TableSet tables;
    int lastId = 0;
};

} // namespace listtest
