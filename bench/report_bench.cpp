// Time per page of a list report written to PDF, for 200 and 5 000 rows:
// the cost of a page must not grow with the length of the report.
#include "runtime/report/frame.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

using namespace rt::report;

namespace {

// A landscape list of ten columns, ten-millimetre lines, as the lists of
// animals have.
Layout listLayout()
{
    // The page header holds a title, the kennel title field, the page number and a box framing the
    // column titles.
    Layout l;
    l.pageHeaderAt = {0, 1};
    l.pageHeader.height = 33;
    l.pageHeader.add({text(15, 4, QStringLiteral("Liste des reproducteurs de l'élevage")).withFont(Font{}.sized(10).boldened()),
                      field(36, 14, QStringLiteral("ZMX:TITRE"), 113).centred().withFont(Font{}.sized(12).boldened()),
                      text(264, 6, QStringLiteral("Page ")), pageNumber(273, 6),
                      box(2, 23, 285, 10)});
    // Eleven bounds frame ten columns: column i spans bounds[i]..bounds[i+1]. For example, "Nom"
    // spans 16..50.
    const double bounds[] = {2, 16, 50, 82, 97, 114, 145, 187, 219, 273, 287};
    const char *titles[] = {"ID", "Nom", "Race", "Sexe", "Né(e) le", "Couleur", "Identification", "LOF", "Parents", "Présent"};
    for (int i = 0; i < 10; ++i)
        l.pageHeader.add(text(bounds[i] + 1, 24, QString::fromUtf8(titles[i])));
    // The body runs from 34 to 197, just above the footer placed at 198.
    l.body = QRectF(0, 34, 289, 163);
    Band d;
    d.name = QStringLiteral("detail");
    d.height = 10;
    for (int i = 0; i < 10; ++i) {
        // Each field starts 1 past its left bound and is 2 narrower than the column. For example,
        // C1 sits at 17 with width 32. Fields are named C0..C9 to match the values step inserts.
        d.add(field(bounds[i] + 1, 1, QStringLiteral("C%1").arg(i), bounds[i + 1] - bounds[i] - 2));
        d.add(vline(bounds[i], 0, 10));
    }
    // These two second-line fields sit under the Race column (50..82) and the Parents column
    // (219..273).
    d.add(field(51, 5, QStringLiteral("VARIETE")));
    d.add(field(220, 6, QStringLiteral("MERE")));
    d.add(vline(287, 0, 10)).add(hline(2, 287, 10));
    l.details.push_back(d);
    l.pageFooterAt = {1, 198};
    l.pageFooter.height = 8;
    for (const Item &i : editedBy(224, 261, 1))
        l.pageFooter.add(i);
    return l;
}

// Builds a procedure whose read yields `rows` records and then End, and whose step prints one
// detail band per record. Returns the run time divided by the page count.
double secondsFor(int rows, const QString &file)
{
    // pos is shared by reference between read and step. read increments it before each record, so
    // step sees 1..rows.
    int pos = 0;
    Procedure p;
    p.layout = listLayout();
    p.common.insert(QStringLiteral("ZMX:TITRE"), QStringLiteral("Elevage du Val d'Oise"));
    // For example, with rows = 2 the reads return Record (pos 1), Record (pos 2) and End (pos 3).
    p.read = [&pos, rows] { return ++pos <= rows ? Read::Record : Read::End; };
    p.step = [&pos](Composer &c) {
        Values v;
        v.insert(QStringLiteral("C0"), pos);
        v.insert(QStringLiteral("C1"), QStringLiteral("Reproducteur %1").arg(pos));
        v.insert(QStringLiteral("C2"), QStringLiteral("Berger des Pyrénées"));
        v.insert(QStringLiteral("C3"), pos % 2 ? QStringLiteral("M") : QStringLiteral("F"));
        v.insert(QStringLiteral("C4"), QStringLiteral("12/03/2019"));
        v.insert(QStringLiteral("C5"), QStringLiteral("Fauve charbonné"));
        v.insert(QStringLiteral("C6"), QStringLiteral("250269%1").arg(pos, 9, 10, QLatin1Char('0')));
        v.insert(QStringLiteral("C7"), QStringLiteral("LOF 2BPY%1").arg(pos));
        v.insert(QStringLiteral("C8"), QStringLiteral("du Val d'Oise Pere %1").arg(pos / 7));
        v.insert(QStringLiteral("C9"), QStringLiteral("O"));
        v.insert(QStringLiteral("VARIETE"), QStringLiteral("à poil long"));
        v.insert(QStringLiteral("MERE"), QStringLiteral("Mere %1 du Val d'Oise").arg(pos / 5));
        c.print(QStringLiteral("detail"), v);
    };
    Options o;
    o.procedure = QStringLiteral("Impression_Reproducteurs");
    o.skipPreview = true;
    // expectedCount stays 500 for both sizes.
    o.expectedCount = 500;
    Unattended ui;
    ui.fileName = file;
    SilentProgress progress;
    QElapsedTimer t;
    t.start();
    // The layout and values are built before the timer starts, so only the run is measured.
    const Result r = run(std::move(p), o, ui, progress);
    const double s = t.nsecsElapsed() / 1e9;
    if (!r.output) {
        std::fprintf(stderr, "no output for %d rows\n", rows);
        std::exit(1);
    }
    return s / r.pages;
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    // ZK_BENCH_KEEP, if set, gives the path of a PDF to keep. Otherwise the file goes into the
    // temporary directory.
    const QString file = qEnvironmentVariableIsSet("ZK_BENCH_KEEP") ? qEnvironmentVariable("ZK_BENCH_KEEP")
                                                                   : dir.filePath(QStringLiteral("liste.pdf"));
    // The warm-up result is discarded.
    secondsFor(50, file); // warm up fonts and caches

    // Keeps the fastest of `runs` runs; b starts at 1e9 so the first run always replaces it.
    auto best = [&](int rows, int runs) {
        double b = 1e9;
        for (int i = 0; i < runs; ++i)
            b = std::min(b, secondsFor(rows, file));
        return b;
    };
    const double small = best(200, 5);
    const double large = best(5000, 3);
    std::printf("report_per_page_ms_200 %.3f\n", small * 1000);
    std::printf("report_per_page_ms_5000 %.3f\n", large * 1000);
    // Per the header, a value near 1 means the cost of a page does not grow with the report.
    std::printf("report_per_page_ratio_5000_vs_200 %.3f\n", large / small);
    return 0;
}
