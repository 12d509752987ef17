/*
 * Picture handling for the animal form. refusNomPhoto checks a picture name, DossierPhotos matches
 * a name and affix to a file already in the photos folder, and publier writes a chosen file into a
 * folder, either resized to JPEG or copied byte for byte when it cannot be decoded, with an
 * optional copy into the site folder. ZonePhoto, the thumbnail and button, shows the stored name,
 * lets the user choose a file, keeps that file's absolute path and publishes it on demand.
 * PiecePhoto connects these to the form: a choice sets the PHOTO field and the program-wide
 * PHOTOORIGINE and IS_PAYSAGE, and beforeSave replaces the field with the published name.
 */
#include "kennel/animal/photo.h"

#include "common/zoom_window.h"
#include "kennel/animal/extensions.h"
#include "kennel/animal/maj_reproducteurs.h"
#include "kennel/animal/module_state.h"
#include "runtime/cp1252.h"
#include "runtime/files.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "runtime/stable_layout.h"
#include "runtime/storage/record.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

namespace kennel::photo {

namespace {

const QString kTitreDialogue = QStringLiteral("Choisissez une photo.");
const QString kFiltreDialogue = QStringLiteral("Fichiers JPG (*.jpg);;Fichiers GIF (*.gif);;Fichiers BMP (*.bmp);;"
                                       "Fichiers PNG (*.png)");
constexpr int kLargeurPaysage = 1000;
constexpr int kHauteurPortrait = 750;
constexpr int kMiniature = 120;

void avertir(const QString &titre, const QString &texte)
{
    rt::msg::show(rt::msg::Box{titre, texte, rt::msg::Icon::Exclamation, rt::msg::Ok});
}

// Writes `bytes` over `cible` as one step: a failure leaves the old file.
bool ecrireFichier(const QString &cible, const QByteArray &bytes, QString *erreur)
{
    // A short write also counts as a failure. An uncommitted QSaveFile discards its temporary
    // file, so the target is never touched.
    QSaveFile f(cible);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        *erreur = f.errorString();
        return false;
    }
    return true;
}

bool ecrireJpeg(const QString &cible, const QImage &image, QString *erreur)
{
    QSaveFile f(cible);
    if (!f.open(QIODevice::WriteOnly)) {
        *erreur = f.errorString();
        return false;
    }
    QImageWriter w(&f, "jpeg");
    // QImageWriter quality runs from 0 to 100.
    w.setQuality(90);
    if (!w.write(image)) {
        *erreur = w.errorString();
        // After cancelWriting, the partial output can never be committed over the target.
        f.cancelWriting();
        return false;
    }
    if (!f.commit()) {
        *erreur = f.errorString();
        return false;
    }
    return true;
}

// The picture shrunk to its published size on a white ground (JPEG has no
// transparency).
QImage redimensionner(const QImage &source, int largeur = 0)
{
    QSize taille = tailleRedimensionnee(source.size());
    if (largeur > 0 && !source.isNull())
        taille = QSize(largeur, std::max(1, int(qint64(source.height()) * largeur / source.width())));
    QImage out(taille, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(QPoint(0, 0), taille), source);
    return out;
}

} // namespace

// A square picture counts as landscape.
bool estPaysage(const QSize &image) { return image.width() >= image.height(); }

// Adding half the divisor rounds to the nearest pixel. Example: 1600x1200 gives (1200000+800)/1600
// = 750, so 1000x750. A 900x1200 portrait gives (675000+600)/1200 = 563, so 563x750. A size with
// no area returns an empty size.
QSize tailleRedimensionnee(const QSize &image)
{
    if (image.width() <= 0 || image.height() <= 0)
        return {};
    if (estPaysage(image)) {
        const qint64 h = (qint64(image.height()) * kLargeurPaysage + image.width() / 2) / image.width();
        return {kLargeurPaysage, int(std::max<qint64>(1, h))};
    }
    const qint64 w = (qint64(image.width()) * kHauteurPortrait + image.height() / 2) / image.height();
    return {int(std::max<qint64>(1, w)), kHauteurPortrait};
}

QString nomDeFichier(const QString &chemin)
{
    // The last separator of either kind wins. With neither, the index is -1 and the whole text is
    // returned: "C:\a/b.jpg" gives "b.jpg".
    const qsizetype i = std::max(chemin.lastIndexOf(QLatin1Char('\\')), chemin.lastIndexOf(QLatin1Char('/')));
    return chemin.mid(i + 1);
}

