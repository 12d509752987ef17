#pragma once
// Opening a table for the calling context, with every outcome of the open
// dealt with in one place, and the one-line opening of a procedure's tables.
//
//   common::OpenTables open(ctx, {&REPRODUCTEURS(), &CHALEURS()}, 1);
//   // … the tables are open; leaving the scope closes those this opened.
#include "common/messages/standardwarning.h"
#include "runtime/context.h"
#include "runtime/storage/tableset.h"

#include <QString>
#include <initializer_list>
#include <optional>
#include <vector>

namespace common {

// Read and write, other processes may read and write too: the only mode the
// programs use.
inline constexpr int kOpenModeDefault = 0x42;

// The steps of an open, as CheckOpen takes them: the table's own operations
// (TableOpenSteps) or a script in tests. Each returns the file layer's code.
class OpenSteps {
public:
    virtual ~OpenSteps() = default;
    virtual int open(int mode) = 0;
    virtual int recover() = 0; // the driver's "Recover=10"
    virtual int create() = 0;
    virtual int buildKeys() = 0;
    virtual QString diskName() const = 0;
    // The container's file (absolute), for the question about a container
    // gone from a folder holding data; empty when unknown (no question).
    virtual QString containerPath() const { return {}; }
};

class TableOpenSteps : public OpenSteps {
public:
    explicit TableOpenSteps(rt::db::Table &table) : table_(table) {}
    int open(int mode) override;
    int recover() override;
    int create() override;
    int buildKeys() override;
    QString diskName() const override;
    QString containerPath() const override;

private:
    rt::db::Table &table_;
};

// Opens the table; when it returns the table is open, otherwise the program
// has ended with a catalogue message:
//  - locked (32): the driver is told to recover the file, then one more open;
//  - 0 or 52 (already open): done;
//  - missing (2): create 1 makes it empty with all its keys and opens it
//    (message 4 when the create fails, 5 when the open after it fails); any
//    other create value: message 4; create omitted: message 30 and the stop
//    "Disk Error". With create 1, a container file gone from a folder that
//    holds the other containers, when a first start makes it
//    (tablesDeDepart) or an automatic backup set holds a copy of it (it
//    existed: deleted, renamed, a failed restore), is not made silently: the
//    user is told which file is missing and where its latest copy is, or
//    that no set holds one, and asked whether to create it empty; No creates
//    nothing and ends with message 22. A first start (no container yet), a
//    container neither a first start makes nor a set holds (the agenda
//    before its first use) and a table missing from a container that exists
//    are created without a word;
//  - keys to rebuild (46): message 2; No ends the program, Yes rebuilds the
//    keys (message 3 when that fails) and opens again;
//  - layout mismatch (47): message 1;
//  - anything else, or an error left by the last step: message 30 with the
//    disk name and the error, then the stop "Disk Error".
// The open mode is accepted for the callers' sake; every open is 42h.
void CheckOpen(rt::db::Table &table, std::optional<int> create = std::nullopt,
               int openMode = kOpenModeDefault);
void CheckOpen(OpenSteps &steps, std::optional<int> create = std::nullopt,
               int openMode = kOpenModeDefault);

// A procedure's tables, opened through CheckOpen with `create` when their use
// counter in the context is 0, counted up, and counted down (closed at 0)
// when the object ends.
class OpenTables {
public:
    OpenTables(rt::Context &ctx, std::initializer_list<const rt::db::TableDecl *> decls,
               std::optional<int> create = 1);
    OpenTables(rt::db::TableSet &tables, const std::vector<const rt::db::TableDecl *> &decls,
               std::optional<int> create = 1);
    OpenTables(const OpenTables &) = delete;
    OpenTables &operator=(const OpenTables &) = delete;

private:
    rt::db::TablesInUse inUse_;
};

// The program's data services, to install once at start (each program's
// main does; calling again is harmless): the file layer's current error is
// the error the catalogue reports, and a stop with a message first undoes a
// transaction left open on the thread, so the data are closed cleanly.
void installDataServices();
// The file layer's current error as the catalogue takes it.
ErrorState storageErrorState();

} // namespace common
