// The booklet's pedigree page through Unattended: its texts as PDF, its 80
// XML elements parsed, the text file decoded from Windows-1252, the HTML
// file; always previewed; a preview closed prints nothing; "Cancel"
// answers cancelled; a missing ancestor leaves its box empty.
#include "kennel/pedigree/pedigree_livret.h"

#include "common/program_globals.h"
#include "runtime/cp1252.h"
#include "runtime/report/progress.h"
#include "tests/kennel/puppies/puppies_fixture.h"
#include "runtime/text_fit.h"
#include "tests/support/painted_text.h"
#include "tests/support/pdf_tools.h"

#include <QFile>
#include <QRegularExpression>

using namespace puppytest;
using namespace rt::report;
namespace pedigree = kennel::pedigree;

namespace {

using IssueRun = puppytest::Issue<Result>;

// Runs the booklet print for one puppy inside a context. It records the print's result and the
// context's global response into the shared issue, and sets fini last.
rt::Task<> lancer(rt::Context &c, qint32 id, kennel::impression::Sortie sortie, IssueRun *issue)
{
    issue->result = co_await kennel::Impression_Pedigree_Livret(c, id, sortie);
    issue->reponse = c.GLOBALRESPONSE;
    // This is set after result and reponse because imprimer polls fini alone. Setting it earlier
    // would let the test read an issue that is not filled in yet.
    issue->fini = true;
}

// A progress view that cancels the print as soon as the print opens its progress window. The print
// therefore sees a cancellation before it writes anything.
struct Annulee : SilentProgress {
    void openWindow(const QString &, const QString &, const QString &, const QString &) override
    {
        // With no cancel callback registered, nothing happens and the run goes on as under
        // SilentProgress.
        if (onCancel)
            onCancel();
    }
};

// Each test prints puppy 5 (Rose), whose sire is Max (11) and whose dam is Bella (10). Bella's own
// dam, 99, is never created.
class PedigreeLivret : public PuppyFixture {
protected:
    void SetUp() override
    {
        PuppyFixture::SetUp();
        setSetting(QStringLiteral("TITRE"), QStringLiteral("Elevage du Val d'Oise"));
        // Bella's LOF and identification numbers, and Rose's chip and LOF file numbers, are the
        // strings the readability test looks for on the page.
        data.animal({.id = 10, .nom = "Bella", .sexe = "F", .mere = 99, .naissance = jour(2004, 5, 6),
                     .more = {{"LOF_NUM", "LOF 1234"}, {"IDENTIFICATION_NUM", "2502698"}}});
        data.animal({.id = 11, .nom = "Max", .sexe = "M", .more = {{"IDENT_PO", "PO77"}}});
        data.puppy({.id = 5, .nom = "Rose", .sexe = "F", .mere = 10, .pere = 11,
                    .more = {{"AFFIXE", "du Val"}, {"DATENAISSANCE", jour(2008, 3, 12)},
                             {"IDENTIFICATION_NUM", "250269812345678"}, {"LOF_DOSSIER_NUM", "123456/0"}}});
    }
    void TearDown() override
    {
        // The closed-preview test sets this global to "1". Clearing it keeps that value out of
        // later tests.
        common::SKIP_PREVISUALISATION.clear();
        PuppyFixture::TearDown();
    }
    // The preview's target choice drives the run: a target means the preview prints to it, and
    // nullopt means the preview is closed without printing. An empty file name leaves fileName
    // null. The wait lasts up to 20 s, and the issue is returned by value afterwards.
    IssueRun imprimer(std::optional<Target> cible, const QString &fichier, ProgressView *vue = nullptr)
    {
        ui.previewTarget = cible;
        ui.previewPrints = cible.has_value();
        ui.fileName = fichier.isEmpty() ? QString() : folder.file(fichier);
        IssueRun issue;
        // A test passes its own view, such as Annulee. Otherwise the fixture's silent progress is
        // used.
        ProgressView *p = vue ? vue : &progress;
        contexts->start([&, p](rt::Context &c) { return lancer(c, 5, kennel::impression::Sortie{&ui, p}, &issue); });
        EXPECT_TRUE(testsupport::waitUntil([&] { return issue.fini; }, 20000));
        return issue;
    }
    // Returns the whole file, or an empty array when it cannot be opened. A missing output then
    // fails on its content checks.
    QByteArray lu(const QString &fichier)
    {
        QFile f(folder.file(fichier));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    Unattended ui;
    SilentProgress progress;
};

} // namespace

// Builds the pedigree from an in-memory source rather than the tables. chiot answers only id 5 and
// animal answers only id 11, so the dam 77 resolves to nothing.
TEST_F(PedigreeLivret, TheBookletsLines)
{
    pedigree::Source source;
    source.chiot = [](qint32 id) -> std::optional<pedigree::FicheChiot> {
        if (id != 5)
            return std::nullopt;
        pedigree::FicheChiot c;
        c.id = 5;
        c.pere = 11;
        c.mere = 77; // no such animal
        c.nomComplet = "Rose du Val";
        c.naissance = jour(2008, 3, 12);
        c.identification = "42";
        c.lofDossier = "123456/0";
        return c;
    };
    source.animal = [](qint32 id) -> std::optional<pedigree::Fiche> {
        if (id != 11)
            return std::nullopt;
        pedigree::Fiche f;
        f.id = 11;
        f.nomComplet = "Max";
        f.naissance = jour(2004, 5, 6);
        f.lof = "LOF 1";
        f.identification = "2502";
        f.hanches = "A";
        return f;
    };
    // Every ancestor gets the same titles "CACS" with an empty second member.
    source.titres = [](qint32) { return pedigree::Titres{"CACS", {}}; };
    const pedigree::Pedigree p = kennel::pedigreeLivret(5, source);
    // The date is formatted as 12/03/2008, followed by " - ID: " and the identification, then " -
    // L.O.F: " and the LOF file number.
    EXPECT_EQ(p.lignes[1][1], "12/03/2008 - ID: 42 - L.O.F: 123456/0");
    EXPECT_EQ(p.noms[2], "Max");
    // The titles and the hip grade are joined as "CACS-H.D.:A".
    EXPECT_EQ(p.lignes[2][0], "CACS-H.D.:A");
    // The sire's line is birth date, "-L.O.F.:" and LOF, then "Imm.:" and the identification with
    // no separator before "Imm.".
    EXPECT_EQ(p.lignes[2][1], "06/05/2004-L.O.F.:LOF 1Imm.:2502");
    EXPECT_EQ(p.noms[3], "") << "a missing ancestor: an empty box";
    // For id 6, chiot returns nullopt, so even the puppy's own box is empty.
    EXPECT_EQ(kennel::pedigreeLivret(6, source).noms[1], "") << "a missing puppy: an empty box";
}

// The puppy's identification line (date, chip, LOF file) and the
// ancestors' numbers print whole, on two lines where one does not hold
// them, never below the size read on paper.
TEST_F(PedigreeLivret, TheIdentificationLinesArePrintedWholeAtAReadableSize)
{
    // The run completes after one previewed page. None of the listed numbers may come out below
    // the readable paper size, and every text must fit its box.
    IssueRun issue = imprimer(Target::Pdf, "livret.pdf");
    EXPECT_EQ(issue.reponse, 1);
    ASSERT_EQ(ui.previewed.pageCount(), 1);
    const QStringList illisibles = testsupport::unreadable(
        testsupport::reportPageTexts(ui.previewed, 0, 300), {"250269812345678", "123456/0", "LOF 1234", "2502698"},
        rt::kReadablePaperPoints);
    EXPECT_TRUE(illisibles.isEmpty()) << illisibles.join(u'\n').toStdString();
    testsupport::expectReportTextsFit(ui.previewed);
}

TEST_F(PedigreeLivret, PdfXmlTextAndHtml)
{
    IssueRun issue = imprimer(Target::Pdf, "livret.pdf");
    EXPECT_EQ(issue.reponse, 1);
    EXPECT_EQ(ui.previews, 1);
    const QString t = testsupport::pdfText(folder.file("livret.pdf"));
    EXPECT_TRUE(t.contains(u("Pédigrée de")));
    EXPECT_TRUE(t.contains("Rose du Val"));
    EXPECT_TRUE(t.contains("ID: 250269812345678"));
    EXPECT_TRUE(t.contains("0,000000"));
    EXPECT_TRUE(t.contains("Imm.:2502698"));
    const auto info = testsupport::pdfInfo(folder.file("livret.pdf"));
    // The document metadata is fixed: the same title and creator for any booklet, and the
    // procedure's name as both subject and author.
    EXPECT_EQ(info.value("Title"), "ZEMB-Elevage");
    EXPECT_EQ(info.value("Subject"), "Imprime_Pedigree_Livret");
    EXPECT_EQ(info.value("Author"), "Imprime_Pedigree_Livret");
    EXPECT_EQ(info.value("Creator"), "zembkennel");

    // The same Unattended ui is reused for the XML, text and HTML runs, and each run overwrites
    // issue.
    issue = imprimer(Target::Xml, "livret.xml");
    // The names keep their colons ("ZMX:TITRE", "stringTC:2"): well-formed
    // XML 1.0 names that a namespace-aware reader refuses, so the elements
    // under the root are read as they stand.
    const QString xml = QString::fromUtf8(lu("livret.xml"));
    ASSERT_TRUE(xml.startsWith("<?xml version=\"1.0\""));
    // Matches only lines indented by four spaces holding one element and its text, which are the
    // root's direct children. The \1 backreference demands that the closing name equal the opening
    // one.
    const QRegularExpression element(QStringLiteral("^    <([^<>/ ]+)>([^<]*)</\\1>$"), QRegularExpression::MultilineOption);
    QStringList noms;
    QHash<QString, QString> valeurs;
    for (auto it = element.globalMatch(xml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        noms << m.captured(1);
        valeurs.insert(m.captured(1), m.captured(2));
    }
    // 81 closing tags means 80 children plus the root, so no element hides from the regex inside
    // another.
    EXPECT_EQ(xml.count(QStringLiteral("</")), 81) << "80 elements and the root";
    // The lists are joined to strings so a failure prints both orders in full.
    EXPECT_EQ(noms.join(' ').toStdString(), kennel::etiquettesXmlLivret().join(' ').toStdString());
    EXPECT_EQ(noms.size(), 80);
    EXPECT_EQ(valeurs.value("Ascendant_Name_1"), "Rose du Val");
    // trimmed because the value may carry padding around the number.
    EXPECT_EQ(valeurs.value("TauxCons").trimmed(), "0,000000");

    issue = imprimer(Target::Text, "livret.txt");
    // The text output is Windows-1252. Decoding it as UTF-8 would break the "é" looked for here.
    const QString texte = rt::cp1252::decode(lu("livret.txt"));
    EXPECT_TRUE(texte.contains(u("Pédigrée de "))) << texte.left(400).toStdString();

    issue = imprimer(Target::Html, "livret.html");
    const QString html = QString::fromUtf8(lu("livret.html"));
    EXPECT_TRUE(html.contains("Rose du Val"));
    // The navigation's texts, and the page's files and pictures in their
    // sub-folders beside it.
    for (const char *texte : {">First<", ">Last<", ">Next<", ">Prior<", "Select Page", ">Page_1<", ">Load Page<"})
        EXPECT_TRUE(html.contains(QLatin1String(texte))) << texte;
    EXPECT_TRUE(html.contains("href=\"livret_Files/livret.css\"")) << html.left(600).toStdString();
    EXPECT_TRUE(QFile::exists(folder.file("livret_Files/livret.css")));
    // No file dialog is asked: each run's file name comes from ui.fileName.
    EXPECT_EQ(ui.choosers, 0) << "the target is picked in the preview";
}

TEST_F(PedigreeLivret, AlwaysPreviewedAClosedPreviewPrintsNothingCancelAnswersCancelled)
{
    // Even with the skip-preview global at "1", one preview is shown. The null target closes that
    // preview, so the run answers 1 without output or a file.
    common::SKIP_PREVISUALISATION = QStringLiteral("1");
    IssueRun issue = imprimer(std::nullopt, "rien.pdf");
    EXPECT_EQ(ui.previews, 1);
    EXPECT_EQ(issue.reponse, 1);
    EXPECT_FALSE(issue.result.output);
    EXPECT_FALSE(QFile::exists(folder.file("rien.pdf")));

    // The cancel fires when progress opens, so the answer is Cancelled and no PDF exists.
    Annulee annulee;
    issue = imprimer(Target::Pdf, "annule.pdf", &annulee);
    EXPECT_EQ(issue.reponse, rt::response::Cancelled);
    EXPECT_FALSE(QFile::exists(folder.file("annule.pdf")));
}
