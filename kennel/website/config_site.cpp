#include "kennel/website/config_site.h"

#include "common/window_placement.h"
#include "kennel/website/maquette.h"
#include "kennel/website/valeurs_site.h"
#include "runtime/cp1252.h"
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
#include <utility>
#include <vector>

namespace kennel::site {

namespace {

// The script as it is built: its PHP code, and the settings that follow its
// __halt_compiler(), which the code reads back from its own file.
struct Script {
    QStringList code;
    QStringList reglages;
    QString inexprimable; // the first setting with a character outside Windows-1252

    // The PHP expression that gives the setting `nom`, holding `valeur`.
    QString reglage(const QString &nom, const QString &valeur)
    {
        bool ok = true;
        reglages << nom + u'=' + QString::fromLatin1(rt::cp1252::encode(valeur, &ok).toHex());
        if (!ok && inexprimable.isEmpty())
            inexprimable = nom;
        return QStringLiteral("$elev_valeurs['") + nom + QStringLiteral("']");
    }
    void affecter(const QString &variable, const QString &valeur, const QString &commentaire = {})
    {
        QString s = u'$' + variable + QStringLiteral(" = ") + reglage(variable, valeur) + u';';
        if (!commentaire.isEmpty())
            s += u' ' + commentaire;
        code << s;
    }
};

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
                                const QStringList &themes, QString *inexprimable)
{
    const bool locale = variante == Variante::Locale;
    const QString suffixe = locale ? QStringLiteral("_LOCAL") : QStringLiteral("_DISTANT");
    auto champ = [&](const char *nom) { return texte(zmx.text(QLatin1String(nom))); };
    auto base = [&](const char *nom) { return texte(zmx.text(QLatin1String(nom) + suffixe)); };
    const QString etoiles = QStringLiteral("//") + QString(30, u'*');
    const QString regle = QStringLiteral("// ") + QString(56, u'-');

    // No setting is written before __halt_compiler(): PHP never reads what
    // follows it, so a copy cut anywhere, even inside the password, shows
    // nothing of it in a parse error; the code reads the settings back only
    // from a copy that ends with its line "fin". It finds them after the
    // file's last line "__halt_compiler();" as the file stands when it
    // runs, not at PHP's __COMPILER_HALT_OFFSET__, fixed when the file was
    // compiled: a host's opcode cache may run an earlier compile of the file
    // after the program rewrote it with code of another length (a theme
    // more or less), and that compile must still read the settings on disk.
    // The code never holds that line's text, nor do the settings (names
    // and hexadecimal digits). Hexadecimal, one setting a
    // line, carries any character (quotes, backslashes, "?>", line breaks,
    // accented letters) with none that means anything to PHP or to the
    // reader.
    Script s;
    s.code = {QStringLiteral("<?php"),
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
              QStringLiteral("// Les valeurs suivent __halt_compiler(), que PHP ne lit pas : une ligne"),
              QStringLiteral("// « nom=valeur » chacune, la valeur en hexadécimal (octets Windows-1252),"),
              QStringLiteral("// puis la ligne « fin ». Ce fichier se les relit : une copie coupée en route"),
              QStringLiteral("// n'en montre rien, même dans un message d'erreur, et sans sa ligne « fin »"),
              QStringLiteral("// elle s'arrête ici sans rien définir."),
              QStringLiteral("$elev_texte = (string)@file_get_contents(__FILE__);"),
              QStringLiteral("$elev_texte = (string)substr($elev_texte, (int)strrpos($elev_texte, \"\\n__halt_compiler()\"));"),
              QStringLiteral("if (!preg_match('/\\nfin\\r?\\n?$/', $elev_texte)) {"),
              QStringLiteral("    unset($elev_texte);"),
              QStringLiteral("    return;"),
              QStringLiteral("}"),
              QStringLiteral("$elev_valeurs = array();"),
              QStringLiteral("preg_match_all('/^([a-z0-9_]+)=((?:[0-9a-f]{2})*)\\r?$/m', $elev_texte, $elev_paires, "
                             "PREG_SET_ORDER);"),
              QStringLiteral("foreach ($elev_paires as $elev_paire) {"),
              QStringLiteral("    $elev_valeurs[$elev_paire[1]] = hex2bin($elev_paire[2]);"),
              QStringLiteral("}")};
    s.affecter("base_serveur", base("BASE_SERVEUR"), QStringLiteral("// serveur de la base de données"));
    s.affecter("base_utilisateur", base("BASE_UTILISATEUR"), QStringLiteral("// nom d'utilisateur"));
    s.affecter("base_mdp", base("BASE_MDP"), QStringLiteral("// mot de passe"));
    s.affecter("base_nom", base("BASE_NOM"), QStringLiteral("// nom de la base de données"));
    if (locale) {
        s.affecter("nuke_url", champ("SITE_URL_LOCAL"), QStringLiteral("// adresse du site"));
        s.affecter("theme", champ("THEMEDEFAUT"), QStringLiteral("// thème du site"));
        s.code << QStringLiteral("$chemin_medias = \"./medias/\"; // répertoire des photos");
    }
    s.affecter("titreaccueil", champ("TITREACCUEIL"));
    s.affecter("photoaccueil", QStringLiteral(".\\images\\") + champ("PHOTOACCUEIL"));
    s.affecter("titrephotoaccueil", champ("TITREPHOTOACCUEIL"));
    s.affecter("texteaccueil", texte(zmx.memo(QStringLiteral("TEXTEACCUEIL"))));
    s.code << QStringLiteral("//$texteaccueil = htmlentities($texteaccueil, ENT_QUOTES, mb_detect_encoding($texteaccueil));")
           << QStringLiteral("$texteaccueil = str_replace(CHR(13).CHR(10),\"<br />\",$texteaccueil);");
    // The kennel's own settings, as typed: PHP variable, settings field.
    using Champ = std::pair<const char *, const char *>;
    std::vector<Champ> champs = {{"titre", "TITRE"},
                                 {"adresse1", "ADRESSE1"},
                                 {"adresse2", "ADRESSE2"},
                                 {"codepostal", "CP"},
                                 {"ville", "VILLE"}};
    if (locale)
        champs.insert(champs.end(), {{"tel_fixe", "TELEPHONE_FIXE"},
                                     {"tel_mobile", "TELEPHONE_MOBILE"},
                                     {"email", "EMAIL"},
                                     {"siteweb", "SITEWEB"},
                                     {"geolocalisation", "GEOLOCALISATION"},
                                     {"numero_eleveur", "NUM_ELEVEUR"},
                                     {"numero_siret", "NUM_SIRET"}});
    else
        champs.insert(champs.end(), {{"geolocalisation", "GEOLOCALISATION"},
                                     {"tel_fixe", "TELEPHONE_FIXE"},
                                     {"tel_mobile", "TELEPHONE_MOBILE"},
                                     {"numero_eleveur", "NUM_ELEVEUR"},
                                     {"email", "EMAIL"},
                                     {"siteweb", "SITEWEB"}});
    for (const auto &[variable, nom] : champs)
        s.affecter(QLatin1String(variable), champ(nom));
    if (!locale) {
        // The query may choose a theme of the template only: any other text
        // would become a path of the site.
        QStringList permis;
        for (const QString &t : themes)
            permis << litteralPhp(t);
        const QString theme = s.reglage(QStringLiteral("theme"), champ("THEMEDEFAUT"));
        s.code << QStringLiteral("if (isset($_GET[\"themeNPDS\"])) {")
               << QStringLiteral("$theme = in_array($_GET[\"themeNPDS\"], array(%1), true) ? $_GET[\"themeNPDS\"] : %2;")
                      .arg(permis.join(QStringLiteral(", ")), theme)
               << QStringLiteral("} else {") << QStringLiteral("$theme = %1;").arg(theme) << QStringLiteral("}");
    }
    s.affecter("cle_installation", cle, QStringLiteral("// clé de la page d'installation"));
    s.code << QStringLiteral("unset($elev_texte, $elev_valeurs, $elev_paires, $elev_paire);")
           << QStringLiteral("__halt_compiler();");
    if (inexprimable)
        *inexprimable = s.inexprimable;
    return s.code + s.reglages + QStringList{QStringLiteral("fin")};
}

bool ecrireConfiguration(const rt::db::Record &zmx, Variante variante)
{
    const QString conserve = QStringLiteral("||Le fichier de configuration précédent est conservé.");
    // A site is made only of this release's pages.
    if (const QString echec = assurerMaquette(); !echec.isEmpty()) {
        rt::msg::show(QStringLiteral("Configuration du site"), echec + conserve);
        return false;
    }
    const QString chemin = rt::paths::resolve(QStringLiteral("Maquette_SiteWeb/admin/config.inc.php"));
    if (!chemin.isEmpty())
        QDir().mkpath(QFileInfo(chemin).absolutePath());
    QString inexprimable;
    const QStringList lignes = lignesConfiguration(zmx, variante, cleInstallation(variante), themesMaquette(),
                                                   &inexprimable);
    // The character is not shown: it may be one of a password.
    if (!inexprimable.isEmpty()) {
        rt::msg::show(QStringLiteral("Configuration du site"),
                      QStringLiteral("Le réglage « $%1 » contient un caractère qui n'existe pas en Windows-1252 : "
                                     "le fichier de configuration du site ne peut être écrit.")
                              .arg(inexprimable) +
                          conserve);
        return false;
    }
    rt::LineFile f(chemin);
    bool ok = f.open();
    for (const QString &ligne : lignes)
        ok = ok && f.write(ligne);
    if (ok && f.commit())
        return true;
    rt::msg::show(QStringLiteral("Configuration du site"), f.errorText() + conserve);
    return false;
}

} // namespace kennel::site
