/*
 * Stores the document chosen for an entry line: it creates the folder, then either copies a PDF in
 * 64 KiB blocks or reads, scales and writes a picture as JPEG, both through `QSaveFile`. It
 * returns the stored name or a French error, never both.
 */
#include "invoicing/entries/duplicata.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>

namespace invoicing::saisie {

Document enregistrerDocument(const QString &source, const QString &dossier, qint64 ligne)
{
    const QFileInfo info(source);
    const QString suffixe = info.suffix();
    // `mkpath` also succeeds when the folder already exists.
    if (!QDir().mkpath(dossier))
        return {{}, QStringLiteral("Le dossier %1 ne peut pas être créé.").arg(QDir::toNativeSeparators(dossier))};
    // Only a "pdf" suffix, in any case, is copied as it is. Any other suffix, or none, is read as
    // a picture.
    if (suffixe.compare(u"pdf", Qt::CaseInsensitive) == 0) {
        const QString nom = QString::number(ligne) + u'.' + suffixe;
        QFile in(source);
        QSaveFile out(QDir(dossier).filePath(nom));
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
            return {{}, QStringLiteral("Le document %1 ne peut pas être copié.").arg(QDir::toNativeSeparators(source))};
        while (!in.atEnd()) {
            const QByteArray bloc = in.read(1 << 16);
            // A failed read ends the loop, and so does a short write. Either failure then makes
            // the check after the loop fail, because `commit` is refused after a write error.
            if (bloc.isEmpty() && in.error() != QFileDevice::NoError)
                break;
            if (out.write(bloc) != bloc.size())
                break;
        }
        if (in.error() != QFileDevice::NoError || !out.commit())
            return {{}, QStringLiteral("Le document %1 ne peut pas être copié.").arg(QDir::toNativeSeparators(source))};
        return {nom, {}};
    }
    QImageReader lecteur(source);
    QImage image = lecteur.read();
    if (image.isNull())
        return {{}, QStringLiteral("L'image %1 ne peut pas être lue.").arg(QDir::toNativeSeparators(source))};
    // A square picture counts as landscape. Small pictures are enlarged too: 4000×3000 becomes
    // 1000×750, and 1500×3000 becomes 375×750.
    image = image.width() >= image.height() ? image.scaledToWidth(1000, Qt::SmoothTransformation)
                                            : image.scaledToHeight(750, Qt::SmoothTransformation);
    const QString nom = QString::number(ligne) + QStringLiteral(".jpg");
    QSaveFile out(QDir(dossier).filePath(nom));
    // The steps stop at the first failure, and the former file stays in place unless `commit`
    // succeeds.
    if (!out.open(QIODevice::WriteOnly) || !image.save(&out, "JPEG") || !out.commit())
        return {{}, QStringLiteral("L'image ne peut pas être enregistrée dans %1.").arg(QDir::toNativeSeparators(dossier))};
    return {nom, {}};
}

} // namespace invoicing::saisie
