// The report runtime on a small fake list report: pages, numbers, footer,
// the frame's flows (empty, cancelled, read error, preview answers) and the
// outputs read back from the files.
#include "runtime/date.h"
#include "runtime/report/frame.h"
#include "runtime/report/preview.h"
#include "tests/support/layout_check.h"
#include "tests/support/message_answers.h"
#include "tests/support/pdf_tools.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace rt::report;

namespace {

// Body 34..194 mm, detail lines of 10 mm: 16 lines a page.
constexpr int kLinesPerPage = 16;

// Landscape A4 list layout: a 33 mm page header placed 1 mm down, detail lines of 10 mm, and a
// footer at 198 mm carrying running and per-page counts and the edited-by line.
Layout fakeLayout()
{
    Layout l;
    l.orientation = QPageLayout::Landscape;
    l.pageHeaderAt = {0, 1};
    l.pageHeader.height = 33;
    // The title field is filled from Procedure::common. The grey box at 23..33 mm in the header
    // lands at 24..34 mm on the page because of the 1 mm header offset, which the pixel test
    // checks.
    l.pageHeader.add({text(15, 4, QStringLiteral("Liste de test")).withFont(Font{}.sized(10).boldened()),
                      field(36, 14, QStringLiteral("ZMX:TITRE"), 113).centred().withFont(Font{}.sized(12).boldened()),
                      pageNumber(250, 6, QStringLiteral("Page %1 / %2")),
                      box(2, 23, 285, 10).filled(QColor(0xC0, 0xC0, 0xC0)),
                      text(3, 24, QStringLiteral("ID")), text(17, 24, QStringLiteral("Nom"))});
    // The body runs from 34 to 194 mm, just under the header's 1 + 33 mm and above the footer at
    // 198.
    l.body = QRectF(0, 34, 289, 160);
    Band detail;
    detail.name = QStringLiteral("detail");
    detail.height = 10;
    // The NOM field is tagged "Nom", which becomes the <Nom> element in XML output. NOTE wraps
    // inside a 60 × 8 mm box, and the hline at 10 is the line's lower edge.
    detail.add({field(2, 1, QStringLiteral("ID"), 14).right(), field(17, 1, QStringLiteral("NOM")).tagged(QStringLiteral("Nom")),
                field(60, 1, QStringLiteral("NOTE"), 60, 8).wrapped(), hline(2, 287, 10)});
    // Vertical rules at 2, 16 and 287 mm run over each line's full 10 mm. They show as '|' in the
    // text output, and the one at 16 mm is found in the rendered image.
    detail.rules({2, 16, 287}, 0, 10);
    l.details.push_back(detail);
    l.pageFooterAt = {1, 198};
    l.pageFooter.height = 8;
    // The running count is cumulative (16, 32, 40 over the three pages); the page count is per
    // page (16, 16, 8).
    l.pageFooter.add(runningCount(49, 1, QStringLiteral("sur %1 mouvements")));
    l.pageFooter.add(pageCount(100, 1, QStringLiteral("%1 sur la page")));
    // editedBy returns several items, and each is added to the footer.
    for (const Item &i : editedBy(224, 261, 1))
        l.pageFooter.add(i);
    return l;
}

QString rowName(int i)
{
    // Padding to three digits keeps one name from occurring inside another: "Chien001" is not part
    // of "Chien010", which the order and absence checks rely on.
    return QStringLiteral("Chien%1").arg(i, 3, 10, QLatin1Char('0'));
}

// A report over rows 1..n; read() fails on row failAt when given.
struct FakeReport {
    int n = 40;
    int failAt = 0;
    // The last row read; step() prints the row that read() just moved to.
    int pos = 0;
    std::function<void(int)> onRead; // called after each record read

