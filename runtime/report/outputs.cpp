/*
 * Turns a laid-out report Document into its outputs: a PDF file, a printer, a plain text file, an
 * HTML page with its style sheet and pictures, or an XML file. PDF and printer share one path: an
 * A4 page with no margins, painted page by page through paintPage at a dots-per-millimetre scale
 * taken from the device's resolution. The text output maps each page onto a character grid, with
 * columns 1.6 mm wide and rows built by Rows from the heights of texts and rules. HTML places
 * every item absolutely in millimetres, and XML writes only the items that carry a tag. Every file
 * is written through writeFile, whose empty result means success and whose other results are the
 * message to show.
 */
#include "runtime/report/outputs.h"

#include "runtime/cp1252.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QXmlStreamWriter>

namespace rt::report {

// Each Target's display name; the empty fallback is reached only by a value outside the listed
// enumerators.
QString targetName(Target t)
{
    switch (t) {
    case Target::Printer:
        return QStringLiteral("Print");
    case Target::Pdf:
        return QStringLiteral("PDF");
    case Target::Html:
        return QStringLiteral("HTML");
    case Target::Text:
        return QStringLiteral("Text");
    case Target::Xml:
        return QStringLiteral("XML");
    }
    return {};
}

// Gives the save dialog's title, its filter and the default extension. Pdf and Printer both get
// the PDF dialog, and so does any value the switch does not list.
FileTargetDialog fileDialogFor(Target t)
{
    switch (t) {
    case Target::Html:
        return {QStringLiteral("Save HTML File"), QStringLiteral("HTML (*.HTM *.htm *.HTML *.html);;All (*)"),
                QStringLiteral(".HTM")};
    case Target::Text:
        return {QStringLiteral("Save Text File"), QStringLiteral("Text (*.TXT *.txt);;All (*)"),
                QStringLiteral(".TXT")};
    case Target::Xml:
        return {QStringLiteral("Save XML File"), QStringLiteral("XML (*.XML *.xml);;All (*)"),
                QStringLiteral(".XML")};
    case Target::Pdf:
    case Target::Printer:
        break;
    }
    return {QStringLiteral("Save PDF File"), QStringLiteral("PDF (*.PDF *.pdf);;All (*)"),
            QStringLiteral(".PDF")};
}

// Makes sure the name ends with an extension of the target. "report.pdf" for Pdf is kept as is.
// "report.txt" for Pdf becomes "report.PDF". "report.v2" becomes "report.v2.PDF", because v2 is
// not an extension of any target. An empty name is returned unchanged.
QString fileNameFor(const QString &fileName, Target t)
{
    if (fileName.isEmpty())
        return fileName;
    const auto extensionsOf = [](Target f) {
        switch (f) {
        case Target::Html:
            return QStringList{QStringLiteral("htm"), QStringLiteral("html")};
        case Target::Text:
            return QStringList{QStringLiteral("txt")};
        case Target::Xml:
            return QStringList{QStringLiteral("xml")};
        case Target::Pdf:
        case Target::Printer:
            break;
        }
        return QStringList{QStringLiteral("pdf")};
    };
    // Only the last path component is searched, so a dot in a folder name is never taken for an
    // extension.
    const QString last = QFileInfo(fileName).fileName();
    // "name." counts as a name without extension, as does ".hidden".
    const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
    QString base = fileName;
    if (dot > 0) {
        const QString ext = last.mid(dot + 1).toLower();
        if (extensionsOf(t).contains(ext))
            return fileName;
        // A trailing dot ("name.") has an empty extension and is dropped, giving "name.PDF". With
        // ".hidden" the dot is at 0, so nothing is chopped and the result is ".hidden.PDF".
        bool another = ext.isEmpty();
        for (Target f : {Target::Pdf, Target::Html, Target::Text, Target::Xml})
            another = another || extensionsOf(f).contains(ext);
        if (another)
            base.chop(last.size() - dot);
    }
    // The added extension is the upper-case one from fileDialogFor, such as ".HTM" or ".TXT".
    return base + fileDialogFor(t).extension;
}

// QSaveFile writes to a temporary file and only commit() puts it in place, so a failed open, short
// write or commit leaves any existing file as it was. It returns the French message with the
// native path and the error text, or an empty string on success.
static QString writeFile(const QString &fileName, const QByteArray &data)
{
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit())
        return QStringLiteral("Impossible d'écrire le fichier %1 : %2")
            .arg(QDir::toNativeSeparators(fileName), f.errorString());
    return {};
}

