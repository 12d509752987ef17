#include "kennel/website/vignettes.h"

#include "kennel/website/televersement.h"
#include "runtime/paths.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QRegularExpression>
#include <QSaveFile>

#include <map>

namespace kennel::site {

namespace {

// The pictures the pages show, as "En images" picks them.
bool estImage(const QString &nom)
{
    static const QRegularExpression images(QStringLiteral("\\.(jpe?g|png|gif|bmp)$"),
                                           QRegularExpression::CaseInsensitiveOption);
    return images.match(nom).hasMatch();
}

} // namespace

bool faireVignette(const QString &photo, const QString &vignette)
{
    QImageReader lecteur(photo);
    lecteur.setAutoTransform(true);
    // Only the scale wanted is decoded (the JPEG reader then skips most of
    // the work for a large photo).
    const QSize taille = lecteur.size();
    if (taille.isValid() && std::max(taille.width(), taille.height()) > kCoteVignette)
        lecteur.setScaledSize(taille.scaled(kCoteVignette, kCoteVignette, Qt::KeepAspectRatio));
    const QImage image = lecteur.read();
    if (image.isNull())
        return false;
    const QImage petite = std::max(image.width(), image.height()) > kCoteVignette
                              ? image.scaled(kCoteVignette, kCoteVignette, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                              : image;
    QSaveFile f(vignette);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QImageWriter ecrivain(&f, QFileInfo(photo).suffix().toLower().toLatin1());
    ecrivain.setQuality(kQualiteVignette);
    if (!ecrivain.write(petite) || !f.commit())
        return false;
    // The photo's time: the thumbnail is made again only when its photo changes.
    QFile fait(vignette);
    if (fait.open(QIODevice::ReadWrite))
        fait.setFileTime(QFileInfo(photo).lastModified(), QFileDevice::FileModificationTime);
    return true;
}

QString mettreAJourVignettes(const PhotosDuProgramme &programme)
{
    const QString cible = rt::paths::resolve(QStringLiteral("Maquette_SiteWeb/photos/") + kDossierVignettes);
    if (!QDir().mkpath(cible))
        return QStringLiteral("Le dossier %1 ne peut être créé.").arg(QDir::toNativeSeparators(cible));
    // A photo of the program replaces a shipped one of that name.
    std::map<QString, QFileInfo> photos;
    for (const char *source : {"Ressources/Maquette_SiteWeb/photos", "Photos"})
        for (const QFileInfo &photo : QDir(rt::paths::resolve(QLatin1String(source))).entryInfoList(QDir::Files))
            if (estImage(photo.fileName()))
                photos[photo.fileName()] = photo;
    for (const auto &[nom, photo] : photos) {
        const QFileInfo vignette(cible + u'/' + nom);
        if (vignette.exists() && vignette.lastModified() == photo.lastModified())
            continue;
        // A picture that cannot be read keeps no thumbnail of an earlier version.
        if (!faireVignette(photo.filePath(), vignette.filePath()) && vignette.exists() &&
            !QFile::remove(vignette.filePath()))
            return QStringLiteral("La vignette %1 ne peut être effacée.").arg(QDir::toNativeSeparators(vignette.filePath()));
    }
    return retirerPhotosSupprimees(rt::paths::resolve(QStringLiteral("Maquette_SiteWeb/photos")), programme);
}

} // namespace kennel::site
