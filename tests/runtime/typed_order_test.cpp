// Keys and composed letters land in the order typed. Qt's xcb platform hands
// each key it reads to the input method: the keys it lets through wait in
// Qt's queue of the window system's events, while the letter a dead key
// composes is sent to the focus there and then. Reading several keys at once
// (a busy machine), a key typed before the dead key still waits when the
// letter arrives. Here the keys are queued as the platform queues them and
// the letter is sent at once, as the input method sends it; the test
// program's start keeps the order as the programs' start does.
#include "runtime/committed_text.h"
#include "runtime/form/list_typing.h"
#include "tests/support/keys.h"
#include "tests/support/offered_entries.h"
#include "tests/support/wait.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A widget typing on its keys' text and on the letters committed to it, as
// a list locates on them (rt::typeCommittedText).
class Locator : public QWidget {
public:
    Locator()
    {
        setFocusPolicy(Qt::StrongFocus);
        rt::typeCommittedText(this, [this](QChar c) { typed += c; });
    }
    QString typed;

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        if (e->text().isEmpty() || !e->text().at(0).isPrint())
            return QWidget::keyPressEvent(e);
        typed += e->text();
    }
};

// A key as the window system hands it to Qt: pressed and released, queued
// until the event loop delivers it, to the window holding the keys.
void queueKey(int key, const QString &text)
{
    QWindow *window = QGuiApplication::focusWindow();
    ASSERT_NE(window, nullptr);
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(window, type, key,
                                                                                             Qt::NoModifier, text);
}

} // namespace

// "o" still queued when the dead diaeresis composes "ë": the field reads
// "oë", in a plain line, a drop list's line with its entries showing, a
// list's locator; a Tab still queued takes the letter to the next field.
TEST(TypedOrder, ALetterComposedLandsAfterTheKeysTypedBeforeIt)
{
    const QStringList towns = {QString::fromUtf8("Moëlan-sur-Mer (29)"), QStringLiteral("Morlaix (29)"),
                               QStringLiteral("Mâcon (71)")};
    const struct {
        const char *name;
        std::function<QWidget *(QDialog &)> field; // the field focused, in a dialog, with a field after it
        const char *before;                        // typed at once before the queued keys
        std::vector<std::pair<int, QString>> queued;
        std::function<QString(QWidget *)> read;
        const char *shown;
        const char *next; // the field after it
        QStringList offered;
    } cases[] = {
        {"a plain line", [](QDialog &d) { return new QLineEdit(&d); }, "", {{Qt::Key_O, "o"}},
         [](QWidget *w) { return static_cast<QLineEdit *>(w)->text(); }, "oë", "", {}},
        {"a Tab queued: the letter goes to the next field", [](QDialog &d) { return new QLineEdit(&d); }, "",
         {{Qt::Key_O, "o"}, {Qt::Key_Tab, "\t"}}, [](QWidget *w) { return static_cast<QLineEdit *>(w)->text(); },
         "o", "ë", {}},
        {"a drop list's line, its entries showing",
         [&towns](QDialog &d) {
             auto *list = new QComboBox(&d);
             list->setEditable(true);
             rt::form::typeWithoutCompletion(list);
             list->addItems(towns);
             list->setCurrentIndex(-1);
             return list;
         },
         "M", {{Qt::Key_O, "o"}}, [](QWidget *w) { return static_cast<QComboBox *>(w)->currentText(); }, "Moë", "",
         {QString::fromUtf8("Moëlan-sur-Mer (29)")}},
        {"a list's locator", [](QDialog &) { return new Locator; }, "", {{Qt::Key_O, "o"}},
         [](QWidget *w) { return static_cast<Locator *>(w)->typed; }, "oë", "", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDialog dialog;
        auto *layout = new QVBoxLayout(&dialog);
        QWidget *field = c.field(dialog);
        auto *next = new QLineEdit(&dialog);
        layout->addWidget(field);
        layout->addWidget(next);
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        field->setFocus();
        ASSERT_TRUE(testsupport::waitUntil([&] { return field->hasFocus(); }));
        testsupport::typeAtKeyboard(field, QString::fromUtf8(c.before));

        for (const auto &[key, text] : c.queued)
            queueKey(key, text);
        ASSERT_GT(QWindowSystemInterface::windowSystemEventsQueued(), 0);
        testsupport::commitComposed(QString::fromUtf8("ë"));
        ASSERT_TRUE(testsupport::waitUntil([] { return QWindowSystemInterface::windowSystemEventsQueued() == 0; }));
        QCoreApplication::processEvents();

        EXPECT_EQ(c.read(field).toStdString(), c.shown);
        EXPECT_EQ(next->text().toStdString(), c.next);
        EXPECT_EQ(next->hasFocus(), *c.next != '\0');
        if (auto *list = qobject_cast<QComboBox *>(field)) {
            EXPECT_EQ(testsupport::offeredEntryTexts(list).join(u',').toStdString(), c.offered.join(u',').toStdString());
        }
    }
}

// A waiting key delivered before a letter may open a window with an event
// loop of its own (Enter on a button opening a dialog): what is typed there
// keeps its order too, "o" still queued when "ô" is composed reading "oô".
TEST(TypedOrder, InADialogAWaitingKeyOpensTheLettersKeepTheirOrderToo)
{
    QDialog form;
    auto *layout = new QVBoxLayout(&form);
    auto *field = new QLineEdit(&form);
    auto *open = new QPushButton(QStringLiteral("Ouvrir"), &form);
    open->setDefault(true);
    layout->addWidget(field);
    layout->addWidget(open);
    QString typedInDialog;
    bool opened = false;
    QObject::connect(open, &QPushButton::clicked, &form, [&] {
        opened = true;
        QDialog dialog(&form);
        auto *line = new QLineEdit(&dialog);
        (new QVBoxLayout(&dialog))->addWidget(line);
        QTimer::singleShot(0, &dialog, [&] {
            const bool ready = QTest::qWaitForWindowActive(&dialog) && (line->setFocus(), true) &&
                               testsupport::waitUntil([&] { return line->hasFocus(); });
            if (ready) {
                queueKey(Qt::Key_O, QStringLiteral("o"));
                testsupport::commitComposed(QString::fromUtf8("ô"));
                testsupport::waitUntil([] { return QWindowSystemInterface::windowSystemEventsQueued() == 0; });
                typedInDialog = line->text();
            }
            dialog.accept();
        });
        dialog.exec();
    });
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    field->setFocus();
    ASSERT_TRUE(testsupport::waitUntil([&] { return field->hasFocus(); }));

    queueKey(Qt::Key_Return, QStringLiteral("\r"));
    testsupport::commitComposed(QString::fromUtf8("ë"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return opened && !typedInDialog.isNull(); }));
    EXPECT_EQ(typedInDialog.toStdString(), "oô");
}
