#include "runtime/msgbox.h"
#include "runtime/window.h"
#include "tests/support/layout_check.h"
#include "tests/support/message_answers.h"
#include "tests/support/small_screen.h"
#include "tests/support/wait.h"
#include "tests/support/x11_frames.h"
#include "tests/support/x11_hands.h"
#include "tests/support/second_process.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

// A mark French sets apart by a space (; : ! ? and the quotes « ») keeps
// to its word: a line of the box never starts with it, nor ends with «.
TEST(MessageBox, TextsBreakOnBarsLoseTrailingBlanksAndKeepEachMarkWithItsWord)
{
    const struct {
        const char *text, *shown;
    } cases[] = {
        {"Une instance de cette application||est déjà ouverte!   ", "Une instance de cette application\n\nest déjà ouverte!"},
        {"occupe sa place ;|  sans lui, rien", "occupe sa place\u00a0;\n  sans lui, rien"},
        {"« photos/a b.jpg » : barre oblique", "«\u00a0photos/a b.jpg\u00a0»\u00a0: barre oblique"},
        {"Voulez-vous continuer ? Attention !", "Voulez-vous continuer\u00a0? Attention\u00a0!"},
        {"http://exemple.fr à 12:30 ;-)", "http://exemple.fr à 12:30\u00a0;-)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rt::msg::boxText(QString::fromUtf8(c.text)), QString::fromUtf8(c.shown)) << c.text;
}

TEST(MessageBox, TestHookAnswersInOrder)
{
    testsupport::MessageAnswers answers;
    answers.answer(rt::msg::Yes, "ajouter").answer(rt::msg::Cancel);
    EXPECT_EQ(rt::msg::show("Question", "Voulez-vous l'ajouter?", rt::msg::Icon::Question,
                            rt::msg::Yes | rt::msg::No),
              rt::msg::Yes);
    EXPECT_EQ(rt::msg::show("Erreur", "Réessayer?", rt::msg::Icon::Hand,
                            rt::msg::Retry | rt::msg::Cancel),
              rt::msg::Cancel);
    ASSERT_EQ(answers.shown().size(), 2u);
    EXPECT_EQ(answers.shown()[1].caption, "Erreur");
}

TEST(MessageBox, StopIsObservableInTests)
{
    testsupport::MessageAnswers answers;
    EXPECT_THROW(rt::msg::stop(" Open / Initialize Main"), testsupport::ProgramStopped);
}

TEST(MessageBox, ABoxWithoutAnAnswerOrAnAnswerLeftOverFailsTheTest)
{
    EXPECT_NONFATAL_FAILURE(
        {
            testsupport::MessageAnswers answers;
            EXPECT_EQ(rt::msg::show("Erreur", "Réessayer?", rt::msg::Icon::Hand, rt::msg::Retry | rt::msg::Cancel,
                                    rt::msg::Cancel),
                      rt::msg::Cancel); // the default button
        },
        "unexpected message box");
    EXPECT_NONFATAL_FAILURE(
        {
            testsupport::MessageAnswers answers;
            answers.answer(rt::msg::Ok);
        },
        "left unused");
    EXPECT_NONFATAL_FAILURE(
        {
            testsupport::MessageAnswers answers;
            answers.answer(rt::msg::Ok, "ajouter");
            rt::msg::show("Erreur", "Réessayer?");
        },
        "lacks");
    EXPECT_FALSE(rt::msg::hasHook());
}

// Window managers cut a caption too long for the title bar: every box is at
// least as wide as its caption needs.
TEST(MessageBox, ABoxIsAtLeastAsWideAsItsCaption)
{
    const rt::msg::Box boxes[] = {
        {QString::fromUtf8("Race non trouvée !"), QStringLiteral("Voulez-vous l'ajouter ?"), rt::msg::Icon::Question,
         rt::msg::Yes | rt::msg::No},
        {QString::fromUtf8("Couleur non trouvée !"), QStringLiteral("Voulez-vous l'ajouter ?"), rt::msg::Icon::Question,
         rt::msg::Yes | rt::msg::No},
        {QStringLiteral("Erreur"), QStringLiteral("OK"), rt::msg::Icon::Hand, rt::msg::Ok},
        {QString::fromUtf8("Suppression d'un enregistrement de la table des reproducteurs"), QStringLiteral("?"),
         rt::msg::Icon::Question, rt::msg::Yes | rt::msg::No},
    };
    for (const rt::msg::Box &b : boxes) {
        const auto mb = rt::msg::makeWindow(b);
        mb->show();
        QCoreApplication::processEvents();
        EXPECT_GE(mb->width(), rt::win::captionWidth(b.caption)) << b.caption.toStdString();
        EXPECT_LE(mb->width(), rt::win::captionWidth(b.caption) + 400) << b.caption.toStdString();
        EXPECT_EQ(mb->windowTitle(), b.caption);
        testsupport::expectNothingClipped(mb.get());
    }
}

// A box without a caption would show the program's name in a title bar cut to
// "ze… nel": it shows that name, whole.
TEST(MessageBox, ABoxWithoutACaptionShowsTheProgramsNameWhole)
{
    const auto mb = rt::msg::makeWindow(
        {QString(), QString::fromUtf8("Transfert enregistré"), rt::msg::Icon::None, rt::msg::Ok});
    mb->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(mb->windowTitle(), QGuiApplication::applicationDisplayName());
    testsupport::expectNothingClipped(mb.get());
}

TEST(MessageBox, TheCaptionRoomGrowsWithTheCaption)
{
    EXPECT_GT(rt::win::captionWidth(QString::fromUtf8("Couleur non trouvée !")),
              rt::win::captionWidth(QString::fromUtf8("Race non trouvée !")));
    EXPECT_GT(rt::win::captionWidth(QStringLiteral("X")), 60); // icon and buttons
}

namespace {

// The boxes of every kind, their text long or short.
std::vector<rt::msg::Box> boxesOfEveryKind(const QString &text)
{
    return {{QStringLiteral("Modèle du site web"), text, rt::msg::Icon::Information, rt::msg::Ok},
            {QStringLiteral("Question"), text, rt::msg::Icon::Question, rt::msg::Yes | rt::msg::No, rt::msg::No},
            {QStringLiteral("Attention"), text, rt::msg::Icon::Exclamation, rt::msg::Ok | rt::msg::Cancel},
            {QStringLiteral("Erreur"), text, rt::msg::Icon::Hand, rt::msg::Abort | rt::msg::Retry | rt::msg::Ignore}};
}

QString failedCopies(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QString::fromUtf8("La copie de /home/eleveur/ZembKennel/Ressources/Maquette_SiteWeb/images/galerie/"
                                   "photo_%1.jpg vers /home/eleveur/ZembKennel/Maquette_SiteWeb/images/galerie/"
                                   "photo_%1.jpg a échoué : Not a directory")
                     .arg(i);
    return lines.join(u'|');
}

} // namespace

// However long its text, a box lies wholly on the screen with its buttons in
// reach: a text too long for it scrolls inside the box, whole, selectable;
// a short text shows as it always has. On the screen the review saw (1280
// by 800), an older laptop's and an old 800 by 600.
TEST(MessageBox, OnEveryScreenALongTextScrollsInsideABoxThatLiesOnTheScreen)
{
    for (const QSize size : {testsupport::kSmallScreen, testsupport::kLaptopScreen, testsupport::kSvgaScreen}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        testsupport::runOnScreen(size, QStringLiteral("MessageBoxOnASmallerScreen.*"));
    }
}

TEST_IN_SECOND_PROCESS(MessageBoxOnASmallerScreen, ALongTextScrollsAShortOneDoesNot)
{
    ASSERT_TRUE(testsupport::askedScreenSize()) << "run by MessageBox.OnEveryScreenALongTextScrollsInsideABoxThatLiesOnTheScreen";
    enum Shown { Scrolling, InTheLabel, EitherWay };
    const struct {
        const char *what;
        QString text;
        Shown shown;
    } cases[] = {
        {"60 lines of long paths", failedCopies(60), Scrolling},
        // Wrapped anywhere by the box where the screen is wide enough.
        {"one path wider than the screen",
         QString::fromUtf8("Le dossier « /home/eleveur/") + QString(QStringLiteral("sous-dossier/")).repeated(20) +
             QString::fromUtf8("Photos » ne peut être créé."),
         EitherWay},
        {"a short text", QString::fromUtf8("Voulez-vous l'ajouter ?"), InTheLabel},
        {"a few lines", failedCopies(3), InTheLabel},
    };
    for (const auto &c : cases) {
        for (const rt::msg::Box &box : boxesOfEveryKind(c.text)) {
            SCOPED_TRACE(std::string(c.what) + ", " + box.caption.toStdString());
            const auto mb = rt::msg::makeWindow(box);
            mb->show();
            QCoreApplication::processEvents();
            testsupport::expectWhollyOnScreen(mb.get());
            testsupport::expectWithinReach(mb.get());
            testsupport::expectNothingClipped(mb.get());
            auto *area = mb->findChild<QTextEdit *>();
            if (c.shown == InTheLabel || (c.shown == EitherWay && !area)) {
                EXPECT_EQ(area, nullptr);
                auto *label = mb->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
                ASSERT_NE(label, nullptr);
                EXPECT_TRUE(label->isVisible());
                EXPECT_EQ(label->text(), rt::msg::boxText(c.text));
                continue;
            }
            ASSERT_NE(area, nullptr);
            ASSERT_TRUE(area->isVisible());
            // The text whole, every line reached by scrolling down alone.
            EXPECT_EQ(area->toPlainText(), rt::msg::displayText(c.text));
            EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0);
            EXPECT_EQ(testsupport::partInSight(area).size(), area->size());
            EXPECT_TRUE(area->isReadOnly());
            EXPECT_TRUE(area->textInteractionFlags() & Qt::TextSelectableByMouse);
            EXPECT_TRUE(area->textInteractionFlags() & Qt::TextSelectableByKeyboard);
            // Enter still answers with the default button, in the text too.
            area->setFocus();
            QTest::keyClick(area, Qt::Key_Return);
            EXPECT_EQ(mb->clickedButton(), mb->defaultButton());
        }
    }
}

// Under a real window manager, its title bar and border as it draws them: a
// long box lies wholly on the screen, its buttons in reach. Run by
// message_boxes_on_x11; the offscreen platform draws no frame.
TEST_IN_SECOND_PROCESS(MessageBoxOnX11, ALongBoxLiesOnTheScreenWithItsFrame)
{
    ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("xcb")) << "run on an X display by message_boxes_on_x11";
    for (const rt::msg::Box &box : boxesOfEveryKind(failedCopies(60))) {
        SCOPED_TRACE(box.caption.toStdString());
        const auto mb = rt::msg::makeWindow(box);
        mb->show();
        const std::optional<QRect> frame = testsupport::waitForDrawnFrame(mb.get());
        ASSERT_TRUE(frame);
        const QRect screen = mb->screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(*frame)) << frame->x() << "," << frame->y() << " " << frame->width() << "x"
                                             << frame->height() << " on " << screen.width() << "x" << screen.height();
        ASSERT_NE(mb->findChild<QTextEdit *>(), nullptr);
        for (QAbstractButton *b : mb->buttons())
            EXPECT_EQ(testsupport::partInSight(b).size(), b->size()) << b->text().toStdString();
    }
}

