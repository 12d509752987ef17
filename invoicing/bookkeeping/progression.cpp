#include "invoicing/bookkeeping/progression.h"

#include "common/window_placement.h"
#include "runtime/context.h"
#include "runtime/progress.h"
#include "runtime/storage/table.h"
#include "runtime/storage/tableset.h"

#include <QThread>
#include <algorithm>
#include <atomic>
#include <memory>

namespace invoicing::compta {

namespace {

struct Etat {
    std::atomic<qint64> fait{0};
    std::atomic<bool> arret{false};
    std::atomic<bool> fini{false};
    bool lance = false; // interface thread only
    // A work never started (the window closed before it) did nothing.
    Resultat resultat{QStringLiteral("Comptabilité"), QStringLiteral("Opération abandonnée : rien n'a été modifié."),
                      {}, {}};
};

} // namespace

rt::Task<Resultat> avecProgression(rt::Context &ctx, Progression progression, Service service)
{
    auto etat = std::make_shared<Etat>();
    std::unique_ptr<QThread> fil(QThread::create([etat, service = std::move(service)] {
        {
            rt::db::TableSet tables; // this thread's connection
            etat->resultat = service(tables, [etat] {
                ++etat->fait;
                return !etat->arret.load();
            });
            for (rt::db::Table *t : tables.openTables())
                t->close();
        }
        etat->fini = true;
    }));
    // A context that ends meanwhile still stops the work and waits for it.
    struct Attente {
        QThread *fil;
        Etat *etat;
        ~Attente()
        {
            etat->arret = true;
            fil->wait();
        }
    } attente{fil.get(), etat.get()};

    {
        rt::ProgressWindow fenetre(rt::ProgressWindow::Title::ProcessingRecords);
        fenetre.setComment(progression.commentaire);
        fenetre.setExpected(std::max<qint64>(progression.attendu, 1));
        // The work starts at the window's first look at it, so a "Cancel"
        // pressed as the window opens reaches its first unit.
        QThread *travail = fil.get();
        fenetre.setPoll(
            [etat, travail] {
                if (!etat->lance) {
                    etat->lance = true;
                    travail->start();
                }
                return rt::ProgressWindow::Poll{etat->fait.load(), etat->fini.load()};
            },
            [etat] { etat->arret = true; });
        const QString section = progression.section;
        QObject::connect(&fenetre, &rt::ProgressWindow::closing, &fenetre,
                         [&fenetre, section] { common::INISAVEWINDOW(section, common::kInvoiceIni, &fenetre); });
        common::INIRESTOREWINDOW(section, common::kInvoiceIni, &fenetre);
        co_await fenetre.runIn(ctx);
    }
    fil->wait(); // ended: only the thread's return is left
    co_return etat->resultat;
}

qint64 compter(rt::Context &ctx, std::initializer_list<const rt::db::TableDecl *> tables)
{
    qint64 n = 0;
    auto &set = ctx.local<rt::db::TableSet>();
    for (const rt::db::TableDecl *d : tables) {
        rt::db::Table &t = set[*d];
        const bool ouverte = t.isOpen();
        if (!ouverte && t.open() != 0)
            continue;
        n += std::max<qint64>(t.records(), 0);
        if (!ouverte)
            t.close();
    }
    return n;
}

} // namespace invoicing::compta
