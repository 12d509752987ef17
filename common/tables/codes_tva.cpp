#include "common/tables/codes_tva.h"

#include "common/tables/declarations.h"

#include "runtime/storage/tableset.h"

namespace common {

using rt::db::Table;

int CodesTva::lire(rt::db::TableSet &tables, CodesTva &out, const rt::db::TableDecl *label)
{
    Table &t = tables[label ? *label : CODESTVA_ALIAS()];
    const bool ouverte = t.isOpen();
    if (!ouverte)
        if (const int rc = t.open(); rc != rt::db::kOk && rc != rt::db::kAlreadyOpen)
            return rc;
    // A read transaction of our own (none when the caller's is open): the
    // shared lock is held from the first read to the last, so a writer's
    // commit lands before or after the five reads, never between them. It
    // never asks for the write lock, so it cannot wait on a writer that waits
    // on it.
    rt::db::Connection &conn = tables.connection();
    const bool propre = !tables.inTransaction();
    int rc = propre ? t.attachForRead() : rt::db::kOk;
    if (propre && rc == rt::db::kOk) {
        conn.startOperation();
        const rt::db::Error e = conn.exec("BEGIN");
        rc = e.code;
    }
    const bool enLecture = propre && rc == rt::db::kOk;
    CodesTva lus;
    for (int id = 1; rc == rt::db::kOk && id <= kNombre; ++id) {
        t.record().clear();
        t.setInteger(QStringLiteral("ID"), id);
        const int get = t.get(QStringLiteral("KEY_ID"));
        if (get == rt::db::kRecordNotFound)
            continue;
        rc = get;
        if (rc == rt::db::kOk)
            lus.codes_[size_t(id - 1)] = CodeTva{id, t.record().decimal(QStringLiteral("TAUXTVA")),
                                                 t.text(QStringLiteral("LIBELLETVA")),
                                                 t.text(QStringLiteral("COMPTE_TVA_DEBIT")),
                                                 t.text(QStringLiteral("COMPTE_TVA_CREDIT"))};
    }
    if (enLecture)
        conn.exec(rc == rt::db::kOk ? "COMMIT" : "ROLLBACK");
    if (!ouverte)
        t.close();
    if (rc == rt::db::kOk)
        out = lus;
    return rc;
}

const std::optional<CodeTva> &CodesTva::code(int id) const
{
    static const std::optional<CodeTva> aucun;
    return id >= 1 && id <= kNombre ? codes_[size_t(id - 1)] : aucun;
}

CodesTva CodesTva::de(std::initializer_list<CodeTva> codes)
{
    CodesTva t;
    for (const auto &c : codes)
        if (c.id >= 1 && c.id <= kNombre)
            t.codes_[size_t(c.id - 1)] = c;
    return t;
}

std::optional<CodeTva> CodesTva::parTaux(const rt::Decimal &taux) const
{
    for (const auto &c : codes_)
        if (c && c->taux == taux)
            return c;
    return std::nullopt;
}

} // namespace common
