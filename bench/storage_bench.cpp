// The file layer on 1 000 and on 100 000 records: a page of 20 rows read
// forward and backward from a key position, a locate by key value, a count,
// an add and a put each in its own transaction. A page read must cost the
// same whatever the size of the table.
#include "runtime/paths.h"
#include "runtime/storage/tableset.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace rt::db;

namespace {

// Each call declares a new table named BENCH0, BENCH1 and so on, from the number already kept.
// Declarations are held in a static vector, so the returned reference stays valid for the rest of
// the program.
const TableDecl &benchTable(const QString &disk)
{
    static std::vector<std::unique_ptr<TableDecl>> keep;
    auto d = std::make_unique<TableDecl>(QStringLiteral("BENCH%1").arg(keep.size()), "BEN", "Bench", disk);
    d->owner()
        .field("ID", ft::Long)
        .field("NOM", ft::String(40))
        .field("NUM", ft::Long)
        .field("IDENT", ft::String(20))
        .field("POIDS", ft::Decimal(4, 2))
        .field("NAISSANCE", ft::Date);
    for (int i = 1; i <= 10; ++i)
        d->field(QStringLiteral("LIBRE%1").arg(i), ft::String(30));
    // ID is unique, while NOM and NUM allow duplicates. IDENT is unique and optional; fill sets it
    // only on odd rows, so half the records leave it empty.
    d->memo("NOTES", 1000)
        .key("KEY_ID", {"ID"}, key::Unique)
        .key("KEY_NOM", {"NOM"}, key::Dup)
        .key("KEY_NUM", {"NUM"}, key::Dup)
        .key("KEY_IDENT", {"IDENT"}, key::Unique | key::Optional);
    keep.push_back(std::move(d));
    return *keep.back();
}

// Builds 5 to 14 characters, since bounded(10) gives 0..9. The accented letters make text keys
// sort beyond plain ASCII.
QString randomName(QRandomGenerator &rng)
{
    static const QString letters = QString::fromUtf8("abcdefghijklmnopqrstuvwxyzéèàçôABCDEFGHIJKLMNOPQRSTUVWXYZÉ");
    QString s;
    const int n = 5 + int(rng.bounded(10));
    for (int i = 0; i < n; ++i)
        s += letters.at(int(rng.bounded(int(letters.size()))));
    return s;
}

// Commits every 10000 rows: a transaction opens at rows 1, 10001, and so on, and closes at each
// multiple of 10000 or at the last row. 1000 rows take one transaction and 100000 take ten. Any
// failed add ends the program with the driver's text.
void fill(Table &t, int count, QRandomGenerator &rng, TableSet &set)
{
    for (int i = 1; i <= count; ++i) {
        if (i % 10000 == 1)
            set.begin({&t});
        t.record().clear();
        t.setInteger("ID", i);
        t.setText("NOM", randomName(rng));
        // NUM falls in 0..count/3, so each value is held by about three rows and KEY_NUM has real
        // duplicates.
        t.setInteger("NUM", rng.bounded(count / 3 + 1));
        if (i % 2)
            t.setText("IDENT", QStringLiteral("250%1").arg(i, 12, 10, QLatin1Char('0')));
        t.setInteger("POIDS", rng.bounded(9000));
        for (int f = 1; f <= 10; ++f)
            t.setText(QStringLiteral("LIBRE%1").arg(f), QStringLiteral("valeur %1").arg(f));
        if (t.add() != kOk) {
            std::fprintf(stderr, "add failed: %s\n", qPrintable(t.error().driverText));
            std::exit(1);
        }
        if (i % 10000 == 0 || i == count)
            set.commit();
    }
}

// Times each run in microseconds. nth_element puts the middle value at runs/2, which is the true
// median when runs is odd, as every caller passes. runs must be at least 1.
double medianMicros(int runs, const std::function<void(int)> &body)
{
    std::vector<double> times;
    QElapsedTimer clock;
    for (int r = 0; r < runs; ++r) {
        clock.start();
        body(r);
        times.push_back(double(clock.nsecsElapsed()) / 1000.0);
    }
    std::nth_element(times.begin(), times.begin() + runs / 2, times.end());
    return times[size_t(runs / 2)];
}

struct Figures {
    double pageForward, pageBackward, pageNumeric, locate, count, add, put;
};

// Seed 42 gives both sizes the same random sequence. The table is created empty on its own disk
// file and then filled before any timing.
Figures measure(int size, const QString &disk)
{
    QRandomGenerator rng(42);
    TableSet set;
    Table &t = set[benchTable(disk)];
    t.create();
    t.open();
    fill(t, size, rng, set);
    const int kNom = t.keyIndex("KEY_NOM"), kNum = t.keyIndex("KEY_NUM"), kId = t.keyIndex("KEY_ID");
    // Each of the 401 runs positions at a random key value and reads up to 20 rows, stopping early
    // at either end of the table. For NOM the value is a random name, usually absent, so the
    // position falls between entries. QUICKSCAN is turned back off after each read, so later
    // operations run without it.
    auto page = [&](int key, bool forward) {
        return medianMicros(401, [&](int) {
            t.record().clear();
            if (key == kNom)
                t.setText("NOM", randomName(rng));
            else
                t.setInteger("NUM", rng.bounded(size / 3 + 1));
            t.setFromBuffer(key);
            t.send("QUICKSCAN=on");
            for (int i = 0; i < 20; ++i)
                if ((forward ? t.next() : t.previous()) != kOk)
                    break;
            t.send("QUICKSCAN=off");
        });
    };
    Figures f{};
    // This result is discarded so that the timed reads start with a warm cache.
    page(kNom, true); // warm the cache
    f.pageForward = page(kNom, true);
    f.pageBackward = page(kNom, false);
    f.pageNumeric = page(kNum, true);
    f.locate = medianMicros(1001, [&](int) {
        t.setInteger("ID", 1 + rng.bounded(size));
        t.get(kId);
    });
    f.count = medianMicros(21, [&](int) { t.records(); });
    // New IDs start after size, so adds never collide on the unique KEY_ID.
    int next = size;
    f.add = medianMicros(51, [&](int) {
        set.begin({&t});
        t.record().clear();
        t.setInteger("ID", ++next);
        t.setText("NOM", randomName(rng));
        t.add();
        set.commit();
    });
    // The record is fetched outside the transaction. Only the increment of NUM, which moves the
    // record within KEY_NUM, is put and committed inside it.
    f.put = medianMicros(51, [&](int) {
        t.setInteger("ID", 1 + rng.bounded(size));
        t.get(kId);
        set.begin({&t});
        t.setInteger("NUM", t.integer("NUM") + 1);
        t.put();
        set.commit();
    });
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    rt::paths::setProgramFolder(dir.path());
    const Figures small = measure(1000, "Fichiers\\Petit.tps\\!Bench.tps");
    const Figures large = measure(100000, "Fichiers\\Grand.tps\\!Bench.tps");
    auto line = [](const char *name, double a, double b) {
        std::printf("%-28s 1k %9.1f us   100k %9.1f us   ratio %6.2f\n", name, a, b, b / a);
    };
    line("page_forward_text_key", small.pageForward, large.pageForward);
    line("page_backward_text_key", small.pageBackward, large.pageBackward);
    line("page_forward_numeric_key", small.pageNumeric, large.pageNumeric);
    line("locate_by_id", small.locate, large.locate);
    line("count", small.count, large.count);
    line("add_in_transaction", small.add, large.add);
    line("put_in_transaction", small.put, large.put);
    // Sums the forward and backward page reads, so a value near 1 means page cost does not grow
    // with the table. For example, 40+42 us at 1k and 44+46 us at 100k gives 1.10.
    const double ratio = (large.pageForward + large.pageBackward) / (small.pageForward + small.pageBackward);
    std::printf("page_read_ratio_100k_vs_1k %.2f\n", ratio);
    return 0;
}