// ---- PDF -------------------------------------------------------------------

static QByteArray pdfString(const QString &s)
{
    // UTF-16BE with its byte-order mark, written in hex: any text goes.
    if (s.isEmpty())
        return "()";
    // Each UTF-16 code unit is ORed with 0x10000 and its leading hex digit dropped, giving four
    // zero-padded digits: 'A' (0x41) becomes 0x10041, then "10041", then "0041". A character
    // outside the BMP goes out as its two surrogate units.
    QByteArray out = "<FEFF";
    for (QChar c : s)
        out += QByteArray::number(c.unicode() | 0x10000, 16).mid(1).toUpper();
    out += '>';
    return out;
}

// Qt's PDF writer sets only the title and the creator of the document
// information; the other entries are added by an incremental update: a new
// information dictionary, its cross-reference section and a trailer that
// points to it, appended to the file as the PDF format allows.
static bool addDocumentInfo(QByteArray &pdf, const PdfInfo &info)
{
    // The last trailer and startxref belong to the file's latest revision, which the update must
    // chain to.
    const qsizetype trailerAt = pdf.lastIndexOf("trailer");
    const qsizetype startxrefAt = pdf.lastIndexOf("startxref");
    // Without a trailer followed by startxref, the information cannot be attached, and the caller
    // keeps the file unchanged.
    if (trailerAt < 0 || startxrefAt < trailerAt)
        return false;
    const QString trailer = QString::fromLatin1(pdf.mid(trailerAt, startxrefAt - trailerAt));
    // /Size is the next free object number, /Root is carried over into the new trailer, and the
    // number after startxref is the offset of the previous cross-reference section, used as /Prev.
    const auto size = QRegularExpression(QStringLiteral("/Size\\s+(\\d+)")).match(trailer);
    const auto root = QRegularExpression(QStringLiteral("/Root\\s+(\\d+\\s+\\d+\\s+R)")).match(trailer);
    const auto prev = QRegularExpression(QStringLiteral("startxref\\s+(\\d+)"))
                          .match(QString::fromLatin1(pdf.mid(startxrefAt)));
    if (!size.hasMatch() || !root.hasMatch() || !prev.hasMatch())
        return false;
    // Objects are numbered 0 to Size-1, so Size itself is free. With /Size 12, the dictionary
    // becomes object 12 and the new trailer says /Size 13.
    const int obj = size.captured(1).toInt();

    if (!pdf.endsWith('\n'))
        pdf += '\n';
    // The byte offset where the object starts; it is what the new cross-reference entry records.
    const qsizetype objAt = pdf.size();
    QByteArray dict = QByteArray::number(obj) + " 0 obj\n<<\n";
    auto entry = [&dict](const char *key, const QString &value) {
        dict += '/';
        dict += key;
        dict += ' ';
        dict += pdfString(value);
        dict += '\n';
    };
    entry("Title", info.title);
    entry("Subject", info.subject);
    entry("Author", info.author);
    entry("Keywords", info.keywords);
    entry("Creator", info.creator);
    // Every other entry is always written, an empty value as the empty string "()". Producer only
    // appears when it is set.
    if (!info.producer.isEmpty())
        entry("Producer", info.producer);
    // Local time as D:yyyyMMddHHmmss, with no time-zone part.
    dict += "/CreationDate (D:" + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + ")\n";
    dict += ">>\nendobj\n";
    pdf += dict;
    const qsizetype xrefAt = pdf.size();
    // A subsection of exactly one entry, starting at the new object's number.
    pdf += "xref\n" + QByteArray::number(obj) + " 1\n";
    // Each entry is 20 bytes: a 10-digit offset, generation 00000, "n", then space and newline. An
    // object at byte 4567 gives "0000004567 00000 n \n".
    pdf += QByteArray::number(objAt).rightJustified(10, '0') + " 00000 n \n";
    // /Prev links the new section to the old one so readers still find every original object, and
    // startxref now points at the new section.
    pdf += "trailer\n<<\n/Size " + QByteArray::number(obj + 1) + "\n/Root " + root.captured(1).toLatin1()
        + "\n/Info " + QByteArray::number(obj) + " 0 R\n/Prev " + prev.captured(1).toLatin1()
        + "\n>>\nstartxref\n" + QByteArray::number(xrefAt) + "\n%%EOF\n";
    return true;
}

