// The carer picker of the care list, offscreen: where it opens, its step
// locator, its header ordered by a single click, what it answers.
#include "kennel/health/listes_reference.h"

#include "common/tables/declarations.h"
#include "runtime/list/picker.h"
#include "tests/kennel/health/health_fixture.h"
#include "tests/support/layout_check.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

using rt::list::Picker;

namespace {

class CarerPicker : public testsupport::HealthWindows {
protected:
    // Called with `buffer` in the SOIGNANTS buffer; the buffer after the
    // call lands in after_.
    Picker *open(const QString &buffer)
    {
        // The coroutine keeps its own copy of the shared pointer, so the text it writes after the
        // procedure reaches the fixture's after_.
        auto after = after_;
        call_ = formtest::start(
            contexts,
            [after](rt::Context &ctx) -> rt::Task<> {
                co_await common::callProcedure(ctx, QStringLiteral("Select_Soignant"));
                *after = ctx.local<rt::db::TableSet>()[common::SOIGNANTS()].text("LIBELLE").trimmed();
            },
            rt::request::Select,
            [buffer](rt::Context &ctx) {
                ctx.local<rt::db::TableSet>()[common::SOIGNANTS()].setText(QStringLiteral("LIBELLE"), buffer);
            });
        QTest::qWait(30); // the first read, queued at showing
        return formtest::window<Picker>(contexts, *call_);
    }
    static QString highlighted(Picker *p)
    {
        // Gives the trimmed label of the highlighted row, or an empty string when nothing is
        // highlighted.
        const rt::list::Row *r = p->browser().highlightedRow();
        return r ? r->records[0].text("LIBELLE").trimmed() : QString();
    }
    std::shared_ptr<QString> after_ = std::make_shared<QString>();
};

} // namespace

TEST_F(CarerPicker, ItOpensOnTheBuffersCarerAndSteps)
{
    data.codes(common::SOIGNANTS(), {"Dr Martin", "Marie", "Martin", "Noël"});
    struct Case {
        const char *buffer, *opened;
        const char *keys, *stepped;
    };
    // The labels sorted are Dr Martin, Marie, Martin, Noël. An empty buffer opens on the first
    // label and "Zz" on the last. Typing "m" steps to the next label starting with M and wraps
    // round: from Marie, "mm" goes to Martin and back to Marie.
    const Case cases[] = {
        {"", "Dr Martin", "m", "Marie"},
        {"Martin", "Martin", "m", "Marie"}, // after the last M: back to the first
        {"Marie", "Marie", "mm", "Marie"},
        {"Zz", "Noël", "e", "Marie"}, // no label begins with E: the first after it
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.buffer);
        // Each case opens a fresh picker, and its Sélectionner click must end the call Completed
        // before the next case.
        Picker *p = open(QString::fromUtf8(c.buffer));
        ASSERT_TRUE(p);
        EXPECT_EQ(p->windowTitle(), "Liste des soigneurs");
        testsupport::expectNothingClipped(p);
        EXPECT_EQ(highlighted(p), QString::fromUtf8(c.opened));
        QTest::keyClicks(p->list()->view(), QString::fromLatin1(c.keys));
        EXPECT_EQ(highlighted(p), QString::fromUtf8(c.stepped));
        p->selectButton()->click();
        ASSERT_TRUE(finished());
        EXPECT_EQ(call_->response, rt::response::Completed);
    }
}

TEST_F(CarerPicker, OneClickOrdersTheHeaderAndADoubleClickDoesNothing)
{
    data.codes(common::SOIGNANTS(), {"Anne", "Bruno", "Chloé"});
    Picker *p = open(QString());
    ASSERT_TRUE(p);
    QHeaderView *h = p->list()->view()->horizontalHeader();
    // The click lands 5 pixels inside the first section, halfway down the header.
    const QPoint at(h->sectionViewportPosition(0) + 5, h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(p->browser().headerText(0, "Libelle"), "Libelle »");
    // The double-click signal is emitted directly, and the header's marker must stay as the single
    // click left it.
    emit h->sectionDoubleClicked(0);
    EXPECT_EQ(p->browser().headerText(0, "Libelle"), "Libelle »");
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(p->browser().headerText(0, "Libelle"), "Libelle «");
    formtest::settle();
    // Once the second click's order is applied, the first row of the page is Chloé, the last of
    // the three labels. "«" therefore marks the descending order.
    EXPECT_EQ(p->browser().page().front().records[0].text("LIBELLE").trimmed(), "Chloé");
}

TEST_F(CarerPicker, AnnulerCancelsWithTheHighlightedCarerAndNoCarersClearsTheBuffer)
{
    struct Case {
        bool carers;
        const char *after;
    };
    for (const Case &c : {Case{true, "Bruno"}, Case{false, ""}}) {
        SCOPED_TRACE(c.carers);
        if (c.carers)
            data.codes(common::SOIGNANTS(), {"Anne", "Bruno"});
        // Both cases open on the buffer "Bruno". With carers listed, the highlighted Bruno is
        // written back even though the call is Cancelled. With none, the buffer comes back empty
        // and the select button still ends Cancelled.
        Picker *p = open(QStringLiteral("Bruno"));
        ASSERT_TRUE(p);
        if (c.carers) {
            p->cancelButton()->click();
        } else {
            EXPECT_EQ(p->menuText(), "~Sélectionner");
            p->selectButton()->click();
        }
        ASSERT_TRUE(finished());
        EXPECT_EQ(call_->response, rt::response::Cancelled);
        EXPECT_EQ(*after_, QString::fromUtf8(c.after));
        if (c.carers) { // empty the table again for the next case
            rt::db::Table &t = data.table(common::SOIGNANTS());
            t.set(-1);
            while (t.next() == 0)
                t.deleteRecord();
        }
    }
}
