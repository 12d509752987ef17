#include "runtime/context.h"
#include "tests/support/message_answers.h"
#include "tests/support/wait.h"

#include <QCloseEvent>
#include <QDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace {

// What the stand-in windows and procedures did, in order, and how many of
// their coroutine frames are alive.
struct Probe {
    // Lines are appended in the order things happen, so tests compare positions with at() to check
    // ordering, not just presence.
    QStringList journal;
    // QPointer entries become null once their widget is destroyed, which lets a test see that a
    // window, or the coroutine frame that owned it, is gone.
    std::map<QString, QPointer<QWidget>> windows;
    int liveFrames = 0;

    bool saw(const QString &line) const { return journal.contains(line); }
    qsizetype at(const QString &line) const { return journal.indexOf(line); }
    // operator[] inserts an empty QPointer for a name not seen yet, so asking for a window that
    // does not exist yet returns nullptr; waitUntil polls on exactly that.
    QWidget *window(const QString &name) { return windows[name].data(); }
};

// Declared first in each coroutine so that it lives exactly as long as the frame's locals;
// liveFrames returning to 0 proves every frame was destroyed, including frames abandoned during a
// close-down.
struct Alive {
    explicit Alive(Probe &probe) : probe(probe) { ++probe.liveFrames; }
    ~Alive() { --probe.liveFrames; }
    Probe &probe;
};

using testsupport::waitUntil;

// Lets the event loop run its queued work for a moment.
void settle()
{
    // waitUntil can only wait for something to happen; when a test expects nothing to happen, it
    // runs a fixed number of event passes instead and then checks.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
}

// A plain window standing in for a list or a form: one button, and a close
// handler that takes the cancel path unless the window was confirmed.
class StandIn : public QWidget {
public:
    // The widget registers itself under its name in probe.windows, and it dies with the coroutine
    // frame that declares it.
    StandIn(Probe &probe, QString name, rt::Context &context, QString buttonText)
        : probe_(probe), name_(std::move(name)), context_(context)
    {
        button = new QPushButton(buttonText, this);
        setWindowTitle(name_);
        resize(200, 80);
        probe_.windows[name_] = this;
    }
    QPushButton *button = nullptr;
    // Stays None until the OK handler sets Completed; closeEvent turns a remaining None into
    // Cancelled, so every close other than by the button reports Cancelled.
    int response = rt::response::None;
    bool refuseClose = false;
    bool askOnClose = false; // the close handler asks, as a form's cancel question does

protected:
    // Refusal is checked before the question, so a refusing window never asks. Ignoring the event
    // makes close() return false, and that is how a close-down of this window's context stops.
    void closeEvent(QCloseEvent *event) override
    {
        if (refuseClose) {
            probe_.journal << name_ + " refuses to close";
            event->ignore();
            return;
        }
        // Any answer other than Yes keeps the form open. The box runs inside the close, which is
        // what the last test exercises.
        if (askOnClose && rt::msg::show("Annuler", "Voulez-vous vraiment annuler ?", rt::msg::Icon::Question,
                                        rt::msg::Yes | rt::msg::No) != rt::msg::Yes) {
            probe_.journal << name_ + " stays open";
            event->ignore();
            return;
        }
        if (response == rt::response::None)
            response = rt::response::Cancelled;
        // The journal line tells a close-down apart from an ordinary close by asking the context
        // whether it is closing down at that moment.
        probe_.journal << name_ + (context_.closingDown() ? " closed by close-down" : " closed");
        event->accept();
    }

private:
    Probe &probe_;
    QString name_;
    rt::Context &context_;
};

// Passed by value from the list through the action down to its form, so each list carries its own
// behaviour.
struct ListOptions {
    bool formRefusesClose = false;
    bool formAsksOnClose = false;
    bool throwAfterForm = false;
};

