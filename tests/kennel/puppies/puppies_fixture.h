#pragma once
// What the puppy tests share: a breeding folder with rows written through
// the tests' own table instances, window contexts, answered boxes, and the
// puppy put in a context's CHIOTS buffer as the puppy form leaves it.
#include "common/tables/declarations.h"
#include "runtime/context.h"
#include "runtime/date.h"
#include "runtime/form/form.h"
#include "runtime/storage/tableset.h"
#include "tests/common/form/form_driver.h"
#include "tests/kennel/breeding_folder.h"
#include "tests/support/kennel_data.h"
#include "tests/support/message_answers.h"

#include <QLineEdit>

namespace puppytest {

inline QString u(const char *s) { return QString::fromUtf8(s); }
inline qint32 jour(int y, int m, int d) { return rt::date::fromQDate(QDate(y, m, d)); }

// Reads the record of `decl` whose `field` is `value` into the context's
// buffer (the table opened for it), as a list does before its call.
inline void lire(rt::Context &ctx, const rt::db::TableDecl &decl, const char *key,
                 std::initializer_list<std::pair<const char *, qint64>> values)
{
    rt::db::Table &t = ctx.local<rt::db::TableSet>()[decl];
    if (!t.isOpen())
        t.open();
    t.record().clear();
    for (auto [f, v] : values)
        t.setInteger(QLatin1String(f), v);
    EXPECT_EQ(t.get(QLatin1String(key)), 0) << decl.label().toStdString();
}
inline void lireChiot(rt::Context &ctx, qint32 id) { lire(ctx, common::CHIOTS(), "KEY_ID", {{"ID", id}}); }

// What a report run in its own context answered.
template <class Result>
struct Issue {
    Result result;
    int reponse = -1;
    bool fini = false;
};

class PuppyFixture : public testsupport::BreedingFolder {
protected:
    void SetUp() override
    {
        BreedingFolder::SetUp();
        rt::form::clearHistoryRecords();
        contexts = std::make_unique<rt::Contexts>();
    }
    void TearDown() override
    {
        for (int n : contexts->numbers())
            if (rt::Context *c = contexts->find(n))
                for (QWidget *w : c->windows())
                    w->close();
        EXPECT_TRUE(testsupport::waitUntil([&] { return contexts->count() == 0; }));
        formtest::settle();
        contexts.reset();
        for (const rt::db::TableDecl *d : common::declarationsElevage())
            if (rt::db::Table *t = tables.find(d->label()))
                t->close();
    }

    // Replaces the text of a line edit of the form as typed.
    static void remplacer(QWidget *form, const char *name, const QString &text)
    {
        auto *e = formtest::control<QLineEdit>(form, name);
        ASSERT_TRUE(e) << name;
        e->setFocus();
        e->selectAll();
        e->del();
        formtest::typeText(e, text);
    }

    // The stored weighings of a puppy in date order: (day, weight, difference).
    std::vector<std::tuple<qint32, qint64, qint64>> pesees(qint32 chiot)
    {
        rt::db::TableSet set;
        rt::db::Table &t = set[common::CHIOTS_POIDS()];
        EXPECT_EQ(t.open(), 0);
        std::vector<std::tuple<qint32, qint64, qint64>> out;
        t.record().clear();
        t.setInteger("IDCHIOT", chiot);
        if (t.setFromBuffer("KEY_UNIQUE") == 0)
            while (t.next() == 0 && t.integer("IDCHIOT") == chiot)
                out.emplace_back(qint32(t.integer("DATEPESEE")), t.integer("POIDS"), t.integer("DIFFERENCE"));
        return out;
    }
    void pesee(qint32 chiot, qint32 date, qint64 poids, qint64 difference = 0)
    {
        data.row(common::CHIOTS_POIDS(),
                 {{"IDCHIOT", chiot}, {"DATEPESEE", date}, {"POIDS", poids}, {"DIFFERENCE", difference}});
    }

    rt::db::TableSet tables;
    testsupport::KennelData data{tables};
    std::unique_ptr<rt::Contexts> contexts;
    testsupport::MessageAnswers answers;
};

} // namespace puppytest
