#include "runtime/icons.h"
#include "runtime/msgbox.h"
#include "runtime/list/list_rows.h"
#include "runtime/report/preview.h"
#include "runtime/report/ui.h"
#include "runtime/window.h"
#include "tests/support/layout_check.h"
#include "tests/support/qt_print.h"
#include "tests/support/small_screen.h"
#include "tests/support/wait.h"
#include "tests/support/x11_frames.h"
#include "tests/support/second_process.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QtGui/qguiapplication_platform.h>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWindow>
#include <QHeaderView>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace {

struct Form {
    QWidget window;
    QLineEdit *first = new QLineEdit(&window);
    QLineEdit *second = new QLineEdit(&window);
    QPushButton *ok = new QPushButton(QStringLiteral("OK"), &window);
    QTableWidget *table = new QTableWidget(3, 2, &window);

    Form()
    {
        auto *l = new QVBoxLayout(&window);
        l->addWidget(first);
        l->addWidget(second);
        l->addWidget(ok);
        l->addWidget(table);
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

} // namespace

TEST(WindowBehaviour, PlatformColoursAreBlueGreenRed)
{
    EXPECT_EQ(rt::win::fromPlatformColour(rt::win::kFocusColour), QColor(0xFF, 0xFF, 0x80));
    EXPECT_EQ(rt::win::fromPlatformColour(0x0000FF), QColor(Qt::red));
}

TEST(WindowBehaviour, FocusedFieldIsYellowAndGetsItsColourBackWhenLeft)
{
    Form f;
    const QColor normal = f.first->palette().color(QPalette::Base);
    rt::win::applyCommonBehaviour(&f.window);
    const QColor yellow(0xFF, 0xFF, 0x80);

    f.first->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(f.first->palette().color(QPalette::Base), yellow);

    f.second->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(f.first->palette().color(QPalette::Base), normal);
    EXPECT_FALSE(f.first->testAttribute(Qt::WA_SetPalette));
    EXPECT_EQ(f.second->palette().color(QPalette::Base), yellow);
}

TEST(WindowBehaviour, EnterMovesOnOnlyWhereAskedAndRejectsBadInput)
{
    Form f;
    f.first->setFocus();
    QTest::keyClick(f.first, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.first) << "Enter stays put by default";

    rt::win::applyCommonBehaviour(&f.window, {.enterMovesToNext = true});
    QTest::keyClick(f.first, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.second);

    // A refused value: the field keeps the focus and what was typed.
    f.second->setValidator(new QIntValidator(10, 99, f.second));
    QTest::keyClicks(f.second, "5");
    QTest::keyClick(f.second, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(QApplication::focusWidget(), f.second);
    EXPECT_EQ(f.second->text(), "5");
    EXPECT_EQ(f.second->selectedText(), "5");

    QTest::keyClick(f.second, Qt::Key_End);
    QTest::keyClick(f.second, Qt::Key_2);
    QTest::keyClick(f.second, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.ok);

    // On a button Enter still presses it.
    int pressed = 0;
    QObject::connect(f.ok, &QPushButton::clicked, [&] { ++pressed; });
    QTest::keyClick(f.ok, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.ok);
}

TEST(WindowBehaviour, DoubleClickOnAColumnEdgeFitsTheColumn)
{
    Form f;
    rt::win::applyCommonBehaviour(&f.window);
    f.table->setItem(0, 0, new QTableWidgetItem(QString(60, 'W')));
    QHeaderView *h = f.table->horizontalHeader();
    h->resizeSection(0, 30);
    QApplication::processEvents();
    const QPoint edge(h->sectionViewportPosition(0) + h->sectionSize(0) - 1, h->height() / 2);
    QTest::mouseDClick(h->viewport(), Qt::LeftButton, {}, edge);
    EXPECT_GT(h->sectionSize(0), 200);
}

TEST(WindowBehaviour, ResizableMeansNotFixedSize)
{
    QWidget w;
    EXPECT_TRUE(rt::win::isResizable(&w));
    w.setFixedSize(200, 100);
    EXPECT_FALSE(rt::win::isResizable(&w));
}

TEST(WindowBehaviour, BusyCursorIsRestored)
{
    {
        rt::win::BusyCursor busy;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(Icons, FileNamesMapToThemeNamesOrADrawnIcon)
{
    EXPECT_EQ(rt::icons::resourceName("Images\\zembicon.ico"), "zembicon_ico");
    EXPECT_EQ(rt::icons::resourceName("Eraser.ico"), "Eraser_ico");
    struct Case {
        const char *file;
        const char *theme;
    } cases[] = {
        {"Eraser.ico", "edit-clear"},   {"Eraser_ico", "edit-clear"},
        {"DATE.ICO", "x-office-calendar"}, {"LOUPE1.ICO", "zoom-in"},
        {"group_add.ico", "list-add"},  {"medal_bronze_delete.ico", "edit-delete"},
        {"www_page.gif", "web-browser"}, {"chien.ico", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(rt::icons::themeName(c.file), QString::fromLatin1(c.theme)) << c.file;
        EXPECT_FALSE(rt::icons::icon(c.file).isNull()) << c.file;
    }
    EXPECT_FALSE(rt::icons::icon("chien.ico").pixmap(32).isNull());
}

// --- Placement of the windows above the program's frame ------------------------

namespace {

// A frame covering the screen's available area with a side bar on its left.
struct FrameWithSideBar {
    QWidget frame;
    QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QRect bar{area.topLeft() + QPoint(0, 40), QSize(210, area.height() - 40)};

    FrameWithSideBar()
    {
        frame.setGeometry(area);
        frame.show();
        rt::win::setProgramFrame(&frame, [this] { return bar; });
    }
    ~FrameWithSideBar() { rt::win::setProgramFrame(nullptr); }

    // A list of `size` opened from the frame (the side bar).
    static void openList(QWidget &list, QSize size)
    {
        list.resize(size);
        rt::win::placeAboveFrame(&list);
        list.show();
    }

    // The frame (title bar and border) the window has or is given.
    static QRect outer(const QWidget &w)
    {
        return rt::win::frameRect(&w);
    }
};

} // namespace

TEST(WindowPlacement, FitInKeepsTheTitleBarOnTheArea)
{
    const QRect area(0, 0, 1280, 1000);
    struct Case {
        QRect frame, expected;
    } cases[] = {
        {{100, 100, 400, 300}, {100, 100, 400, 300}},   // inside: left alone
        {{-50, -20, 400, 300}, {0, 0, 400, 300}},       // title bar above the top
        {{1000, 900, 400, 300}, {880, 700, 400, 300}},  // past the right and the bottom
        {{300, 500, 1400, 1200}, {0, 0, 1400, 1200}},   // larger than the area: its corner in it
    };
    for (const Case &c : cases)
        EXPECT_EQ(rt::win::fitIn(c.frame, area), c.expected) << c.frame.x() << "," << c.frame.y();
}

TEST(WindowPlacement, AWindowOpensBesideTheSideBarNarrowedWhenItCanBe)
{
    FrameWithSideBar f;
    QWidget list;
    list.resize(f.area.width(), 300); // wider than the room beside the bar
    list.setMinimumWidth(200);
    rt::win::placeAboveFrame(&list);
    const QRect at = FrameWithSideBar::outer(list);
    EXPECT_TRUE(f.area.contains(at)) << at.x() << "," << at.y() << " " << at.width();
    EXPECT_FALSE(at.intersects(f.bar));
    EXPECT_EQ(at.left(), f.bar.right() + 1);
    EXPECT_EQ(list.windowHandle()->transientParent(), f.frame.windowHandle());
}

TEST(WindowPlacement, AFormWiderThanTheRoomBesideTheSideBarOpensOverItsCallerOnTheScreen)
{
    FrameWithSideBar f;
    QWidget list;
    list.resize(f.area.width() - 300, 300); // beside the bar, nearly as wide as the room
    rt::win::placeAboveFrame(&list);
    list.show();
    QWidget form;
    // Its minimum width leaves no room beside the bar.
    form.setMinimumSize(f.area.width() - 100, f.area.height() / 2);
    form.resize(form.minimumSize());
    rt::win::placeAboveFrame(&form, &list);
    const QRect at = FrameWithSideBar::outer(form);
    EXPECT_TRUE(f.area.contains(at)) << at.x() << "," << at.y();
    EXPECT_GT(at.left(), f.area.left()) << "not at the screen's corner";
    EXPECT_TRUE(at.intersects(list.frameGeometry()));
    form.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.area.contains(form.frameGeometry()));
}

// A called window a little wider than the room beside the side bar (a
// pedigree, a picker of many columns) is narrowed to open beside it rather
// than over it.
TEST(WindowPlacement, ACalledWindowALittleTooWideIsNarrowedBesideTheSideBar)
{
    FrameWithSideBar f;
    QWidget list;
    FrameWithSideBar::openList(list, {420, 360});
    QWidget form;
    form.setMinimumWidth(300);
    const int room = f.area.right() - f.bar.right() - rt::win::frameMargins(&form).left() -
                     rt::win::frameMargins(&form).right();
    form.resize(room + 10, 300);
    rt::win::placeAboveFrame(&form, &list);
    const QRect at = FrameWithSideBar::outer(form);
    EXPECT_TRUE(f.area.contains(at)) << at.x() << "," << at.y() << " " << at.width();
    EXPECT_FALSE(at.intersects(f.bar)) << at.x() << " vs " << f.bar.right();
    EXPECT_EQ(form.width(), room);
}

TEST(WindowPlacement, ACalledFormOpensCentredOnItsCaller)
{
    FrameWithSideBar f;
    QWidget list;
    FrameWithSideBar::openList(list, {420, 360});
    QWidget form;
    form.resize(200, 150);
    rt::win::placeAboveFrame(&form, &list);
    const QRect at = FrameWithSideBar::outer(form);
    EXPECT_LE((at.center() - list.frameGeometry().center()).manhattanLength(), 2);
    EXPECT_FALSE(at.intersects(f.bar));
    // Kept above its caller, which a click could otherwise raise over it.
    EXPECT_EQ(form.windowHandle()->transientParent(), list.windowHandle());
    EXPECT_EQ(list.windowHandle()->transientParent(), f.frame.windowHandle());
}

// A called window taller than its caller, centred on it, would rise over
// the frame's menu and toolbar: it starts no higher than the side bar.
TEST(WindowPlacement, ACalledWindowTallerThanItsCallerStaysUnderTheFramesToolbar)
{
    FrameWithSideBar f;
    QWidget menu;
    menu.resize(470, 375);
    rt::win::placeAboveFrame(&menu);
    menu.move(menu.pos().x(), f.area.top() + 60);
    menu.show();
    QCoreApplication::processEvents();
    QWidget summary;
    summary.resize(466, 585);
    rt::win::placeAboveFrame(&summary, &menu);
    const QRect at = FrameWithSideBar::outer(summary);
    EXPECT_EQ(at.top(), f.bar.top());
    EXPECT_TRUE(f.area.contains(at)) << at.x() << "," << at.y();
    EXPECT_TRUE(at.intersects(menu.frameGeometry()));
}

// A report's output chooser run from a list's side-bar task (the frame is
// the active window then) opens over the list and stays above it, so that
// the list cannot come back over it.
TEST(WindowPlacement, AReportsChooserStaysAboveTheWindowTheUserWasInEvenFromTheSideBar)
{
    FrameWithSideBar f;
    QWidget list;
    FrameWithSideBar::openList(list, {420, 360});
    const auto activate = [](QWidget &w) {
        w.windowHandle()->requestActivate();
        EXPECT_TRUE(testsupport::waitUntil([&w] { return QGuiApplication::focusWindow() == w.windowHandle(); }));
    };
    activate(list);
    activate(f.frame);
    rt::report::DialogUi ui;
    bool answered = false;
    ui.chooseTarget({rt::report::Target::Printer, rt::report::Target::Pdf},
                    [&](std::optional<rt::report::Target>) { answered = true; });
    rt::report::TargetChooser *chooser = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *c = qobject_cast<rt::report::TargetChooser *>(w); c && c->isVisible())
            chooser = c;
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->windowHandle()->transientParent(), list.windowHandle());
    EXPECT_LE((chooser->frameGeometry().center() - list.frameGeometry().center()).manhattanLength(), 2);
    EXPECT_TRUE(testsupport::waitUntil([&] { return QGuiApplication::focusWindow() == chooser->windowHandle(); }));
    chooser->reject();
    EXPECT_TRUE(testsupport::waitUntil([&] { return answered; }));
}

// A box put up right after another closed (a question answered, then the
// box of what followed) stays above the form that asked both, never above
// the box gone nor the frame: closing it gives the form the keys back.
TEST(WindowPlacement, ABoxAfterABoxStaysAboveTheFormThatAskedBoth)
{
    FrameWithSideBar f;
    QWidget form;
    FrameWithSideBar::openList(form, {420, 360});
    form.windowHandle()->requestActivate();
    ASSERT_TRUE(testsupport::waitUntil([&] { return QGuiApplication::focusWindow() == form.windowHandle(); }));
    const rt::msg::Box box{QStringLiteral("Qualificatif non trouvé !"), QStringLiteral("Voulez-vous l'ajouter?"),
                           rt::msg::Icon::Question, rt::msg::Yes | rt::msg::No};
    const auto first = rt::msg::makeWindow(box);
    EXPECT_EQ(first->windowHandle()->transientParent(), form.windowHandle());
    first->show();
    first->windowHandle()->requestActivate();
    ASSERT_TRUE(testsupport::waitUntil([&] { return QGuiApplication::focusWindow() == first->windowHandle(); }));
    first->hide();
    QCoreApplication::processEvents();
    const auto second = rt::msg::makeWindow({QStringLiteral("Erreur"), QStringLiteral("Refusé.")});
    EXPECT_EQ(second->windowHandle()->transientParent(), form.windowHandle());
}

// Once a box a window asked is answered, or the box that followed it, that
// window is asked to be active again, whatever its kind: a form, a dialog of
// a window's own, and a frameless tool window lying over a list (the entry
// line over its columns), which window managers pass over when they choose
// who gets the keys after a box.
TEST(WindowPlacement, AfterABoxTheWindowThatAskedItIsActiveAgain)
{
    FrameWithSideBar f;
    QWidget list;
    FrameWithSideBar::openList(list, {600, 400});
    const struct {
        const char *window;
        Qt::WindowFlags flags;
        bool ofTheList; // a dialog of the list's own (a date picker)
    } windows[] = {{"a form", Qt::Window, false},
                   {"a frameless tool window over the list", Qt::Tool | Qt::FramelessWindowHint, false},
                   {"a dialog of the list", Qt::Dialog, true}};
    const struct {
        int buttons;
        const char *pressed, *thenOk; // the button pressed; a refusal that followed, answered by OK
    } answers[] = {
        {rt::msg::Yes | rt::msg::No, "Oui", nullptr},
        {rt::msg::Yes | rt::msg::No, "Non", nullptr},
        {rt::msg::Ok, "OK", nullptr},
        {rt::msg::Yes | rt::msg::No, "Oui", "Refusé."},
    };
    const auto active = [](const QWidget *w) { return QGuiApplication::focusWindow() == w->windowHandle(); };
    // The box shown and given the keys, then answered by its button.
    const auto answer = [&](const rt::msg::Box &box, const char *pressed, const QWidget &asking) {
        const auto mb = rt::msg::makeWindow(box);
        EXPECT_EQ(mb->windowHandle()->transientParent(), asking.windowHandle());
        mb->show();
        mb->windowHandle()->requestActivate();
        ASSERT_TRUE(testsupport::waitUntil([&] { return active(mb.get()); }));
        for (QAbstractButton *b : mb->buttons())
            if (b->text() == QLatin1String(pressed))
                b->click();
        ASSERT_FALSE(mb->isVisible()) << "no button " << pressed;
    };
    for (const auto &w : windows) {
        QWidget window(w.ofTheList ? &list : nullptr, w.flags);
        auto *field = new QLineEdit(&window);
        (new QVBoxLayout(&window))->addWidget(field);
        field->setFocus();
        rt::win::placeAboveFrame(&window, &list);
        window.show();
        for (const auto &a : answers) {
            SCOPED_TRACE(std::string(w.window) + ", " + a.pressed + (a.thenOk ? ", then OK" : ""));
            window.windowHandle()->requestActivate();
            ASSERT_TRUE(testsupport::waitUntil([&] { return active(&window); }));
            answer({QString::fromUtf8("Enregistrement non trouvé !"), QStringLiteral("Voulez-vous l'ajouter ?"),
                    rt::msg::Icon::Question, a.buttons},
                   a.pressed, window);
            if (a.thenOk)
                answer({QStringLiteral("Erreur"), QString::fromUtf8(a.thenOk)}, "OK", window);
            EXPECT_TRUE(testsupport::waitUntil([&] { return active(&window); })) << [&] {
                const QWindow *now = QGuiApplication::focusWindow();
                return !now ? "no window is active" : now == list.windowHandle() ? "the list is active"
                                                    : !now->isVisible()          ? "the box gone is still active"
                                                                                 : "another window is active";
            }();
            EXPECT_EQ(QApplication::focusWidget(), field);
        }
    }
}

// A box asked as a form closes (a refusal of the invoice told as its line's
// form closes) belongs to the window the form stood above: it stands above
// it, and once answered that window has the keys, not the frame.
TEST(WindowPlacement, ABoxAskedAsAFormClosesBelongsToTheWindowUnderTheForm)
{
    FrameWithSideBar f;
    QWidget invoice;
    auto *field = new QLineEdit(&invoice);
    (new QVBoxLayout(&invoice))->addWidget(field);
    field->setFocus();
    rt::win::placeAboveFrame(&invoice);
    invoice.show();
    const auto active = [](const QWidget *w) { return QGuiApplication::focusWindow() == w->windowHandle(); };
    invoice.windowHandle()->requestActivate();
    ASSERT_TRUE(testsupport::waitUntil([&] { return active(&invoice); }));
    for (const bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "the form deleted as it closes" : "the form hidden");
        auto line = std::make_unique<QWidget>();
        (new QVBoxLayout(line.get()))->addWidget(new QLineEdit(line.get()));
        rt::win::placeAboveFrame(line.get(), &invoice);
        line->show();
        line->windowHandle()->requestActivate();
        ASSERT_TRUE(testsupport::waitUntil([&] { return active(line.get()); }));
        line->hide();
        if (deleted)
            line.reset();
        const auto mb = rt::msg::makeWindow({QStringLiteral("Facture"), QStringLiteral("Le total est négatif.")});
        EXPECT_EQ(mb->windowHandle()->transientParent(), invoice.windowHandle());
        mb->show();
        mb->windowHandle()->requestActivate();
        ASSERT_TRUE(testsupport::waitUntil([&] { return active(mb.get()); }));
        mb->buttons().front()->click();
        EXPECT_TRUE(testsupport::waitUntil([&] { return active(&invoice); }));
        EXPECT_EQ(QApplication::focusWidget(), field);
    }
}

// A form laid out by its layout, never resized: it is placed with the size
// it shows at, not with the size a window has before it is first laid out,
// and that size is what its contents ask, not two thirds of the screen.
TEST(WindowPlacement, AFormSizedByItsLayoutOpensCentredOnItsCallerAsLargeAsItAsks)
{
    FrameWithSideBar f;
    QWidget list;
    list.resize(900, 650);
    rt::win::placeAboveFrame(&list);
    list.show();
    QWidget form;
    auto *fields = new QVBoxLayout(&form);
    for (int i = 0; i < 4; ++i)
        fields->addWidget(new QLineEdit(&form));
    fields->addWidget(new QPushButton(QStringLiteral("OK"), &form));
    rt::win::placeAboveFrame(&form, &list);
    form.show();
    QCoreApplication::processEvents();
    EXPECT_LE((form.frameGeometry().center() - list.frameGeometry().center()).manhattanLength(), 4)
        << form.frameGeometry().x() << "," << form.frameGeometry().y() << " " << form.width() << "x" << form.height();

    // Wider than two thirds of the screen, yet able to shrink below that.
    class Wide : public QWidget {
    public:
        QSize sizeHint() const override { return {area.width() * 3 / 4, 200}; }
        QSize minimumSizeHint() const override { return {200, 100}; }
        QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    };
    QWidget wideForm;
    auto *column = new QVBoxLayout(&wideForm);
    auto *wide = new Wide;
    column->addWidget(wide);
    rt::win::placeAboveFrame(&wideForm, &list);
    wideForm.show();
    QCoreApplication::processEvents();
    EXPECT_GE(wide->width(), wide->sizeHint().width());
    EXPECT_TRUE(f.area.contains(wideForm.frameGeometry()));
}

TEST(WindowPlacement, ASavedPlacementOffTheScreenIsBroughtBackWholly)
{
    FrameWithSideBar f;
    const QPoint saved[] = {{-600, -400}, {f.area.right() + 500, 100}, {400, f.area.bottom() - 5}, {0, 0}};
    for (const QPoint &p : saved) {
        QWidget w;
        w.resize(300, 200);
        w.move(p); // as the saved placement puts it
        rt::win::placeAboveFrame(&w);
        const QRect at = FrameWithSideBar::outer(w);
        EXPECT_TRUE(f.area.contains(at)) << p.x() << "," << p.y() << " -> " << at.x() << "," << at.y();
        EXPECT_FALSE(at.intersects(f.bar)) << p.x() << "," << p.y();
    }
}

TEST(WindowPlacement, WithoutAFrameAWindowIsStillKeptOnTheScreen)
{
    QWidget w;
    w.resize(300, 200);
    w.move(-200, -100);
    rt::win::placeAboveFrame(&w);
    EXPECT_TRUE(rt::win::availableArea(w.frameGeometry()).contains(rt::win::frameRect(&w)));
}

// The program's frame opens maximised at the screen's size; restored, it
// lies wholly on the screen's available area, its own frame included.
TEST(WindowPlacement, TheFrameRestoredLiesWhollyOnTheScreen)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget frame;
    frame.setWindowTitle(QStringLiteral("Programme"));
    rt::win::setProgramFrame(&frame);
    frame.resize(area.size());
    frame.setWindowState(Qt::WindowMaximized);
    rt::win::placeAboveFrame(&frame);
    frame.show();
    frame.setWindowState(Qt::WindowNoState);
    QCoreApplication::processEvents();
    EXPECT_TRUE(area.contains(frame.frameGeometry()))
        << frame.frameGeometry().x() << "," << frame.frameGeometry().y() << " " << frame.frameGeometry().width()
        << "x" << frame.frameGeometry().height();
    EXPECT_EQ(frame.windowType(), Qt::Window);
    rt::win::setProgramFrame(nullptr);
}