    Procedure procedure()
    {
        Procedure p;
        p.layout = fakeLayout();
        p.common.insert(QStringLiteral("ZMX:TITRE"), QStringLiteral("Elevage du Val d'Oise"));
        // pos is raised before any test, so it also counts the call that returns End or Error.
        // With n = 0 the first call gives pos = 1 > 0, which is End.
        p.read = [this] {
            ++pos;
            // failAt 0 never matches, so a run reads to its end unless a row is chosen.
            if (failAt && pos == failAt)
                return Read::Error;
            if (pos > n)
                return Read::End;
            // Called only for real records, never on End or Error.
            if (onRead)
                onRead(pos);
            return Read::Record;
        };
        p.step = [this](Composer &c) {
            c.print(QStringLiteral("detail"), {{QStringLiteral("ID"), pos},
                                               {QStringLiteral("NOM"), rowName(pos)},
                                               {QStringLiteral("NOTE"), QString()}});
        };
        return p;
    }
};

Options pdfOptions()
{
    Options o;
    o.procedure = QStringLiteral("Impression_Test");
    // Matches the default n = 40, so a full run reaches 100 %.
    o.expectedCount = 40;
    return o;
}

struct Fixture : ::testing::Test {
    QTemporaryDir dir;
    QString file(const QString &name) const { return dir.filePath(name); }
    Unattended ui;
    SilentProgress progress;
    // The unattended ui answers every file dialog with out.pdf in the temporary folder.
    Fixture() { ui.fileName = file(QStringLiteral("out.pdf")); }
};

using ReportFrame = Fixture;

TEST_F(ReportFrame, PagesCarryTheirRowsNumbersAndFooter)
{
    FakeReport rep;
    const Result r = run(rep.procedure(), pdfOptions(), ui, progress);
    ASSERT_EQ(r.outcome, Outcome::Completed);
    EXPECT_EQ(globalResponse(r), 1);
    // 40 rows at 16 a page give 16, 16 and 8, which is 3 pages.
    EXPECT_EQ(r.pages, 3);
    EXPECT_EQ(r.records, 40);
    EXPECT_TRUE(r.output);
    EXPECT_EQ(ui.previews, 1);
    // The chooser is offered printer then PDF, in that order.
    EXPECT_EQ(ui.offered, (std::vector<Target>{Target::Printer, Target::Pdf}));

    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    const int counts[] = {16, 32, 40};
    const int onPage[] = {16, 16, 8};
    int next = 1;
    for (int page = 1; page <= 3; ++page) {
        const QString t = testsupport::pdfText(ui.fileName, page);
        EXPECT_TRUE(t.contains(QStringLiteral("Liste de test"))) << page;
        EXPECT_TRUE(t.contains(QStringLiteral("Elevage du Val d'Oise"))) << page;
        EXPECT_TRUE(t.contains(QStringLiteral("Page %1 / 3").arg(page))) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("sur %1 mouvements").arg(counts[page - 1]))) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("%1 sur la page").arg(onPage[page - 1]))) << t.toStdString();
        EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("Edité par ZEMB-Elevage le\\s+") + today)))
            << t.toStdString();
        // The page holds exactly its rows, in order.
        qsizetype at = 0;
        // The last row on the page: 16, then 32, then min(40, 48) = 40.
        const int last = std::min(40, page * kLinesPerPage);
        for (; next <= last; ++next) {
            const qsizetype found = t.indexOf(rowName(next), at);
            ASSERT_GE(found, 0) << "row " << next << " on page " << page;
            at = found;
        }
        // Page 1 must not hold Chien017; page 3 is checked against Chien041, which is never
        // printed.
        EXPECT_FALSE(t.contains(rowName(last + 1)));
    }
}

TEST_F(ReportFrame, PdfCarriesTheDocumentInformation)
{
    FakeReport rep;
    Options o = pdfOptions();
    o.creator = QStringLiteral("zembinvoice");
    ASSERT_TRUE(run(rep.procedure(), o, ui, progress).output);
    const auto info = testsupport::pdfInfo(ui.fileName);
    EXPECT_EQ(info.value(QStringLiteral("Title")), QStringLiteral("ZEMB-Elevage"));
    EXPECT_EQ(info.value(QStringLiteral("Subject")), QStringLiteral("Impression_Test"));
    // Subject and Producer both come from the procedure name; Creator comes from the options.
    EXPECT_EQ(info.value(QStringLiteral("Producer")), QStringLiteral("Impression_Test"));
    EXPECT_EQ(info.value(QStringLiteral("Creator")), QStringLiteral("zembinvoice"));
    EXPECT_EQ(info.value(QStringLiteral("Pages")), QStringLiteral("3"));
    // A4 across: 842 x 595 points.
    EXPECT_TRUE(info.value(QStringLiteral("Page size")).contains(QRegularExpression(QStringLiteral("^84[12][.0-9]* x 595"))))
        << info.value(QStringLiteral("Page size")).toStdString();
    // The text is still there after the update that adds the information.
    EXPECT_TRUE(testsupport::pdfText(ui.fileName).contains(rowName(40)));
}

