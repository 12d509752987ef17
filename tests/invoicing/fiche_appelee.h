#pragma once
// An update form of the bookkeeping started as its list calls it: in a
// context of its own, with the request, on its table's buffer cleared and,
// for a record already stored, read by one key after `cle` set its value.
#include "common/procedures.h"
#include "runtime/form/form.h"
#include "runtime/storage/tableset.h"
#include "tests/common/form/form_driver.h"

#include <gtest/gtest.h>

namespace testsupport {

struct FicheAppelee {
    std::shared_ptr<formtest::Call> call;
    rt::form::UpdateForm *form = nullptr;

    template <class C>
    C *control(const char *name) const
    {
        return form->findChild<C *>(QString::fromLatin1(name));
    }
};

inline FicheAppelee appelerFiche(rt::Contexts &contexts, const QString &procedure, const rt::db::TableDecl &decl,
                                 int request, const QString &cle = {},
                                 std::function<void(rt::db::Table &)> valeur = {})
{
    FicheAppelee f;
    f.call = formtest::start(
        contexts, [procedure](rt::Context &x) { return common::callProcedure(x, procedure); }, request,
        [&decl, cle, valeur](rt::Context &x) {
            rt::db::Table &t = x.local<rt::db::TableSet>()[decl];
            if (!t.isOpen())
                t.open();
            t.record().clear();
            if (valeur) {
                valeur(t);
                EXPECT_EQ(t.get(cle), 0);
            }
        });
    f.form = formtest::window<rt::form::UpdateForm>(contexts, *f.call);
    if (f.form)
        QApplication::setActiveWindow(f.form);
    formtest::settle();
    return f;
}

} // namespace testsupport
