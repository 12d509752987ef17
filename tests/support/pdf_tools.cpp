/*
 * Runs poppler's command-line tools as child processes and reads back their standard output: a
 * page's text, the info fields split into a map, or one page rendered to a PNG and loaded as an
 * image. Every run goes through runTool, so any failure gives an empty result rather than an
 * error.
 */
#include "tests/support/pdf_tools.h"

#include <QProcess>
#include <QTemporaryDir>

namespace testsupport {

static QByteArray runTool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    // A run that passes 60 s, crashes or exits nonzero yields an empty array, so callers get an
    // empty text, map or image.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
}

QString pdfText(const QString &pdfFile, int page)
{
    QStringList args{QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    args << pdfFile << QStringLiteral("-");
    return QString::fromUtf8(runTool(QStringLiteral("pdftotext"), args));
}

QMap<QString, QString> pdfInfo(const QString &pdfFile)
{
    QMap<QString, QString> out;
    const QString text = QString::fromUtf8(
        runTool(QStringLiteral("pdfinfo"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdfFile}));
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        // Splitting at the first colon keeps any later colons inside the value.
        if (colon > 0)
            out.insert(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
    }
    return out;
}

QImage pdfPage(const QString &pdfFile, int page, int dpi)
{
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    // With -singlefile the output is exactly prefix.png; the image is loaded before dir is
    // destroyed and deletes the file.
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                                         QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                         QString::number(page), QStringLiteral("-singlefile"), pdfFile, prefix});
    return QImage(prefix + QStringLiteral(".png"));
}

} // namespace testsupport