// An empty result means the name is accepted; otherwise the first failing check gives the phrase
// that callers append to their messages.
QString refusNomPhoto(const QString &nom)
{
    if (nom.trimmed().isEmpty())
        return QStringLiteral("le nom est vide.");
    if (nom.size() > 255)
        return QStringLiteral("le nom dépasse 255 caractères.");
    if (!rt::paths::isPlainFileName(nom) || nom.contains(QStringLiteral("..")))
        return QStringLiteral("le nom ne doit contenir ni dossier, ni \"..\".");
    if (nom.contains(QLatin1Char('"')))
        return QStringLiteral("le nom ne doit pas contenir de guillemet.");
    for (const QChar c : nom)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return QStringLiteral("le nom contient un caractère de contrôle.");
    // The name must be representable in the code page the record stores.
    if (!rt::cp1252::fits(nom))
        return QStringLiteral("le nom contient un caractère que la fiche ne peut pas enregistrer.");
    return {};
}

QString candidatPhoto(const QString &nom, const QString &affixe, const QString &extension)
{
    // The extension is added before the cut to 32 characters, so "Rex" with "du Val" gives "Rex du
    // Val.jpg". A candidate that fails refusNomPhoto becomes empty, and trouver finds nothing for
    // it.
    const QString candidat =
        (rt::db::trimRight(nom) + QLatin1Char(' ') + rt::db::trimRight(affixe) + extension).left(32);
    return refusNomPhoto(candidat).isEmpty() ? candidat : QString();
}

DossierPhotos::DossierPhotos() : DossierPhotos(rt::paths::resolve(kDossierPhotos)) {}

DossierPhotos::DossierPhotos(const QString &cheminAbsolu)
{
    // The folder is listed once, hidden files included. Later lookups never touch the disk, so
    // files added afterwards are not seen.
    for (const QString &f : QDir(cheminAbsolu).entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        exacts_.insert(f);
        const QString cle = f.toCaseFolded();
        if (!parCasse_.contains(cle)) // the first in name order stays
            parCasse_.insert(cle, f);
    }
}

QString DossierPhotos::trouver(const QString &nom) const
{
    if (nom.isEmpty())
        return {};
    // An exact match comes first; otherwise a case-insensitive one is used, or an empty name when
    // neither exists.
    if (exacts_.contains(nom))
        return nom;
    return parCasse_.value(nom.toCaseFolded());
}

QString photoPour(const QString &nom, const QString &affixe, const DossierPhotos &dossier)
{
    // ".jpg" is tried before ".gif", and the first match found is returned.
    for (const char *ext : {".jpg", ".gif"})
        if (const QString trouve = dossier.trouver(candidatPhoto(nom, affixe, QString::fromLatin1(ext)));
            !trouve.isEmpty())
            return trouve;
    return {};
}

QString nomPublie(const QString &nom)
{
    const QFileInfo fi(nom);
    const QString ext = fi.suffix().toLower();
    // A JPEG name is kept as given. Any other name takes its complete base name plus ".jpg":
    // "a.b.PNG" gives "a.b.jpg".
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
        return nom;
    return fi.completeBaseName() + QStringLiteral(".jpg");
}

QString cheminPhoto(const QString &nom) { return QStringLiteral(".\\Photos\\") + nom; }

Publication publier(const QString &origine) { return publier(origine, Destination{}); }