TEST_F(ReportFrame, EmptyReportOutputsNothing)
{
    FakeReport rep;
    rep.n = 0;
    const Result r = run(rep.procedure(), pdfOptions(), ui, progress);
    // A report with no record is reported as Cancelled with response 2, before any preview or file
    // dialog.
    EXPECT_EQ(r.outcome, Outcome::Cancelled);
    EXPECT_EQ(globalResponse(r), 2);
    EXPECT_EQ(ui.previews, 0);
    EXPECT_EQ(ui.fileDialogs, 0);
    EXPECT_FALSE(QFile::exists(ui.fileName));
}

TEST_F(ReportFrame, CancelledChooserReadsNothing)
{
    FakeReport rep;
    // With no target answered, the chooser counts as cancelled, so the run ends before the first
    // read (pos stays 0).
    ui.target.reset();
    const Result r = run(rep.procedure(), pdfOptions(), ui, progress);
    EXPECT_EQ(r.outcome, Outcome::TargetCancelled);
    EXPECT_EQ(globalResponse(r), 0);
    EXPECT_EQ(rep.pos, 0);
    EXPECT_EQ(ui.previews, 0);
    EXPECT_FALSE(QFile::exists(ui.fileName));
}

TEST_F(ReportFrame, CancelStopsAtTheEndOfTheSliceAndOutputsNothing)
{
    // Cancel pressed while record 30 is read: the slice under way ends, then
    // the run stops. Reads = first read + whole slices.
    struct Case {
        int slice;
        int expectedReads;
    } cases[] = {{25, 51}, {10, 31}, {1, 30}};
    for (const Case &c : cases) {
        FakeReport rep;
        rep.n = 200;
        rep.onRead = [this](int row) {
            // onCancel is set on the SilentProgress during the run; calling it acts as a press on
            // Cancel, and it is checked first in case it is not set.
            if (row == 30 && progress.onCancel)
                progress.onCancel();
        };
        Options o = pdfOptions();
        o.sliceSize = c.slice;
        const Result r = run(rep.procedure(), o, ui, progress);
        EXPECT_EQ(r.outcome, Outcome::Cancelled) << c.slice;
        EXPECT_EQ(r.records, c.expectedReads) << c.slice;
        EXPECT_EQ(ui.previews, 0);
        EXPECT_FALSE(QFile::exists(ui.fileName));
    }
}

TEST_F(ReportFrame, ReadErrorOutputsThePagesBuiltSoFarAndSaysTheyAreIncomplete)
{
    FakeReport rep;
    rep.failAt = 21;
    testsupport::MessageAnswers answers;
    // Answers Ok to the message that starts with this text, so the run can go on to output.
    answers.answer(rt::msg::Ok, QStringLiteral("L'impression est incomplète : seuls les 20 premiers"));
    const Result r = run(rep.procedure(), pdfOptions(), ui, progress);
    EXPECT_EQ(r.outcome, Outcome::Completed);
    EXPECT_TRUE(r.readError);
    EXPECT_EQ(globalResponse(r), 2); // not every record was processed
    // Rows 1..20 are read before the error at row 21: 16 on page 1 and 4 on page 2.
    EXPECT_EQ(r.pages, 2);
    const QString t = testsupport::pdfText(ui.fileName);
    EXPECT_TRUE(t.contains(rowName(20)));
    EXPECT_FALSE(t.contains(rowName(21)));
    EXPECT_TRUE(t.contains(QStringLiteral("Page 2 / 2")));
    EXPECT_TRUE(t.contains(QStringLiteral("sur 20 mouvements"))); // the note is no detail line
    // The note closes the last page, and only that one.
    EXPECT_TRUE(testsupport::pdfText(ui.fileName, 2).contains(incompleteLine()));
    EXPECT_FALSE(testsupport::pdfText(ui.fileName, 1).contains(incompleteLine()));
    EXPECT_TRUE(ui.previews == 1);
}