namespace {

// On a real X display a box waits as long as the display shared with the
// whole suite may take.
constexpr int kX11Wait = 20000;

// The program's frame on a real X display, and the user's hands, which
// answer each box once, as soon as the X server gives it the keys: with
// Enter (its default button), or a click on the button named.
class BoxesOnX11 {
public:
    BoxesOnX11()
    {
        frame.setWindowTitle(QStringLiteral("Cadre"));
        frame.resize(900, 700);
        frame.show();
        rt::win::setProgramFrame(&frame);
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { answerTheBoxShown(); });
    }
    ~BoxesOnX11() { rt::win::setProgramFrame(nullptr); }
    BoxesOnX11(const BoxesOnX11 &) = delete;
    BoxesOnX11 &operator=(const BoxesOnX11 &) = delete;

    // The boxes from now on answered by a click on `button`, none: Enter.
    void answer(const char *button = nullptr)
    {
        button_ = button;
        above.clear();
        timer_.start(50);
    }
    void stop() { timer_.stop(); }

    testsupport::X11Hands hands;
    QWidget frame;
    QStringList above; // the window each box answered stood above, for a failure's message

private:
    void answerTheBoxShown()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || box == answered_ || !box->isVisible() || hands.keyboardWindow() != box->winId())
            return;
        answered_ = box;
        const QWindow *parent = box->windowHandle()->transientParent();
        above << (parent ? parent->title() : QStringLiteral("none"));
        for (QAbstractButton *b : box->buttons())
            if (button_ && b->text() == QLatin1String(button_)) {
                hands.click(b->mapToGlobal(b->rect().center()));
                return;
            }
        hands.press(testsupport::kX11Return);
    }

    QTimer timer_;
    QPointer<QMessageBox> answered_;
    const char *button_ = nullptr;
};

} // namespace

