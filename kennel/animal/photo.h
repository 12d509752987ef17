#pragma once
// The photo of a breeding animal: a thumbnail on the animal form's first
// tab, a click shows it enlarged, "Chercher une photo ..." picks a picture
// anywhere on the disk, and the save publishes it: the picture is shrunk in
// the program (1000 pixels wide for a landscape or square picture, 750 high
// for a portrait one), written as JPEG into "Photos" and copied into the
// web-site template's "Maquette_SiteWeb\Photos".
//
// `REP:PHOTO` holds the file's own name, never a path: a name that could
// reach outside "Photos" (a separator, "..") or break a quoted command line
// (a double quote) is refused when the picture is chosen. A picture that
// could not be written into "Photos" is reported, and the record keeps the
// name it had before, so it never names a picture that is not there.
//
// The picture chosen waits in the zone (one per open form) until the save;
// cancelling the form leaves both folders untouched.
#include <QSize>
#include <QString>
#include <QHash>
#include <QSet>
#include <QWidget>

class QLabel;
class QPushButton;

namespace kennel::photo {

// The folders, relative to the program folder.
inline const QString kDossierPhotos = QStringLiteral("Photos");
inline const QString kDossierSite = QStringLiteral("Maquette_SiteWeb\\Photos");

// At least as wide as high.
bool estPaysage(const QSize &image);
// The size of the published picture: 1000 wide for a landscape one, 750 high
// for a portrait one, the other side in proportion (at least 1). Empty for
// a picture without pixels.
QSize tailleRedimensionnee(const QSize &image);
// The part of a path after its last separator ('\' or '/').
QString nomDeFichier(const QString &chemin);
// Why a file name cannot be stored as an animal's photo, or empty when it
// can: a plain file name of at most 255 characters, without a double quote,
// "..", or control character, written in the characters the data hold.
QString refusNomPhoto(const QString &nom);
// The picture file an animal may have in "Photos": name, blank, affix
// (without trailing blanks, the name first whatever the affix's place) and
// the extension, cut to 32 characters; empty when that is not a name a
// photo may have.
QString candidatPhoto(const QString &nom, const QString &affixe, const QString &extension);

// The files of a photo folder, found by name whatever their letter case
// (users' photo files come in any case). Listed once when built.
class DossierPhotos {
public:
    // "Photos" of the program folder.
    DossierPhotos();
    explicit DossierPhotos(const QString &cheminAbsolu);
    // The file's name as it is on disk (the same spelling first), or empty.
    QString trouver(const QString &nom) const;

private:
    QSet<QString> exacts_;
    QHash<QString, QString> parCasse_;
};

// The photo an animal of that name and affix has in the folder: the
// ".jpg" candidate, else the ".gif" one, as spelt on disk; empty when
// neither is there.
QString photoPour(const QString &nom, const QString &affixe, const DossierPhotos &dossier);

// The name the published picture takes: a ".jpg" or ".jpeg" name as it is;
// another picture, written as JPEG, takes its base name with ".jpg".
QString nomPublie(const QString &nom);
// The path of a photo relative to the program folder (".\Photos\name").
QString cheminPhoto(const QString &nom);

struct Publication {
    bool ecrite = false; // the picture is in "Photos" under `nom`
    QString nom;         // the name to store in REP:PHOTO
};
// Publishes the picture at `origine` (an absolute path) under its own file
// name: shrunk and written as JPEG into "Photos" (replacing a file of that
// name), then copied into the site folder when that folder exists (a copy
// error there is ignored). A picture that cannot be decoded is copied as it
// is, after the message "Une erreur c'est produite au cours |du
// redimensionnement de la photo - …". A picture that cannot be written into
// "Photos" shows the error, the origin and " dans copie photo!", and the
// result says it was not written.
Publication publier(const QString &origine);

// Where and how another picture is published (a prescription scan into
// "Ordonnances"): the folder, the name it takes there (empty: its own),
// whether it is copied into the site template too, and whether it is
// copied as it is (a PDF) instead of shrunk as a picture. A failed write
// is reported as above and the result says it was not written.
struct Destination {
    QString dossier = kDossierPhotos;
    QString nom;
    bool site = true;
    bool telQuel = false;
    // A picture made this wide (the height in proportion) instead of the
    // usual rule (0).
    int largeur = 0;
    // The site template takes the picture as chosen (its own name and
    // content) rather than the published copy.
    bool siteTelQuel = false;
};
Publication publier(const QString &origine, const Destination &destination);

// The photo zone of the animal form: thumbnail (`IMAGE1`, a click zooms it)
// and button "Chercher une photo ..." (`DIALOGFILECHERCHEPHOTO`).
class ZonePhoto : public QWidget {
    Q_OBJECT
public:
    explicit ZonePhoto(QWidget *parent = nullptr);

    // At the form's opening: the stored photo, or nothing shown.
    void afficher(const QString &repPhoto);
    // The dialog; a chosen, readable picture with an acceptable name is
    // shown at once and announced by photoChoisie(name). True when one was.
    bool choisir();
    // The picture chosen in this opening (absolute path), or empty.
    QString origine() const { return origine_; }
    bool paysage() const { return paysage_; }
    // At the save (also for a view request): publishes the chosen picture
    // and sets repPhoto to the name to store; when it could not be written,
    // repPhoto goes back to the name it had at opening. Nothing when no
    // picture was chosen. The chosen picture stays for a later OK.
    void publierALaSauvegarde(QString &repPhoto);
    // The click on the thumbnail.
    void agrandir();
    // Where the save publishes the picture (by default "Photos" by the
    // usual rule, the site copy from it).
    void setDestination(const Destination &d) { destination_ = d; }
    // The dialog's caption and file types (the animal form's by default).
    void setDialogue(const QString &titre, const QString &filtre)
    {
        titre_ = titre;
        filtre_ = filtre;
    }

    QLabel *image() const { return image_; }
    QPushButton *bouton() const { return bouton_; }

signals:
    void photoChoisie(const QString &nom);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void montrer(const QString &fichier);

    QLabel *image_ = nullptr;
    QPushButton *bouton_ = nullptr;
    QString origine_;
    QString nomOuverture_; // REP:PHOTO when the form opened
    Destination destination_;
    QString titre_, filtre_;
    QString nomAffiche_;
    bool paysage_ = true;
};

} // namespace kennel::photo