QString writePdf(const Document &doc, const QString &fileName, const PdfInfo &info)
{
    QBuffer buffer;
    // The whole PDF is built in memory so addDocumentInfo can append to it before anything reaches
    // the disk.
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer lives only inside this block, so it is gone before buffer.data() is read.
        QPdfWriter writer(&buffer);
        // Text and pictures are compressed by Qt's writer as it goes.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), doc.layout.orientation,
                                         QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
        // At 600 dpi, dpmm is 600 / 25.4, about 23.62 dots per millimetre.
        writer.setResolution(600);
        writer.setTitle(info.title);
        writer.setCreator(info.creator);
        QPainter painter;
        // On failure, nothing has been written to fileName.
        if (!painter.begin(&writer))
            return QStringLiteral("Impossible de créer le document PDF %1.").arg(fileName);
        const double dpmm = writer.resolution() / 25.4;
        for (int i = 0; i < doc.pageCount(); ++i) {
            // The first page exists once painting begins; newPage only goes between pages.
            if (i > 0)
                writer.newPage();
            paintPage(painter, doc, i, dpmm);
        }
        painter.end();
    }
    QByteArray pdf = buffer.data();
    // The result is not checked: a PDF whose trailer cannot be parsed is saved with only the title
    // and creator Qt set.
    addDocumentInfo(pdf, info);
    return writeFile(fileName, pdf);
}

// ---- printer ---------------------------------------------------------------

QString printTo(const Document &doc, QPrinter &printer)
{
    // Full-page mode puts the painter's origin at the paper's corner, where the layout's
    // millimetres are measured from.
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), doc.layout.orientation,
                                      QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&printer))
        return QStringLiteral("Impossible d'imprimer sur l'imprimante %1.").arg(printer.printerName());
    // The same painting as the PDF, scaled by the printer's own resolution.
    const double dpmm = printer.resolution() / 25.4;
    for (int i = 0; i < doc.pageCount(); ++i) {
        if (i > 0)
            printer.newPage();
        paintPage(painter, doc, i, dpmm);
    }
    painter.end();
    return {};
}

// ---- text ------------------------------------------------------------------

