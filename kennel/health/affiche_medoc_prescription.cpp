/*
 * Lists the medicine lines of the prescriptions (MEDOCPRECRIPTION) and opens that list filtered on
 * one medicine name. Each row holds four records in a fixed order: the line, its care from SOINS,
 * and the breeding animal or the puppy. They are joined through IDSOIN and IDCHIEN, and the line's
 * FICHIERORIGINE letter chooses which animal join applies. colonne and animal build columns that
 * read those records by index. prescriptionsMedicament builds the picker description once, and
 * Affiche_MedocPrescription runs it with the caller's request and a filter on the name.
 */
#include "kennel/health/affiche_medoc_prescription.h"

#include "common/form/form_services.h"
#include "common/frame/frame_services.h"
#include "common/tables/declarations.h"
#include "kennel/stock/echantillons.h"
#include "runtime/list/picker.h"
#include "runtime/picture.h"
#include "runtime/storage/tableset.h"

namespace kennel {

namespace {

using rt::list::ListColumn;
using rt::list::Row;

// The records of a row: the line, its care, then the animal of each origin.
enum { Ligne, Soin, Reproducteur, Chiot };

// table is both the record index and the choice of declaration: Ligne reads MEDOCPRECRIPTION and
// any other index reads SOINS.
ListColumn colonne(const char *caption, int table, const char *champ, QString sample,
                   Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter, const char *picture = nullptr)
{
    const rt::db::TableDecl &d = table == Ligne ? common::MEDOCPRECRIPTION() : common::SOINS();
    const QString f = QString::fromLatin1(champ);
    const QString pic = picture ? QString::fromLatin1(picture) : QString();
    ListColumn c;
    c.caption = QString::fromUtf8(caption);
    c.sample = std::move(sample);
    c.align = align;
    // The sort label keeps the field's first letter and lowercases the rest: for "DATESOIN" it is
    // the prefix, ':' and "Datesoin".
    c.sortLabel = d.prefix() + u':' + f.left(1) + f.mid(1).toLower();
    c.sortField = rt::list::field(d, f, table);
    c.data = [table, f, pic](const Row &row, int role) -> QVariant {
        if (role != Qt::DisplayRole)
            return {};
        const rt::db::Record &r = row.records[size_t(table)];
        // A picture beginning with "@d" formats the integer field as a date, one beginning with
        // "@n" formats it as a trimmed number, and anything else shows the trimmed text cut to 150
        // characters.
        if (pic.startsWith(u"@d"))
            return rt::picture::formatDate(qint32(r.integer(f)), pic);
        if (pic.startsWith(u"@n"))
            return rt::picture::formatNumber(r.integer(f), pic).trimmed();
        return r.text(f).trimmed().left(150);
    };
    return c;
}

// A column of the line's animal: the breeding animal or the puppy its
// origin letter names; none for another letter. The header orders by the
// value shown.
ListColumn animal(const char *caption, const char *champ, QString sample)
{
    const QString f = QString::fromLatin1(champ);
    ListColumn c;
    c.caption = QString::fromUtf8(caption);
    c.sample = std::move(sample);
    c.sortLabel = c.caption;
    // Each choice pairs the shown field with that table's ID. Sorting uses the first choice found,
    // the breeding animal before the puppy.
    const auto trouve = [&f](const rt::db::TableDecl &d, int table) {
        return rt::list::Lookup::Choice{rt::list::field(d, f, table),
                                        rt::list::field(d, QStringLiteral("ID"), table)};
    };
    c.sortField = rt::list::View::firstFound(
        {trouve(common::REPRODUCTEURS(), Reproducteur), trouve(common::CHIOTS_ALIAS(), Chiot)});
    c.data = [f](const Row &row, int role) -> QVariant {
        if (role != Qt::DisplayRole)
            return {};
        // The letter is trimmed before the comparison; "R" reads the breeding animal record, "C"
        // the puppy record, and any other letter, empty included, shows an empty string.
        const QString origine = row.records[Ligne].text("FICHIERORIGINE").trimmed();
        if (origine == u"R")
            return row.records[Reproducteur].text(f).trimmed();
        if (origine == u"C")
            return row.records[Chiot].text(f).trimmed();
        return QString();
    };
    return c;
}

} // namespace

const rt::list::PickerDesc &prescriptionsMedicament()
{
    // The lambda runs once, on the first call, and every later call returns the same description.
    static const rt::list::PickerDesc s = [] {
        const auto &d = common::MEDOCPRECRIPTION();
        rt::list::PickerDesc p;
        p.procedure = QStringLiteral("Affiche_MedocPrescription");
        p.iniFile = QStringLiteral("./Fichiers/zembkennel.ini");
        p.title = QStringLiteral("Liste des prescriptions");
        p.table = &d;
        p.readErrorName = d.messageName();
        p.name = rt::list::field(d, QStringLiteral("NOM"));
        p.nameLength = 30;
        rt::list::PickerTab tab;
        // There is a single tab, ordered by the KEYNOM key of the lines.
        tab.key = d.keyIndex(QStringLiteral("KEYNOM"));
        p.tabs = {tab};
        // The joins follow the enum order Soin, Reproducteur, Chiot, which the columns use as
        // record indices; each animal join applies only when FICHIERORIGINE holds its letter.
        p.joins = [](rt::list::View &v, rt::Context &ctx) {
            rt::db::TableSet &t = ctx.local<rt::db::TableSet>();
            v.join(t[common::SOINS()], QStringLiteral("IDSOIN"), QStringLiteral("ID"));
            v.join(t[common::REPRODUCTEURS()], QStringLiteral("IDCHIEN"), QStringLiteral("ID"),
                   rt::list::View::When{QStringLiteral("FICHIERORIGINE"), QStringLiteral("R")});
            v.join(t[common::CHIOTS_ALIAS()], QStringLiteral("IDCHIEN"), QStringLiteral("ID"),
                   rt::list::View::When{QStringLiteral("FICHIERORIGINE"), QStringLiteral("C")});
        };
        const Qt::Alignment droite = Qt::AlignRight | Qt::AlignVCenter;
        // Columns 4 to 9 are the origin letter, IDCHIEN and the four animal columns; the loop
        // below groups them under "Chien".
        p.columns = {colonne("Médicament", Ligne, "NOM", QStringLiteral("Amoxicilline 500 mg")),
                     colonne("Soin", Ligne, "IDSOIN", echantillon::id(), droite, "@n_6"),
                     colonne("Date", Soin, "DATESOIN", echantillon::date(), Qt::AlignCenter, "@d06b"),
                     colonne("Pathologie", Soin, "PATHOLOGIE", QStringLiteral("Otite externe de l'oreille gauche")),
                     colonne("", Ligne, "FICHIERORIGINE", QStringLiteral("C"), Qt::AlignCenter),
                     colonne("ID", Ligne, "IDCHIEN", echantillon::id(), droite, "@n_6"),
                     animal("Nom", "NOM", echantillon::nom()),
                     animal("Affixe", "AFFIXE", echantillon::affixe()),
                     animal("Race", "RACE", echantillon::race()),
                     animal("Sexe", "SEXE", QStringLiteral("F")),
                     colonne("Posologie", Ligne, "POSOLOGIE", QStringLiteral("2 comprimés par jour"))};
        // The origin letter, the id and the four columns of the animal.
        for (size_t i = 4; i <= 9; ++i)
            p.columns[i].group = QStringLiteral("Chien");
        p.listTip = QStringLiteral("Browsing the MedocPrecription file");
        p.selectCaption = QStringLiteral("&Select");
        p.selectTip = QStringLiteral("Select the Record");
        p.closeCaption = QStringLiteral("Fermer");
        p.closeIcon = QStringLiteral("close-icon_32.jpg");
        p.closeTip = QStringLiteral("Fermer la fenêtre");
        // "&Help" opens the documentation, as every help of the program.
        p.buttons = {{QStringLiteral("HELP"), QStringLiteral("&Help"), QString(), QStringLiteral("See Help Window"),
                      [](rt::Context &ctx) { common::ouvrirAide(ctx.window(), QStringLiteral("elevage.html#prescriptions")); }}};
        p.cancelCompletesUnlessSelecting = true;
        p.showCount = true;
        return p;
    }();
    return s;
}

rt::Task<> Affiche_MedocPrescription(rt::Context &ctx, QString medicament)
{
    rt::list::PickerCall call;
    // The request comes from the calling context's GLOBALREQUEST and is passed to the picker
    // unchanged.
    call.request = ctx.GLOBALREQUEST;
    // The lines of that name as the keys compare, whatever the letter case.
    call.filter = rt::list::Cond::equal(rt::list::field(common::MEDOCPRECRIPTION(), QStringLiteral("NOM")),
                                        medicament.trimmed());
    co_await rt::list::runPicker(ctx, prescriptionsMedicament(), call, common::form::services());
}

} // namespace kennel
