#include "common/tables/settings.h"

#include "common/tables/conventions.h"
#include "common/tables/declarations.h"

#include "runtime/storage/table.h"

#include <functional>

namespace common {

using rt::db::Record;
using rt::db::Table;

EnregistrementParametres::EnregistrementParametres(Table &proprietaires) : table_(proprietaires) {}

int EnregistrementParametres::lire()
{
    lu_.reset();
    int rc = table_.set(QStringLiteral("K_NFICHE"));
    if (rc == rt::db::kOk)
        rc = table_.next();
    if (rc == rt::db::kOk)
        lu_ = table_.record();
    return rc;
}

int EnregistrementParametres::ecrire()
{
    if (!lu_)
        return rt::db::kNotAvailable;
    const Record mine = table_.record();
    const rt::db::TableDecl &decl = table_.decl();

    // What this program changed, slot by slot and memo by memo, compared as
    // stored (texts without their trailing blanks).
    std::vector<int> changedSlots;
    for (int s = 0; s < decl.slotCount(); ++s) {
        const Record::Value &a = mine.slot(s), &b = lu_->slot(s);
        if (a.i != b.i || rt::db::trimRight(a.s) != rt::db::trimRight(b.s))
            changedSlots.push_back(s);
    }
    std::vector<int> changedMemos;
    for (int m = 0; m < int(decl.memos().size()); ++m)
        if (mine.memo(m) != lu_->memo(m))
            changedMemos.push_back(m);
    if (changedSlots.empty() && changedMemos.empty())
        return rt::db::kOk;

    // Apply them to the record as stored now; a write from elsewhere between
    // this read and the put makes the put fail with 89: read again and retry.
    const rt::db::Position where = table_.position();
    int rc = rt::db::kChanged;
    for (int attempt = 0; attempt < 5 && rc == rt::db::kChanged; ++attempt) {
        rc = table_.reget(where);
        if (rc != rt::db::kOk)
            break;
        for (int s : changedSlots)
            table_.record().slot(s) = mine.slot(s);
        for (int m : changedMemos)
            table_.record().setMemo(m, mine.memo(m));
        rc = table_.put();
    }
    if (rc == rt::db::kOk) {
        lu_ = table_.record();
    } else {
        // Leave the caller's values in the buffer, as before the call.
        table_.record() = mine;
    }
    return rc;
}

namespace {
const QString kMarqueur = QStringLiteral("FLAG_OUVERTURE");

int ecrireMarqueur(EnregistrementParametres &parametres, quint8 value)
{
    parametres.table().setInteger(kMarqueur, value);
    return parametres.ecrire();
}
} // namespace

bool marqueurOuverture(const Table &proprietaires)
{
    return proprietaires.integer(kMarqueur) == FLAG_OUVERTURE_POSE;
}

int poserMarqueurOuverture(EnregistrementParametres &parametres)
{
    return ecrireMarqueur(parametres, FLAG_OUVERTURE_POSE);
}

int effacerMarqueurOuverture(EnregistrementParametres &parametres)
{
    return ecrireMarqueur(parametres, FLAG_OUVERTURE_LIBRE);
}

int tamponnerVersion(EnregistrementParametres &parametres)
{
    Table &zmx = parametres.table();
    if (rt::db::trimRight(zmx.text(QStringLiteral("NUM_VERSION"))) == NUM_VERSION_PROGRAMMES)
        return rt::db::kOk;
    zmx.setText(QStringLiteral("NUM_VERSION"), NUM_VERSION_PROGRAMMES);
    return parametres.ecrire();
}

QString adresseSitePublie(EnregistrementParametres &parametres)
{
    parametres.lire();
    return parametres.table().text(QStringLiteral("SITE_URL_DISTANT")).trimmed();
}

namespace {

// Creates every missing table of the list with its keys; `after` adds what
// an opened table needs (0 or the error). 0, or the first error met (with
// the table's label in *failed); the tables that exist are left as they are.
int creerTablesManquantes(const std::vector<const rt::db::TableDecl *> &tables, QString *failed,
                          const std::function<int(Table &)> &after = {},
                          std::vector<const rt::db::TableDecl *> *created = nullptr)
{
    auto conn = rt::db::Connection::forThisThread();
    int first = rt::db::kOk;
    auto note = [&](int rc, const QString &label) {
        if (rc != rt::db::kOk && first == rt::db::kOk) {
            first = rc;
            if (failed)
                *failed = label;
        }
    };
    for (const rt::db::TableDecl *d : tables) {
        Table t(*d, conn);
        int rc = t.open();
        if (rc == rt::db::kNotFound) {
            rc = t.create();
            if (rc == rt::db::kOk && created)
                created->push_back(d);
            if (rc == rt::db::kOk)
                rc = t.open();
        }
        if (rc != rt::db::kOk && rc != rt::db::kAlreadyOpen) {
            note(rc, d->label());
            continue;
        }
        if (after)
            note(after(t), d->label());
        t.close();
    }
    return first;
}

} // namespace

std::vector<const rt::db::TableDecl *> tablesDeDepart()
{
    std::vector<const rt::db::TableDecl *> tables;
    for (const rt::db::TableDecl *d : tablesElevage())
        if (d != &AGENDA())
            tables.push_back(d);
    return tables;
}

int creerDonneesElevage(QString *failed)
{
    return creerTablesManquantes(tablesDeDepart(), failed, [](Table &t) {
        if (&t.decl() != &PROPRIETAIRES() || t.records() != 0)
            return int(rt::db::kOk);
        t.record().clear();
        t.record().clearMemos();
        t.setInteger(QStringLiteral("NFICHE"), 1);
        return t.add();
    });
}

int creerDonneesGestion(QString *failed, std::vector<const rt::db::TableDecl *> *created)
{
    return creerTablesManquantes(tablesGestion(), failed, {}, created);
}

} // namespace common