namespace {

// One character column of the text output: 1.6 mm, about the width of the
// reports' 8-point characters.
constexpr double kCellW = 1.6;

// Rounds to the nearest column, halves up: 8 mm gives 5, and 0.8 mm gives floor(1.0) = 1.
int col(double mm) { return int(std::floor(mm / kCellW + 0.5)); }

// A page of characters plus a mask of the cells texts hold. Rules and frames never set the mask,
// so a text may overwrite a rule but never another text.
struct Grid {
    int width, height;
    std::vector<QString> lines;
    std::vector<std::vector<bool>> text; // cells taken by a text
    Grid(int w, int h)
        : width(w), height(h), lines(size_t(h), QString(w, QLatin1Char(' '))),
          text(size_t(h), std::vector<bool>(size_t(w), false))
    {
    }
    // Cells outside the grid are ignored, so a rule that runs off the grid is clipped.
    void put(int r, int c, QChar ch)
    {
        if (r >= 0 && r < height && c >= 0 && c < width)
            lines[size_t(r)][c] = ch;
    }
    // Both end columns are included, whichever way round they are given.
    void line(int r, int c1, int c2, QChar ch)
    {
        for (int c = std::min(c1, c2); c <= std::max(c1, c2); ++c)
            put(r, c, ch);
    }
    void column(int c, int r1, int r2, QChar ch)
    {
        for (int r = std::min(r1, r2); r <= std::max(r1, r2); ++r)
            put(r, c, ch);
    }
    // Writes a text from column c; a text never hides another one: when the
    // cells are taken it moves right, past the text already there.
    void write(int r, int c, const QString &t)
    {
        // Rows outside the grid drop the text; only the width can grow.
        if (r < 0 || r >= height || t.isEmpty())
            return;
        c = std::max(0, c);
        auto &taken = text[size_t(r)];
        // Each taken cell in the span the text would cover moves the start just past it. With
        // "abc" at column 10 and cell 11 taken, the text starts at 12.
        for (int i = c; i < c + int(t.size()) && i < width; ++i)
            if (taken[size_t(i)])
                c = i + 1;
        const int end = c + int(t.size());
        // Every line and mask row is widened together, keeping the grid rectangular; a page can
        // then end up wider than the paper.
        if (end > width) {
            for (auto &l : lines)
                l.resize(end, QLatin1Char(' '));
            for (auto &tk : text)
                tk.resize(size_t(end), false);
            width = end;
        }
        for (int i = 0; i < t.size(); ++i) {
            lines[size_t(r)][c + i] = t[i];
            taken[size_t(c + i)] = true;
        }
    }
};

// Word-wraps t into lines of at most w characters.
QStringList wrapText(const QString &t, int w)
{
    // Words are split on any whitespace; a word longer than w is cut into w-character pieces. With
    // w = 5, "hello wonderful" gives "hello", "wonde", "rful".
    QStringList out;
    QString cur;
    for (const QString &word : t.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        QString rest = word;
        while (!rest.isEmpty()) {
            const QString candidate = cur.isEmpty() ? rest : cur + QLatin1Char(' ') + rest;
            if (candidate.size() <= w) {
                cur = candidate;
                rest.clear();
            } else if (cur.isEmpty()) {
                out << rest.left(w);
                rest = rest.mid(w);
            } else {
                out << cur;
                cur.clear();
            }
        }
    }
    if (!cur.isEmpty())
        out << cur;
    return out;
}

} // namespace

// The rows of a page: every distinct height where a text line, a rule or a
// frame edge stands gets a row of its own, heights closer than a text line's
// gap sharing one; so texts and rules never fall on one another's row
// whatever the band heights.
class Rows {
public:
    // Heights are only collected here; of() gives nothing useful until build() has run.
    void add(double y) { ys_.push_back(y); }
    void build()
    {
        // After sorting, a height starts a new row only if it is at least 1.2 mm below the
        // previous row's start. Heights 10, 10.5, 11.3 and 12 give rows starting at 10 and 11.3.
        std::sort(ys_.begin(), ys_.end());
        for (double y : ys_)
            if (starts_.empty() || y - starts_.back() >= 1.2)
                starts_.push_back(y);
    }
    int of(double y) const
    {
        // The row is the last one whose start is at or above y, within 1e-6 mm; a y above every
        // start falls in row 0.
        auto it = std::upper_bound(starts_.begin(), starts_.end(), y + 1e-6);
        return std::max(0, int(it - starts_.begin()) - 1);
    }
    int count() const { return int(starts_.size()); }

private:
    std::vector<double> ys_, starts_;
};

