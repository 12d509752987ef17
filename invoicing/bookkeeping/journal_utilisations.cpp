/*
 * noter stamps the change with the clock given at construction, turns it into the five fields with
 * ligne and hands them to the connection's afterCommit. That callback holds the log through
 * shared_from_this and passes the fields to ecrire. ecrire appends them under the ecriture_ mutex
 * with rt::csv, and an append or flush error goes to avertir. avertir shows messageEchec once per
 * log thanks to averti_, queued to the application's thread when called on another thread or
 * inside a transaction.
 */
#include "invoicing/bookkeeping/journal_utilisations.h"

#include "runtime/csv.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "runtime/storage/connection.h"
#include "runtime/storage/table.h"

#include <QCoreApplication>
#include <QThread>

namespace invoicing {

using rt::db::Operation;

JournalUtilisations::JournalUtilisations(Horloge horloge) : horloge_(std::move(horloge))
{
    // An empty clock, the default, falls back to the current local date and time, so horloge_ can
    // always be called.
    if (!horloge_)
        horloge_ = [] { return QDateTime::currentDateTime(); };
}

QStringList JournalUtilisations::ligne(const QDateTime &quand, Operation operation)
{
    QString action;
    switch (operation) {
    case Operation::Insert:
        action = QStringLiteral("Insert");
        break;
    case Operation::Update:
        action = QStringLiteral("Update");
        break;
    case Operation::Delete:
        action = QStringLiteral("Delete");
        break;
    }
    return {quand.date().toString(QStringLiteral("dd/MM/yyyy")), quand.time().toString(QStringLiteral("hh:mm:ss")),
            QString(), QStringLiteral("LignesComptabilite"), action};
}

QString JournalUtilisations::chemin() { return rt::paths::resolve(QStringLiteral("Fichiers\\LogsUtilisations.log")); }

QString JournalUtilisations::messageEchec(const QString &pourquoi)
{
    return QStringLiteral("Le journal des écritures (Fichiers\\LogsUtilisations.log) n'a pas pu être complété.|%1||"
                          "Les modifications des écritures sont enregistrées ; ce message ne sera plus affiché "
                          "avant le prochain démarrage.")
        .arg(pourquoi);
}

void JournalUtilisations::noter(rt::db::Table &table, Operation operation)
{
    // The moment of the change, written once the change is for good.
    const QStringList champs = ligne(horloge_(), operation);
    // shared_from_this needs the log to be owned by a std::shared_ptr already; the fields are
    // captured by value because the callback may run later than this call.
    table.connection().afterCommit([self = shared_from_this(), champs] { self->ecrire(champs); });
}

void JournalUtilisations::ecrire(const QStringList &champs)
{
    QString echec;
    {
        // Lines of several threads follow one another whole.
        QMutexLocker verrou(&ecriture_);
        rt::csv::Writer w;
        if (w.append(chemin())) {
            w.add(champs);
            if (!w.flush())
                echec = w.errorText();
        } else {
            echec = w.errorText();
        }
    }
    if (!echec.isEmpty())
        avertir(echec);
}

void JournalUtilisations::avertir(const QString &pourquoi)
{
    // exchange returns the previous value, so only the first failing write of this log goes on to
    // show a box.
    if (averti_.exchange(true))
        return;
    const QString texte = messageEchec(pourquoi);
    auto montrer = [texte] { rt::msg::show(QStringLiteral("ATTENTION"), texte, rt::msg::Icon::Exclamation); };
    // A box belongs to the interface thread and never to an open transaction
    // (another instance of this thread may hold one).
    QCoreApplication *app = QCoreApplication::instance();
    if (app && (QThread::currentThread() != app->thread() || rt::db::transactionOpenOnThisThread()))
        QMetaObject::invokeMethod(app, montrer, Qt::QueuedConnection);
    else
        montrer();
}

} // namespace invoicing