// Under a real window manager: a box put up as soon as another is answered
// (a question, then the refusal that followed) gives the keys back to the
// form that asked both when it is answered, not to the program's frame.
TEST_IN_SECOND_PROCESS(MessageBoxOnX11, AfterTwoBoxesInARowTheKeysGoBackToTheFormThatAskedThem)
{
    ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("xcb")) << "run on an X display by message_boxes_on_x11";
    BoxesOnX11 x11;
    ASSERT_TRUE(x11.hands.ok()) << x11.hands.error().toStdString();
    QWidget form;
    form.setWindowTitle(QStringLiteral("Fiche"));
    auto *field = new QLineEdit(&form);
    form.resize(400, 200);
    form.show();
    // The user in the form: the X server gives it the keys and Qt knows it.
    ASSERT_TRUE(x11.hands.keyboardTo(&form, kX11Wait));
    ASSERT_TRUE(testsupport::waitUntil([&] { return QApplication::activeWindow() == &form; }, kX11Wait));
    field->setFocus();
    x11.answer();
    EXPECT_EQ(rt::msg::show(QStringLiteral("Titre non trouvé !"), QStringLiteral("Voulez-vous l'ajouter?"),
                            rt::msg::Icon::Question, rt::msg::Yes | rt::msg::No, rt::msg::Yes),
              rt::msg::Yes);
    EXPECT_EQ(rt::msg::show(QStringLiteral("Erreur en création d'enregistrement"), QStringLiteral("Refusé.")),
              rt::msg::Ok);
    x11.stop();
    // Without asking the window manager: where it gives the keys by itself.
    EXPECT_TRUE(testsupport::waitUntil([&] { return x11.hands.keyboardWindow() == form.winId(); }, kX11Wait))
        << "keys to X window " << x11.hands.keyboardWindow() << ", the form's " << form.winId() << ", the frame's "
        << x11.frame.winId() << "; the boxes stood above " << x11.above.join(u',').toStdString();
    EXPECT_TRUE(testsupport::waitUntil([&] { return QApplication::activeWindow() == &form; }, kX11Wait));
}

