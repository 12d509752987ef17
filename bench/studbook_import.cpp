// The stud-book import on a generated export of 100 000 rows (quoted names
// with commas and doubled quotes, accents, duplicates, parents), by the
// menu's own work (both passes, no window), phase by phase; then the raw
// tool on the same work: the sqlite3 shell creating the two tables on a
// fresh file, with one index for each of our keys (NOCASE where our keys
// fold case, on the export's columns that feed the key's fields), and
// `.import --csv` into them. The ratio ours / sqlite3 is the figure to keep
// low; the ratio against an import into plain tables without any index is
// printed for information.
#include "common/tables/declarations.h"
#include "kennel/register/import_winsis.h"
#include "kennel/register/winsis_regles.h"
#include "runtime/cp1252.h"
#include "runtime/paths.h"
#include "runtime/storage/tableset.h"

#include "bench/bench_common.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

using namespace kennel::winsis;

namespace {

constexpr int kRows = 100000;

QByteArray field(const QString &v)
{
    QByteArray b = rt::cp1252::encode(v);
    if (b.contains(',') || b.contains('"')) {
        b.replace("\"", "\"\"");
        return '"' + b + '"';
    }
    return b;
}

QByteArray generate()
{
    QRandomGenerator rng(42);
    QByteArray out = "Zuchtbuch,SZNummer,Hundename,Zwingername,Geschlecht,Wurftag,Tatonummer,Farbe,"
                     "Zuchtbewertung,Koerklasse,HDBefund,HalterAdr,ZubuAlt,SZNrAlt,ZubuVater,SZNrVater,"
                     "ZubuMutter,SZNrMutter,DateiNameBild,DatumErfasst,DatumGeaendert,EDBefund,DNA,Haarart,"
                     "Chipnummer\r\n";
    out.reserve(kRows * 200);
    static const QStringList affixes = {QString::fromUtf8("vom Haus Müller"), "am Berg", "von der Wolfsschlucht",
                                        QString::fromUtf8("du Clos d'Œuvre"), "", "of \"Kings\", Ltd"};
    QStringList names;
    for (int i = 1; i <= kRows; ++i) {
        QStringList c(kColonnes);
        c[ZUCHTBUCH] = i % 10 ? QStringLiteral("SZ") : QStringLiteral("LOSH");
        c[SZNUMMER] = QString::number(2000000 + i);
        // One name in fifty repeats the one of row i - 30: same book, same kennel.
        names.append(i % 50 == 0 ? names.at(i - 31) : bench::randomName(rng) + QStringLiteral(", %1").arg(i));
        c[HUNDENAME] = names.last();
        c[ZWINGERNAME] = affixes.at(i % affixes.size());
        c[GESCHLECHT] = i % 2 ? "R" : "H";
        c[WURFTAG] = QStringLiteral("%1.%2.%3").arg(1 + i % 28, 2, 10, QLatin1Char('0')).arg(1 + i % 12, 2, 10, QLatin1Char('0')).arg(1990 + i % 30);
        c[TATONUMMER] = QStringLiteral("T%1").arg(i);
        c[HDBEFUND] = QString::number(1 + i % 9);
        c[EDBEFUND] = QString(QChar(u'a' + i % 5));
        c[DNA] = i % 3 ? "2" : "1";
        c[HAARART] = i % 4 ? "st" : "lh";
        if (i > 100) {
            const int pere = int(rng.bounded(i - 1)) + 1, mere = int(rng.bounded(i - 1)) + 1;
            c[ZUBUVATER] = pere % 10 ? QStringLiteral("SZ") : QStringLiteral("LOSH");
            c[SZNRVATER] = QString::number(2000000 + pere);
            c[ZUBUMUTTER] = mere % 10 ? QStringLiteral("SZ") : QStringLiteral("LOSH");
            c[SZNRMUTTER] = QString::number(2000000 + mere);
        }
        c[12] = QString::fromUtf8("Rue de l'Église %1, Köln").arg(i);
        QByteArrayList cols;
        for (const QString &v : c)
            cols << field(v);
        out += cols.join(',') + "\r\n";
    }
    return out;
}

// The export's column that feeds each field of our keys; a field the export
// does not feed takes a column no key uses yet, so every key has an index
// of its own width.
int columnOf(const QString &f, int &spare)
{
    static const QHash<QString, int> fed = {
        {"ID", SZNUMMER},         {"SZ", SZNUMMER},          {"LIVRE", ZUCHTBUCH},    {"NOM", HUNDENAME},
        {"AFFIXE", ZWINGERNAME},  {"SEXE", GESCHLECHT},      {"IDENTIFICATION_NUM", TATONUMMER},
        {"IDENT_PO", SZNUMMER},   {"PEREID", SZNRVATER},     {"MEREID", SZNRMUTTER},  {"POIL", HAARART},
        {"COULEUR", 7},           {"DATECREATION", 19},      {"DATEMODIFICATION", 20},
    };
    static const int spares[] = {8, 9, 11, 12, 13, 18, 24, 22, 21, 10};
    if (fed.contains(f))
        return fed.value(f);
    return spares[spare++ % int(std::size(spares))];
}

QByteArray schema(const rt::db::TableDecl &d, const QByteArray &name, bool keys)
{
    QByteArray sql = "CREATE TABLE " + name + " (";
    for (int i = 0; i < kColonnes; ++i)
        sql += (i ? ", c" : "c") + QByteArray::number(i) + " TEXT";
    sql += ");\n";
    if (!keys)
        return sql;
    int spare = 0, n = 0;
    for (const rt::db::KeyDecl &k : d.keys()) {
        QByteArrayList cols;
        for (const rt::db::KeyComponent &c : k.components) {
            const QString f = d.fields()[size_t(c.field)].name;
            cols << "c" + QByteArray::number(columnOf(f, spare)) +
                        (d.fields()[size_t(c.field)].type.isText() ? " COLLATE NOCASE" : "");
        }
        // Only the id is unique in the raw file: the stud-book key repeats
        // there (our import renames the repeats first).
        const bool unique = n == d.idKey();
        sql += "CREATE " + QByteArray(unique ? "UNIQUE " : "") + "INDEX " + name + "_k" + QByteArray::number(n++) +
               " ON " + name + " (" + cols.join(", ") + ");\n";
    }
    return sql;
}

double sqlite3Import(const QString &dir, const QString &csv, bool keys)
{
    const QString db = dir + (keys ? "/raw_keys.db" : "/raw_plain.db");
    QFile::remove(db);
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {db});
    if (!p.waitForStarted()) {
        std::fprintf(stderr, "sqlite3 missing\n");
        return 0;
    }
    const QByteArray script = schema(common::TABLEAU_ID_SZ(), "tiz", keys) +
                              schema(common::BASEWINSISCAT(), "btm", keys) + ".import --csv --skip 1 " +
                              csv.toUtf8() + " tiz\n.import --csv --skip 1 " + csv.toUtf8() + " btm\n";
    QElapsedTimer t;
    t.start();
    p.write(script);
    p.closeWriteChannel();
    p.waitForFinished(-1);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    const QByteArray err = p.readAllStandardError();
    if (!err.isEmpty())
        std::fprintf(stderr, "sqlite3: %s\n", err.left(300).constData());
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    rt::paths::setProgramFolder(dir.path());
    rt::paths::ensureDataFolders();
    QDir().mkpath(dir.path() + "/Documents");
    const QString csv = cheminExport();
    {
        QFile f(csv);
        f.open(QIODevice::WriteOnly);
        f.write(generate());
    }
    {
        rt::db::TableSet set;
        set[common::TABLEAU_ID_SZ()].create();
        set[common::BASEWINSISCAT()].create();
    }
    std::printf("export: %d rows, %lld bytes\n", kRows, QFileInfo(csv).size());

