/*
 * Tests four things: the zoom window's size rule, the modal picture window, the link opener and
 * the mail and map address builders. Each test that touches files uses a TempProgramFolder as the
 * program folder. MessageAnswers queues the answer to each expected message box and records the
 * boxes shown. OpenedLinks catches every address handed to the desktop, so nothing really opens.
 */
#include "common/url_handler.h"
#include "common/zoom_window.h"
#include "runtime/desktop.h"
#include "tests/support/layout_check.h"
#include "tests/support/message_answers.h"
#include "tests/support/program_folder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

TEST(Zoom, WindowSizeKeepsTheProportionsAndFitsTheScreen)
{
    // Each expected size keeps the picture's ratio at a height of 700 unless the available area is
    // smaller. For 1024x768, 700*1024/768 = 933.33 is truncated to 933. For 2000x1000 in a 1000
    // wide area the width is capped at 1000 and the height follows at 500. A picture with a zero
    // side gives an empty QSize.
    struct Case {
        QSize picture, available, expected;
    } cases[] = {
        {{2000, 1000}, {1920, 1080}, {1400, 700}}, // twice as wide as high
        {{1024, 768}, {1920, 1080}, {933, 700}},
        {{2000, 1000}, {1000, 800}, {1000, 500}},  // capped in width
        {{300, 3000}, {1920, 600}, {60, 600}},     // capped in height
        {{1, 1}, {1920, 1080}, {700, 700}},
        {{0, 0}, {1920, 1080}, {}},                // no picture: no division by zero
        {{640, 0}, {1920, 1080}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(common::zoomWindowSize(c.picture, c.available), c.expected) << c.picture.width();
}

TEST(Zoom, ShowsThePictureAndAClickClosesIt)
{
    testsupport::TempProgramFolder folder;
    QDir().mkpath(folder.file("Photos"));
    QImage picture(1024, 768, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(folder.file("Photos/rex.png")));

    QString title;
    QSize size;
    // Agrandissement runs a modal loop and only returns once its window closes. This zero-delay
    // timer fires inside that loop, checks the window and records its title and size. It then
    // clicks a third of the way across, which closes the window and lets the call return.
    QTimer::singleShot(0, [&] {
        QWidget *w = QApplication::activeModalWidget();
        ASSERT_NE(w, nullptr);
        title = w->windowTitle();
        testsupport::expectNothingClipped(w);
        size = w->size();
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 3, w->height() / 2));
    });
    // The path is relative to the program folder and uses a backslash; the title repeats it as
    // given, followed by the pixel size.
    EXPECT_TRUE(common::Agrandissement("Photos\\rex.png"));
    EXPECT_EQ(title, "Photos\\rex.png - 1024 X 768");
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    // The window is sized from the primary screen's available geometry, so the test recomputes the
    // same value rather than hard-coding it.
    EXPECT_EQ(size, common::zoomWindowSize({1024, 768}, screen));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(Zoom, AMissingOrBrokenPictureOpensNoWindow)
{
    testsupport::TempProgramFolder folder;
    QFile broken(folder.file("broken.jpg"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    // One answer is queued per failing call. The count of 4 below proves that each refusal showed
    // exactly one message: absent file, non-picture contents, a path leaving the folder and an
    // empty name.
    testsupport::MessageAnswers answers;
    for (const QString &file : {QStringLiteral("Photos/absent.jpg"), QStringLiteral("broken.jpg"),
                                QStringLiteral("../outside.jpg"), QString()}) {
        answers.answer(rt::msg::Ok, "Impossible d'afficher l'image");
        EXPECT_FALSE(common::Agrandissement(file)) << file.toStdString();
    }
    EXPECT_EQ(answers.shown().size(), 4u);
}

namespace {
// Installs an open hook that records each URL and reports success instead of opening it. The
// destructor clears the hook with an empty function, so later tests see the default opener again.
struct OpenedLinks {
    std::vector<QUrl> urls;
    OpenedLinks()
    {
        rt::desktop::setOpenHook([this](const QUrl &u) {
            urls.push_back(u);
            return true;
        });
    }
    ~OpenedLinks() { rt::desktop::setOpenHook({}); }
};
} // namespace

TEST(Links, WebMailAndDocumentsOfTheProgramFolderAreOpened)
{
    testsupport::TempProgramFolder folder;
    QDir().mkpath(folder.file("Documents"));
    QFile doc(folder.file("Documents/contrat.pdf"));
    ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
    doc.write("%PDF-1.4\n");
    doc.close();
    // The expected URL uses the canonical path, so a temp folder reached through a symbolic link
    // still compares equal to what the handler opens.
    const QUrl docUrl = QUrl::fromLocalFile(QFileInfo(doc).canonicalFilePath());

    struct Case {
        QString address;
        QUrl opened;
    } cases[] = {
        {"https://www.example.org/dokuwiki/   ", QUrl("https://www.example.org/dokuwiki/")},
        {"http://elevage.example.fr", QUrl("http://elevage.example.fr")},
        {"www.elevage.example.fr", QUrl("http://www.elevage.example.fr")},
        {"mailto:contact@elevage.example.fr  ", QUrl("mailto:contact@elevage.example.fr")},
        {"Documents\\contrat.pdf", docUrl},
        {"documents/contrat.pdf", docUrl},
        {docUrl.toString(), docUrl},
        {QFileInfo(doc).absoluteFilePath(), docUrl},
    };
    OpenedLinks opened;
    testsupport::MessageAnswers none;
    for (const Case &c : cases) {
        // The handler is called with no parent widget.
        EXPECT_TRUE(common::URLHANDLER(nullptr, c.address)) << c.address.toStdString();
        ASSERT_FALSE(opened.urls.empty());
        EXPECT_EQ(opened.urls.back(), c.opened) << c.address.toStdString();
    }
    // Exactly one opening per case: no address is opened twice.
    EXPECT_EQ(opened.urls.size(), std::size(cases));
}

TEST(Links, ProgramsAndAddressesOutsideTheProgramFolderAreRefused)
{
    testsupport::TempProgramFolder folder;
    QDir().mkpath(folder.file("Documents"));
    QFile script(folder.file("Documents/facture.pdf.sh"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nrm -rf ~\n");
    script.close();
    QFile launcher(folder.file("Documents/lien.desktop"));
    ASSERT_TRUE(launcher.open(QIODevice::WriteOnly));
    launcher.write("[Desktop Entry]\nType=Application\nExec=xterm\n");
    launcher.close();
    QFile tool(folder.file("outil"));
    ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
    tool.write("x");
    tool.close();
    // The owner's execute bit alone makes this one-byte file count as a program.
    tool.setPermissions(tool.permissions() | QFileDevice::ExeOwner);

    struct Case {
        QString address;
        const char *why;
    } cases[] = {
        {"", "Aucune adresse"},
        {"   ", "Aucune adresse"},
        {"/bin/sh", "dossier du programme"},
        {"file:///bin/ls", "dossier du programme"},
        {"file:///etc/passwd", "dossier du programme"},
        {"file://serveur/partage/x.pdf", "dossier du programme"},
        {"../secret.pdf", "dossier du programme"},
        {"C:\\Windows\\notepad.exe", "dossier du programme"},
        {"outil", "programme"},
        {"Documents/facture.pdf.sh", "programme"},
        {"Documents/lien.desktop", "programme"},
        {"Documents/absent.pdf", "introuvable"},
        {"Documents", "pas un document"},
        {"javascript:alert(1)", "adresses web"},
        {"ftp://example.org/x", "adresses web"},
        {"smb://serveur/partage", "adresses web"},
        {"mailto:", "e-mail"},
        {"http://", "web"},
    };
    OpenedLinks opened;
    testsupport::MessageAnswers answers;
    for (const Case &c : cases) {
        // The queued answer carries a fragment that the refusal message must contain, one per case
        // in order.
        answers.answer(rt::msg::Ok, QString::fromUtf8(c.why));
        EXPECT_FALSE(common::URLHANDLER(nullptr, c.address)) << c.address.toStdString();
        // checkLink's refusal text holds the same fragment, so the message and the check agree on
        // every reason.
        EXPECT_TRUE(common::checkLink(c.address).refusal.contains(QString::fromUtf8(c.why)))
            << c.address.toStdString() << ": " << common::checkLink(c.address).refusal.toStdString();
    }
    // No refused address reached the open hook.
    EXPECT_TRUE(opened.urls.empty());
    EXPECT_EQ(answers.shown().back().caption, "Ouverture d'un lien");
}

TEST(Links, MailAndMapAddressesAreEncoded)
{
    // Outer spaces are trimmed; a plus in the local part is kept as is.
    EXPECT_EQ(common::mailtoAddress(" jean.dupont+chiens@elevage.fr "),
              "mailto:jean.dupont+chiens@elevage.fr");
    // Nothing typed in the e-mail field can add a header or a recipient.
    EXPECT_EQ(common::mailtoAddress("a@b.fr?bcc=x@y.fr&body=z"),
              "mailto:a@b.fr%3Fbcc%3Dx@y.fr%26body%3Dz");
    // Spaces become %20, the apostrophe %27 and É its UTF-8 bytes %C3%89. Trailing spaces are
    // trimmed, and the four parts are joined by plus signs.
    EXPECT_EQ(common::mapPlaceAddress("12 rue de l'Église  ", "75001", "Paris", "France"),
              "https://www.google.com/maps/place/12%20rue%20de%20l%27%C3%89glise+75001+Paris+France");
    // Empty parts keep their separators; a "+" in a part does not become one.
    EXPECT_EQ(common::mapPlaceAddress("", "", "Saint-Jean+Loup", ""),
              "https://www.google.com/maps/place/++Saint-Jean%2BLoup+");
    // A built map address passes checkLink, so the opener accepts what the builder produces.
    EXPECT_TRUE(common::checkLink(common::mapPlaceAddress("1 rue A", "1000", "B", "C")).ok());
}

// The mail and map addresses the third parties' windows open: whatever the
// data hold, the address stays one address of its own scheme, and the
// opener refuses any other scheme.
TEST(Links, MailAndMapAddressesKeepEveryCharacterInsideTheirPart)
{
    struct MailCase {
        const char *email, *address;
    };
    // & and # are percent-encoded, an inner space becomes %20 and outer spaces are trimmed. An
    // empty e-mail still yields "mailto:", which the opener refuses as an empty e-mail.
    const MailCase mails[] = {
        {"a@b.fr", "mailto:a@b.fr"},
        {"a&b@c.fr", "mailto:a%26b@c.fr"},
        {"a#b@c.fr", "mailto:a%23b@c.fr"},
        {"  jean dupont@c.fr  ", "mailto:jean%20dupont@c.fr"},
        {"", "mailto:"},
    };
    for (const MailCase &c : mails)
        EXPECT_EQ(common::mailtoAddress(QString::fromUtf8(c.email)), QString::fromUtf8(c.address)) << c.email;

    struct MapCase {
        const char *adresse, *cp, *ville, *pays, *place;
    };
    // A slash becomes %2F and a question mark %3F. With four empty parts the address ends in three
    // plus signs, still accepted by checkLink.
    const MapCase maps[] = {
        {"1 rue A & B", "24200", "Sarlat", "FRANCE", "1%20rue%20A%20%26%20B+24200+Sarlat+FRANCE"},
        {"Bât. #3", "", "", "", "B%C3%A2t.%20%233+++"},
        {"", "", "Sarlat", "", "++Sarlat+"},
        {"", "", "", "", "+++"},
        {"a?b=c/d", "1", "2", "3", "a%3Fb%3Dc%2Fd+1+2+3"},
    };
    for (const MapCase &c : maps) {
        const QString a = common::mapPlaceAddress(QString::fromUtf8(c.adresse), QString::fromUtf8(c.cp),
                                                  QString::fromUtf8(c.ville), QString::fromUtf8(c.pays));
        EXPECT_EQ(a, QStringLiteral("https://www.google.com/maps/place/") + QString::fromUtf8(c.place)) << c.adresse;
        EXPECT_TRUE(common::checkLink(a).ok()) << c.adresse;
    }
    // Foreign schemes and a mailto without an at sign are refused by checkLink itself.
    for (const char *refused : {"javascript:alert(1)", "ftp://x.fr/a", "data:text/html,x", "mailto:sans-arobase"})
        EXPECT_FALSE(common::checkLink(QString::fromUtf8(refused)).ok()) << refused;
}