// Below the screen the programs are made for, on a laptop's 1024 by 768, a
// window whose smallest size (its layout's, known only as it shows) is
// larger than the room beside the side bar lies wholly on the screen, title
// bar and borders included, opened where nothing is saved and where it was
// left on a larger screen: whole over the side bar, as near to its edge as
// it can be, when its smallest size fits the screen; made smaller than that
// size when the screen itself is smaller, its list then scrolling. The
// sizes are those of the lists of third parties and of invoices. Contents that grow once the window
// shows keep it on the screen too.
TEST(WindowPlacement, OnALaptopScreenAWindowWiderThanTheRoomBesideTheSideBarLiesWhollyOnIt)
{
    testsupport::runOnScreen(testsupport::kLaptopScreen, QStringLiteral("WindowPlacementOnALaptopScreen.*"));
}

TEST_IN_SECOND_PROCESS(WindowPlacementOnALaptopScreen, EveryWindowLiesWhollyOnIt)
{
    ASSERT_TRUE(testsupport::onScreen(testsupport::kLaptopScreen)) << "run by WindowPlacement.OnALaptopScreenAWindowWiderThanTheRoomBesideTheSideBarLiesWhollyOnIt";
    FrameWithSideBar f;
    const struct {
        const char *name;
        QSize minimum;
    } cases[] = {{"breeding: Liste des tiers", {987, 642}},
                 {"invoicing: Liste des factures", {1046, 761}},
                 {"invoicing: Liste des tiers", {1043, 745}}};
    for (const auto &c : cases) {
        for (const bool saved : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (saved ? ", left at (210, 77) on a larger screen" : ""));
            QWidget w;
            w.setWindowTitle(QString::fromLatin1(c.name));
            auto *column = new QVBoxLayout(&w);
            column->setContentsMargins(0, 0, 0, 0);
            // A list asking for its every column in sight.
            auto *contents = new QTableView(&w);
            contents->setMinimumSize(c.minimum);
            column->addWidget(contents);
            w.resize(c.minimum.width() + 80, c.minimum.height()); // as large as its contents ask
            if (saved)
                w.move(210, 77);
            rt::win::placeAboveFrame(&w);
            w.show();
            QCoreApplication::processEvents();
            const QRect at = rt::win::frameRect(&w);
            const QString shown =
                QStringLiteral("%1,%2 %3x%4").arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height());
            EXPECT_TRUE(f.area.contains(at)) << shown.toStdString();
            // Made narrower than it asks, the list scrolls rather than lying
            // past the window.
            EXPECT_LE(contents->width(), w.width()) << shown.toStdString();
            const QSize outer = c.minimum.grownBy(rt::win::frameMargins(&w));
            if (outer.width() <= f.area.width() && outer.height() <= f.area.height()) {
                EXPECT_EQ(w.width(), c.minimum.width()) << shown.toStdString();
                EXPECT_EQ(at.right(), f.area.right()) << shown.toStdString();
            }
            // Its contents grow after it has shown (the count of its rows,
            // say): wider, it stays on the screen.
            QTest::qWait(200);
            contents->setMinimumWidth(contents->minimumWidth() + 20);
            QCoreApplication::processEvents();
            const QRect grown = rt::win::frameRect(&w);
            EXPECT_TRUE(f.area.contains(grown))
                << "grown: " << grown.x() << "," << grown.y() << " " << grown.width() << "x" << grown.height();
        }
    }
}