    QElapsedTimer t;
    t.start();
    Avancement a;
    rt::StopRequest stop;
    const Bilan b = importer(csv, true, a, stop);
    const double ours = double(t.nsecsElapsed()) / 1e6;
    if (!b.reussi()) {
        std::fprintf(stderr, "import failed: %s\n", qPrintable(b.detail));
        return 1;
    }
    std::printf("studbook_import_read_and_check_ms %lld\n", b.msLecture);
    std::printf("studbook_import_load_ms %lld\n", b.msChargement);
    std::printf("studbook_import_keys_ms %lld\n", b.msCles);
    std::printf("studbook_import_commit_ms %lld\n", b.msValidation);
    std::printf("studbook_import_total_ms %.0f (%lld records, %lld entries, %lld reported)\n", ours,
                b.enregistrements, b.correspondances, qint64(b.rapport.size()));

    const double keyed = sqlite3Import(dir.path(), csv, true);
    const double plain = sqlite3Import(dir.path(), csv, false);
    std::printf("sqlite3_import_keyed_ms %.0f\n", keyed);
    std::printf("sqlite3_import_plain_ms %.0f\n", plain);
    if (keyed > 0)
        std::printf("studbook_import_vs_sqlite3_keyed_ratio %.2f\n", ours / keyed);
    if (plain > 0)
        std::printf("studbook_import_vs_sqlite3_plain_ratio %.2f\n", ours / plain);
    return 0;
}
