#include "runtime/ftp.h"

#include "runtime/background.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <mutex>
#include <optional>

namespace rt::ftp {

namespace {

void initialiseOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// What failed, in French. `reply` is the server's last reply code (0 when
// none), which tells a full hosting space from other refusals.
QString describe(CURLcode code, long reply)
{
    const bool full = reply == 452 || reply == 552;
    switch (code) {
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("Le serveur a refusé l'identification (compte ou mot de passe).");
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("Le serveur est introuvable.");
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("La connexion au serveur est impossible.");
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("Le serveur ne répond plus.");
    case CURLE_REMOTE_FILE_NOT_FOUND:
        return QStringLiteral("Le fichier ou le dossier n'existe pas sur le serveur.");
    case CURLE_REMOTE_ACCESS_DENIED:
        return QStringLiteral("Le serveur refuse l'accès au dossier.");
    case CURLE_READ_ERROR:
        return QStringLiteral("Le fichier local ne peut être lu.");
    case CURLE_WRITE_ERROR:
        return QStringLiteral("Le fichier reçu ne peut être écrit.");
    case CURLE_UPLOAD_FAILED:
    case CURLE_PARTIAL_FILE:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        if (full)
            return QStringLiteral("L'espace d'hébergement du serveur est plein : le fichier n'a pas pu être "
                                  "enregistré.");
        if (reply == 426)
            return QStringLiteral("Le serveur a interrompu la réception du fichier (espace d'hébergement plein "
                                  "ou connexion coupée).");
        if (code == CURLE_UPLOAD_FAILED)
            return QStringLiteral("Le serveur a refusé l'envoi du fichier.");
        return QStringLiteral("Le fichier n'est pas arrivé en entier : la connexion avec le serveur a été coupée.");
    case CURLE_QUOTE_ERROR:
        if (full)
            return QStringLiteral("L'espace d'hébergement du serveur est plein.");
        return QStringLiteral("Le serveur a refusé de renommer ou d'effacer le fichier.");
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ENGINE_INITFAILED:
        return QStringLiteral("La connexion chiffrée (TLS) avec le serveur a échoué.");
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return QStringLiteral("Le certificat du serveur n'est pas reconnu : la connexion chiffrée (TLS) est "
                              "refusée et rien n'a été envoyé en clair.");
    default:
        break;
    }
    if (reply > 0)
        return QStringLiteral("Le transfert a échoué (erreur %1, réponse du serveur %2).").arg(int(code)).arg(reply);
    return QStringLiteral("Le transfert a échoué (erreur %1).").arg(int(code));
}

// The server's words of a reply, fit for a message: UTF-8 or else
// Latin-1, control characters and the message's line marks ('|') made
// spaces, at most 200 characters.
QString replyText(const QByteArray &reply)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(reply);
    if (utf8.hasError())
        text = QString::fromLatin1(reply);
    for (QChar &c : text)
        if (c == u'|' || c.category() == QChar::Other_Control)
            c = u' ';
    text = text.simplified();
    if (text.size() > 200)
        text = text.left(199) + u'…';
    return text;
}

size_t writeToFile(char *data, size_t size, size_t count, void *file)
{
    const qint64 n = qint64(size * count);
    return static_cast<QFile *>(file)->write(data, n) == n ? size_t(n) : 0;
}

size_t readFromFile(char *buffer, size_t size, size_t count, void *file)
{
    const qint64 n = static_cast<QFile *>(file)->read(buffer, qint64(size * count));
    return n < 0 ? CURL_READFUNC_ABORT : size_t(n);
}

size_t writeToBuffer(char *data, size_t size, size_t count, void *buffer)
{
    static_cast<QByteArray *>(buffer)->append(data, qsizetype(size * count));
    return size * count;
}

// Where this libcurl looks for the authorities it trusts when told none: the
// system's bundle (a file) and folder (Debian: /etc/ssl/certs). Each may be
// empty.
struct SystemTrust {
    QByteArray file, folder;
};

const SystemTrust &systemTrust()
{
    static const SystemTrust trust = [] {
        SystemTrust t;
        if (CURL *h = curl_easy_init()) {
            char *file = nullptr, *folder = nullptr;
            if (curl_easy_getinfo(h, CURLINFO_CAINFO, &file) == CURLE_OK && file)
                t.file = file;
            if (curl_easy_getinfo(h, CURLINFO_CAPATH, &folder) == CURLE_OK && folder)
                t.folder = folder;
            curl_easy_cleanup(h);
        }
        return t;
    }();
    return trust;
}

// True when libcurl's TLS is OpenSSL's, whose context a session may be
// handed to set its own store of authorities in.
bool tlsIsOpenSsl()
{
    const curl_version_info_data *v = curl_version_info(CURLVERSION_NOW);
    return v && v->ssl_version && QByteArray(v->ssl_version).startsWith("OpenSSL/");
}

// The authorities a session trusts, read once: the file given (or else the
// system's bundle) and the system's folder, as libcurl reads them itself
// for a connection: the same store, the same checks (a certificate of the
// store may end a chain, the store's certificates come first when a chain
// is built). Null when a source cannot be read.
X509_STORE *readTrust(const QString &trustedCertificates)
{
    const SystemTrust &system = systemTrust();
    const QByteArray file =
        trustedCertificates.isEmpty() ? system.file : QFile::encodeName(trustedCertificates);
    X509_STORE *store = X509_STORE_new();
    if (!store)
        return nullptr;
    if ((!file.isEmpty() && !X509_STORE_load_file(store, file.constData())) ||
        (!system.folder.isEmpty() && !X509_STORE_load_path(store, system.folder.constData()))) {
        X509_STORE_free(store);
        return nullptr;
    }
    X509_STORE_set_flags(store, X509_V_FLAG_TRUSTED_FIRST | X509_V_FLAG_PARTIAL_CHAIN);
    return store;
}

} // namespace

