#pragma once
// Error state of the file layer. Every operation of a table sets its
// instance's error (0 when it succeeded) and the thread's current error, the
// one the message catalogue reads when no error is pending.
#include <QString>

namespace rt::db {

// The platform codes the programs test after an operation.
enum Code : int {
    kOk = 0,
    kNotFound = 2,           // the container or the table does not exist
    kAccessDenied = 5,       // wrong owner password, or the file cannot be opened
    kLocked = 32,            // another process held the lock for more than two seconds
    kNotAvailable = 33,      // end or start reached, no current record, nothing to read
    kRecordNotFound = 35,    // no record with that key value or position
    kDuplicateKey = 40,      // a unique key would hold the same value twice
    kNotOpen = 37,           // the table is not open
    kKeysInvalid = 46,       // keys missing or different from the declaration: rebuild
    kLayoutMismatch = 47,    // the stored record layout is not the declared one
    kAlreadyOpen = 52,       // already open in this instance (callers take it as success)
    kChanged = 89,           // another process changed the record since it was read
    kDriver = 90,            // the driver's own error: see driverCode / driverText
};

// The driver's own codes under code 90 that do not come from SQLite (SQLite's
// extended result codes are all below 1000).
enum DriverCode : int {
    kValueOutOfRange = 1001, // a number outside its type's range or a DECIMAL's digits
    kTextTooLong = 1002,     // a text longer than its STRING / CSTRING / MEMO
    kTextNotEncodable = 1003,// a character outside Windows-1252
    kRefusedByTrigger = 1004,// a before-hook of the table refused the operation
    kTransactionState = 1005,// begin inside a transaction, commit outside one, …
    kTableExists = 1006,     // create of a table that exists already
    kUnknownKey = 1007,      // no such key in the declaration
};

struct Error {
    int code = kOk;
    QString text;       // the platform's text for code
    int driverCode = 0; // for kDriver: SQLite's extended code or a DriverCode
    QString driverText; // for kDriver: SQLite's message or our own, in French

    bool ok() const { return code == kOk; }
};

// The French text of a platform code.
QString codeText(int code);
Error makeError(int code);
Error driverError(int driverCode, const QString &driverText);

// The thread's current error: the last one set by any table operation on it.
const Error &lastError();
void setLastError(const Error &e);

} // namespace rt::db