QString toText(const Document &doc)
{
    const QSizeF paper = doc.layout.paperMm();
    QStringList pages;
    for (const Page &page : doc.pages) {
        // The text lines first, to know every row.
        struct Line {
            double y;
            int col;
            QString text;
        };
        std::vector<Line> texts;
        Rows rows;
        for (const PlacedItem &p : page.items) {
            const QRectF &r = p.mm;
            switch (p.item.kind) {
            case ItemKind::Line:
            case ItemKind::Box:
                rows.add(r.top());
                rows.add(r.bottom());
                continue;
            case ItemKind::Picture:
                continue;
            default:
                break;
            }
            // Empty texts are skipped entirely, so they add no row.
            const QString t = doc.textOf(page, p);
            if (t.isEmpty())
                continue;
            // Font points to millimetres, times 1.15 for line spacing: 8 pt is 8 × 25.4 / 72 ≈
            // 2.82 mm, about 3.25 mm per line.
            const double lineMm = p.item.font.value_or(doc.layout.defaultFont).points * 25.4 / 72 * 1.15;
            const int c1 = col(r.left());
            // An item with a width gets the columns between its edges, at least 1; one with width
            // 0 takes as many columns as its text has characters.
            const int w = r.width() > 0 ? std::max(1, col(r.right()) - c1) : int(t.size());
            // A text that does not wrap is cut to its width, so it stays on one line.
            QStringList lines = p.item.wrap ? wrapText(t, w) : QStringList{t.left(w)};
            // A wrapped text with a height keeps only the lines that fit, at least one: 7 mm at 8
            // pt holds 7 / 3.25, so 2 lines.
            if (p.item.wrap && r.height() > 0)
                lines = lines.mid(0, std::max(1, int(r.height() / lineMm)));
            double y = r.top();
            for (const QString &l : lines) {
                int start = c1;
                // The start can fall left of column 0 for a centred or right-aligned text; write()
                // clamps it to 0.
                if (p.item.align == Align::Center)
                    start = c1 + (w - int(l.size())) / 2;
                else if (p.item.align == Align::Right)
                    start = c1 + w - int(l.size());
                // A text's row is the height of its middle, so that a text
                // just below a rule gets the row after the rule's.
                texts.push_back({y + lineMm / 2, start, l});
                rows.add(y + lineMm / 2);
                y += lineMm;
            }
        }
        // Rows are only fixed once every text, rule and frame height of the page has been added.
        rows.build();
        // One column more than the paper's last, and one row per row start; a page with nothing on
        // it has no lines.
        Grid g(col(paper.width()) + 1, rows.count());
        // Rules and frames, then the texts over them.
        for (const PlacedItem &p : page.items) {
            const QRectF &r = p.mm;
            if (p.item.kind == ItemKind::Line) {
                // A rule with height 0 is horizontal. Any other is drawn as a vertical one at its
                // left edge.
                if (r.height() == 0)
                    g.line(rows.of(r.top()), col(r.left()), col(r.right()), QLatin1Char('-'));
                else
                    g.column(col(r.left()), rows.of(r.top()), rows.of(r.bottom()), QLatin1Char('|'));
            } else if (p.item.kind == ItemKind::Box && p.item.frame) {
                const int r1 = rows.of(r.top()), r2 = rows.of(r.bottom());
                const int c1 = col(r.left()), c2 = col(r.right());
                g.line(r1, c1, c2, QLatin1Char('-'));
                g.line(r2, c1, c2, QLatin1Char('-'));
                g.column(c1, r1, r2, QLatin1Char('|'));
                g.column(c2, r1, r2, QLatin1Char('|'));
                // The corners are drawn last, over the ends of the edges.
                g.put(r1, c1, QLatin1Char('/'));
                g.put(r1, c2, QLatin1Char('\\'));
                g.put(r2, c1, QLatin1Char('\\'));
                g.put(r2, c2, QLatin1Char('/'));
            }
        }
        // Texts go over the rules already drawn. Their order matters, as each may be pushed right
        // by those written before it.
        for (const Line &l : texts)
            g.write(rows.of(l.y), l.col, l.text);
        QStringList lines;
        // Trailing blanks are trimmed from each line, so the file only carries the columns texts
        // and rules use.
        for (QString l : g.lines) {
            while (l.endsWith(QLatin1Char(' ')))
                l.chop(1);
            lines << l;
        }
        pages << lines.join(QLatin1Char('\n'));
    }
    // All pages in one file, a form feed between pages.
    return pages.join(QStringLiteral("\n\f"));
}