TEST_F(ReportFrame, AReportReadToItsEndCarriesNoIncompleteNote)
{
    FakeReport rep;
    const Result r = run(rep.procedure(), pdfOptions(), ui, progress);
    EXPECT_FALSE(r.readError);
    EXPECT_FALSE(testsupport::pdfText(ui.fileName).contains(QStringLiteral("incomplète")));
}

TEST_F(ReportFrame, ReadErrorOnTheFirstRecordOutputsNothing)
{
    FakeReport rep;
    rep.failAt = 1;
    // With no record before the error, there are no pages to output and no file is written.
    const Result r = run(rep.procedure(), pdfOptions(), ui, progress);
    EXPECT_EQ(globalResponse(r), 2);
    EXPECT_TRUE(r.readError);
    EXPECT_FALSE(QFile::exists(ui.fileName));
}

TEST_F(ReportFrame, PreviewAndFileAnswersDecideTheOutput)
{
    struct Case {
        const char *name;
        bool skip, always, previewPrints;
        QString fileAnswer;     // relative to the folder; "" cancels the dialog
        int previews;
        const char *written;    // the file expected, or nullptr
    } cases[] = {
        {"preview closed", false, false, false, QStringLiteral("a.pdf"), 1, nullptr},
        {"preview prints", false, false, true, QStringLiteral("b.pdf"), 1, "b.pdf"},
        {"preview skipped", true, false, false, QStringLiteral("c.pdf"), 0, "c.pdf"},
        {"always previewed", true, true, false, QStringLiteral("d.pdf"), 1, nullptr},
        {"file dialog cancelled", true, false, true, QString(), 0, nullptr},
        {"no extension", true, false, true, QStringLiteral("liste"), 0, "liste.PDF"},
        {"another format's extension", true, false, true, QStringLiteral("liste.xml"), 0, "liste.PDF"},
    };
    for (const Case &c : cases) {
        FakeReport rep;
        Unattended u;
        u.previewPrints = c.previewPrints;
        // An empty name makes the unattended ui cancel the file dialog.
        u.fileName = c.fileAnswer.isEmpty() ? QString() : file(c.fileAnswer);
        Options o = pdfOptions();
        o.skipPreview = c.skip;
        o.alwaysPreview = c.always;
        const Result r = run(rep.procedure(), o, u, progress);
        EXPECT_EQ(globalResponse(r), 1) << c.name;
        EXPECT_EQ(u.previews, c.previews) << c.name;
        EXPECT_EQ(r.output, c.written != nullptr) << c.name;
        if (c.written) {
            EXPECT_EQ(r.fileName, file(QString::fromLatin1(c.written))) << c.name;
            EXPECT_TRUE(QFile::exists(file(QString::fromLatin1(c.written)))) << c.name;
        } else if (!c.fileAnswer.isEmpty()) {
            EXPECT_FALSE(QFile::exists(file(c.fileAnswer))) << c.name;
        }
    }
}

TEST_F(ReportFrame, ProgressCountsAgainstTheExpectedCount)
{
    struct Case {
        int rows;
        long long expected;
        int percent;
    } cases[] = {{100, 500, 20}, {40, 40, 100}, {600, 500, 100}, {10, 0, 100}};
    for (const Case &c : cases) {
        FakeReport rep;
        rep.n = c.rows;
        // A new progress object for each case, so lastPercent and lastText come from this case
        // only.
        SilentProgress p;
        Options o = pdfOptions();
        o.expectedCount = c.expected;
        o.skipPreview = true;
        run(rep.procedure(), o, ui, p);
        EXPECT_EQ(p.lastPercent, c.percent) << c.rows << "/" << c.expected;
        EXPECT_EQ(p.lastText, percentText(c.percent));
    }
    // The percent is right-aligned on three characters: 7 gives "  7%".
    EXPECT_EQ(percentText(7), QStringLiteral("  7% Completed"));
    EXPECT_EQ(percentText(100), QStringLiteral("100% Completed"));
}

TEST(ReportSettings, SkipPreviewReadsTheSwitchAsANumber)
{
    EXPECT_TRUE(skipPreviewSetting(QStringLiteral("1")));
    // The value is read as a number after trimming, so any non-zero value such as 2 counts as
    // true, while empty text or a letter counts as false.
    EXPECT_TRUE(skipPreviewSetting(QStringLiteral(" 2 ")));
    EXPECT_FALSE(skipPreviewSetting(QStringLiteral("0")));
    EXPECT_FALSE(skipPreviewSetting(QString()));
    EXPECT_FALSE(skipPreviewSetting(QStringLiteral("N")));
}