Publication publier(const QString &origine, const Destination &destination)
{
    Publication pub;
    const QString nomOrigine = destination.nom.isEmpty() ? nomDeFichier(origine) : destination.nom;
    // A refused name returns a publication whose ecrite stays false, with nothing written and no
    // message shown.
    if (!refusNomPhoto(nomOrigine).isEmpty())
        return pub;
    const QString dossier = destination.dossier;
    QString erreur;
    const auto echec = [&] {
        avertir(QString(), erreur + QLatin1Char(' ') + origine + QStringLiteral(" dans copie photo!"));
        return pub;
    };

    QImageReader reader(origine);
    reader.setAutoTransform(true);
    // When telQuel is set, decoding is skipped, so the file is always copied byte for byte under
    // its own name and without the resize warning.
    const QImage image = destination.telQuel ? QImage() : reader.read();
    if (image.isNull()) {
        // A PDF, or not a picture the program can read: copied as it is
        // (the latter said so).
        const QString lecture = reader.errorString();
        QFile source(origine);
        if (!source.open(QIODevice::ReadOnly)) {
            erreur = source.errorString();
            return echec();
        }
        const QString cible = rt::paths::resolve(dossier + QLatin1Char('\\') + nomOrigine);
        if (cible.isEmpty() || !ecrireFichier(cible, source.readAll(), &erreur))
            return echec();
        pub.nom = nomOrigine;
        if (!destination.telQuel)
            avertir(QString(),
                    QStringLiteral("Une erreur c'est produite au cours |du redimensionnement de la photo - ") + lecture);
    } else {
        pub.nom = nomPublie(nomOrigine);
        // A decoded picture is written as a resized JPEG under the JPEG form of its name. An
        // unresolvable target counts as a failure.
        const QString cible = rt::paths::resolve(dossier + QLatin1Char('\\') + pub.nom);
        if (cible.isEmpty() || !ecrireJpeg(cible, redimensionner(image, destination.largeur), &erreur))
            return echec();
    }
    pub.ecrite = true;

    // The site template's copy; a missing template or a failed copy there
    // does not concern the animal's record.
    const QString site = destination.site ? rt::paths::resolve(kDossierSite) : QString();
    // The site copy takes either the original file under its own name or the published file under
    // the published name. Its failures are ignored because ecrite is already set.
    if (!site.isEmpty() && QFileInfo(site).isDir()) {
        QFile photo(destination.siteTelQuel ? origine : rt::paths::resolve(dossier + QLatin1Char('\\') + pub.nom));
        if (photo.open(QIODevice::ReadOnly)) {
            QString ignore;
            ecrireFichier(QDir(site).filePath(destination.siteTelQuel ? nomOrigine : pub.nom), photo.readAll(),
                          &ignore);
        }
    }
    return pub;
}

ZonePhoto::ZonePhoto(QWidget *parent) : QWidget(parent), titre_(kTitreDialogue), filtre_(kFiltreDialogue)
{
    image_ = new QLabel(this);
    image_->setObjectName(QStringLiteral("IMAGE1"));
    image_->setFixedSize(kMiniature, kMiniature);
    image_->setAlignment(Qt::AlignCenter);
    image_->setCursor(Qt::PointingHandCursor);
    // The event filter turns a click on the thumbnail into agrandir. The thumbnail stays hidden
    // until something is shown.
    image_->installEventFilter(this);
    bouton_ = new QPushButton(QStringLiteral("Chercher une photo ..."), this);
    bouton_->setObjectName(QStringLiteral("DIALOGFILECHERCHEPHOTO"));
    bouton_->setToolTip(QStringLiteral("Chercher une photo du chien."));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(image_, 0, Qt::AlignHCenter);
    layout->addWidget(bouton_);
    connect(bouton_, &QPushButton::clicked, this, [this] { choisir(); });
    image_->hide();
}