// Under a real window manager: a frameless tool window lying over a list
// (the entry line over its columns) gets the keys back once the box it
// asked is answered, by Oui, Non or OK, or the refusal that followed it: a
// key typed next lands in its field, not in the list under it, which openbox
// gives the keys to when it chooses by itself (it passes over tool windows).
TEST_IN_SECOND_PROCESS(MessageBoxOnX11, AfterABoxTheKeysGoBackToAToolWindowOverAList)
{
    ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("xcb")) << "run on an X display by message_boxes_on_x11";
    BoxesOnX11 x11;
    ASSERT_TRUE(x11.hands.ok()) << x11.hands.error().toStdString();
    QWidget list;
    list.setWindowTitle(QStringLiteral("Liste"));
    auto *listField = new QLineEdit(&list);
    list.resize(700, 500);
    rt::win::placeAboveFrame(&list);
    list.show();
    QWidget line;
    line.setWindowTitle(QStringLiteral("Ligne"));
    line.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    auto *field = new QLineEdit(&line);
    line.resize(600, field->sizeHint().height());
    rt::win::placeAboveFrame(&line, &list);
    line.show();
    ASSERT_TRUE(testsupport::waitForDrawnFrame(&list));

    const struct {
        const char *how;
        int buttons;
        const char *pressed; // clicked; none: Enter, the default button
        bool refusalAfter;
        int answered;
    } cases[] = {
        {"Oui by Enter", rt::msg::Yes | rt::msg::No, nullptr, false, rt::msg::Yes},
        {"Non by a click", rt::msg::Yes | rt::msg::No, "Non", false, rt::msg::No},
        {"OK by Enter", rt::msg::Ok, nullptr, false, rt::msg::Ok},
        {"Oui by Enter, then a refusal's OK by Enter", rt::msg::Yes | rt::msg::No, nullptr, true, rt::msg::Yes},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        field->clear();
        listField->clear();
        field->setFocus();
        ASSERT_TRUE(x11.hands.keyboardTo(&line, kX11Wait));
        ASSERT_TRUE(testsupport::waitUntil([&] { return QApplication::activeWindow() == &line; }, kX11Wait));
        x11.answer(c.pressed);
        EXPECT_EQ(rt::msg::show({QString::fromUtf8("Enregistrement non trouvé !"),
                                 QString::fromUtf8("Voulez-vous l'ajouter ?"), rt::msg::Icon::Question, c.buttons}),
                  c.answered);
        if (c.refusalAfter) {
            EXPECT_EQ(rt::msg::show(QStringLiteral("Erreur en création d'enregistrement"), QString::fromUtf8("Refusé.")),
                      rt::msg::Ok);
        }
        x11.stop();
        // Without asking the window manager: where it gives the keys by itself.
        EXPECT_TRUE(testsupport::waitUntil([&] { return x11.hands.keyboardWindow() == line.winId(); }, kX11Wait))
            << "keys to X window " << x11.hands.keyboardWindow() << ", the line's " << line.winId() << ", the list's "
            << list.winId() << ", the frame's " << x11.frame.winId() << "; the boxes stood above "
            << x11.above.join(u',').toStdString();
        x11.hands.type(QStringLiteral("q"));
        EXPECT_TRUE(testsupport::waitUntil([&] { return field->text() == QLatin1String("q"); }, kX11Wait))
            << "the line holds \"" << field->text().toStdString() << "\", the list \""
            << listField->text().toStdString() << "\"";
    }
}