TEST(ReportValues, DatesAndNumbersPrintEmptyWhenZero)
{
    // A day of 0, an invalid date and the number 0 all print as empty text.
    EXPECT_EQ(formatDay(0), QString());
    EXPECT_EQ(formatDay(rt::date::fromYmd(2024, 3, 7)), QStringLiteral("07/03/2024"));
    EXPECT_EQ(formatDate(QDate()), QString());
    EXPECT_EQ(formatNumber(0), QString());
    EXPECT_EQ(formatNumber(1234567), QStringLiteral("1234567"));
}

TEST(ReportFiles, TheFileTakesTheExtensionOfItsFormat)
{
    // An extension that belongs to the target is kept in any case ("liste.Xml", ".HTM"). Any other
    // extension, or none, gets the target's upper-case extension. A lone trailing dot is not
    // doubled, dots in folder names and a leading dot do not count, and an empty name stays empty.
    const struct {
        Target target;
        const char *in, *out;
    } cases[] = {
        {Target::Pdf, "/tmp/liste", "/tmp/liste.PDF"},
        {Target::Pdf, "/tmp/liste.pdf", "/tmp/liste.pdf"},
        {Target::Pdf, "/tmp/liste.", "/tmp/liste.PDF"},
        {Target::Pdf, "/tmp/v1.2/liste", "/tmp/v1.2/liste.PDF"},
        {Target::Pdf, "/tmp/.cache", "/tmp/.cache.PDF"},
        {Target::Pdf, "", ""},
        {Target::Xml, "/tmp/livret_wolf_pedigree.pdf", "/tmp/livret_wolf_pedigree.XML"},
        {Target::Xml, "/tmp/livret.Xml", "/tmp/livret.Xml"},
        {Target::Pdf, "/tmp/liste.xml", "/tmp/liste.PDF"},
        {Target::Html, "/tmp/liste.html", "/tmp/liste.html"},
        {Target::Html, "/tmp/liste.HTM", "/tmp/liste.HTM"},
        {Target::Html, "/tmp/liste.txt", "/tmp/liste.HTM"},
        {Target::Text, "/tmp/liste.htm", "/tmp/liste.TXT"},
        {Target::Text, "/tmp/liste.2024", "/tmp/liste.2024.TXT"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fileNameFor(QString::fromLatin1(c.in), c.target), QString::fromLatin1(c.out)) << c.in;
}

TEST_F(ReportFrame, PageLayoutLandsWhereTheLayoutSays)
{
    FakeReport rep;
    Options o = pdfOptions();
    o.skipPreview = true;
    ASSERT_TRUE(run(rep.procedure(), o, ui, progress).output);
    const int dpi = 100;
    const QImage img = testsupport::pdfPage(ui.fileName, 1, dpi);
    ASSERT_FALSE(img.isNull());
    // 297 mm at 100 dpi is about 1169 px across; 210 mm is about 827 px down.
    EXPECT_NEAR(img.width(), 297 * dpi / 25.4, 2);
    EXPECT_NEAR(img.height(), 210 * dpi / 25.4, 2);
    // Converts millimetres on the page to pixel coordinates at the chosen dpi.
    auto px = [&](double xmm, double ymm) { return img.pixelColor(qRound(xmm * dpi / 25.4), qRound(ymm * dpi / 25.4)); };
    // The shaded heading row: 2..287 mm across, 24..34 mm down the page.
    EXPECT_EQ(px(200, 29).red(), 0xC0);
    EXPECT_EQ(px(200, 29).green(), 0xC0);
    // Above it, paper.
    EXPECT_EQ(px(200, 20).red(), 255);
    // The column rule at 16 mm of each line (body from 34 mm).
    int darkest = 255;
    // The scan covers 15.5..16.5 mm so that rounding to pixels cannot miss the thin rule at 16 mm.
    // At 40 mm down it lies inside the first detail line (34..44 mm).
    for (double x = 15.5; x <= 16.5; x += 0.1)
        darkest = std::min(darkest, px(x, 40).red());
    EXPECT_LT(darkest, 140);
    EXPECT_EQ(px(45, 45).red(), 255); // inside a line, away from its text
}

TEST_F(ReportFrame, TheOtherFileTargets)
{
    FakeReport rep;
    Options o = pdfOptions();
    o.targets = {Target::Printer, Target::Xml, Target::Text, Target::Pdf, Target::Html};
    o.skipPreview = true;
    const struct {
        Target target;
        const char *name;
    } cases[] = {{Target::Text, "liste"}, {Target::Html, "liste.html"}, {Target::Xml, "liste.xml"}};
    for (const auto &c : cases) {
        // A new report for each target, since pos carries over between runs.
        FakeReport r;
        ui.target = c.target;
        // "liste" has no extension, so the text output becomes liste.TXT; the .html and .xml names
        // already fit their targets and are kept.
        ui.fileName = file(QString::fromLatin1(c.name));
        const Result res = run(r.procedure(), o, ui, progress);
        ASSERT_TRUE(res.output) << c.name;
        QFile f(res.fileName);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << res.fileName.toStdString();
        const QByteArray data = f.readAll();
        switch (c.target) {
        case Target::Text: {
            EXPECT_TRUE(res.fileName.endsWith(QLatin1String("liste.TXT")));
            const QString t = QString::fromLatin1(data); // Windows-1252 in the Latin-1 range
            EXPECT_TRUE(t.contains(QStringLiteral("Page 3 / 3")));
            EXPECT_TRUE(t.contains(QStringLiteral("Edité par ZEMB-Elevage le ")));
            // A form feed separates the pages in the text output.
            EXPECT_TRUE(t.contains(QChar(0x0C)));
            // The row of the line: right-aligned id, rule, name.
            EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("\\|\\s+1\\|\\s*Chien001"))));
            break;
        }
        case Target::Html: {
            const QString h = QString::fromUtf8(data);
            // The apostrophe may be written either escaped as &#39; or as is.
            EXPECT_TRUE(h.contains(QStringLiteral("Elevage du Val d&#39;Oise")) || h.contains(QStringLiteral("Elevage du Val d'Oise")));
            EXPECT_TRUE(h.contains(QStringLiteral("id=\"Page_3\"")));
            // One page element for each of the 3 pages.
            EXPECT_EQ(h.count(QStringLiteral("class=\"page\"")), 3);
            break;
        }
        case Target::Xml: {
            const QString x = QString::fromUtf8(data);
            EXPECT_TRUE(x.startsWith(QStringLiteral("<?xml")));
            // One <Nom> element per record, taken from the field tagged "Nom".
            EXPECT_EQ(x.count(QStringLiteral("<Nom>")), 40);
            EXPECT_TRUE(x.contains(QStringLiteral("<Nom>Chien040</Nom>")));
            break;
        }
        default:
            break;
        }
    }
}