namespace {

// A form of captioned fields, two a row, each at least `fieldWidth` wide,
// and its OK and Annuler below; its minimum width no more than its
// caption's where `captionMinimum` says so (as the update forms have it).
struct FieldsForm {
    QWidget window;
    QPushButton *ok = nullptr;
    QLineEdit *last = nullptr;

    FieldsForm(int rows, int fieldWidth, bool captionMinimum)
    {
        window.setWindowTitle(QStringLiteral("Ajout d'un enregistrement"));
        auto *column = new QVBoxLayout(&window);
        auto *grid = new QGridLayout;
        column->addLayout(grid);
        for (int r = 0; r < rows; ++r)
            for (int pair = 0; pair < 2; ++pair) {
                grid->addWidget(new QLabel(QStringLiteral("N° de dossier %1 :").arg(2 * r + pair + 1), &window), r,
                                2 * pair);
                last = new QLineEdit(&window);
                last->setMinimumWidth(fieldWidth);
                grid->addWidget(last, r, 2 * pair + 1);
            }
        auto *buttons = new QHBoxLayout;
        column->addLayout(buttons);
        buttons->addStretch(1);
        ok = new QPushButton(QStringLiteral("OK"), &window);
        buttons->addWidget(ok);
        buttons->addWidget(new QPushButton(QStringLiteral("Annuler"), &window));
        if (captionMinimum)
            window.setMinimumSize(rt::win::captionWidth(window.windowTitle()), 0);
    }
};

} // namespace

