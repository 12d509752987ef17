#pragma once
// A breeding folder with the site template of the sources shipped in its
// "Ressources", and the data chain run in a context of its own until it
// ends.
#include "common/tables/declarations.h"
#include "kennel/website/config_site.h"
#include "kennel/website/script_donnees.h"
#include "runtime/context.h"
#include "runtime/cp1252.h"
#include "runtime/storage/record.h"
#include "tests/kennel/breeding_folder.h"
#include "tests/support/site_servers.h"

#include <QFile>
#include <filesystem>

namespace testsupport {

inline rt::Task<> chaineDansContexte(rt::Context &ctx, std::int32_t jour, kennel::site::IssueChaine *issue)
{
    *issue = co_await kennel::site::MakeSqlReproducteurs(ctx, jour);
}

// What the site's h() (htmlspecialchars with ENT_QUOTES) makes of a text,
// in Windows-1252 as the pages send it.
inline QByteArray htmlEscaped(const QString &s)
{
    QString r = s;
    r.replace('&', "&amp;").replace('"', "&quot;").replace('\'', "&#039;").replace('<', "&lt;").replace('>', "&gt;");
    return rt::cp1252::encode(r);
}

struct SiteFolder : BreedingFolder {
    void SetUp() override
    {
        BreedingFolder::SetUp();
        std::error_code e;
        std::filesystem::create_directories(folder.file(QStringLiteral("Ressources")).toStdString(), e);
        std::filesystem::copy((sourceResources() + QStringLiteral("/Maquette_SiteWeb")).toStdString(),
                              folder.file(QStringLiteral("Ressources/Maquette_SiteWeb")).toStdString(),
                              std::filesystem::copy_options::recursive, e);
        ASSERT_FALSE(e) << e.message();
    }

    // Runs the chain to its end; its outcome.
    kennel::site::IssueChaine chaine(std::int32_t jour)
    {
        kennel::site::IssueChaine issue = kennel::site::IssueChaine::Echec;
        rt::Contexts contexts;
        const int n = contexts.start([jour, &issue](rt::Context &c) { return chaineDansContexte(c, jour, &issue); },
                                     QStringLiteral("Chaine"));
        EXPECT_GT(n, 0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return contexts.count() == 0; }, 60000));
        return issue;
    }

    // Starts a window procedure by name in a new context; its window of type W once shown.
    template <class W>
    W *demarrer(rt::Contexts &contexts, const char *procedure)
    {
        EXPECT_GT(common::startProcedure(contexts, QLatin1String(procedure)), 0);
        W *w = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (w = topLevel<W>()) != nullptr; }, 5000));
        return w;
    }

    QByteArray script() const
    {
        QFile f(folder.file(QStringLiteral("Maquette_SiteWeb/sql/lignes.php")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The script's lines (Windows-1252 decoded, split at CR LF).
    QStringList lignes() const
    {
        QStringList l = rt::cp1252::decode(script()).split(QStringLiteral("\r\n"));
        if (!l.isEmpty() && l.last().isEmpty())
            l.removeLast();
        return l;
    }
    // The lines that insert into a table.
    QStringList rangees(const QString &table) const
    {
        return lignes().filter(QStringLiteral("elev_ligne($db, '") + table + QStringLiteral("',"));
    }
};

// The template as a local site over a fresh MariaDB database ("site_test",
// user "eleveur"): settings() are those the local configuration is written
// from, install() runs the install page as the program calls it.
struct SiteLocal : SiteFolder {
    MariaDb &db = MariaDb::instance();
    const QString password = QStringLiteral("in$tall'é");

    void SetUp() override
    {
        SiteFolder::SetUp();
        ASSERT_TRUE(db.ok()) << db.error().toStdString();
        ASSERT_TRUE(db.freshDatabase("site_test", "eleveur", password));
    }

    rt::db::Record settings(const QString &pw) const
    {
        rt::db::Record r(common::PROPRIETAIRES());
        r.setText("BASE_SERVEUR_LOCAL", QStringLiteral("127.0.0.1:%1").arg(db.port()));
        r.setText("BASE_UTILISATEUR_LOCAL", "eleveur");
        r.setText("BASE_MDP_LOCAL", pw);
        r.setText("BASE_NOM_LOCAL", "site_test");
        r.setText("THEMEDEFAUT", "Nature");
        return r;
    }
    rt::db::Record settings() const { return settings(password); }

    QString installAddress(const PhpServer &php) const
    {
        return kennel::site::adresseInstallation(QStringLiteral("http://127.0.0.1:%1").arg(php.port()),
                                                 kennel::site::Variante::Locale);
    }
    // The install page's answer; its status in *status.
    QByteArray install(const PhpServer &php, int *status) const { return httpGet(installAddress(php), status); }
    // The data of day `jour` chained and the local configuration written, as
    // the program prepares a local site (the template folder made).
    void preparer(std::int32_t jour)
    {
        ASSERT_EQ(chaine(jour), kennel::site::IssueChaine::Terminee);
        ASSERT_TRUE(kennel::site::ecrireConfiguration(settings(), kennel::site::Variante::Locale));
    }
    // The install page run on `php`, answering 200.
    void installer(const PhpServer &php) const
    {
        ASSERT_TRUE(php.ok()) << php.error().toStdString();
        int status = 0;
        ASSERT_EQ((install(php, &status), status), 200);
    }
    // A page's body; fails the test unless it answers 200.
    static QByteArray pageOk(const PhpServer &php, const QString &chemin)
    {
        int status = 0;
        const QByteArray corps = php.get(chemin, &status);
        EXPECT_EQ(status, 200) << chemin.toStdString() << "\n" << corps.toStdString();
        return corps;
    }
};

} // namespace testsupport