TEST_F(ReportFrame, PrinterGetsThePages)
{
    FakeReport rep;
    ui.target = Target::Printer;
    const QString printed = file(QStringLiteral("printer.pdf"));
    // Gives the run a printer that writes a PDF, so the printed pages can be read back; printing
    // asks for no file name.
    ui.makePrinter = [printed] {
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(printed);
        return p;
    };
    const Result r = run(rep.procedure(), pdfOptions(), ui, progress);
    EXPECT_TRUE(r.output);
    EXPECT_EQ(ui.fileDialogs, 0);
    EXPECT_EQ(testsupport::pdfInfo(printed).value(QStringLiteral("Pages")), QStringLiteral("3"));
    EXPECT_TRUE(testsupport::pdfText(printed, 3).contains(rowName(40)));
}

TEST_F(ReportFrame, NoPrinterIsToldAndNothingElseHappens)
{
    FakeReport rep;
    ui.target = Target::Printer; // Unattended without makePrinter: no printer
    const Result r = run(rep.procedure(), pdfOptions(), ui, progress);
    // With no printer available, the run still gives response 1 but produces no output.
    EXPECT_EQ(globalResponse(r), 1);
    EXPECT_FALSE(r.output);
}

TEST_F(ReportFrame, TargetPickedInThePreview)
{
    FakeReport rep;
    Options o = pdfOptions();
    o.choice = TargetChoice::InPreview;
    ui.previewTarget = Target::Pdf;
    const Result r = run(rep.procedure(), o, ui, progress);
    // With the choice made in the preview, the chooser is never shown and the target comes from
    // the preview's answer.
    EXPECT_EQ(ui.choosers, 0);
    EXPECT_EQ(r.target, Target::Pdf);
    EXPECT_TRUE(r.output);
}