// The form lives in this coroutine frame; ctx.run suspends until the form closes, and then its
// response becomes the task's result.
rt::Task<int> standInForm(rt::Context &ctx, Probe &probe, QString name, ListOptions options)
{
    Alive alive(probe);
    StandIn form(probe, name, ctx, "OK");
    form.refuseClose = options.formRefusesClose;
    form.askOnClose = options.formAsksOnClose;
    // Completed is set before close() so that closeEvent does not overwrite it with Cancelled.
    QObject::connect(form.button, &QPushButton::clicked, &form, [&form] {
        form.response = rt::response::Completed;
        form.close();
    });
    // Each posted event number is written to the journal under the form's name; tests use these
    // lines to see which window received an event.
    rt::onPosted(&form, [&probe, name](int number) {
        probe.journal << QString("%1 got %2").arg(name).arg(number);
        return true;
    });
    co_await ctx.run(form);
    probe.journal << name + " returns";
    co_return form.response;
}

rt::Task<> insertAction(rt::Context &ctx, Probe &probe, QString list, ListOptions options)
{
    Alive alive(probe);
    // Set on the list's context; a test checks that it is still Insert after the form has ended.
    ctx.GLOBALREQUEST = rt::request::Insert;
    const int response = co_await standInForm(ctx, probe, "form of " + list, options);
    probe.journal << QString("%1 resumed with %2").arg(list).arg(response);
    // Thrown after the journal line, so the exception travels out through the context, which
    // reports it with procedureFailed and ends that context.
    if (options.throwAfterForm)
        throw std::runtime_error("fiche illisible");
}

// A stand-in list: its button calls a form on the list's own context; event
// 1024 presses the button.
rt::Task<> standInList(rt::Context &ctx, Probe &probe, QString name, ListOptions options = {})
{
    Alive alive(probe);
    StandIn list(probe, name, ctx, "Ajouter");
    QObject::connect(list.button, &QPushButton::clicked, &list,
                     [&ctx, &probe, name, options] { ctx.spawn(insertAction(ctx, probe, name, options)); });
    rt::onPosted(&list, [&probe, &list, name](int number) {
        probe.journal << QString("%1 got %2").arg(name).arg(number);
        // Receiving Add presses the list's own button, so posting this event opens a form exactly
        // as a click would.
        if (number == rt::event::Add)
            list.button->click();
        return true;
    });
    co_await ctx.run(list);
    probe.journal << name + " returns";
}

// The procedure holds probe by reference, so the Probe must outlive the Contexts; each test
// declares it first so that it is destroyed last.
rt::Contexts::Procedure list(Probe &probe, const QString &name, ListOptions options = {})
{
    return [&probe, name, options](rt::Context &ctx) { return standInList(ctx, probe, name, options); };
}

QPushButton *buttonOf(Probe &probe, const QString &name)
{
    // findChild returns the first QPushButton it finds; each StandIn has only one.
    QWidget *window = probe.window(name);
    return window ? window->findChild<QPushButton *>() : nullptr;
}

