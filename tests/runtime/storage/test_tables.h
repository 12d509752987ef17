/*
 * Table declarations for the storage tests, plus helpers that open a table and fill or read its
 * rows. Each declaration is built once, on its function's first call, as a function-local static,
 * and the same object is handed back on every later call. ready gets an open table from a
 * TableSet. addDog then adds rows, and readAll lists one field in a key's order. So ready must
 * come before the other two.
 */
#pragma once
// Small tables of the storage tests: three containers, one of them a
// one-table container, a protected and an unprotected table.
#include "runtime/storage/tableset.h"

#include <gtest/gtest.h>

namespace storagetest {

using namespace rt::db;

inline const TableDecl &dogs()
{
    // Keys can span several fields. KEY_IDENT and KEY_POIDS are the only Optional ones here.
    static const TableDecl d =
        TableDecl("DOGS", "DOG", "Dogs", "Fichiers\\Kennel.tps\\!Dogs.tps")
            .owner()
            .field("ID", ft::Long)
            .field("NOM", ft::String(20))
            .field("AFFIXE", ft::String(20))
            .field("NAISSANCE", ft::Date)
            .field("IDENT", ft::String(15))
            .field("POIDS", ft::Decimal(4, 2))
            .field("SEXE", ft::String(1))
            .field("NOTES", ft::Short, 3)
            .filler(2)
            .field("CODE", ft::CString(5))
            .field("COMPTE", ft::Byte)
            .field("NUMERO", ft::UShort)
            .field("TOTAL", ft::ULong)
            .field("HEURE", ft::Time)
            .memo("COMMENTAIRE", 50)
            .key("DOG:KEY_ID", {"ID"}, key::Unique | key::Primary)
            .key("KEY_NOM", {"NOM"}, key::Dup)
            .key("KEY_NOM_AFFIXE", {"NOM", "AFFIXE", "NAISSANCE"}, key::Unique)
            .key("KEY_IDENT", {"IDENT"}, key::Unique | key::Optional)
            .key("KEY_POIDS", {"-POIDS", "NOM"}, key::Dup | key::Optional);
    return d;
}

inline const TableDecl &dogsAlias()
{
    // The same fields and keys as dogs(), under the names DOGS_ALIAS and DGA.
    static const TableDecl d = dogs().alias("DOGS_ALIAS", "DGA");
    return d;
}

inline const TableDecl &care()
{
    // KEY_DOG orders on DOGID then ID, so one dog's care rows sit together.
    static const TableDecl d = TableDecl("CARE", "CAR", "Care", "Fichiers\\Sante.tps\\!Care.tps")
                                   .owner()
                                   .field("ID", ft::Long)
                                   .field("DOGID", ft::Long)
                                   .field("LIBELLE", ft::String(30))
                                   .key("KEY_ID", {"ID"}, key::Unique)
                                   .key("KEY_DOG", {"DOGID", "ID"}, key::Dup);
    return d;
}

// A one-table container without owner password.
inline const TableDecl &towns()
{
    static const TableDecl d = TableDecl("TOWNS", "VIL", "Towns", "Fichiers\\Towns.tps")
                                   .field("INSEE", ft::String(5))
                                   .field("NOM", ft::String(40))
                                   .key("K_INSEE", {"INSEE"}, key::Unique);
    return d;
}

// Creates (when missing) and opens a table; fails the test otherwise.
inline Table &ready(TableSet &set, const TableDecl &decl)
{
    Table &t = set[decl];
    // Only kNotFound leads to creation; any other failed open returns the table unopened.
    if (t.open() == kNotFound) {
        // EXPECT rather than ASSERT: a failure is recorded and the table is still returned.
        EXPECT_EQ(t.create(), kOk) << t.error().driverText.toStdString();
        EXPECT_EQ(t.open(), kOk) << t.error().text.toStdString();
    }
    return t;
}

inline int addDog(Table &t, int id, const QString &nom, const QString &ident = {}, qint64 poids = 0,
                  const QString &affixe = {})
{
    // Clearing first stops fields left unset, such as NAISSANCE, from carrying over from the
    // previous add.
    t.record().clear();
    t.setInteger("ID", id);
    t.setText("NOM", nom);
    t.setText("IDENT", ident);
    t.setInteger("POIDS", poids);
    t.setText("AFFIXE", affixe);
    // Returns add()'s status for the caller to check.
    return t.add();
}

// The values of a field read in a key's order (key -1: row order).
inline QStringList readAll(Table &t, int key, const QString &field, bool backward = false)
{
    QStringList out;
    // Passing -1 walks the rows in row order, as noted above.
    t.set(key);
    // The walk stops at the first status other than kOk.
    while ((backward ? t.previous() : t.next()) == kOk)
        out << (t.decl().fields()[size_t(t.decl().fieldIndex(field))].type.isText()
                    ? t.text(field)
                    : QString::number(t.integer(field)));
    return out;
}

} // namespace storagetest