// Below the screen the programs are made for, on a laptop's 1024 by 768, a
// form larger than the room it has (the screen, or the room beside the side
// bar where its minimum is no wider than its caption's) lies wholly on the
// screen and is never laid out below its layout's minimum: what does not
// fit scrolls, every control whole, apart from its neighbours and within
// reach, and the focus brings the control it reaches into sight.
TEST(WindowPlacement, OnALaptopScreenAFormLargerThanItsRoomScrollsWithEveryControlWhole)
{
    testsupport::runOnScreen(testsupport::kLaptopScreen, QStringLiteral("FormPlacementOnALaptopScreen.*"));
}

TEST_IN_SECOND_PROCESS(FormPlacementOnALaptopScreen, EveryControlWholeAndWithinReach)
{
    ASSERT_TRUE(testsupport::onScreen(testsupport::kLaptopScreen)) << "run by WindowPlacement.OnALaptopScreenAFormLargerThanItsRoomScrollsWithEveryControlWhole";
    FrameWithSideBar f;
    const struct {
        const char *name;
        int rows, fieldWidth;
        bool captionMinimum;
    } cases[] = {{"wider than the screen", 6, 400, false},
                 {"higher than the screen", 30, 120, false},
                 {"wider and higher than the screen", 30, 400, true},
                 {"wider than the room beside the side bar, its minimum its caption's", 6, 260, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FieldsForm form(c.rows, c.fieldWidth, c.captionMinimum);
        const auto focusOrder = [&form] {
            QList<QWidget *> order;
            for (QWidget *w = form.window.nextInFocusChain(); w != &form.window; w = w->nextInFocusChain())
                if (w->focusPolicy() & Qt::TabFocus)
                    order << w;
            return order;
        };
        const QList<QWidget *> tabOrder = focusOrder();
        rt::win::placeAboveFrame(&form.window);
        form.window.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(focusOrder(), tabOrder);
        testsupport::expectWhollyOnScreen(&form.window);
        testsupport::expectNothingClipped(&form.window);
        testsupport::expectWithinReach(&form.window);
        for (QWidget *control : std::initializer_list<QWidget *>{form.last, form.ok}) {
            for (QScrollArea *area : form.window.findChildren<QScrollArea *>()) {
                area->horizontalScrollBar()->setValue(0);
                area->verticalScrollBar()->setValue(0);
            }
            control->setFocus();
            QCoreApplication::processEvents();
            const QRect seen = testsupport::partInSight(control);
            EXPECT_EQ(seen.size(), control->size()) << seen.x() << "," << seen.y();
        }
    }
}

// A list higher than the screen, in a window whose contents scroll: the
// focus reaching it shows its header and first rows, not its end.
TEST_IN_SECOND_PROCESS(FormPlacementOnALaptopScreen, AListTooHighForTheScreenShowsItsHeaderWhenItGetsTheFocus)
{
    ASSERT_TRUE(testsupport::onScreen(testsupport::kLaptopScreen)) << "run by WindowPlacement.OnALaptopScreenAFormLargerThanItsRoomScrollsWithEveryControlWhole";
    FrameWithSideBar f;
    QWidget window;
    window.setWindowTitle(QStringLiteral("Liste des factures"));
    auto *column = new QVBoxLayout(&window);
    auto *list = new QTableWidget(40, 3, &window);
    list->setMinimumHeight(f.area.height() + 100);
    column->addWidget(list);
    auto *close = new QPushButton(QStringLiteral("Fermer"), &window);
    column->addWidget(close);
    rt::win::placeAboveFrame(&window);
    window.show();
    QCoreApplication::processEvents();
    close->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(testsupport::partInSight(close).size(), close->size());
    // From the top of the window, as it opens.
    for (QScrollArea *area : window.findChildren<QScrollArea *>())
        area->verticalScrollBar()->setValue(0);
    list->setFocus();
    QCoreApplication::processEvents();
    const QWidget *header = list->horizontalHeader();
    EXPECT_EQ(testsupport::partInSight(header).size(), header->size());
}

// A form that grows past the screen once it shows (its layout given more to
// show, or a minimum it gives itself) is brought back within the screen,
// what does not fit scrolling, every control whole and within reach.
TEST_IN_SECOND_PROCESS(FormPlacementOnALaptopScreen, AFormGrowingPastTheScreenOnceShownScrolls)
{
    ASSERT_TRUE(testsupport::onScreen(testsupport::kLaptopScreen)) << "run by WindowPlacement.OnALaptopScreenAFormLargerThanItsRoomScrollsWithEveryControlWhole";
    FrameWithSideBar f;
    for (const bool ownMinimum : {false, true}) {
        SCOPED_TRACE(ownMinimum ? "a minimum it gives itself" : "its layout");
        FieldsForm form(6, 150, true);
        rt::win::placeAboveFrame(&form.window);
        form.window.show();
        QCoreApplication::processEvents();
        for (QLineEdit *field : form.window.findChildren<QLineEdit *>())
            field->setMinimumWidth(400);
        if (ownMinimum) {
            form.window.layout()->activate();
            form.window.setMinimumSize(form.window.minimumSizeHint());
        }
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        testsupport::expectWhollyOnScreen(&form.window);
        testsupport::expectNothingClipped(&form.window);
        testsupport::expectWithinReach(&form.window);
    }
}

// Below the screen the programs are made for, on a laptop's 1024 by 768, a
// window the screen makes smaller than it asks keeps the size it asked as
// the size to save, whatever route fitted it (its main list giving up rows,
// its widest list giving up width, its contents scrolling, narrowed beside
// the side bar) and whether or not it grew once shown (its rows read, its
// details written), closed by its close box or, a dialog, by Escape: on a
// larger screen it opens at its own size again. A size the user gives it
// here is theirs, and stays theirs where its contents then grow.
TEST(WindowPlacement, OnALaptopScreenAWindowFittedByAnyRouteKeepsTheSizeItAsked)
{
    testsupport::runOnScreen(testsupport::kLaptopScreen, QStringLiteral("FittedWindowOnALaptopScreen.*"));
}

TEST_IN_SECOND_PROCESS(FittedWindowOnALaptopScreen, KeepsTheSizeItAsked)
{
    ASSERT_TRUE(testsupport::onScreen(testsupport::kLaptopScreen)) << "run by WindowPlacement.OnALaptopScreenAWindowFittedByAnyRouteKeepsTheSizeItAsked";
    FrameWithSideBar f;
    enum Route { Rows, Width, Scroll, Beside };
    const struct {
        const char *name;
        Route route;
        int grows;      // pixels its contents widen by once it shows
        bool dialog;    // a dialog closed by Escape, else closed by its close box
        QSize resizedTo; // by the user once shown (none: left as given)
    } cases[] = {
        {"its main list giving up rows", Rows, 0, false, {}},
        {"its main list giving up rows, then growing", Rows, 40, true, {}},
        {"its widest list giving up width", Width, 0, true, {}},
        {"its widest list giving up width, then growing as its rows come", Width, 110, false, {}},
        {"its contents scrolling", Scroll, 0, false, {}},
        {"its contents scrolling, in a dialog", Scroll, 0, true, {}},
        {"narrowed beside the side bar", Beside, 0, true, {}},
        {"narrowed beside the side bar, then growing as its rows come", Beside, 130, false, {}},
        {"resized by the user", Beside, 0, false, {700, 400}},
        {"resized by the user, then growing", Beside, 130, false, {700, 400}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> owned = c.dialog ? std::make_unique<QDialog>() : std::make_unique<QWidget>();
        QWidget &w = *owned;
        w.setWindowTitle(QStringLiteral("Liste des tiers"));
        auto *column = new QVBoxLayout(&w);
        auto *list = new QTableView(&w);
        column->addWidget(list);
        // What widens once the window shows: the details of its first row.
        auto *details = new QWidget(&w);
        column->addWidget(details);
        QSize asked;
        switch (c.route) {
        case Rows: {
            rt::list::markMainList(list);
            auto *above = new QWidget(&w);
            above->setMinimumHeight(f.area.height() - rt::list::heightForRows(list, 8));
            column->insertWidget(0, above);
            asked = QSize(600, f.area.height() + 100);
            break;
        }
        case Width:
            list->setMinimumWidth(f.area.width() + 20);
            asked = QSize(f.area.width() + 200, 600);
            break;
        case Scroll:
            details->setMinimumSize(f.area.width() + 100, f.area.height() + 100);
            asked = QSize(f.area.width() + 150, f.area.height() + 150);
            break;
        case Beside:
            list->setMinimumWidth(500);
            asked = QSize(1200, 600);
            break;
        }
        w.resize(asked);
        rt::win::placeAboveFrame(&w);
        w.show();
        QCoreApplication::processEvents();
        ASSERT_NE(w.size(), asked) << "the screen made it smaller";
        switch (c.route) {
        case Rows:
            EXPECT_LT(rt::list::rowsWanted(list), rt::list::kMainListRows);
            break;
        case Width:
            EXPECT_LT(list->minimumWidth(), f.area.width() + 20);
            break;
        case Scroll:
            EXPECT_NE(w.findChild<QScrollArea *>(), nullptr);
            break;
        case Beside:
            EXPECT_EQ(rt::win::frameRect(&w).left(), f.bar.right() + 1);
            break;
        }
        if (c.resizedTo.isValid()) {
            w.resize(c.resizedTo);
            QCoreApplication::processEvents();
        }
        const QSize before = w.size();
        if (c.grows) {
            // Its layout widens the window; past the screen, it is fitted again.
            details->setMinimumWidth(details->width() + c.grows);
            QCoreApplication::processEvents();
        }
        testsupport::expectWhollyOnScreen(&w);
        const QSize grown = w.size();
        if (c.dialog)
            QTest::keyClick(&w, Qt::Key_Escape);
        else
            w.close();
        QCoreApplication::processEvents();
        ASSERT_FALSE(w.isVisible());
        // Grown past what it asked, it asks that much now.
        const QSize kept = c.resizedTo.isValid() ? grown : asked.expandedTo(grown);
        EXPECT_EQ(rt::win::sizeToKeep(&w), kept) << "shown at " << before.width() << "x" << before.height()
                                                 << ", grown to " << grown.width() << "x" << grown.height();
    }
}

// Run by windows_on_x11 under a window manager, beside a frame with a side
// bar; the offscreen platform has no window manager.
class WindowPlacementOnX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("xcb")) << "run on an X display by windows_on_x11";
        frame_.emplace();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame_->frame));
        QTest::qWait(300);
    }

    std::optional<FrameWithSideBar> frame_;
};

