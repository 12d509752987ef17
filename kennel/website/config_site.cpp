#include "kennel/website/config_site.h"

#include "common/window_placement.h"
#include "kennel/website/maquette.h"
#include "kennel/website/valeurs_site.h"
#include "runtime/ini.h"
#include "runtime/line_file.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "runtime/storage/record.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <algorithm>
#include <atomic>

namespace kennel::site {

namespace {

QString affectation(const QString &variable, const QString &valeur, const QString &commentaire = {})
{
    QString s = u'$' + variable + QStringLiteral(" = ") + litteralPhp(valeur) + u';';
    if (!commentaire.isEmpty())
        s += u' ' + commentaire;
    return s;
}

QString boite(const QString &texte)
{
    return (QStringLiteral("// ") + texte).leftJustified(31, u' ', true) + u'*';
}

const QString kSectionCles = QStringLiteral("SiteWeb");

QString nomCle(Variante variante)
{
    return variante == Variante::Locale ? QStringLiteral("CleInstallationLocale")
                                        : QStringLiteral("CleInstallationDistante");
}

} // namespace

QString cleInstallation(Variante variante)
{
    rt::IniFile ini(common::kKennelIni);
    QString cle = ini.value(kSectionCles, nomCle(variante));
    static const QRegularExpression forme(QStringLiteral("^[0-9a-f]{64}$"));
    if (!forme.match(cle).hasMatch()) {
        QByteArray octets(32, Qt::Uninitialized);
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(octets.data()), octets.size() / 4);
        cle = QString::fromLatin1(octets.toHex());
        ini.setValue(kSectionCles, nomCle(variante), cle);
        ini.sync();
    }
    return cle;
}

QString adresseInstallation(const QString &site, Variante variante, qint64 maintenant)
{
    const QByteArray moment = QByteArray::number(maintenant);
    const QByteArray jeton = QMessageAuthenticationCode::hash("install|" + moment, cleInstallation(variante).toLatin1(),
                                                              QCryptographicHash::Sha256)
                                 .toHex();
    return rt::db::trimRight(site) + QStringLiteral("/install/install.php?t=") + QString::fromLatin1(moment) +
           QStringLiteral("&jeton=") + QString::fromLatin1(jeton);
}

QString adresseInstallation(const QString &site, Variante variante)
{
    // The site refuses an address it has taken once: two made within the
    // same second must still differ. The time stays in seconds, as every
    // install page the program has put on a site reads it.
    static std::atomic<qint64> precedent{0};
    qint64 avant = precedent.load();
    qint64 moment = 0;
    do
        moment = std::max(QDateTime::currentSecsSinceEpoch(), avant + 1);
    while (!precedent.compare_exchange_weak(avant, moment));
    return adresseInstallation(site, variante, moment);
}

QStringList themesMaquette()
{
    const QString dossier = rt::paths::resolve(QStringLiteral("Maquette_SiteWeb/themes"));
    QStringList themes;
    if (!dossier.isEmpty())
        themes = QDir(dossier).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    if (themes.isEmpty())
        themes = {QStringLiteral("Doridiro"), QStringLiteral("Nature")};
    return themes;
}

