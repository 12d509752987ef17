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

// What the file dialog of a file target shows, and the extension it adds to
// a name given without one.
struct FileTargetDialog {
    QString caption;   // "Save PDF File"
    QString filter;    // Qt filter of the dialog
    QString extension; // ".PDF"
};
FileTargetDialog fileDialogFor(Target t);
// The name with the extension added when its last component has none.
QString withDefaultExtension(const QString &fileName, const QString &extension);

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