QString temporaryName(const QString &name, const QString &tag)
{
    const QString marque = QStringLiteral(".envoi-") + tag;
    const qsizetype point = name.lastIndexOf(u'.');
    if (point <= 0)
        return name + marque;
    return name.left(point) + marque + name.mid(point);
}

bool isTemporaryName(const QString &name)
{
    static const QRegularExpression temporaire(QStringLiteral("^.+(\\.envoi-[0-9a-f]{8}(\\.[^.]*)?|\\.envoi)$"));
    return temporaire.match(name).hasMatch();
}

namespace {

Result refusedName(const QString &name)
{
    return {kNameRefused, QStringLiteral("Le nom « %1 » ne peut servir de nom de fichier sur le serveur : %2.")
                              .arg(visibleName(name), nameFaults(name).join(QStringLiteral(", ")))};
}

} // namespace

bool isServerFailure(int code)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_LOGIN_DENIED:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return true;
    default:
        return false;
    }
}

bool isPlainRemoteName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    // A leading or trailing space: Pure-FTPd stores it as '_' (« a.jpg» as
    // «_a.jpg»), and then no longer finds the file under the name sent.
    if (name.startsWith(u' ') || name.endsWith(u' '))
        return false;
    for (QChar c : name)
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            return false;
    return true;
}

bool isListedRemoteName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    return std::none_of(name.begin(), name.end(),
                        [](QChar c) { return c == u'/' || c == u'\r' || c == u'\n' || c == QChar(0); });
}

QStringList nameFaults(const QString &name)
{
    if (name.isEmpty())
        return {QStringLiteral("nom vide")};
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return {QStringLiteral("« . » ou « .. »")};
    QStringList fautes;
    if (name.startsWith(u' '))
        fautes << QStringLiteral("espace au début");
    if (name.endsWith(u' '))
        fautes << QStringLiteral("espace à la fin");
    if (std::any_of(name.begin(), name.end(), [](QChar c) { return c.category() == QChar::Other_Control; }))
        fautes << QStringLiteral("caractère de contrôle");
    if (name.contains(u'/'))
        fautes << QStringLiteral("barre oblique « / »");
    if (name.contains(u'\\'))
        fautes << QStringLiteral("barre oblique inverse « \\ »");
    return fautes;
}

QString visibleName(const QString &name)
{
    // The spaces of the start and of the end, however many.
    qsizetype debut = 0, fin = name.size();
    while (debut < name.size() && name[debut] == u' ')
        ++debut;
    while (fin > debut && name[fin - 1] == u' ')
        --fin;
    QString out;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (c == u' ' && (i < debut || i >= fin))
            out += QStringLiteral("[espace]");
        else if (c == u'\t')
            out += QStringLiteral("[tabulation]");
        else if (c == u'\n')
            out += QStringLiteral("[saut de ligne]");
        else if (c == u'\r')
            out += QStringLiteral("[retour chariot]");
        else if (c.category() == QChar::Other_Control)
            out += QStringLiteral("[U+%1]").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
        else
            out += c;
    }
    return out;
}

