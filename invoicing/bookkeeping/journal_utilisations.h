#pragma once
// The audit log of the journal-entry lines, `Fichiers\LogsUtilisations.log`
// (`LOGSUTILISATIONS`): one comma-separated line per insert, update or
// delete of an entry line, whichever label over the table made it (the
// table itself or one of its two aliases):
//
//   "13/12/2026","09:05:37","","LignesComptabilite","Update"
//
// the day, the time with its full seconds, the operator (never filled), the
// table and the action, in Windows-1252 with CR LF (rt::csv).
//
// A line is written once its change is for good: after the commit of the
// transaction the change belongs to (a rolled-back change leaves none), at
// once for a change made outside one. The file is created when missing. A
// line that cannot be written never halts or undoes the change: the user is
// told once per run, and the log goes on trying with the next change.
#include "runtime/storage/triggers.h"

#include <QDateTime>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

namespace rt::db {
class Table;
}

namespace invoicing {

// Made by std::make_shared: a line waiting for a commit keeps its log alive.
class JournalUtilisations : public std::enable_shared_from_this<JournalUtilisations> {
public:
    using Horloge = std::function<QDateTime()>;

    // The program's clock by default; tests give theirs.
    explicit JournalUtilisations(Horloge horloge = {});

    // One line for the change `table` has just made.
    void noter(rt::db::Table &table, rt::db::Operation operation);

    // The five fields of a line.
    static QStringList ligne(const QDateTime &quand, rt::db::Operation operation);
    // The log's place in the program folder.
    static QString chemin();
    // What the user reads when a line could not be written.
    static QString messageEchec(const QString &pourquoi);

private:
    void ecrire(const QStringList &champs);
    void avertir(const QString &pourquoi);

    Horloge horloge_;
    QMutex ecriture_;
    std::atomic_bool averti_{false};
};

} // namespace invoicing