void click(Probe &probe, const QString &name)
{
    QPushButton *button = buttonOf(probe, name);
    ASSERT_NE(button, nullptr) << name.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

TEST(Contexts, CalledFormBlocksOnlyItsOwnListAndTheListResumesWhenItsFormCloses)
{
    Probe probe;
    {
        rt::Contexts contexts;
        const int a = contexts.start(list(probe, "list A"), "list A");
        const int b = contexts.start(list(probe, "list B"), "list B");
        ASSERT_TRUE(waitUntil([&] { return probe.window("list A") && probe.window("list B"); }));

        click(probe, "list A");
        click(probe, "list B");
        ASSERT_TRUE(waitUntil([&] { return probe.window("form of list A") && probe.window("form of list B"); }));
        // Two windows: the list itself and the form called on its context.
        EXPECT_EQ(contexts.find(a)->windows().size(), 2u);

        // While its form is open a list takes no input and cannot be closed.
        click(probe, "list A");
        settle();
        EXPECT_EQ(contexts.find(a)->windows().size(), 2u);
        // While the form is open the list is blocked, so the close is refused and close() returns
        // false.
        EXPECT_FALSE(probe.window("list A")->close());

        // The first form closes first: its list resumes at once, the second
        // form stays open and its list keeps waiting.
        click(probe, "form of list A");
        ASSERT_TRUE(waitUntil([&] { return probe.saw("list A resumed with 1"); }));
        EXPECT_TRUE(probe.window("form of list B")->isVisible());
        EXPECT_FALSE(probe.saw("list B resumed with 1"));
        EXPECT_FALSE(probe.saw("list B resumed with 2"));

        // List A is usable again, list B still blocked.
        click(probe, "list A");
        // A new click opens a new form on list A, bringing its context back to two windows.
        ASSERT_TRUE(waitUntil([&] { return contexts.find(a)->windows().size() == 2u; }));
        click(probe, "list B");
        settle();
        EXPECT_EQ(contexts.find(b)->windows().size(), 2u);

        // Closing the second form by its own close button cancels it.
        probe.window("form of list B")->close();
        ASSERT_TRUE(waitUntil([&] { return probe.saw("list B resumed with 2"); }));
        EXPECT_EQ(contexts.find(b)->windows().size(), 1u);
        EXPECT_EQ(contexts.find(a)->GLOBALREQUEST, rt::request::Insert);
    }
    EXPECT_EQ(probe.liveFrames, 0);
}

TEST(Contexts, CloseDownClosesEveryWindowThroughItsOwnCloseHandlingInnermostFirst)
{
    Probe probe;
    rt::Contexts contexts;
    QSignalSpy counts(&contexts, &rt::Contexts::countChanged);
    contexts.start(list(probe, "frame"));
    contexts.start(list(probe, "side bar"));
    const int withForm = contexts.start(list(probe, "list 3"));
    const int plain = contexts.start(list(probe, "list 4"));
    ASSERT_EQ(withForm, 3);
    ASSERT_EQ(plain, 4);
    ASSERT_TRUE(waitUntil([&] { return probe.window("list 3") && probe.window("list 4"); }));
    contexts.post(withForm, rt::event::Add); // the side bar's "Ajouter"
    ASSERT_TRUE(waitUntil([&] { return probe.window("form of list 3") != nullptr; }));
    EXPECT_EQ(contexts.count(), 4);

    // Closes contexts from number 64 down to 3. Contexts 1 and 2 remain, which is why numbers()
    // later returns {1, 2} and the count is 2.
    contexts.closeDown(64, 3);
    ASSERT_TRUE(waitUntil([&] { return contexts.count() == 2; }));

    // The form took its cancel path before its list went on and closed.
    EXPECT_TRUE(probe.saw("form of list 3 closed by close-down"));
    // The form is cancelled (response 2) before its list resumes, and the list closes only after
    // that, so close-down works from the innermost window outward.
    EXPECT_LT(probe.at("form of list 3 closed by close-down"), probe.at("list 3 resumed with 2"));
    EXPECT_LT(probe.at("list 3 resumed with 2"), probe.at("list 3 closed by close-down"));
    EXPECT_TRUE(probe.saw("list 4 closed by close-down"));
    EXPECT_TRUE(probe.saw("list 4 returns"));
    EXPECT_EQ(contexts.numbers(), (std::vector<int>{1, 2}));
    EXPECT_FALSE(contexts.find(1)->closingDown());
    // The frames still alive are the two lists left running in contexts 1 and 2.
    EXPECT_EQ(probe.liveFrames, 2);
    EXPECT_EQ(counts.last().at(0).toInt(), 2);

    // The frame closing: 64 down to 1.
    contexts.closeDown(64, 1);
    ASSERT_TRUE(waitUntil([&] { return contexts.count() == 0; }));
    EXPECT_EQ(probe.liveFrames, 0);
}

TEST(Contexts, AWindowThatRefusesToCloseStopsTheCloseDownOfItsContextOnly)
{
    Probe probe;
    rt::Contexts contexts;
    const int stubborn = contexts.start(list(probe, "list 1", {.formRefusesClose = true}));
    const int other = contexts.start(list(probe, "list 2"));
    ASSERT_TRUE(waitUntil([&] { return probe.window("list 1") && probe.window("list 2"); }));
    contexts.post(stubborn, rt::event::Add);
    ASSERT_TRUE(waitUntil([&] { return probe.window("form of list 1") != nullptr; }));

    // Context 2 closes even though context 1's form refuses; the refusal stops only context 1,
    // which then stops closing down and keeps both of its windows.
    contexts.closeDown(64, 1);
    ASSERT_TRUE(waitUntil([&] { return contexts.find(other) == nullptr; }));
    settle();
    EXPECT_TRUE(probe.saw("form of list 1 refuses to close"));
    ASSERT_NE(contexts.find(stubborn), nullptr);
    EXPECT_FALSE(contexts.find(stubborn)->closingDown());
    EXPECT_EQ(contexts.find(stubborn)->windows().size(), 2u);
    EXPECT_FALSE(probe.saw("list 1 closed by close-down"));
}

TEST(Contexts, ThreadNumbersRunFromOneToSixtyFourReuseTheLowestFreeAndRefuseBeyond)
{
    testsupport::MessageAnswers answers;
    Probe probe;
    rt::Contexts contexts;
    // The numbers handed out run from 1 up to Limit in order while none has been freed.
    for (int expected = 1; expected <= rt::Contexts::Limit; ++expected)
        ASSERT_EQ(contexts.start(list(probe, QString("list %1").arg(expected))), expected);
    ASSERT_TRUE(waitUntil([&] { return probe.window("list 64") != nullptr; }));

    answers.answer(rt::msg::Ok, "Trop de fenêtres");
    // When every number is in use, start returns 0 after showing a box, and the count stays at
    // Limit.
    EXPECT_EQ(contexts.start(list(probe, "one too many")), 0);
    EXPECT_EQ(contexts.count(), rt::Contexts::Limit);

    probe.window("list 5")->close();
    probe.window("list 9")->close();
    ASSERT_TRUE(waitUntil([&] { return contexts.count() == rt::Contexts::Limit - 2; }));
    // The lowest free number is handed out first: 5 before 9.
    EXPECT_EQ(contexts.start(list(probe, "again")), 5);
    EXPECT_EQ(contexts.start(list(probe, "and again")), 9);
    ASSERT_TRUE(waitUntil([&] { return probe.window("and again") != nullptr; }));
}

TEST(Contexts, APostedEventReachesTheInnermostWindowOfItsContextOnlyAndLater)
{
    Probe probe;
    rt::Contexts contexts;
    for (const char *name : {"list 1", "list 2", "list 3"})
        contexts.start(list(probe, name));
    ASSERT_TRUE(waitUntil([&] { return probe.window("list 3") != nullptr; }));

    // post returns true as soon as the number exists; delivery happens later through the event
    // loop, which is why settle() is needed before the check.
    EXPECT_TRUE(contexts.post(2, rt::event::Change));
    EXPECT_FALSE(probe.saw("list 2 got 1025")); // delivered by the event loop
    settle();
    EXPECT_EQ(probe.journal.filter(" got ").join(";"), "list 2 got 1025");

    // No context has number 7, so post returns false.
    EXPECT_FALSE(contexts.post(7, rt::event::Add)); // nobody has that number

    // With a form called on list 1's context, the form gets the event.
    contexts.post(1, rt::event::Add);
    ASSERT_TRUE(waitUntil([&] { return probe.window("form of list 1") != nullptr; }));
    // Posting on the context reaches its innermost window, which is the form, and not the list
    // beneath it.
    contexts.find(1)->post(rt::event::Refresh);
    settle();
    EXPECT_TRUE(probe.saw("form of list 1 got 1023"));
    EXPECT_FALSE(probe.saw("list 1 got 1023"));

    // An event posted to a context that ends before delivery is dropped.
    contexts.post(3, rt::event::Delete);
    probe.window("list 3")->close();
    settle();
    EXPECT_FALSE(probe.saw("list 3 got 1026"));
}

TEST(Contexts, AnExceptionEndsItsContextCleanlyAndIsReported)
{
    Probe probe;
    {
        rt::Contexts contexts;
        QSignalSpy failures(&contexts, &rt::Contexts::procedureFailed);
        const int failing = contexts.start(list(probe, "list 1", {.throwAfterForm = true}));
        const int fine = contexts.start(list(probe, "list 2"));
        // The procedure throws as soon as it starts, which makes it the first failure; the
        // signal's first argument carries its context number, 3.
        contexts.start([](rt::Context &) -> rt::Task<> { throw std::logic_error("pas de procédure"); });
        ASSERT_TRUE(waitUntil([&] { return probe.window("list 1") && failures.count() == 1; }));
        EXPECT_EQ(failures.at(0).at(0).toInt(), 3);

        contexts.post(failing, rt::event::Add);
        ASSERT_TRUE(waitUntil([&] { return probe.window("form of list 1") != nullptr; }));
        click(probe, "form of list 1");
        ASSERT_TRUE(waitUntil([&] { return contexts.find(failing) == nullptr; }));
        EXPECT_EQ(failures.count(), 2);
        // The second argument of procedureFailed carries the text of the exception.
        EXPECT_EQ(failures.at(1).at(1).toString(), "fiche illisible");
        EXPECT_EQ(probe.window("list 1"), nullptr); // its frame, and window, are gone
        EXPECT_NE(contexts.find(fine), nullptr);
        EXPECT_EQ(contexts.count(), 1);
    }
    EXPECT_EQ(probe.liveFrames, 0);
}

TEST(Contexts, EndingTheProgramWithWindowsOpenLeavesNoFrameAndDropsLocalsAfterTheProcedures)
{
    Probe probe;
    // A context-local type: local<T>() builds one from the context on its first call and returns
    // that same object on later calls, while findLocal returns null for a type never built.
    struct Tables {
        explicit Tables(rt::Context &context) : number(context.number()) {}
        ~Tables() { dropped->push_back(number); }
        int number;
        std::vector<int> *dropped = nullptr;
    };
    std::vector<int> dropped;
    {
        rt::Contexts contexts;
        contexts.start(list(probe, "list 1"));
        contexts.start(list(probe, "list 2"));
        ASSERT_TRUE(waitUntil([&] { return probe.window("list 2") != nullptr; }));
        contexts.post(1, rt::event::Add);
        ASSERT_TRUE(waitUntil([&] { return probe.window("form of list 1") != nullptr; }));
        // The four frames are the two lists, list 1's insert action, and its form.
        EXPECT_EQ(probe.liveFrames, 4); // two lists, list 1's action and its form

        for (int n : {1, 2}) {
            Tables &tables = contexts.find(n)->local<Tables>();
            tables.dropped = &dropped;
            EXPECT_EQ(&contexts.find(n)->local<Tables>(), &tables);
            EXPECT_EQ(tables.number, n);
        }
        EXPECT_EQ(contexts.find(1)->findLocal<int>(), nullptr);
    }
    EXPECT_EQ(probe.liveFrames, 0);
    // Locals are dropped in descending context order, 2 then 1, after every procedure frame is
    // gone.
    EXPECT_EQ(dropped, (std::vector<int>{2, 1}));
    EXPECT_EQ(probe.window("form of list 1"), nullptr);
}

namespace {

// The throw happens inside the coroutine body, so it comes out at the caller's co_await, where
// caller catches it.
rt::Task<int> chosenId(int id, bool fail)
{
    if (fail)
        throw std::runtime_error("aucun choix");
    co_return id;
}

rt::Task<> caller(Probe &probe)
{
    Alive alive(probe);
    rt::Task<int> pending = chosenId(42, false);
    probe.journal << "before the call"; // a task runs only once awaited
    probe.journal << QString("chose %1").arg(co_await pending);
    try {
        co_await chosenId(0, true);
    } catch (const std::runtime_error &e) {
        probe.journal << QString("caught %1").arg(e.what());
    }
}

} // namespace

TEST(Contexts, ACalledProcedureHandsItsResultOrItsExceptionToItsCaller)
{
    Probe probe;
    rt::Contexts contexts;
    QSignalSpy failures(&contexts, &rt::Contexts::procedureFailed);
    contexts.start([&probe](rt::Context &) { return caller(probe); });
    ASSERT_TRUE(waitUntil([&] { return contexts.count() == 0; }));
    EXPECT_EQ(probe.journal.join(";"), "before the call;chose 42;caught aucun choix");
    EXPECT_EQ(failures.count(), 0);
    EXPECT_EQ(probe.liveFrames, 0);
}

namespace {

// QDialog::result() is Accepted (1) after accept and Rejected (0) after reject; ctx.run returns
// once the dialog finishes either way.
rt::Task<int> dialogForm(rt::Context &ctx, Probe &probe)
{
    Alive alive(probe);
    QDialog dialog;
    // The second call reuses the key; the QPointer from the first dialog has already become null
    // when that dialog was destroyed.
    probe.windows["dialog"] = &dialog;
    co_await ctx.run(dialog);
    co_return dialog.result();
}

rt::Task<> twoDialogs(rt::Context &ctx, Probe &probe)
{
    Alive alive(probe);
    probe.journal << QString("first %1").arg(co_await dialogForm(ctx, probe));
    probe.journal << QString("second %1").arg(co_await dialogForm(ctx, probe));
}

} // namespace

TEST(Contexts, ADialogEndsWhenAcceptedOrRejected)
{
    Probe probe;
    rt::Contexts contexts;
    contexts.start([&probe](rt::Context &ctx) { return twoDialogs(ctx, probe); });
    ASSERT_TRUE(waitUntil([&] { return probe.window("dialog") != nullptr; }));
    static_cast<QDialog *>(probe.window("dialog"))->accept();
    // Waits both for the first result and for the second dialog to be registered before sending it
    // a key.
    ASSERT_TRUE(waitUntil([&] { return probe.saw("first 1") && probe.window("dialog"); }));
    // Escape rejects a QDialog, so the second result is 0.
    QTest::keyClick(probe.window("dialog"), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return contexts.count() == 0; }));
    EXPECT_EQ(probe.journal.join(";"), "first 1;second 0");
}