struct Session::Impl {
    Server server;
    std::shared_ptr<StopRequest> stop;
    CURL *curl = nullptr;
    CURLM *multi = nullptr; // the wait of every operation, which a stop request wakes
    char error[CURL_ERROR_SIZE] = {};
    QString tag = QString::number(QRandomGenerator::global()->generate() | 0x10000000u, 16);
    long lastReply = 0; // the server's last reply code of the last operation
    // The authorities trusted, read at the session's first TLS handshake and
    // handed to every later one: libcurl would read them again for each
    // connection (its own cache leaves out a store that also looks in a
    // folder, as the system's does), which over a store the size of the
    // system's cost a tenth of a second for every file sent.
    X509_STORE *trust = nullptr;
    // False when libcurl's TLS is not OpenSSL's: libcurl then reads the
    // authorities itself.
    const bool ownTrust = tlsIsOpenSsl();

    // Each new TLS context of the session (the commands' connection and
    // every data connection) checks the server against the session's store.
    static CURLcode onSslContext(CURL *, void *context, void *impl)
    {
        Impl *self = static_cast<Impl *>(impl);
        if (!self->trust)
            self->trust = readTrust(self->server.trustedCertificates);
        if (!self->trust)
            return CURLE_SSL_CACERT_BADFILE; // refused, as when libcurl cannot read them
        SSL_CTX_set1_cert_store(static_cast<SSL_CTX *>(context), self->trust);
        return CURLE_OK;
    }

    // The server's reply to an upload's STOR, read from the dialogue itself:
    // replies come in the order of the commands, whatever libcurl makes of
    // them. Over TLS, a server that refuses the STOR closes the data
    // connection it never took up; libcurl, that handshake failed, sends
    // PASV at once, reads the refusal as the PASV's reply (code 13) and
    // keeps the connection with the PASV's own reply unread.
    struct Dialogue {
        bool storSent = false;
        int sent = 0;             // commands sent from the STOR on
        int answered = 0;         // final replies read from the STOR on
        bool storStarted = false; // a preliminary reply (1xx) to the STOR: data went
        int storReply = 0;        // the STOR's final reply code; 0 none
        QByteArray storText;      // that reply, code included
        QByteArray reply;         // the lines of the reply being read
        // A reply is still to come on the connection: the next command
        // would read it as its own.
        bool outOfStep() const { return answered < sent; }
    } dialogue;

    static int onDebug(CURL *, curl_infotype type, char *data, size_t size, void *impl)
    {
        Dialogue &d = static_cast<Impl *>(impl)->dialogue;
        const QByteArray line = QByteArray(data, qsizetype(size)).trimmed();
        if (type == CURLINFO_HEADER_OUT) {
            // The command's word only: a password is never kept.
            if (line.startsWith("STOR ")) {
                d.storSent = true;
                d.sent = d.answered = 0;
            }
            d.sent += d.storSent ? 1 : 0;
        } else if (type == CURLINFO_HEADER_IN && line.size() >= 3) {
            d.reply += (d.reply.isEmpty() ? QByteArray() : QByteArray(" ")) + line;
            bool number = false;
            const int code = line.left(3).toInt(&number);
            // A reply ends with its code and a space (or nothing).
            if (!number || (line.size() > 3 && line.at(3) != ' ') || !d.reply.startsWith(line.left(3)))
                return 0;
            const QByteArray whole = d.reply;
            d.reply.clear();
            if (!d.storSent)
                return 0;
            if (code < 200) { // preliminary: the same command answers again
                d.storStarted = d.storStarted || d.answered == 0;
                return 0;
            }
            if (++d.answered == 1) {
                d.storReply = code;
                d.storText = whole;
            }
        }
        return 0;
    }

    // The stop request wakes the wait of the multi handle.
    void watchStop()
    {
        if (stop && multi)
            stop->setWake([m = multi] { curl_multi_wakeup(m); });
    }

