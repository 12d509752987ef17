#pragma once
// The outputs of a composed report: the printer, a PDF file with its
// document information, and HTML, text and XML files.
#include "runtime/report/document.h"

#include <QString>

class QPrinter;

namespace rt::report {

enum class Target { Printer, Pdf, Html, Text, Xml };

// The chooser's name of a target ("Print", "PDF", ...).
QString targetName(Target t);

// What the file dialog of a file target shows, and the extension its file
// is given.
struct FileTargetDialog {
    QString caption;   // "Save PDF File"
    QString filter;    // Qt filter of the dialog
    QString extension; // ".PDF"
};
FileTargetDialog fileDialogFor(Target t);
// The name a file of target `t` is written under: a name ending with an
// extension of that format keeps it (".pdf", ".html" or ".htm", in any
// letters); another format's extension is replaced by the target's
// ("livret.pdf" saved as XML is "livret.XML"); any other name gets the
// target's extension appended. A viewer opens the file by its extension.
QString fileNameFor(const QString &fileName, Target t);

// Document information of the PDF files.
struct PdfInfo {
    QString title = QStringLiteral("ZEMB-Elevage");
    QString subject;  // the report procedure's name
    QString producer; // the report procedure's name; empty: Qt's own text
    QString creator = QStringLiteral("zembkennel");
    QString author;
    QString keywords;
};

// Each returns an empty text when all went well, else the reason in French.
QString writePdf(const Document &doc, const QString &fileName, const PdfInfo &info);
QString printTo(const Document &doc, QPrinter &printer);
QString writeHtml(const Document &doc, const QString &fileName);
QString writeText(const Document &doc, const QString &fileName);
QString writeXml(const Document &doc, const QString &fileName);

// The plain text of the pages laid out on a character grid (the text file's
// content, before its encoding).
QString toText(const Document &doc);

} // namespace rt::report
