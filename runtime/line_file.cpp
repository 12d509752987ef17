/*
 * Writes lines through a QSaveFile, so the target is replaced only when commit() succeeds, and the
 * destructor cancels a file left uncommitted. fail() keeps only the first error message and
 * cancels writing. Once any step fails, failed() stays true and every later write() or commit()
 * returns false, until open() clears the error.
 */
#include "runtime/line_file.h"

#include "runtime/cp1252.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace rt {

LineFile::LineFile(QString target) : target_(std::move(target)) {}

LineFile::~LineFile()
{
    if (file_ && file_->isOpen())
        file_->cancelWriting();
}

bool LineFile::fail(const QString &why)
{
    // Only the first reason is kept, so the text names the error that started the failure rather
    // than a later "not open".
    if (error_.isEmpty())
        error_ = QStringLiteral("Impossible d'écrire le fichier %1 : %2")
                     .arg(QDir::toNativeSeparators(target_), why);
    if (file_ && file_->isOpen())
        file_->cancelWriting();
    return false;
}

bool LineFile::open()
{
    error_.clear();
    lines_ = 0;
    if (target_.isEmpty())
        return fail(QStringLiteral("chemin refusé."));
    file_ = std::make_unique<QSaveFile>(target_);
    // The rename over the target is the only way the file changes.
    file_->setDirectWriteFallback(false);
    if (!file_->open(QIODevice::WriteOnly))
        return fail(file_->errorString());
    return true;
}

bool LineFile::write(const QString &line)
{
    if (failed() || !file_ || !file_->isOpen())
        return fail(QStringLiteral("le fichier n'est pas ouvert."));
    qsizetype end = line.size();
    // Only trailing spaces are trimmed: tabs and line breaks inside the line stay, so "abc  " is
    // written as "abc" followed by CR LF.
    while (end > 0 && line.at(end - 1) == u' ')
        --end;
    const QString kept = line.left(end);
    // The whole line is checked before encoding, so a line holding an unfit character writes no
    // bytes at all.
    const qsizetype bad = cp1252::firstUnfit(kept);
    if (bad >= 0)
        return fail(QStringLiteral("le caractère « %1 » n'existe pas en Windows-1252.").arg(kept.at(bad)));
    QByteArray bytes = cp1252::encode(kept);
    bytes.append("\r\n", 2);
    // A short write counts as a failure just like an error.
    if (file_->write(bytes) != bytes.size())
        return fail(file_->errorString());
    ++lines_;
    return true;
}

bool LineFile::commit()
{
    if (failed() || !file_ || !file_->isOpen())
        return fail(QStringLiteral("le fichier n'est pas ouvert."));
    if (!file_->commit())
        return fail(file_->errorString());
    return true;
}

} // namespace rt