    // The connection libcurl keeps is left (its cache is the multi
    // handle's): the next operation connects afresh.
    void leaveConnection()
    {
        if (stop)
            stop->setWake({});
        if (multi)
            curl_multi_cleanup(multi);
        multi = curl_multi_init();
        watchStop();
    }

    // ftp://host:port/a/b/[name]; empty when a name is not plain.
    QByteArray url(const QStringList &folders, const QString &name, Result *refused) const
    {
        QByteArray u = "ftp://" + QUrl::toAce(server.host) + ':' + QByteArray::number(server.port) + '/';
        QStringList parts = folders;
        if (!name.isEmpty())
            parts << name;
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (!isPlainRemoteName(parts[i])) {
                *refused = refusedName(parts[i]);
                return {};
            }
            u += QUrl::toPercentEncoding(parts[i]);
            if (i + 1 < parts.size() || name.isEmpty())
                u += '/';
        }
        return u;
    }

    void prepare(const QByteArray &u)
    {
        curl_easy_reset(curl);
        error[0] = 0;
        curl_easy_setopt(curl, CURLOPT_URL, u.constData());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
        const QByteArray user = server.user.toUtf8(), password = server.password.toUtf8();
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData()); // copied by libcurl
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        // Reaching the server includes its greeting: a server that takes the
        // connection and says nothing is given up as one that cannot be reached.
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(std::max(1, server.connectTimeout)));
        curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, 60L);
        // A transfer that stalls for a minute is given up rather than hanging.
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
        curl_easy_setopt(curl, CURLOPT_FTP_USE_EPSV, 1L); // passive mode
        curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L); // binary
        // TLS whenever the server offers it (AUTH TLS before USER), for the
        // commands and the data; in clear only when it refuses AUTH.
        curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
        curl_easy_setopt(curl, CURLOPT_FTPSSLAUTH, long(CURLFTPAUTH_TLS));
        // TLS 1.2 at most. Under TLS 1.3 the server sends its session
        // tickets after the handshake of each data connection; this libcurl
        // may close an upload's connection before it has read them, and a
        // connection closed with unread data is reset: the server loses what
        // it had not read yet, keeps a cut file and still answers 226.
        curl_easy_setopt(curl, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_DEFAULT) | long(CURL_SSLVERSION_MAX_TLSv1_2));
        // The peer and its name are checked (libcurl's defaults), against
        // the session's store; libcurl itself reads no authority, so that a
        // context it would make without the store trusts none.
        if (ownTrust && curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, onSslContext) == CURLE_OK) {
            curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, this);
            curl_easy_setopt(curl, CURLOPT_CAINFO, nullptr);
            curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
            curl_easy_setopt(curl, CURLOPT_CA_CACHE_TIMEOUT, 0L);
        } else if (!server.trustedCertificates.isEmpty()) {
            const QByteArray ca = QFile::encodeName(server.trustedCertificates);
            curl_easy_setopt(curl, CURLOPT_CAINFO, ca.constData()); // copied by libcurl
        }
    }

    // Commands sent in the folder once it is reached (RNFR, DELE...).
    // `listed`: `name` is one a listing gave (isListedRemoteName), not one
    // the program chose.
    Result command(const QStringList &folders, const QString &name, const QList<QByteArray> &commands,
                   bool listed = false)
    {
        Result r;
        const QByteArray u = url(folders, {}, &r);
        if (u.isEmpty())
            return r;
        if (listed ? !isListedRemoteName(name) : !isPlainRemoteName(name))
            return refusedName(name);
        curl_slist *list = nullptr;
        for (const QByteArray &c : commands)
            list = curl_slist_append(list, c.constData());
        prepare(u);
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTQUOTE, list);
        r = perform();
        curl_slist_free_all(list);
        return r;
    }

    bool stopped() const { return stop && stop->requested(); }

    // Runs the prepared operation through the multi interface, whose wait a
    // stop request interrupts at once.
    CURLcode run()
    {
        if (!multi || curl_multi_add_handle(multi, curl) != CURLM_OK)
            return CURLE_FAILED_INIT;
        CURLcode rc = CURLE_OK;
        for (;;) {
            if (stopped()) {
                rc = CURLE_ABORTED_BY_CALLBACK;
                break;
            }
            int running = 0;
            if (curl_multi_perform(multi, &running) != CURLM_OK) {
                rc = CURLE_FAILED_INIT;
                break;
            }
            if (running == 0) {
                int left = 0;
                rc = CURLE_GOT_NOTHING;
                while (CURLMsg *m = curl_multi_info_read(multi, &left))
                    if (m->msg == CURLMSG_DONE && m->easy_handle == curl)
                        rc = m->data.result;
                break;
            }
            // libcurl does not always hand the wait the data connection it is
            // setting up: the wait then lasted its whole time (a second
            // between EPSV and STOR, about once in a hundred files). Kept
            // short, such a pause costs a few milliseconds; a transfer
            // under way wakes it at once anyway.
            long wait = 0;
            curl_multi_timeout(multi, &wait);
            const int ms = wait >= 0 && wait < kLongestWait ? int(wait) : kLongestWait;
            if (curl_multi_poll(multi, nullptr, 0, ms, nullptr) != CURLM_OK) {
                rc = CURLE_FAILED_INIT;
                break;
            }
        }
        curl_multi_remove_handle(multi, curl);
        return rc;
    }

    static constexpr int kLongestWait = 5; // milliseconds

    // Sends the local file as `remote` into the folder (`name`: the file's
    // own name, which the server may refuse); what arrived of a failed
    // transfer is removed again.
    Result send(const QStringList &folders, const QString &name, const QString &remote, const QString &localPath,
                bool createFolders)
    {
        Result r;
        if (!isPlainRemoteName(name))
            return refusedName(name);
        const QByteArray u = url(folders, remote, &r);
        if (u.isEmpty())
            return r;
        QFile file(localPath);
        if (!file.open(QIODevice::ReadOnly))
            return {-1, QStringLiteral("Le fichier local ne peut être lu.")};
        prepare(u);
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, readFromFile);
        curl_easy_setopt(curl, CURLOPT_READDATA, &file);
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
        if (createFolders)
            curl_easy_setopt(curl, CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR));
        dialogue = {};
        curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, onDebug);
        curl_easy_setopt(curl, CURLOPT_DEBUGDATA, this);
        curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
        r = perform();
        if (!r.ok() && !r.stopped() && dialogue.outOfStep())
            leaveConnection();
        // The STOR refused before any data (a folder the account may not
        // write, a name the server does not take...): the server's own
        // words tell why, the same whatever libcurl's code, and nothing
        // arrived. Its name for the temporary is the file's own for the user.
        if (!r.ok() && !r.stopped() && dialogue.storReply >= 400 && !dialogue.storStarted) {
            if (dialogue.storReply == 452 || dialogue.storReply == 552)
                return {CURLE_UPLOAD_FAILED, describe(CURLE_UPLOAD_FAILED, dialogue.storReply)};
            QString text = replyText(dialogue.storText);
            if (remote != name)
                text.replace(remote, name);
            return {CURLE_UPLOAD_FAILED,
                    QStringLiteral("Le serveur a refusé l'envoi du fichier (réponse du serveur : « %1 »).").arg(text)};
        }
        // What arrived of a failed transfer goes: it would only take up space.
        if (!r.ok() && !r.stopped() && r.code != -1)
            command(folders, remote, {"DELE " + remote.toUtf8()});
        return r;
    }

    // The answer to LIST (or NLST, namesOnly) of the folder.
    Result listing(const QStringList &folders, bool namesOnly, QByteArray *out)
    {
        Result r;
        const QByteArray u = url(folders, {}, &r);
        if (u.isEmpty())
            return r;
        prepare(u);
        curl_easy_setopt(curl, CURLOPT_DIRLISTONLY, namesOnly ? 1L : 0L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeToBuffer);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, out);
        return perform();
    }

    Result perform()
    {
        lastReply = 0;
        const CURLcode rc = run();
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &lastReply);
        if (rc == CURLE_OK)
            return {};
        Result r;
        if (stopped())
            return {kStopped, QStringLiteral("Transfert interrompu.")};
        const long reply = lastReply;
        r.code = int(rc);
        r.message = describe(rc, reply);
        return r;
    }
};