TEST_F(ReportFrame, WrappedTextIsCutToItsBox)
{
    Layout l = fakeLayout();
    Composer c(l, {});
    const QString words = QStringLiteral("alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu "
                                         "nu xi omicron pi rho sigma tau upsilon phi chi psi omega fin");
    // Four copies of the word list are far more than a 60 × 8 mm box at 8 points can hold.
    c.print(QStringLiteral("detail"), {{QStringLiteral("NOTE"), words.repeated(4)}});
    const Document doc = c.finish();
    ASSERT_TRUE(writePdf(doc, ui.fileName, {}).isEmpty());
    const QString t = testsupport::pdfText(ui.fileName);
    EXPECT_TRUE(t.contains(QStringLiteral("alpha beta")));
    // 60 × 8 mm at 8 points holds two or three lines, never the whole text.
    EXPECT_LT(t.count(QStringLiteral("omega")), 2);
}

TEST_F(ReportFrame, BandTallerThanTheBodyStillPrintsOnce)
{
    Layout l = fakeLayout();
    Band huge;
    huge.name = QStringLiteral("huge");
    huge.height = 500;
    huge.add(text(2, 1, QStringLiteral("grand")));
    l.details.push_back(huge);
    Composer c(l, {});
    c.print(QStringLiteral("detail"));
    c.print(QStringLiteral("huge"));
    c.print(QStringLiteral("huge"));
    EXPECT_FALSE(c.print(QStringLiteral("unknown")));
    // The 500 mm band cannot fit under the detail line or on any 160 mm body, so each copy takes a
    // page of its own: 1 + 2 = 3 pages. The unknown band returns false and adds nothing.
    EXPECT_EQ(c.finish().pageCount(), 3);
}

// ---- the windows ---------------------------------------------------------------

TEST_F(ReportFrame, ProgressWindowCancelButton)
{
    // The real progress window serves as the progress view of the run.
    ProgressDialog dialog;
    FakeReport rep;
    rep.n = 500;
    QString title, percent;
    rep.onRead = [&](int row) {
        if (row == 60) {
            title = dialog.windowTitle();
            percent = dialog.percentLabel()->text();
            QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
        }
    };
    Options o = pdfOptions();
    o.expectedCount = 500;
    const Result r = run(rep.procedure(), o, ui, dialog);
    EXPECT_EQ(title, QStringLiteral("Préparation impression"));
    // Read while row 60 is still being read, the label shows 11 %, not the 12 % that 60 of 500
    // would give.
    EXPECT_EQ(percent, QStringLiteral(" 11% Completed"));
    EXPECT_EQ(r.outcome, Outcome::Cancelled);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(QFile::exists(ui.fileName));
}

TEST_F(ReportFrame, PreviewWindowOpensOnPageOneAtFullSize)
{
    Composer c(fakeLayout(), {});
    for (int i = 0; i < 40; ++i)
        c.print(QStringLiteral("detail"), {{QStringLiteral("NOM"), rowName(i + 1)}});
    const Document doc = c.finish();
    PreviewDialog d(doc, {}, Target::Printer);
    d.show();
    EXPECT_TRUE(d.windowState() & Qt::WindowMaximized);
    // The preview opens on the first page (index 0) at 100 %, where the page pixmap is 297 mm wide
    // at the screen's logical dpi.
    EXPECT_EQ(d.currentPage(), 0);
    EXPECT_EQ(d.zoomPercent(), 100);
    // 100 %: the paper at its real size on the screen.
    const double dpi = d.screen()->logicalDotsPerInch();
    EXPECT_NEAR(d.pageView()->pixmap().deviceIndependentSize().width(), 297 / 25.4 * dpi, 2);
    QTest::keyClick(&d, Qt::Key_PageDown);
    EXPECT_EQ(d.currentPage(), 1);
    // Ctrl+End goes to the last page, index 2; PageDown there stays on it.
    QTest::keyClick(&d, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(d.currentPage(), 2);
    QTest::keyClick(&d, Qt::Key_PageDown);
    EXPECT_EQ(d.currentPage(), 2);
    QTest::mouseClick(d.printButton(), Qt::LeftButton);
    // The print button accepts the dialog.
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST(ReportWindows, ChooserOffersPrintFirst)
{
    TargetChooser ch({Target::Printer, Target::Pdf});
    // One radio button per target, in the order given; the first one is checked at first.
    auto buttons = ch.findChildren<QRadioButton *>();
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[0]->text(), QStringLiteral("Print"));
    EXPECT_EQ(buttons[1]->text(), QStringLiteral("PDF"));
    EXPECT_EQ(ch.chosen(), Target::Printer);
    ch.button(Target::Pdf)->setChecked(true);
    EXPECT_EQ(ch.chosen(), Target::Pdf);
    // In French and whole, its caption included.
    auto *cancel = ch.findChild<QPushButton *>(QStringLiteral("cancel"));
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), QStringLiteral("Annuler"));
    ch.show();
    testsupport::expectNothingClipped(&ch);
}

