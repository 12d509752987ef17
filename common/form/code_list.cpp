/*
 * Builds the in-place list description of a one-field code list from a CodeList. It supplies
 * update and delete hooks that send the list's writes through the integrity procedures, asking
 * whether to retry on failure. codeList wires the field's column, search, stops, colour and
 * typing. It marks the list for snapshots when its table's label is among the program's snap
 * labels, and installs mayDeleteUnlessBlank when the blank label must be kept.
 */
#include "common/form/code_list.h"

#include "common/integrity/integrity.h"
#include "runtime/form/bindings.h"
#include "runtime/form/services.h"
#include "runtime/msgbox.h"

#include <QLineEdit>

namespace common::form {

namespace {
constexpr int kUpdateRetry = 16;
constexpr int kDeleteRetry = 18;
} // namespace

int inPlaceUpdate(rt::list::InPlaceList &list)
{
    const QString label = list.table().decl().label();
    for (;;) {
        // 0 is success and 2 ends at once. Any other code asks message 16, and Yes runs the update
        // again, so the loop repeats until success or refusal. A failure returns 3.
        const int rc = RIUPDATE(list.context(), label, 0);
        if (rc == 0)
            return 0;
        if (rc == 2 || list.services().message(kUpdateRetry) != rt::msg::Yes)
            return 3;
    }
}

int inPlaceDelete(rt::list::InPlaceList &list)
{
    const QString label = list.table().decl().label();
    for (;;) {
        // Unlike the update, every failure of the delete asks the retry question.
        if (RIDELETE(list.context(), label) == 0)
            return 0;
        if (list.services().message(kDeleteRetry) != rt::msg::Yes)
            return 3;
    }
}

bool mayDeleteUnlessBlank(rt::list::InPlaceList &list, const QString &field)
{
    // trimmed() makes a label of spaces count as blank, so only such a label is refused.
    if (!list.table().text(field).trimmed().isEmpty())
        return true;
    rt::msg::show(QStringLiteral("Suppression interdire"), QStringLiteral("Vous ne pouvez supprimer cet enregistrement!"));
    return false;
}

rt::list::InPlaceDesc codeList(const CodeList &d)
{
    using namespace rt::list;
    InPlaceDesc s;
    s.procedure = d.procedure;
    s.iniFile = d.iniFile;
    s.title = d.title;
    s.icon = QStringLiteral("PG.ICO");
    s.table = d.table;
    s.readErrorName = d.table->messageName();
    s.key = d.key;
    const FieldRef f = field(*d.table, d.field);
    s.search = {d.search, f};
    if (d.stops)
        s.stops = {StopsKind::Text, f, d.length};
    const QString fieldName = d.field;
    const bool green = d.green;
    ListColumn c;
    c.caption = d.caption;
    // Prefix, ':' and the field with its first letter kept and the rest lowercased: LIBELLE gives
    // "<prefix>:Libelle".
    c.sortLabel = d.table->prefix() + u':' + d.field.left(1) + d.field.mid(1).toLower();
    c.sortField = f;
    // Captures copies of the field name and flag, since the column's data function is used after d
    // is gone.
    c.data = [fieldName, green](const Row &row, int role) -> QVariant {
        if (role == Qt::DisplayRole)
            return row.records[0].text(fieldName);
        if (role == Qt::ForegroundRole && green)
            return QColor(0, 128, 0);
        return {};
    };
    if (d.shown > 0)
        c.sample = QString(d.shown, u'n');
    if (d.headerCentred)
        c.headerAlign = Qt::AlignCenter;
    InPlaceColumn col{c, d.field, d.length, {}};
    const bool focusColour = d.focusColour, capitals = d.capitals;
    if (focusColour || capitals)
        col.prepare = [focusColour, capitals](QLineEdit *e) {
            if (focusColour)
                e->setStyleSheet(QStringLiteral("background-color: #FFFF80;"));
            if (capitals)
                rt::form::applyTyping(e, rt::form::Typing::Capitals);
        };
    s.columns = {col};
    s.buttons = d.buttons;
    s.selectCaption = d.selectCaption;
    s.showCount = d.showCount;
    s.headerSingleClick = d.headerSingleClick;
    s.menuSelectOnly = d.menuSelectOnly;
    s.closeCancels = d.closeCancels;
    s.help = d.help;
    const auto &snapped = programRelations().snapLabels;
    // Snapshots are taken only for tables whose label is listed in programRelations().snapLabels.
    s.snapshot = std::find(snapped.begin(), snapped.end(), d.table->label()) != snapped.end();
    s.hooks.update = inPlaceUpdate;
    s.hooks.remove = inPlaceDelete;
    if (d.keepBlank)
        s.mayDelete = [fieldName](rt::list::InPlaceList &list) { return mayDeleteUnlessBlank(list, fieldName); };
    return s;
}

} // namespace common::form