// On a real X display the window manager places a window some moments after
// it maps. A resize in those moments (a list fitting its rows as it fills, a
// form laying out its pages) once sent the window to the screen's corner,
// over the frame's menu, toolbar and side bar. Run by windows_on_x11 under a
// window manager; the offscreen platform has no such moments.
TEST_F_IN_SECOND_PROCESS(WindowPlacementOnX11, AWindowResizedAsItShowsStaysWhereItWasPlaced)
{
    for (int i = 0; i < 16; ++i) {
        QWidget list;
        list.setWindowTitle(QStringLiteral("Liste %1").arg(i));
        list.resize(600, 400);
        rt::win::placeAboveFrame(&list);
        const QPoint placed = FrameWithSideBar::outer(list).topLeft();
        list.show();
        QTimer::singleShot(i % 4, &list, [&list] { list.resize(list.width(), list.height() + 2); });
        // Where the window manager first shows it, and still 300 ms later.
        QRect first;
        ASSERT_TRUE(testsupport::keptWhereFirstShown(&list, &first)) << "window " << i;
        EXPECT_EQ(first.topLeft(), placed) << "window " << i << " resized after " << i % 4 << " ms first shown at "
                                           << first.x() << "," << first.y() << ", placed at " << placed.x() << ","
                                           << placed.y();
    }
}