// Under a real window manager: a box asked as a form closes (the invoice's
// refusal told as its line's form closes) stands above the window under the
// form, and once answered by Enter that window has the keys: a key typed
// next lands in its field, not in the frame's.
TEST_IN_SECOND_PROCESS(MessageBoxOnX11, ABoxAskedAsAFormClosesGivesTheKeysToTheWindowUnderIt)
{
    ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("xcb")) << "run on an X display by message_boxes_on_x11";
    BoxesOnX11 x11;
    ASSERT_TRUE(x11.hands.ok()) << x11.hands.error().toStdString();
    QWidget invoice;
    invoice.setWindowTitle(QStringLiteral("Facture"));
    auto *field = new QLineEdit(&invoice);
    invoice.resize(700, 500);
    rt::win::placeAboveFrame(&invoice);
    invoice.show();
    ASSERT_TRUE(testsupport::waitForDrawnFrame(&invoice));
    for (const bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "the line's form deleted as it closes" : "the line's form hidden");
        field->clear();
        field->setFocus();
        auto line = std::make_unique<QWidget>();
        line->setWindowTitle(QStringLiteral("Ligne"));
        auto *lineField = new QLineEdit(line.get());
        line->resize(400, 200);
        rt::win::placeAboveFrame(line.get(), &invoice);
        line->show();
        ASSERT_TRUE(x11.hands.keyboardTo(line.get(), kX11Wait));
        ASSERT_TRUE(testsupport::waitUntil([&] { return QApplication::activeWindow() == line.get(); }, kX11Wait));
        lineField->setFocus();
        line->hide();
        if (deleted)
            line.reset();
        x11.answer();
        EXPECT_EQ(rt::msg::show(QStringLiteral("Facture"),
                                QString::fromUtf8("Le total de cette facture est de -36,00 : une facture ne peut pas "
                                                  "être négative."),
                                rt::msg::Icon::Exclamation),
                  rt::msg::Ok);
        x11.stop();
        EXPECT_TRUE(testsupport::waitUntil([&] { return x11.hands.keyboardWindow() == invoice.winId(); }, kX11Wait))
            << "keys to X window " << x11.hands.keyboardWindow() << ", the invoice's " << invoice.winId()
            << ", the frame's " << x11.frame.winId() << "; the box stood above " << x11.above.join(u',').toStdString();
        x11.hands.type(QStringLiteral("q"));
        EXPECT_TRUE(testsupport::waitUntil([&] { return field->text() == QLatin1String("q"); }, kX11Wait))
            << "the invoice holds \"" << field->text().toStdString() << "\"";
    }
}
