/*
 * Gathers the care records of one dog and origin into a vector, builds the report values of one
 * care, and runs the register report over that vector. soinsDe positions the alias on KEY_IDCHIEN
 * from the buffer and reads forward until the dog or origin changes. imprimerRegistre then replays
 * the collected records one by one into the same table's buffer, so the step closure prints
 * whatever that buffer holds. chienDuRegistre gives either the record already in the buffer or a
 * stored one, putting the buffer back afterwards.
 */
#include "kennel/health/registre_soins.h"

#include "common/messages/standardwarning.h"

namespace kennel::soins {

using rt::db::Record;
using rt::db::Table;
using namespace rt::report;

std::vector<Record> soinsDe(Table &sol, qint32 id, const QString &origine)
{
    std::vector<Record> soins;
    // Clearing first means no value left from an earlier record goes into the positioning; only
    // the dog and the origin set below do.
    sol.record().clear();
    sol.setInteger(QStringLiteral("IDCHIEN"), id);
    sol.setText(QStringLiteral("FICHIERORIGINE"), origine);
    if (sol.setFromBuffer(QStringLiteral("KEY_IDCHIEN")) != rt::db::kOk) {
        common::STANDARDWARNING(36);
        return soins;
    }
    for (;;) {
        const int rc = sol.next();
        if (rc == rt::db::kNotAvailable)
            break;
        if (rc != rt::db::kOk) {
            common::STANDARDWARNING(35, QStringLiteral("Soins_Alias"));
            break;
        }
        // The key only positions the read, and reading goes on past this dog's last care. The
        // first record of another dog or origin ends the list, and the stored origin is compared
        // without its trailing blanks.
        if (sol.integer(QStringLiteral("IDCHIEN")) != id ||
            rt::db::trimRight(sol.text(QStringLiteral("FICHIERORIGINE"))) != origine)
            break;
        soins.push_back(sol.record());
    }
    return soins;
}

Record chienDuRegistre(Table &t, qint64 id)
{
    // When the buffer already holds this dog, its current values are returned as they are, even if
    // they have not been saved.
    if (t.integer(QStringLiteral("ID")) == id)
        return t.record();
    // lireParId overwrites the buffer, so it is saved here and restored after the read, leaving
    // the caller's buffer unchanged.
    const Record garde = t.record();
    impression::lireParId(t, id);
    const Record lu = t.record();
    t.record() = garde;
    return lu;
}

Values valeursSoin(const Record &r)
{
    Values v;
    v.insert(QStringLiteral("SOL:DATESOIN"), formatDay(std::int32_t(r.integer(QStringLiteral("DATESOIN")))));
    for (const char *f : {"SOIGNANT", "PATHOLOGIE", "TYPESOIN", "MEDICAMENT", "TYPEVACCINS"})
        v.insert(QStringLiteral("SOL:") + QLatin1String(f), rt::db::trimRight(r.text(QLatin1String(f))));
    v.insert(QStringLiteral("SOL:DUREETRAITEMENT"), formatNumber(r.integer(QStringLiteral("DUREETRAITEMENT"))));
    v.insert(QStringLiteral("SOL:DATERENOUVELLEMENT"),
             formatDay(std::int32_t(r.integer(QStringLiteral("DATERENOUVELLEMENT")))));
    v.insert(QStringLiteral("SOL:COMMENTAIRES"), r.memo(QStringLiteral("COMMENTAIRES")));
    return v;
}

rt::Task<Result> imprimerRegistre(rt::Context &ctx, impression::Preparation &prep, Table &sol, Layout layout,
                                  Values identite, std::vector<Record> soins, QString nom, impression::Sortie sortie)
{
    Procedure p;
    p.layout = std::move(layout);
    p.common = std::move(identite);
    // The footer gives the number of records of the whole register.
    p.common.insert(QStringLiteral("MOUVEMENTS"), QStringLiteral("sur %1 mouvements").arg(soins.size()));
    // The index lives behind a shared_ptr because the read closure is copied into the procedure.
    // Every copy then advances the same position instead of a private one.
    auto suivant = std::make_shared<std::size_t>(0);
    p.read = [&sol, soins, suivant]() {
        if (*suivant >= soins.size())
            return Read::End;
        // Each record is copied into sol's buffer, because step formats sol.record(). A read must
        // therefore come before each step.
        sol.record() = soins[(*suivant)++];
        return Read::Record;
    };
    p.step = [&sol](Composer &c) {
        c.print(QStringLiteral("detail"), valeursSoin(sol.record()));
        c.print(QStringLiteral("espace"));
    };
    PdfInfo pdf;
    pdf.title = nom;
    pdf.subject = nom;
    pdf.creator = QStringLiteral("zembkennel");
    // The progress counts against a fixed 500 records.
    co_return co_await impression::executer(ctx, prep, std::move(p), nom, 500, sortie, pdf);
}

} // namespace kennel::soins