Session::Session(const Server &server, std::shared_ptr<StopRequest> stop) : d(std::make_unique<Impl>())
{
    initialiseOnce();
    d->server = server;
    d->stop = std::move(stop);
    d->curl = curl_easy_init();
    d->multi = curl_multi_init();
    d->watchStop();
}

Session::~Session()
{
    if (d->stop)
        d->stop->setWake({});
    if (d->multi)
        curl_multi_cleanup(d->multi);
    if (d->curl)
        curl_easy_cleanup(d->curl);
    X509_STORE_free(d->trust);
}

Result Session::upload(const QStringList &folders, const QString &name, const QString &localPath,
                       bool createFolders)
{
    const Result r = uploadTemporary(folders, name, localPath, createFolders);
    return r.ok() ? publish(folders, name) : r;
}

QString Session::temporaryName(const QString &name) const { return rt::ftp::temporaryName(name, d->tag); }

Result Session::publish(const QStringList &folders, const QString &name)
{
    return d->command(folders, name,
                      {"RNFR " + temporaryName(name).toUtf8(), "RNTO " + name.toUtf8()});
}

namespace {

// A DELE refused for the name (553): never worth asking again.
Result removal(Result r, long reply)
{
    if (r.code == CURLE_QUOTE_ERROR && reply == 553)
        return {kNameNotAllowed, QStringLiteral("Le serveur n'accepte pas ce nom de fichier et refuse de l'effacer.")};
    return r;
}

} // namespace