// The save dialog opens in the folder the run names, else in the current one.
TEST(ReportWindows, TheSaveDialogOpensInTheFolderTheRunNames)
{
    QTemporaryDir dossier;
    // A named folder, then an empty one, which must open in the current directory.
    for (const QString &voulu : {dossier.path(), QString()}) {
        DialogUi ui;
        ui.fileFolder = voulu;
        bool repondu = false;
        QString reponse = QStringLiteral("?");
        // The answer comes later through the callback; rejecting the dialog gives an empty name.
        ui.askFileName(Target::Pdf, [&](QString nom) {
            repondu = true;
            reponse = nom;
        });
        QFileDialog *fd = nullptr;
        // The dialog is not returned, so it is found among the visible top-level widgets.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QFileDialog *>(w); d && d->isVisible())
                fd = d;
        ASSERT_NE(fd, nullptr);
        EXPECT_EQ(fd->directory().canonicalPath(),
                  QDir(voulu.isEmpty() ? QDir::currentPath() : voulu).canonicalPath());
        fd->reject();
        EXPECT_TRUE(QTest::qWaitFor([&] { return repondu; }, 2000));
        EXPECT_EQ(reponse, QString());
        QTest::qWait(1); // the dialog deletes itself
    }
}

// The whole run through the real windows: chooser, progress, preview and
// the "Save PDF File" dialog, answered as a user would.
TEST_F(ReportFrame, RunThroughTheWindows)
{
    // No extension is given, so ".PDF" is added to the name that is typed.
    const QString chosen = file(QStringLiteral("registre"));
    QStringList seen;
    // Every 10 ms, answers whichever window is shown. It can fire only because events keep being
    // processed while runWithDialogs is running.
    QTimer driver;
    driver.setInterval(10);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!w->isVisible())
                continue;
            if (auto *ch = qobject_cast<TargetChooser *>(w)) {
                seen << QStringLiteral("chooser");
                ch->button(Target::Pdf)->setChecked(true);
                // The chooser's OK button is found by its object name.
                ch->findChild<QPushButton *>(QStringLiteral("ok"))->click();
            } else if (auto *pv = qobject_cast<PreviewDialog *>(w)) {
                seen << QStringLiteral("preview");
                pv->printButton()->click();
            } else if (auto *fd = qobject_cast<QFileDialog *>(w)) {
                seen << fd->windowTitle();
                // Typed into the name field, as a user does.
                fd->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(chosen);
                // Called by name through the meta-object system, as the dialog's accept slot.
                QMetaObject::invokeMethod(fd, "accept");
            }
        }
    });
    driver.start();
    // Should a window not answer, close them all so the run ends and fails.
    QTimer::singleShot(20000, &driver, [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible())
                d->reject();
    });
    FakeReport rep;
    const Result r = runWithDialogs(rep.procedure(), pdfOptions());
    driver.stop();
    // Each window is seen in this order. The file dialog is recorded by its title.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("chooser"), QStringLiteral("preview"),
                                 QStringLiteral("Save PDF File")}));
    EXPECT_EQ(r.fileName, chosen + QStringLiteral(".PDF"));
    EXPECT_TRUE(testsupport::pdfText(r.fileName, 1).contains(rowName(1)));
}

} // namespace