// A close handler that asks a question runs the box's own event loop inside
// the close: whatever the answer, the caller must not stay blocked.
TEST(Contexts, AFormWhoseCloseAsksAQuestionEndsAndItsListResumes)
{
    Probe probe;
    std::vector<int> replies;
    // A real box runs its own event loop until the user answers.
    rt::msg::setHook([&replies](const rt::msg::Box &) {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
        const int reply = replies.front();
        replies.erase(replies.begin());
        return reply;
    });
    {
        rt::Contexts contexts;
        const int n = contexts.start(list(probe, "list", {.formAsksOnClose = true}));
        ASSERT_TRUE(waitUntil([&] { return probe.window("list") != nullptr; }));
        contexts.post(n, rt::event::Add);
        ASSERT_TRUE(waitUntil([&] { return probe.window("form of list") != nullptr; }));

        // No: the form stays, its list still waits.
        replies = {rt::msg::No};
        // No keeps the form open, so close() returns false and the list keeps waiting.
        EXPECT_FALSE(probe.window("form of list")->close());
        settle();
        EXPECT_TRUE(probe.window("form of list")->isVisible());
        EXPECT_EQ(contexts.find(n)->windows().size(), 2u);

        // Yes: the form ends, the list resumes and answers clicks again.
        replies = {rt::msg::Yes};
        probe.window("form of list")->close();
        ASSERT_TRUE(waitUntil([&] { return probe.saw("list resumed with 2"); }));
        EXPECT_EQ(contexts.find(n)->windows().size(), 1u);
        click(probe, "list");
        ASSERT_TRUE(waitUntil([&] { return contexts.find(n)->windows().size() == 2u; }));

        // The same through a close-down.
        replies = {rt::msg::Yes};
        // The close-down triggers the same question; Yes lets the form end and the close-down go
        // on to finish every context.
        contexts.closeDown(64, 1);
        ASSERT_TRUE(waitUntil([&] { return contexts.count() == 0; }));
    }
    // The hook is cleared before the test ends so that later tests get the default message boxes
    // again.
    rt::msg::setHook({});
    EXPECT_EQ(probe.liveFrames, 0);
}