Result Session::remove(const QStringList &folders, const QString &name)
{
    const Result r = d->command(folders, name, {"DELE " + name.toUtf8()});
    return removal(r, d->lastReply);
}

Result Session::removeListed(const QStringList &folders, const QString &name)
{
    const Result r = d->command(folders, name, {"DELE " + name.toUtf8()}, true);
    return removal(r, d->lastReply);
}

Result Session::removeEach(const QStringList &folders, const QStringList &names)
{
    QList<QByteArray> commands;
    for (const QString &n : names) {
        if (!isPlainRemoteName(n))
            return refusedName(n);
        commands << "*DELE " + n.toUtf8(); // '*': the next ones go even when this one fails
    }
    if (commands.isEmpty())
        return {};
    return d->command(folders, names.first(), commands);
}

Result Session::uploadTemporary(const QStringList &folders, const QString &name, const QString &localPath,
                                bool createFolders)
{
    return d->send(folders, name, temporaryName(name), localPath, createFolders);
}

Result Session::uploadNew(const QStringList &folders, const QString &name, const QString &localPath,
                          bool createFolders)
{
    return d->send(folders, name, name, localPath, createFolders);
}

Result Session::download(const QStringList &folders, const QString &name, const QString &localPath)
{
    Result r;
    const QByteArray u = d->url(folders, name, &r);
    if (u.isEmpty())
        return r;
    QFile file(localPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {-1, QStringLiteral("Le fichier reçu ne peut être écrit.")};
    d->prepare(u);
    curl_easy_setopt(d->curl, CURLOPT_WRITEFUNCTION, writeToFile);
    curl_easy_setopt(d->curl, CURLOPT_WRITEDATA, &file);
    r = d->perform();
    file.close();
    if (!r.ok())
        file.remove();
    return r;
}

namespace {

// A name of a listing, without the path some servers give with it; empty
// for "." and "..".
QString listedName(const QString &n)
{
    const QString base = n.section(u'/', -1);
    return base == QLatin1String(".") || base == QLatin1String("..") ? QString() : base;
}

// One entry of a LIST answer: its line, its line end taken off (a
// carriage return left at its end is the name's), and the lines that
// carried the rest of a name holding a line break, each after its LF.
bool readEntry(const QByteArray &line, Entry *entry)
{
    // The fields up to the name, each with where it ends.
    struct Field {
        QByteArray text;
        qsizetype end;
    };
    std::vector<Field> fields;
    for (qsizetype i = 0; i < line.size() && fields.size() < 9;) {
        while (i < line.size() && line[i] == ' ')
            ++i;
        const qsizetype start = i;
        while (i < line.size() && line[i] != ' ')
            ++i;
        if (i > start)
            fields.push_back({line.mid(start, i - start), i});
    }
    static const QRegularExpression rights(QStringLiteral("^[-dlbcps][-rwxsStTl]{9}"));
    if (fields.size() < 7 || !rights.match(QString::fromLatin1(fields[0].text)).hasMatch())
        return false;
    const auto digits = [](const QByteArray &t, qsizetype most) {
        return !t.isEmpty() && t.size() <= most && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    static const QRegularExpression hour(QStringLiteral("^[0-9]{1,2}:[0-9]{2}$"));
    // size, month (a word), day, then the time or the year; the owner and
    // the group may be numbers, so the first place where these four fit.
    for (std::size_t i = 2; i + 3 < fields.size(); ++i) {
        const QByteArray &month = fields[i + 1].text;
        if (!digits(fields[i].text, 19) || month.isEmpty() ||
            std::any_of(month.begin(), month.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
            !digits(fields[i + 2].text, 2) ||
            !(digits(fields[i + 3].text, 4) || hour.match(QString::fromLatin1(fields[i + 3].text)).hasMatch()))
            continue;
        // The name: all that follows the one space after the date.
        const qsizetype from = fields[i + 3].end + 1;
        if (from >= line.size())
            return false;
        QString name = QString::fromUtf8(line.mid(from));
        Entry e;
        switch (fields[0].text[0]) {
        case '-':
            e.kind = Entry::Kind::File;
            e.size = fields[i].text.toLongLong();
            break;
        case 'd':
            e.kind = Entry::Kind::Folder;
            break;
        case 'l':
            // "name -> target": the link's own size says nothing of a file.
            if (const qsizetype arrow = name.indexOf(QLatin1String(" -> ")); arrow > 0)
                name.truncate(arrow);
            break;
        default:
            break;
        }
        e.name = listedName(name);
        *entry = e;
        return true;
    }
    return false;
}

// The lines of a listing's answer, cut at each LF (the last one's own
// end needs none). A server lists a name as it is: one holding a line
// break (a host's file manager can make one, FTP cannot) spans two lines
// or more, joined again by the caller. libcurl hands an answer over with
// each CR LF, and each CR alone, made LF: the line breaks of a name arrive
// as LFs.
QList<QByteArray> answerLines(const QByteArray &listing)
{
    QList<QByteArray> lines = listing.split('\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// `line` without the CR of its end, for a libcurl that would leave it.
QByteArray withoutLineEnd(QByteArray line)
{
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

} // namespace

bool readListLine(const QByteArray &line, Entry *entry) { return readEntry(withoutLineEnd(line), entry); }

Result Session::list(const QStringList &folders, QStringList *names)
{
    names->clear();
    QByteArray listing;
    const Result r = d->listing(folders, true, &listing);
    if (r.ok())
        for (const QByteArray &line : answerLines(listing))
            if (const QString n = listedName(QString::fromUtf8(withoutLineEnd(line))); !n.isEmpty())
                names->append(n);
    return r;
}

Result Session::list(const QStringList &folders, std::vector<Entry> *entries)
{
    entries->clear();
    QByteArray listing;
    Result r = d->listing(folders, false, &listing);
    if (!r.ok())
        return r;
    // Once a line read as an entry, the next lines that read as none carry
    // the rest of its name, line breaks and all: a server of `ls -l`'s form
    // writes each of its entries so.
    bool unread = false;
    std::optional<QByteArray> entry; // the entry's lines, joined again
    Entry first;                     // its first line as read
    bool continued = false;          // read again once joined
    const auto readPending = [&] {
        if (entry && (!continued || readEntry(withoutLineEnd(*entry), &first)) && !first.name.isEmpty())
            entries->push_back(std::move(first));
        entry.reset();
        continued = false;
    };
    for (const QByteArray &line : answerLines(listing)) {
        Entry e;
        if (readEntry(withoutLineEnd(line), &e)) {
            readPending();
            entry = line;
            first = std::move(e);
        } else if (entry) {
            *entry += '\n' + line;
            continued = true;
        } else if (!line.trimmed().isEmpty() && !line.startsWith("total ")) {
            unread = true;
        }
    }
    readPending();
    if (!unread)
        return r;
    // Every name from the names' list, with what the lines read told.
    QStringList names;
    r = list(folders, &names);
    if (!r.ok())
        return r;
    std::vector<Entry> read = std::move(*entries);
    entries->clear();
    for (const QString &n : names) {
        const auto known = std::find_if(read.begin(), read.end(), [&](const Entry &e) { return e.name == n; });
        entries->push_back(known != read.end() ? *known : Entry{n});
    }
    return r;
}

} // namespace rt::ftp