// Nothing the user does to a window is undone, at any moment after it shows:
// a window taken by its title bar as soon as it shows stays where the user
// put it, also when the program resizes it as it shows (a list fitting its
// rows, an invoice its preview) just before the user's move.
TEST_F_IN_SECOND_PROCESS(WindowPlacementOnX11, AWindowTheUserMovesAsItShowsStaysWhereTheUserPutIt)
{
    const testsupport::WindowManagerHand hand;
    struct Case {
        int moveAfter;
        std::vector<int> resizesAfter; // the program's, in ms after the show
    } cases[] = {{300, {0, 120, 250}}, {500, {}}, {1500, {}}};
    for (const Case &c : cases) {
        QWidget list;
        list.setWindowTitle(QStringLiteral("Déplacée après %1 ms").arg(c.moveAfter));
        FrameWithSideBar::openList(list, QSize(600, 400));
        const QPoint placed = FrameWithSideBar::outer(list).topLeft();
        QElapsedTimer shown;
        shown.start();
        std::size_t resized = 0;
        for (const int after : c.resizesAfter)
            QTimer::singleShot(after, &list, [&list, &resized] {
                list.resize(list.width(), list.height() + 2);
                ++resized;
            });
        // Shown in its frame where it was placed: a user sees it only then.
        const std::optional<QRect> first = testsupport::waitForDrawnFrame(&list);
        ASSERT_TRUE(first);
        ASSERT_EQ(first->topLeft(), placed);
        // The program's resizes as it shows come first, however loaded the
        // machine.
        ASSERT_TRUE(QTest::qWaitFor([&] { return resized == c.resizesAfter.size(); }, 10000));
        QTest::qWait(std::max(0, int(c.moveAfter - shown.elapsed())));
        const QPoint to = placed + QPoint(-150, 60);
        hand.move(list, to);
        const auto drawnAt = [&] {
            const std::optional<QRect> frame = testsupport::drawnFrame(&list);
            return frame ? frame->topLeft() : QPoint(-1, -1);
        };
        EXPECT_TRUE(QTest::qWaitFor([&] { return drawnAt() == to; }, 2000))
            << "moved after " << c.moveAfter << " ms, at " << drawnAt().x() << "," << drawnAt().y();
        QTest::qWait(std::max(0, int(3500 - shown.elapsed())));
        EXPECT_EQ(drawnAt(), to) << "moved after " << c.moveAfter << " ms to " << to.x() << "," << to.y()
                                 << ", put at " << drawnAt().x() << "," << drawnAt().y();
        EXPECT_TRUE(testsupport::qtSeesTheDrawnFrame(&list)) << "moved after " << c.moveAfter << " ms";
    }
}

