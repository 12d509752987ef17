#include "common/url_handler.h"

#include "runtime/desktop.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>

namespace common {

namespace {

const QString kMapPlaceBase = QStringLiteral("https://www.google.com/maps/place/");

QString withoutTrailingBlanks(QString s)
{
    // Only trailing whitespace goes; callers trim the front afterwards where they need to.
    while (!s.isEmpty() && s.back().isSpace())
        s.chop(1);
    return s;
}

LinkCheck refused(const QString &why) { return {QUrl(), why}; }

// Kinds of files the desktop would run rather than show.
bool isProgram(const QFileInfo &fi)
{
    // The executable bit counts first. The MIME check uses inherits, so subtypes of the listed
    // types are caught too.
    if (fi.isExecutable())
        return true;
    static const char *const kPrograms[] = {
        "application/x-executable",  "application/x-pie-executable", "application/x-sharedlib",
        "application/x-shellscript", "application/x-desktop",        "application/x-ms-dos-executable",
        "application/x-msdownload",  "application/x-msi",            "application/x-bat",
        "application/x-java-archive", "application/x-perl",          "text/x-python",
        "text/x-python3",            "application/x-ruby",           "application/vnd.appimage",
    };
    const QMimeType type = QMimeDatabase().mimeTypeForFile(fi);
    for (const char *name : kPrograms)
        if (type.inherits(QString::fromLatin1(name)))
            return true;
    return false;
}

LinkCheck checkDocument(const QString &given)
{
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    QString path;
    // On Windows "C:\x" is absolute and kept. Elsewhere it matches drive, leaves path empty and is
    // refused. Other relative paths are resolved through rt::paths.
    if (QDir::isAbsolutePath(given))
        path = given;
    else if (!drive.match(given).hasMatch())
        path = rt::paths::resolve(given);
    const QString outside = QStringLiteral("Seuls les documents du dossier du programme peuvent être ouverts.");
    if (path.isEmpty())
        return refused(outside);
    const QFileInfo fi(path);
    if (!fi.exists())
        return refused(QStringLiteral("Le document est introuvable."));
    const QString folder = QFileInfo(rt::paths::programFolder()).canonicalFilePath();
    const QString canonical = fi.canonicalFilePath();
    // Canonical paths have links and ".." resolved. The added '/' keeps a sibling folder whose
    // name starts the same from passing, and an empty program folder refuses everything.
    if (folder.isEmpty() || !canonical.startsWith(folder + '/'))
        return refused(outside);
    const QFileInfo target(canonical);
    if (!target.isFile())
        return refused(QStringLiteral("Ce chemin n'est pas un document."));
    // The test runs on the canonical target, so a link that points to a program is refused as
    // well.
    if (isProgram(target))
        return refused(QStringLiteral("Ce fichier est un programme : il n'est pas ouvert."));
    return {QUrl::fromLocalFile(canonical), {}};
}

} // namespace

LinkCheck checkLink(const QString &address)
{
    const QString a = withoutTrailingBlanks(address).trimmed();
    if (a.isEmpty())
        return refused(QStringLiteral("Aucune adresse n'est renseignée."));

    // The scheme needs at least two characters, so a drive path such as "C:\doc" matches nothing
    // here and goes to checkDocument.
    static const QRegularExpression schemeRe(QStringLiteral("^([A-Za-z][A-Za-z0-9+.\\-]+):"));
    const auto m = schemeRe.match(a);
    if (!m.hasMatch()) {
        if (a.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
            return checkLink(QStringLiteral("http://") + a);
        return checkDocument(a);
    }
    const QString scheme = m.captured(1).toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        const QUrl url(a, QUrl::TolerantMode);
        // A host is required, so "http:page" is refused.
        if (!url.isValid() || url.host().isEmpty())
            return refused(QStringLiteral("L'adresse web n'est pas valide."));
        return {url, {}};
    }
    if (scheme == QLatin1String("mailto")) {
        const QString to = a.mid(m.capturedLength());
        // The text after "mailto:" must hold an '@'; "mailto:bob" is refused.
        if (!to.contains('@'))
            return refused(QStringLiteral("L'adresse e-mail n'est pas valide."));
        const QUrl url(a, QUrl::TolerantMode);
        if (!url.isValid())
            return refused(QStringLiteral("L'adresse e-mail n'est pas valide."));
        return {url, {}};
    }
    if (scheme == QLatin1String("file")) {
        const QUrl url(a, QUrl::TolerantMode);
        // A file URL naming a host is refused; only its local path is checked, against the program
        // folder.
        if (!url.isLocalFile() || !url.host().isEmpty())
            return refused(QStringLiteral("Seuls les documents du dossier du programme peuvent être ouverts."));
        // A page of the help keeps its anchor.
        LinkCheck document = checkDocument(url.toLocalFile());
        // checkDocument rebuilds the URL from the local path alone, so the anchor has to be put
        // back here.
        if (document.ok() && url.hasFragment())
            document.url.setFragment(url.fragment(QUrl::FullyDecoded));
        return document;
    }
    return refused(QStringLiteral("Seules les adresses web (http, https), les adresses e-mail "
                                  "(mailto) et les documents du dossier du programme peuvent être ouverts."));
}

bool URLHANDLER(QWidget *owner, const QString &address)
{
    const LinkCheck check = checkLink(address);
    if (!check.ok()) {
        // The address is shown without its trailing blanks, followed by the refusal text checkLink
        // gave.
        rt::msg::show(rt::msg::Box{QStringLiteral("Ouverture d'un lien"),
                                   QStringLiteral("Ce lien ne peut pas être ouvert :|%1||%2")
                                       .arg(withoutTrailingBlanks(address), check.refusal),
                                   rt::msg::Icon::Exclamation, rt::msg::Ok, 0, false},
                      owner);
        return false;
    }
    // Like the desktop shell, whether the opened program managed is not looked at.
    rt::desktop::openUrl(check.url);
    return true;
}

QString mailtoAddress(const QString &email)
{
    return QStringLiteral("mailto:") +
           QString::fromLatin1(QUrl::toPercentEncoding(email.trimmed(), "@+"));
}

QString mapPlaceAddress(const QString &address, const QString &postcode, const QString &town,
                        const QString &country)
{
    QStringList parts;
    // Each part is encoded on its own and the parts are joined with '+'. For example, "1 rue X",
    // "75001", "Paris", "France" gives base + "1%20rue%20X+75001+Paris+France". An empty part
    // still leaves its '+'.
    for (const QString &p : {address, postcode, town, country})
        parts << QString::fromLatin1(QUrl::toPercentEncoding(withoutTrailingBlanks(p)));
    return kMapPlaceBase + parts.join('+');
}

namespace {

bool refuseLink(QWidget *owner, const QString &address, const QString &why)
{
    // This is the same box URLHANDLER shows, used when a refusal comes before checkLink.
    rt::msg::show(rt::msg::Box{QStringLiteral("Ouverture d'un lien"),
                               QStringLiteral("Ce lien ne peut pas être ouvert :|%1||%2")
                                   .arg(withoutTrailingBlanks(address), why),
                               rt::msg::Icon::Exclamation, rt::msg::Ok, 0, false},
                  owner);
    return false;
}

} // namespace

bool openSite(QWidget *owner, const QString &site)
{
    const QString s = withoutTrailingBlanks(site).trimmed();
    static const QRegularExpression schemeRe(QStringLiteral("^([A-Za-z][A-Za-z0-9+.\\-]+):"));
    const auto m = schemeRe.match(s);
    if (!m.hasMatch())
        return URLHANDLER(owner, QStringLiteral("https://") + s);
    const QString scheme = m.captured(1).toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return refuseLink(owner, s, QStringLiteral("Seules les adresses web (http, https) sont ouvertes."));
    return URLHANDLER(owner, s);
}

bool openMail(QWidget *owner, const QString &email)
{
    const QString e = withoutTrailingBlanks(email).trimmed();
    // The address needs exactly one '@', with no whitespace or ? & ; , < > " on either side, so no
    // query part or second recipient reaches the mailto.
    static const QRegularExpression plain(QStringLiteral("^[^@\\s?&;,<>\"]+@[^@\\s?&;,<>\"]+$"));
    if (!plain.match(e).hasMatch())
        return refuseLink(owner, e, QStringLiteral("L'adresse e-mail n'est pas valide."));
    return URLHANDLER(owner, mailtoAddress(e));
}

} // namespace common
