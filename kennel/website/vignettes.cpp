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

#include <algorithm>
#include <filesystem>
#include <map>

namespace kennel::site {

bool estImage(const QString &nom)
{
    static const QRegularExpression images(QStringLiteral("\\.(jpe?g|png|gif|bmp)$"),
                                           QRegularExpression::CaseInsensitiveOption);
    return images.match(nom).hasMatch();
}

bool resteDuSysteme(const QString &nom)
{
    // Windows' thumbnail caches and folder settings, a KDE folder's view,
    // macOS' folder settings, icon and the "._" twins of each file, the
    // folders a desktop's thumbnails, a NAS, an archive or a recycle bin add.
    static const QStringList restes = {QStringLiteral("thumbs.db"),
                                       QStringLiteral("ehthumbs.db"),
                                       QStringLiteral("ehthumbs_vista.db"),
                                       QStringLiteral("desktop.ini"),
                                       QStringLiteral(".directory"),
                                       QStringLiteral(".ds_store"),
                                       QStringLiteral("icon\r"),
                                       QStringLiteral(".thumbnails"),
                                       QStringLiteral("@eadir"),
                                       QStringLiteral("__macosx"),
                                       QStringLiteral("$recycle.bin"),
                                       QStringLiteral("system volume information")};
    const QString plie = nom.toCaseFolded();
    return restes.contains(plie) || plie.startsWith(QLatin1String("._")) || plie.startsWith(QLatin1String(".trash-"));
}

QString copierPhotos(const PhotosDuProgramme &photos, const QString &cible)
{
    namespace fs = std::filesystem;
    const fs::path vers(QFile::encodeName(cible).toStdString());
    std::error_code e;
    fs::create_directories(vers, e);
    if (e)
        return QStringLiteral("Le dossier %1 ne peut être créé : %2")
            .arg(QDir::toNativeSeparators(cible), QString::fromLocal8Bit(e.message()));
    const QString source = rt::paths::resolve(QStringLiteral("Photos"));
    for (const QString &nom : photos.aPublier) {
        const fs::path de(QFile::encodeName(source + u'/' + nom).toStdString());
        if (fs::copy_file(de, vers / de.filename(), fs::copy_options::overwrite_existing, e); e)
            return QStringLiteral("La copie de %1 vers %2 a échoué : %3")
                .arg(QDir::toNativeSeparators(source + u'/' + nom), QDir::toNativeSeparators(cible + u'/' + nom),
                     QString::fromLocal8Bit(e.message()));
    }
    return {};
}

namespace {

// True when some of the picture's pixels let the page's background through.
bool transparente(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return false;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto *ligne = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        if (std::any_of(ligne, ligne + argb.width(), [](QRgb p) { return qAlpha(p) < 255; }))
            return true;
    }
    return false;
}

bool estJpeg(const QString &nom)
{
    return nom.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive) ||
           nom.endsWith(QLatin1String(".jpeg"), Qt::CaseInsensitive);
}

// True for a thumbnail written as this version writes them: a JPEG, or a
// PNG of 256 colours (its header says so: nothing is decoded). An earlier
// version wrote each in its photo's own format: a BMP, a PNG in all its
// colours, many times heavier.
bool vignetteAJour(const QString &vignette)
{
    QImageReader lecteur(vignette);
    const QByteArray format = lecteur.format();
    return format == "jpeg" || (format == "png" && lecteur.imageFormat() == QImage::Format_Indexed8);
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
    // A JPEG, or a PNG of 256 colours at most where the page's background
    // must show through (a quarter of the weight of one in all its colours).
    const bool png = transparente(petite);
    QImageWriter ecrivain(&f, png ? "png" : "jpeg");
    if (!png)
        ecrivain.setQuality(kQualiteVignette);
    if (!ecrivain.write(png ? petite.convertToFormat(QImage::Format_Indexed8) : petite) || !f.commit())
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
    for (const QFileInfo &photo :
         QDir(rt::paths::resolve(QStringLiteral("Ressources/Maquette_SiteWeb/photos"))).entryInfoList(QDir::Files))
        if (estImage(photo.fileName()))
            photos[photo.fileName()] = photo;
    const QString dossierPhotos = rt::paths::resolve(QStringLiteral("Photos"));
    for (const QString &nom : programme.aPublier)
        if (estImage(nom))
            photos[nom] = QFileInfo(dossierPhotos + u'/' + nom);
    for (const auto &[nom, photo] : photos) {
        const QFileInfo vignette(cible + u'/' + nom);
        // (a JPEG photo's thumbnail has always been a JPEG)
        if (vignette.exists() && vignette.lastModified() == photo.lastModified() &&
            (estJpeg(nom) || vignetteAJour(vignette.filePath())))
            continue;
        // A picture that cannot be read keeps no thumbnail of an earlier version.
        if (!faireVignette(photo.filePath(), vignette.filePath()) && vignette.exists() &&
            !QFile::remove(vignette.filePath()))
            return QStringLiteral("La vignette %1 ne peut être effacée.").arg(QDir::toNativeSeparators(vignette.filePath()));
    }
    return retirerPhotosSupprimees(rt::paths::resolve(QStringLiteral("Maquette_SiteWeb/photos")), programme);
}

} // namespace kennel::site
