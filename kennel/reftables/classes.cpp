// The show classes: three columns edited in place and a hidden id numbered
// when a row opens. The new class is a draft from its opening (it holds its
// id; no unique key checks it and no list shows it until it is saved), made
// a record by the save and deleted when the row is dropped. A new label is
// carried into the shows by RIUPDATE:EXPOS_CLASSES, from the class as its
// row opened.
#include "kennel/reftables/code_lists.h"

#include "common/form/code_list.h"
#include "common/form/form_services.h"
#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "common/tables/numbering.h"
#include "runtime/msgbox.h"
#include "runtime/storage/tableset.h"

namespace kennel::reftables {

namespace {

constexpr int kReadError = 35;
constexpr int kNumbering = 25;
constexpr int kCreateError = 14;

// The draft of the new row, per window context.
struct NewClass {
    rt::db::Position draft;
};
rt::db::Position &draftOf(rt::list::InPlaceList &list) { return list.context().local<NewClass>().draft; }

int prime(rt::list::InPlaceList &list)
{
    draftOf(list) = {};
    if (list.editRequest() != 0 || list.context().GLOBALREQUEST != 1)
        return 0;
    rt::db::Table &t = list.table();
    for (;;) {
        switch (common::numeroter(t, nullptr, 3, rt::db::Adding::Draft)) {
        case common::Numerotation::Ajoute:
            draftOf(list) = t.position();
            return 0;
        case common::Numerotation::LectureEchouee:
            list.services().message(kReadError, t.decl().messageName());
            return 3;
        case common::Numerotation::AjoutEchoue:
            if (list.services().message(kNumbering) == rt::msg::Retry)
                continue;
            return 3;
        case common::Numerotation::LimiteAtteinte:
            return 3;
        }
    }
}

// The typed row written over its draft.
int insert(rt::list::InPlaceList &list)
{
    rt::db::Table &t = list.table();
    rt::db::Record typed = t.record();
    typed.setInteger(QStringLiteral("ID"), list.kept().integer(QStringLiteral("ID")));
    if (t.reget(draftOf(list)) != 0) {
        list.services().message(kCreateError);
        return 3;
    }
    t.record() = typed;
    const int rc = t.put();
    if (rc == 0) {
        draftOf(list) = {};
        return 0;
    }
    if (rc != rt::db::kDuplicateKey || !list.nameDuplicates())
        list.services().message(kCreateError);
    return 3;
}

void cancelNew(rt::list::InPlaceList &list)
{
    rt::db::Table &t = list.table();
    if (!draftOf(list).valid())
        return;
    if (t.reget(draftOf(list)) == 0)
        t.deleteRecord();
    draftOf(list) = {};
}

rt::list::InPlaceColumn column(const char *caption, const char *name, const char *sort, int length)
{
    using namespace rt::list;
    const rt::db::TableDecl &d = common::EXPOS_CLASSES();
    ListColumn c;
    c.caption = QString::fromUtf8(caption);
    c.sortLabel = QString::fromLatin1(sort);
    c.sortField = field(d, QString::fromLatin1(name));
    const QString f = QString::fromLatin1(name);
    c.data = [f](const Row &row, int role) -> QVariant {
        if (role == Qt::DisplayRole)
            return row.records[0].text(f);
        return {};
    };
    return {c, f, length, {}};
}

} // namespace

const rt::list::InPlaceDesc &classes()
{
    static const rt::list::InPlaceDesc s = [] {
        using namespace rt::list;
        const rt::db::TableDecl &d = common::EXPOS_CLASSES();
        InPlaceDesc desc;
        desc.procedure = QStringLiteral("Liste_Classes");
        desc.iniFile = QStringLiteral("./Fichiers/zembkennel.ini");
        desc.title = QStringLiteral("Liste des Classes");
        desc.icon = QStringLiteral("PG.ICO");
        desc.table = &d;
        desc.readErrorName = d.messageName();
        desc.key = d.keyIndex(QStringLiteral("KEY_ID"));
        desc.search = {SearchKind::Number, field(d, QStringLiteral("ID"))};
        desc.stops = {StopsKind::Number, field(d, QStringLiteral("ID")), 0};
        desc.columns = {column("Libellé", "LIBELLE", "+CLS:Libelle", 30),
                        column("Age", "AGE", "+CLS:Age", 20),
                        column("Abréviation", "ABV", "+CLS:ABV", 5)};
        for (InPlaceColumn &c : desc.columns)
            c.column.sortLabel = c.column.sortLabel.mid(1);
        desc.buttons = {InPlaceButton::Insert, InPlaceButton::Change, InPlaceButton::Delete,
                        InPlaceButton::Close,  InPlaceButton::Help,   InPlaceButton::Select};
        desc.showCount = false;
        desc.snapshot = true; // the label is carried into the shows
        desc.hooks.prime = prime;
        desc.hooks.insert = insert;
        desc.hooks.cancelNew = cancelNew;
        desc.hooks.update = common::form::inPlaceUpdate;
        desc.hooks.remove = common::form::inPlaceDelete;
        return desc;
    }();
    return s;
}

rt::Task<> Liste_Classes(rt::Context &ctx)
{
    co_await rt::list::runInPlaceList(ctx, classes(), common::form::services());
}

ZK_PROCEDURE(Liste_Classes);

} // namespace kennel::reftables