void ZonePhoto::montrer(const QString &fichier)
{
    QImageReader reader(fichier);
    reader.setAutoTransform(true);
    const QImage img = reader.read();
    // An unreadable file shows "?" in place of the picture. Otherwise the picture is scaled to fit
    // the thumbnail with its proportions kept.
    if (img.isNull()) {
        image_->clear();
        image_->setText(QStringLiteral("?"));
    } else {
        image_->setPixmap(QPixmap::fromImage(
            img.scaled(image_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
    image_->show();
}

void ZonePhoto::afficher(const QString &repPhoto)
{
    nomOuverture_ = rt::db::trimRight(repPhoto);
    // The earlier choice is forgotten, while nomOuverture_ keeps the opened name for
    // publierALaSauvegarde to fall back on.
    origine_.clear();
    nomAffiche_ = nomOuverture_;
    // A stored name that is not a plain file name is not followed.
    if (nomAffiche_.isEmpty() || !refusNomPhoto(nomAffiche_).isEmpty()) {
        image_->hide();
        return;
    }
    montrer(rt::paths::resolve(kDossierPhotos + QLatin1Char('\\') + nomAffiche_));
}

bool ZonePhoto::choisir()
{
    // The dialog starts at the file chosen last, or at the photos folder.
    const QString depart = origine_.isEmpty() ? rt::paths::resolve(kDossierPhotos) : origine_;
    const QString chemin = rt::files::chooseOpen(this, titre_, depart, filtre_);
    if (chemin.isEmpty())
        return false;
    const QString nom = nomDeFichier(chemin);
    if (const QString refus = refusNomPhoto(nom); !refus.isEmpty()) {
        avertir(titre_, QStringLiteral("Cette photo ne peut pas être retenue : ") + refus +
                                    QStringLiteral("|Renommez le fichier puis choisissez-le de nouveau."));
        return false;
    }
    QImageReader reader(chemin);
    reader.setAutoTransform(true);
    // The size is taken after EXIF rotation, so paysage_ follows the picture as shown. A picture
    // that cannot be read is refused here.
    const QSize taille = reader.read().size();
    if (taille.isEmpty()) {
        avertir(titre_, QStringLiteral("Le fichier ") + nom +
                                    QStringLiteral(" n'est pas une image lisible."));
        return false;
    }
    origine_ = QFileInfo(chemin).absoluteFilePath();
    paysage_ = estPaysage(taille);
    nomAffiche_ = nom;
    montrer(origine_);
    emit photoChoisie(nom);
    return true;
}

void ZonePhoto::publierALaSauvegarde(QString &repPhoto)
{
    if (origine_.isEmpty())
        return;
    const Publication pub = publier(origine_, destination_);
    // The incoming value is ignored: the field becomes the published name, or the name the form
    // opened with when publishing failed.
    repPhoto = pub.ecrite ? pub.nom : nomOuverture_;
}

void ZonePhoto::agrandir()
{
    // The chosen original is preferred. Without one, the stored name is shown from the relative
    // photos path.
    if (!origine_.isEmpty())
        common::Agrandissement(origine_, window());
    else if (!nomAffiche_.isEmpty())
        common::Agrandissement(cheminPhoto(nomAffiche_), window());
}

bool ZonePhoto::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == image_ && event->type() == QEvent::MouseButtonRelease) {
        agrandir();
        // The release on the thumbnail is consumed, and all other events follow the usual path.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kennel::photo

// --- The piece of the animal form ----------------------------------------------

namespace kennel {
namespace {

class PiecePhoto : public AnimalFormExtension {
public:
    void build(FicheReproducteur &form) override
    {
        QWidget *zone = form.zone(FicheReproducteur::Zone::Photo);
        if (!zone)
            return;
        zone_ = new photo::ZonePhoto(zone);
        nom_ = new QLineEdit(zone);
        nom_->setObjectName(QStringLiteral("PHOTO"));
        nom_->setReadOnly(true);
        nom_->setFocusPolicy(Qt::NoFocus);
        zone->layout()->addWidget(zone_);
        zone->layout()->addWidget(nom_);
        // The thumbnail's room is kept without a photo: choosing one moves
        // nothing.
        rt::win::keepRoomWhenHidden(zone_->findChild<QWidget *>(QStringLiteral("IMAGE1")));
        form.bindText(nom_, QStringLiteral("PHOTO"));
        // A choice writes the record field and the read-only box. It also stores the absolute path
        // and the orientation ("1" for landscape) in the program-wide values.
        QObject::connect(zone_, &photo::ZonePhoto::photoChoisie, &form, [this, &form](const QString &nom) {
            form.record().setText("PHOTO", nom);
            nom_->setText(nom);
            PHOTOORIGINE = zone_->origine();
            IS_PAYSAGE = zone_->paysage() ? QStringLiteral("1") : QStringLiteral("0");
        });
    }
    void opened(FicheReproducteur &form) override
    {
        if (!zone_)
            return;
        zone_->afficher(form.record().text("PHOTO"));
        // A view changes nothing: no picture to choose.
        zone_->bouton()->setEnabled(form.request() != rt::request::View);
    }
    rt::Task<bool> beforeSave(FicheReproducteur &form) override
    {
        // Publishing happens only when a file was chosen after the last afficher. The hook always
        // returns true, so a failed publication never stops the save; the field then keeps the
        // name it was opened with.
        if (zone_ && !zone_->origine().isEmpty()) {
            QString nom = rt::db::trimRight(form.record().text("PHOTO"));
            zone_->publierALaSauvegarde(nom);
            form.record().setText("PHOTO", nom);
            nom_->setText(nom);
        }
        co_return true;
    }

private:
    photo::ZonePhoto *zone_ = nullptr;
    QLineEdit *nom_ = nullptr;
};

} // namespace

ZK_ANIMAL_FORM_EXTENSION(PiecePhoto);

} // namespace kennel