// A window whose placement was saved maximised opens maximised; restored, its
// frame lies exactly where an identical window opens, at its own size,
// wholly on the screen and off the side bar: below the frame's toolbar, and
// at the very top of the screen where the side bar starts there; a window
// as tall as the screen allows too (a list of many rows).
TEST_F_IN_SECOND_PROCESS(WindowPlacementOnX11, AWindowOpenedMaximisedRestoresToItsOwnPlace)
{
    const QSize sizes[] = {{640, 500}, {1062, 768}};
    for (const int barTop : {40, 0})
        for (const QSize &size : sizes) {
            frame_->bar.setTop(frame_->area.top() + barTop);
            const std::string which = "bar at " + std::to_string(barTop) + ", window of " +
                                      std::to_string(size.width()) + "x" + std::to_string(size.height());
            QWidget twin;
            twin.resize(size);
            rt::win::placeAboveFrame(&twin);
            const QRect wanted = FrameWithSideBar::outer(twin);

            QWidget list;
            list.setWindowTitle(QStringLiteral("Ouverte agrandie"));
            list.resize(size);
            list.setWindowState(Qt::WindowMaximized);
            rt::win::placeAboveFrame(&list);
            list.show();
            ASSERT_TRUE(QTest::qWaitFor([&] { return list.isMaximized() && list.width() == frame_->area.width(); },
                                        3000))
                << which;
            QTest::qWait(500);
            ASSERT_TRUE(list.isMaximized()) << which << ": the window did not stay maximised";
            testsupport::WindowManagerHand().restore(list);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !list.isMaximized() && list.width() < frame_->area.width(); },
                                        3000))
                << which;
            QTest::qWait(500);
            const QRect at = testsupport::drawnFrame(&list).value_or(QRect());
            EXPECT_EQ(at, wanted) << which << ": " << at.x() << "," << at.y() << " " << at.width() << "x"
                                  << at.height();
            EXPECT_TRUE(testsupport::qtSeesTheDrawnFrame(&list)) << which;
            EXPECT_EQ(list.size(), twin.size()) << which;
            EXPECT_TRUE(frame_->area.contains(at)) << which;
            EXPECT_FALSE(at.intersects(frame_->bar)) << which;
        }
}

// The window manager may change a window's frame without moving the window
// (openbox gives a window restored from maximised its border back once it
// has resized it, a moment later when it is busy): the frame the program
// sees, and saves the window's place from, is the one now drawn.
TEST_F_IN_SECOND_PROCESS(WindowPlacementOnX11, AFrameChangedWithoutAMoveIsTheOneTheProgramSees)
{
    QWidget w;
    w.setWindowTitle(QStringLiteral("Cadre changé"));
    w.resize(500, 300);
    rt::win::placeAboveFrame(&w);
    w.show();
    QRect first;
    ASSERT_TRUE(testsupport::keptWhereFirstShown(&w, &first));
    const QMargins before = w.windowHandle()->frameMargins();
    const QMargins after = before + QMargins(2, 3, 4, 5);
    testsupport::WindowManagerHand().tellFrame(w, after);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.windowHandle()->frameMargins() == after; }, 3000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.frameGeometry() == w.geometry().marginsAdded(after); }, 3000))
        << "the program sees the frame at " << w.frameGeometry().x() << "," << w.frameGeometry().y() << " "
        << w.frameGeometry().width() << "x" << w.frameGeometry().height();
}
