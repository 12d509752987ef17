#pragma once
// The code lists edited in place, offscreen: a list run in a context of its
// own as the frame or a chooser runs it, its window, and what the tables
// hold afterwards.
#include "common/form/form_services.h"
#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "kennel/reftables/code_lists.h"
#include "runtime/list/inplace_list.h"
#include "runtime/storage/tableset.h"
#include "tests/kennel/breeding_folder.h"
#include "tests/support/kennel_data.h"
#include "tests/support/layout_check.h"
#include "tests/support/message_answers.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <memory>

namespace testsupport {

struct ListRun {
    bool done = false;
    int response = -1;
    QString buffer; // LIBELLE of the table's buffer after the call
};

class InPlaceLists : public BreedingFolder {
protected:
    // The caller: its parameters live in its frame for the whole call.
    static rt::Task<> runList(rt::Context &ctx, const rt::list::InPlaceDesc *s, std::shared_ptr<ListRun> run,
                              int request, QString buffer = {})
    {
        // The caller's buffer as it stands when it calls (a chooser's label).
        ctx.local<rt::db::TableSet>()[*s->table].setText(QStringLiteral("LIBELLE"), buffer);
        ctx.GLOBALREQUEST = request;
        run->response = co_await rt::list::runInPlaceList(ctx, *s, common::form::services());
        run->buffer = ctx.local<rt::db::TableSet>()[*s->table].text(QStringLiteral("LIBELLE")).trimmed();
        run->done = true;
    }

    void TearDown() override
    {
        for (int n : contexts.numbers())
            if (rt::Context *c = contexts.find(n))
                for (QWidget *w : c->windows())
                    w->close();
        EXPECT_TRUE(QTest::qWaitFor([&] { return contexts.count() == 0; }, 3000));
    }

    // Runs `desc` (a list's own, or a test's copy) with `request` in
    // GLOBALREQUEST; the window once it shows its first page.
    // `buffer`: the LIBELLE the caller leaves in the table's buffer.
    rt::list::InPlaceList *open(const rt::list::InPlaceDesc &desc, int request = 0, const QString &buffer = {})
    {
        auto run = std::make_shared<ListRun>();
        run_ = run;
        const rt::list::InPlaceDesc *s = &desc;
        const int n = contexts.start(
            [s, run, request, buffer](rt::Context &ctx) { return runList(ctx, s, run, request, buffer); });
        EXPECT_GT(n, 0);
        rt::list::InPlaceList *w = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            rt::Context *c = contexts.find(n);
            w = c ? qobject_cast<rt::list::InPlaceList *>(c->window()) : nullptr;
            return w && w->isVisible();
        }));
        QTest::qWait(30); // the first read, queued at showing
        if (w) {
            w->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(w, 1000));
        }
        return w;
    }
    bool finished() { return QTest::qWaitFor([&] { return run_->done; }, 3000); }

    // The labels of a table in its first key's order.
    QStringList labels(const rt::db::TableDecl &decl, const QString &f = QStringLiteral("LIBELLE"), int key = 0)
    {
        rt::db::TableSet set;
        rt::db::Table &t = set[decl];
        EXPECT_EQ(t.open(), 0);
        QStringList out;
        if (t.set(key) != 0)
            return out;
        while (t.next() == 0)
            out << t.text(f).trimmed();
        return out;
    }
    // The labels the list's page shows, in order.
    static QStringList shown(rt::list::InPlaceList *w, const QString &f = QStringLiteral("LIBELLE"))
    {
        QStringList out;
        for (const rt::list::Row &r : w->browser().page())
            out << r.records[0].text(f).trimmed();
        return out;
    }
    static QString highlighted(rt::list::InPlaceList *w, const QString &f = QStringLiteral("LIBELLE"))
    {
        const rt::list::Row *r = w->browser().highlightedRow();
        return r ? r->records[0].text(f).trimmed() : QString();
    }
    // Highlights the row showing `label`.
    static void highlight(rt::list::InPlaceList *w, const QString &label, const QString &f = QStringLiteral("LIBELLE"))
    {
        const auto &page = w->browser().page();
        for (size_t i = 0; i < page.size(); ++i)
            if (page[i].records[0].text(f).trimmed() == label) {
                w->browser().select(int(i));
                w->list()->sync();
                return;
            }
        ADD_FAILURE() << "no row " << label.toStdString();
    }
    static void key(rt::list::InPlaceList *w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QLineEdit *e = w->editor(w->editColumn());
        QTest::keyClick(e ? static_cast<QWidget *>(e) : w->list()->view(), k, m);
        QCoreApplication::processEvents();
    }
    static void type(rt::list::InPlaceList *w, const QString &text)
    {
        QLineEdit *e = w->editor(w->editColumn());
        ASSERT_TRUE(e);
        e->selectAll();
        for (QChar ch : text) {
            if (ch.unicode() < 0x80)
                QTest::keyClick(e, char(ch.unicode()));
            else // beyond ASCII: the key's text alone
                QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
    }

    rt::db::TableSet tables;
    KennelData data{tables};
    rt::Contexts contexts;
    std::shared_ptr<ListRun> run_ = std::make_shared<ListRun>();
};

} // namespace testsupport