QStringList lignesConfiguration(const rt::db::Record &zmx, Variante variante, const QString &cle,
                                const QStringList &themes)
{
    const bool locale = variante == Variante::Locale;
    const QString suffixe = locale ? QStringLiteral("_LOCAL") : QStringLiteral("_DISTANT");
    auto champ = [&](const char *nom) { return texte(zmx.text(QLatin1String(nom))); };
    auto base = [&](const char *nom) { return texte(zmx.text(QLatin1String(nom) + suffixe)); };
    const QString etoiles = QStringLiteral("//") + QString(30, u'*');
    const QString regle = QStringLiteral("// ") + QString(56, u'-');

    QStringList l = {QStringLiteral("<?php"),
                     etoiles,
                     boite(QStringLiteral("Configuration du site")),
                     boite(QStringLiteral("Écrite par ZembKennel")),
                     etoiles,
                     regle,
                     QStringLiteral("// Paramètres de connexion locale"),
                     regle,
                     QStringLiteral("global $theme, $base_serveur, $base_utilisateur, $base_mdp, $base_nom, "
                                    "$titreaccueil, $photoaccueil, $titrephotoaccueil, $texteaccueil;"),
                     locale ? QStringLiteral("global $titre,$adresse1, $adresse2, $codepostal, $ville, $tel_fixe "
                                             ",$tel_mobile, $email, $siteweb;")
                            : QStringLiteral("global $titre,$adresse1, $adresse2, $codepostal, $ville, $tel_fixe "
                                             ",$tel_mobile, $email, $siteweb, $numero_eleveur;"),
                     affectation("base_serveur", base("BASE_SERVEUR"), QStringLiteral("// serveur de la base de données")),
                     affectation("base_utilisateur", base("BASE_UTILISATEUR"), QStringLiteral("// nom d'utilisateur")),
                     affectation("base_mdp", base("BASE_MDP"), QStringLiteral("// mot de passe")),
                     affectation("base_nom", base("BASE_NOM"), QStringLiteral("// nom de la base de données"))};
    if (locale)
        l << affectation("nuke_url", champ("SITE_URL_LOCAL"), QStringLiteral("// adresse du site"))
          << affectation("theme", champ("THEMEDEFAUT"), QStringLiteral("// thème du site"))
          << QStringLiteral("$chemin_medias = \"./medias/\"; // répertoire des photos");
    l << affectation("titreaccueil", champ("TITREACCUEIL"))
      << affectation("photoaccueil", QStringLiteral(".\\images\\") + champ("PHOTOACCUEIL"))
      << affectation("titrephotoaccueil", champ("TITREPHOTOACCUEIL"))
      << affectation("texteaccueil", texte(zmx.memo(QStringLiteral("TEXTEACCUEIL"))))
      << QStringLiteral("//$texteaccueil = htmlentities($texteaccueil, ENT_QUOTES, mb_detect_encoding($texteaccueil));")
      << QStringLiteral("$texteaccueil = str_replace(CHR(13).CHR(10),\"<br />\",$texteaccueil);")
      << affectation("titre", champ("TITRE")) << affectation("adresse1", champ("ADRESSE1"))
      << affectation("adresse2", champ("ADRESSE2")) << affectation("codepostal", champ("CP"))
      << affectation("ville", champ("VILLE"));
    if (locale) {
        l << affectation("tel_fixe", champ("TELEPHONE_FIXE")) << affectation("tel_mobile", champ("TELEPHONE_MOBILE"))
          << affectation("email", champ("EMAIL")) << affectation("siteweb", champ("SITEWEB"))
          << affectation("geolocalisation", champ("GEOLOCALISATION"))
          << affectation("numero_eleveur", champ("NUM_ELEVEUR")) << affectation("numero_siret", champ("NUM_SIRET"));
    } else {
        // The query may choose a theme of the template only: any other text
        // would become a path of the site.
        QStringList permis;
        for (const QString &t : themes)
            permis << litteralPhp(t);
        l << affectation("geolocalisation", champ("GEOLOCALISATION"))
          << affectation("tel_fixe", champ("TELEPHONE_FIXE")) << affectation("tel_mobile", champ("TELEPHONE_MOBILE"))
          << affectation("numero_eleveur", champ("NUM_ELEVEUR")) << affectation("email", champ("EMAIL"))
          << affectation("siteweb", champ("SITEWEB"))
          << QStringLiteral("if (isset($_GET[\"themeNPDS\"])) {")
          << QStringLiteral("$theme = in_array($_GET[\"themeNPDS\"], array(%1), true) ? $_GET[\"themeNPDS\"] : %2;")
                 .arg(permis.join(QStringLiteral(", ")), litteralPhp(champ("THEMEDEFAUT")))
          << QStringLiteral("} else {") << affectation("theme", champ("THEMEDEFAUT")) << QStringLiteral("}");
    }
    l << affectation("cle_installation", cle, QStringLiteral("// clé de la page d'installation")) << QStringLiteral("?>");
    return l;
}

bool ecrireConfiguration(const rt::db::Record &zmx, Variante variante)
{
    assurerMaquette();
    const QString chemin = rt::paths::resolve(QStringLiteral("Maquette_SiteWeb/admin/config.inc.php"));
    if (!chemin.isEmpty())
        QDir().mkpath(QFileInfo(chemin).absolutePath());
    rt::LineFile f(chemin);
    bool ok = f.open();
    for (const QString &ligne : lignesConfiguration(zmx, variante, cleInstallation(variante)))
        ok = ok && f.write(ligne);
    if (ok && f.commit())
        return true;
    rt::msg::show(QStringLiteral("Configuration du site"),
                  f.errorText() + QStringLiteral("||Le fichier de configuration précédent est conservé."));
    return false;
}

} // namespace kennel::site