QString writeText(const Document &doc, const QString &fileName)
{
    // Windows line ends, with one after the last page as well, encoded through cp1252::encode.
    QString text = toText(doc);
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return writeFile(fileName, cp1252::encode(text + QStringLiteral("\r\n")));
}

// ---- HTML ------------------------------------------------------------------

static QString mm(double v)
{
    // Two decimals and a unit, such as "12.50mm", for the style attributes.
    return QString::number(v, 'f', 2) + QStringLiteral("mm");
}

QString writeHtml(const Document &doc, const QString &fileName)
{
    // The page in one file; its style sheet in the sub-folder "<name>_Files",
    // its pictures in "<name>_Images", beside it. Each page heads with the
    // navigation: First, Prior, Next, Last and a page chooser.
    const QFileInfo fi(fileName);
    const QString base = fi.completeBaseName();
    const QString filesName = base + QStringLiteral("_Files");
    const QString imagesName = base + QStringLiteral("_Images");
    const QSizeF paper = doc.layout.paperMm();
    // Relative to the HTML file, so the page and its folders can be moved together.
    const QString styleName = QStringLiteral("%1/%2.css").arg(filesName, base);
    const QString style =
        QStringLiteral("body{background:#ccc;margin:0;font-family:Arial,'Liberation Sans',sans-serif}\n"
                       ".nav{margin:4mm auto;width:%1;font-size:10pt}\n"
                       ".page{position:relative;background:#fff;margin:0 auto 6mm auto;width:%1;height:%2;overflow:hidden}\n"
                       ".page>*{position:absolute;box-sizing:border-box;margin:0}\n")
            .arg(mm(paper.width()), mm(paper.height()));
    // The folder is created next to the HTML file; if the style sheet cannot be written, nothing
    // else is.
    QDir(fi.absolutePath()).mkpath(filesName);
    if (QString error = writeFile(fi.absolutePath() + QLatin1Char('/') + styleName, style.toUtf8()); !error.isEmpty())
        return error;
    QString h;
    h += QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title>\n"
                        "<link rel=\"stylesheet\" href=\"%2\"></head><body>\n")
             .arg(base.toHtmlEscaped(), styleName.toHtmlEscaped());
    // Pictures are numbered across the whole document, so p1.png, p2.png and so on never clash
    // between pages.
    int pictureNo = 0;
    const int n = doc.pageCount();
    QString choices;
    for (const Page &page : doc.pages)
        choices += QStringLiteral("<option value=\"#Page_%1\">Page_%1</option>").arg(page.number);
    for (const Page &page : doc.pages) {
        const int no = page.number;
        auto link = [&](const char *label, int target) {
            return QStringLiteral("<a href=\"#Page_%1\">%2</a> ").arg(target).arg(QLatin1String(label));
        };
        // Prior and Next are kept between 1 and n, using each page's own number: on page 1 of 3,
        // Prior points to 1 and Next to 2.
        h += QStringLiteral("<div class=\"nav\" id=\"Page_%1\">").arg(no) + link("First", 1)
            + link("Prior", std::max(1, no - 1)) + link("Next", std::min(n, no + 1)) + link("Last", n)
            + QStringLiteral("<label>Select Page <select>%1</select></label> "
                             "<button type=\"button\" onclick=\"location.hash=this.previousElementSibling"
                             ".querySelector('select').value\">Load Page</button>")
                  .arg(choices)
            + QStringLiteral("</div>\n<div class=\"page\">\n");
        for (const PlacedItem &p : page.items) {
            const Item &it = p.item;
            // A width or height is only set when positive, so items of size 0 take their natural
            // size in the browser.
            QString pos = QStringLiteral("left:%1;top:%2;").arg(mm(p.mm.left()), mm(p.mm.top()));
            if (p.mm.width() > 0)
                pos += QStringLiteral("width:%1;").arg(mm(p.mm.width()));
            if (p.mm.height() > 0)
                pos += QStringLiteral("height:%1;").arg(mm(p.mm.height()));
            const QString colour = it.color.name();
            switch (it.kind) {
            case ItemKind::Box:
                h += QStringLiteral("<div style=\"%1%2%3\"></div>\n")
                         .arg(pos,
                              it.frame ? QStringLiteral("border:%1 solid %2;").arg(mm(it.penMm), colour) : QString(),
                              it.fill.isValid() ? QStringLiteral("background:%1;").arg(it.fill.name()) : QString());
                break;
            // A rule is an empty div drawing only its top border (horizontal) or its left border
            // (vertical).
            case ItemKind::Line:
                h += QStringLiteral("<div style=\"%1%2\"></div>\n")
                         .arg(pos, p.mm.height() == 0
                                       ? QStringLiteral("border-top:%1 solid %2;").arg(mm(it.penMm), colour)
                                       : QStringLiteral("border-left:%1 solid %2;").arg(mm(it.penMm), colour));
                break;
            case ItemKind::Picture:
                // A missing picture leaves no element; each other one is saved as a PNG and shown
                // scaled to fit its box.
                if (!p.picture.isNull()) {
                    QDir(fi.absolutePath()).mkpath(imagesName);
                    const QString name = QStringLiteral("%1/p%2.png").arg(imagesName).arg(++pictureNo);
                    p.picture.save(fi.absolutePath() + QLatin1Char('/') + name);
                    h += QStringLiteral("<img style=\"%1object-fit:contain\" src=\"%2\" alt=\"\">\n").arg(pos, name);
                }
                break;
            // Texts, fields, page numbers and counts, all through doc.textOf.
            default: {
                const QString t = doc.textOf(page, p);
                if (t.isEmpty())
                    break;
                const Font f = it.font.value_or(doc.layout.defaultFont);
                const char *align = it.align == Align::Center ? "center" : it.align == Align::Right ? "right" : "left";
                h += QStringLiteral("<p style=\"%1font-family:'%2';font-size:%3pt;%4%5color:%6;text-align:%7;"
                                    "white-space:%8;overflow:hidden\">%9</p>\n")
                         .arg(pos, installedFamily(f.family), QString::number(f.points),
                              f.bold ? QStringLiteral("font-weight:bold;") : QString(),
                              f.italic ? QStringLiteral("font-style:italic;") : QString(), colour,
                              QLatin1String(align), it.wrap ? QStringLiteral("normal") : QStringLiteral("pre"),
                              t.toHtmlEscaped());
            }
            }
        }
        h += QStringLiteral("</div>\n");
    }
    h += QStringLiteral("</body></html>\n");
    return writeFile(fileName, h.toUtf8());
}

// ---- XML -------------------------------------------------------------------

QString writeXml(const Document &doc, const QString &fileName)
{
    // The XML is built in memory and only written once the document is complete.
    QByteArray data;
    QXmlStreamWriter w(&data);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("Report"));
    // Every marked item of every page, in page and layout order; the pages
    // themselves are not wrapped in an element.
    for (const Page &page : doc.pages)
        for (const PlacedItem &p : page.items)
            if (!p.item.xmlTag.isEmpty())
                w.writeTextElement(p.item.xmlTag, doc.textOf(page, p));
    w.writeEndElement();
    w.writeEndDocument();
    return writeFile(fileName, data);
}

} // namespace rt::report
