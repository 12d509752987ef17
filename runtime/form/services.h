#pragma once
// What an update form asks of the program around it: the numbered message
// catalogue, opening a table, the integrity procedures, the record
// numbering, the labels of keys, the window placement and the date picker.
// The runtime knows none of them; the shared layer supplies them
// (common::form::services()), and tests may replace one call by deriving.
#include "runtime/storage/table.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace rt {
class Context;
}

namespace rt::form {

enum class Typing; // runtime/form/bindings.h

// Writes of a form's own that belong with its record's write (a register
// entry, an owner link): they run inside the record's transaction, after the
// record was written, and open no window. `write` returns 0, or an error
// after which everything is undone; *failed then names the table (as the
// messages name it).
struct WriteWith {
    std::vector<const db::TableDecl *> tables; // joined to the transaction
    std::function<int(QString *failed)> write;
    // How a failure of `write` in an insert is told, once everything is
    // undone (`rc` is what write returned): none, message 14.
    std::function<void(const QString &failed, int rc)> tell;
};

// The outcome of numbering a new record.
enum class Numbered {
    Added,        // the record is added under the next id and is current
    ReadFailed,   // reading the highest id failed: message 35
    AddFailed,    // every attempt of the round failed: message 25
    LimitReached, // the table's last id is taken: nothing added
    Refused,      // a trigger refused the primed record with a refusal of its own
                  // caption (refusalCaption): nothing added
};

class Services {
public:
    virtual ~Services() = default;

    // Catalogue message `number` with its texts; returns the button pressed.
    virtual int message(int number, const QString &text1 = {}, const QString &text2 = {}) = 0;
    // Opens a table whose use counter is 0 in the context (a missing table
    // is created).
    virtual void openTable(rt::Context &ctx, db::Table &table) = 0;

    // The integrity procedures on the context's instance of `label`:
    // the snapshot of the linking values when editing begins;
    virtual void snapshot(rt::Context &ctx, const QString &label) = 0;
    // delete: 0 deleted, 1 not (the procedure told the user why);
    virtual int deleteRecord(rt::Context &ctx, const QString &label) = 0;
    // write back from a form: 0 written, 1 not, 2 changed meanwhile by
    // another station (told, and read again into the buffer).
    virtual int updateRecord(rt::Context &ctx, const QString &label) = 0;
    // The same with the form's own writes in the same transaction: when
    // with.write fails everything is undone and message 15 names its table.
    virtual int updateRecordWith(rt::Context &ctx, const QString &label, const WriteWith &with) = 0;
    // The delete with the form's own writes in its transaction (0 deleted,
    // 1 not: everything undone, the user told).
    virtual int deleteRecordWith(rt::Context &ctx, const QString &label, const WriteWith &with) = 0;

    // Adds the primed buffer under the next id as a draft (a round of three
    // attempts; Table::addDraft), which the form's save makes a record and
    // its abandon deletes; on LimitReached and Refused, *text says why.
    virtual Numbered number(db::Table &table, QString *text) = 0;
    // The caption a trigger's refusal shows under, empty when it has none.
    virtual QString refusalCaption(const QString &text) { return (void)text, QString(); }
    // The label of key `key` as messages name it ("ARM:Key_Nom_Affixe").
    virtual QString keyLabel(const db::TableDecl &decl, int key) = 0;

    // Placement of the window under its procedure's section of `iniFile`.
    virtual void restorePlacement(const QString &procedure, const QString &iniFile, QWidget *window) = 0;
    virtual void savePlacement(const QString &procedure, const QString &iniFile, QWidget *window) = 0;

    // The date picker on a day number (0: none), its top at yPos + 30.
    virtual void pickDate(std::int32_t &date, int yPos, QWidget *parent) = 0;

    // How a text field is typed by what it holds, known by its name (a
    // phone, a SIRET: digits; a postcode: a code), whatever the form asks;
    // none: as the form asks.
    virtual std::optional<Typing> typingOfField(const QString &field) const
    {
        return (void)field, std::nullopt;
    }
};

} // namespace rt::form
