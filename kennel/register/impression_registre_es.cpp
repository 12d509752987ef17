// The printed register of entries and exits: one framed line per movement,
// in entry-date order, with the provenance and the destination written out
// and, for a puppy born in the kennel, its mother's identification.
#include "common/procedures.h"
#include "common/tables/conventions.h"
#include "common/tables/declarations.h"
#include "kennel/register/impressions.h"

namespace kennel {

using rt::db::Table;
using namespace rt::report;

namespace impression {

// With civility C, name N, first name P…, and quality Q, ligne1 reads "C N P. / Q", and an empty
// first name leaves a blank in place of the initial; ligne1 and ligne3 are each cut to 70
// characters.
RefTiers refTiers(Table &tiers, qint32 id, const QString &qualite)
{
    // A third party that no longer exists prints as none: the line goes on
    // with that part blank.
    RefTiers r;
    if (!lireParId(tiers, id))
        return r;
    const QString prenom = tiers.text(QStringLiteral("PRENOM"));
    r.ligne1 = (tiers.text(QStringLiteral("CIVILITE")) + QLatin1Char(' ') + tiers.text(QStringLiteral("NOM")) +
                QLatin1Char(' ') + (prenom.isEmpty() ? QStringLiteral(" ") : prenom.left(1)) +
                QStringLiteral(". / ") + qualite)
                   .left(70);
    r.adresse = tiers.text(QStringLiteral("ADRESSE"));
    r.complement = tiers.text(QStringLiteral("COMPLEMENT"));
    // Postal code, town and country, as "CP VILLE - PAYS".
    r.ligne3 = (tiers.text(QStringLiteral("CODEPOSTAL")) + QLatin1Char(' ') + tiers.text(QStringLiteral("VILLE")) +
                QStringLiteral(" - ") + tiers.text(QStringLiteral("PAYS")))
                   .left(70);
    return r;
}

} // namespace impression

namespace {

// Name handed to executer for this print.
const QString kProcedure = QStringLiteral("Impression_Registre_ES");

Layout layoutRegistre()
{
    Layout l;
    // Landscape page; every position below is in millimetres.
    l.orientation = QPageLayout::Landscape;
    const Font gras10 = Font{}.sized(10).boldened();
    const Font gras8 = Font{}.boldened();

    l.pageHeaderAt = {0, 1}; // its column rules meet those of the lines (body from 1 mm)
    Band &h = l.pageHeader;
    // 35 high: the band 17–26 holds the three group titles, and the grey band 26–35 holds the
    // column titles.
    h.height = 35;
    h.add({text(9, 5, QStringLiteral("Registre des entrées - sorties ")).withFont(gras10),
           field(73, 5, QStringLiteral("ZMX:TITRE")).first(45).withFont(gras10),
           // The name's line in 10 points ends above the address (as in
           // the care register).
           field(177, 1, QStringLiteral("ZMX:PRENOM_RESPONSABLE")).first(20).withFont(gras10),
           field(214, 1, QStringLiteral("ZMX:NOM_RESPONSABLE")).first(20).withFont(gras10),
           field(177, 5, QStringLiteral("ZMX:ADRESSE1")).first(30),
           field(177, 9, QStringLiteral("ZMX:ADRESSE2")).first(30),
           field(177, 13, QStringLiteral("ZMX:CP")),
           field(187, 13, QStringLiteral("ZMX:VILLE")),
           text(259, 7, QStringLiteral("Page ")),
           pageNumber(268, 7),
           box(1, 17, 288, 9),
           box(1, 26, 288, 9).filled(QColor(0xC0, 0xC0, 0xC0)),
           vline(73, 17, 26),
           vline(191, 17, 26)});
    const Font titreGroupe = Font{}.sized(16);
    h.add({text(1, 17.5, QStringLiteral("Entrées"), 72, 8).centred().withFont(titreGroupe),
           text(73, 17.5, QStringLiteral("Animal"), 118, 8).centred().withFont(titreGroupe),
           text(191, 17.5, QStringLiteral("Sorties"), 98, 8).centred().withFont(titreGroupe)});
    // Column rules across the title band only (26 to 35); each x matches a bound in the titles
    // table, and 149–152 is a narrow column with no title.
    h.rules({10, 23, 73, 85, 107, 134, 149, 152, 191, 205, 255, 278}, 26, 35);
    struct Titre {
        double x1, x2;
        const char *ligne1;
        const char *ligne2;
    };
    // A title with a second line puts its first line in bold at 26.5 and its second in regular
    // type at 30.5; a single-line title sits at 28.5, in the middle of the 26–35 band.
    const Titre titres[] = {
        {10, 23, "Date", nullptr},
        {23, 73, "Provenance", nullptr},
        {73, 85, "Sexe", nullptr},
        {85, 107, "Identification", nullptr},
        {107, 134, "Description", nullptr},
        {134, 149, "Né(e) le", nullptr},
        {152, 191, "Si né(e) à l'élevage", "identification mère"},
        {191, 205, "Date", nullptr},
        {205, 255, "Destination", nullptr},
        {255, 278, "Si décédé(e)", "cause du décès"},
        {278, 289, "ID", nullptr},
    };
    for (const Titre &t : titres) {
        if (t.ligne2) {
            // fromUtf8 because the literals carry accented letters.
            h.add(text(t.x1, 26.5, QString::fromUtf8(t.ligne1), t.x2 - t.x1).centred().withFont(gras8));
            h.add(text(t.x1, 30.5, QString::fromUtf8(t.ligne2), t.x2 - t.x1).centred());
        } else {
            h.add(text(t.x1, 28.5, QString::fromUtf8(t.ligne1), t.x2 - t.x1).centred().withFont(gras8));
        }
    }

    // The header, placed at y 1 and 35 high, ends at 36, where the body begins; the 157 mm body
    // runs to 193, above the footer placed at 199.
    l.body = QRectF(1, 36, 290, 157);
    Band d;
    d.name = QStringLiteral("detail");
    d.height = 16;
    // Calibri Light 7 for every field, except the movement ID in Impact 14 and the sex in size 10.
    const Font calibri{QStringLiteral("Calibri Light"), 7};
    auto f = [&calibri](double x, double y, const char *name, double w = 0, double hgt = 0) {
        return field(x, y, QString::fromLatin1(name), w, hgt).withFont(calibri);
    };
    d.add({f(0, 5, "LES:ID", 9).centred().withFont(Font{QStringLiteral("Impact"), 14}),
           f(9, 6, "LES:DATEENTREE", 13).centred(),
           f(23, 1, "Ref_Tiers1", 49).first(50),
           f(23, 4, "TIE:ADRESSE", 49).first(30),
           f(23, 8, "TIE:COMPLEMENT", 49).first(30),
           f(23, 11, "Ref_Tiers3", 49).first(65),
           f(78, 6, "LES:SEXE", 6).centred().withFont(calibri.sized(10)),
           f(84, 2, "LES:IDENTIFICATION_NUM", 22, 10).centred().wrapped(),
           f(107, 1, "LES:NOM", 26).first(30),
           f(107, 4, "LES:RACE", 26),
           f(107, 8, "LES:POIL", 26),
           f(107, 11, "LES:COULEUR", 26).first(20),
           f(134, 6, "LES:DATENAISSANCE", 14),
           f(151, 1, "ID_MERE", 39, 14).centred().wrapped(),
           f(191, 6, "LES:DATESORTIE", 13),
           f(205, 1, "Ref_Tiers_Alias1", 49),
           f(205, 4, "TAL:ADRESSE", 49).first(30),
           f(205, 8, "TAL:COMPLEMENT", 49).first(30),
           f(205, 11, "Ref_Tiers_Alias3", 49),
           f(255, 1, "LES:CAUSEDECES", 22, 14).wrapped(),
           f(277, 5, "LES:IDCHIEN", 11).centred()});
    // Detail positions are relative to the body's x of 1, so each rule plus 1 lands on a header
    // rule: 9 becomes 10, 84 becomes 85 and 277 becomes 278.
    d.rules({0, 9, 22, 72, 78, 84, 106, 133, 148, 151, 190, 204, 254, 277, 288}, 0, 16);
    // The bottom line closes each 16 mm movement, so the framed lines stack without gaps.
    d.add(hline(0, 290, 16));
    l.details.push_back(d);

    l.pageFooterAt = {0, 199};
    l.pageFooter.height = 5;
    l.pageFooter.add(runningCount(49, 0, QStringLiteral("sur %1 mouvements")));
    for (const Item &i : editedBy(224, 261, 0))
        l.pageFooter.add(i);
    return l;
}

// The mother of a puppy born in the kennel: "Identification mère :", her
// full name as the puppy keeps it, " -" and her identification number (none
// when her record no longer exists); empty when the puppy no longer exists.
QString identificationMere(Table &chiots, Table &reproducteurs, qint32 idChien)
{
    // A puppy's dog id carries the DECALAGE_ID_CHIOT offset; subtracting it in 64 bits gives the
    // puppy's CHIOTS id without any risk of int overflow.
    const qint64 idChiot = qint64(idChien) - common::DECALAGE_ID_CHIOT;
    if (!impression::lireParId(chiots, idChiot))
        return {};
    // A mother that no longer exists leaves her identification blank.
    impression::lireParId(reproducteurs, chiots.integer(QStringLiteral("ID_MERE")));
    // "Identification mère :" is followed directly by the full name, with no space, and the whole
    // text is cut to 255 characters.
    return (QStringLiteral("Identification mère :") + chiots.text(QStringLiteral("NOMCOMPLETMERE")) +
            QStringLiteral(" -") + reproducteurs.text(QStringLiteral("IDENTIFICATION_NUM")))
        .left(255);
}

} // namespace

rt::Task<Result> Impression_Registre_ES(rt::Context &ctx, impression::Sortie sortie)
{
    impression::Preparation prep(ctx, {&common::PROPRIETAIRES(), &common::LIVREES(), &common::TIERS(),
                                       &common::TIERS_ALIAS(), &common::CHIOTS(), &common::REPRODUCTEURS()});
    Table &les = prep.table(common::LIVREES());
    Table &tie = prep.table(common::TIERS());
    Table &tal = prep.table(common::TIERS_ALIAS());
    Table &cht = prep.table(common::CHIOTS());
    Table &rep = prep.table(common::REPRODUCTEURS());

    Procedure p;
    p.layout = layoutRegistre();
    // Movements in the order of the entry-date key.
    p.read = impression::LectureOrdonnee{les, QStringLiteral("KEY_DATEENTREE")};
    p.step = [&](Composer &c) {
        auto t = [&les](const char *f) { return les.text(QLatin1String(f)); };
        auto jour = [&les](const char *f) { return formatDay(std::int32_t(les.integer(QLatin1String(f)))); };
        // The provenance comes from TIERS by FOURNISSEURID and the destination from TIERS_ALIAS by
        // CLIENTID, each captioned with its own quality field.
        const auto provenance = impression::refTiers(tie, std::int32_t(les.integer(QStringLiteral("FOURNISSEURID"))),
                                                     t("QUALITEFOURNISSEUR"));
        const auto destination = impression::refTiers(tal, std::int32_t(les.integer(QStringLiteral("CLIENTID"))),
                                                      t("QUALITECLIENT"));
        const qint32 idChien = std::int32_t(les.integer(QStringLiteral("IDCHIEN")));
        Values v;
        v.insert(QStringLiteral("LES:ID"), qlonglong(les.integer(QStringLiteral("ID"))));
        v.insert(QStringLiteral("LES:DATEENTREE"), jour("DATEENTREE"));
        v.insert(QStringLiteral("Ref_Tiers1"), provenance.ligne1);
        v.insert(QStringLiteral("TIE:ADRESSE"), provenance.adresse);
        v.insert(QStringLiteral("TIE:COMPLEMENT"), provenance.complement);
        v.insert(QStringLiteral("Ref_Tiers3"), provenance.ligne3);
        v.insert(QStringLiteral("LES:SEXE"), t("SEXE"));
        v.insert(QStringLiteral("LES:IDENTIFICATION_NUM"), t("IDENTIFICATION_NUM"));
        v.insert(QStringLiteral("LES:NOM"), t("NOM"));
        v.insert(QStringLiteral("LES:RACE"), t("RACE"));
        v.insert(QStringLiteral("LES:POIL"), t("POIL"));
        v.insert(QStringLiteral("LES:COULEUR"), t("COULEUR"));
        v.insert(QStringLiteral("LES:DATENAISSANCE"), jour("DATENAISSANCE"));
        // Only a movement whose FICHIERORIGINE equals ORIGINE_CHIOT gets the mother's line; any
        // other origin leaves it blank.
        v.insert(QStringLiteral("ID_MERE"), t("FICHIERORIGINE") == common::ORIGINE_CHIOT
                                                ? identificationMere(cht, rep, idChien)
                                                : QString());
        v.insert(QStringLiteral("LES:DATESORTIE"), jour("DATESORTIE"));
        v.insert(QStringLiteral("Ref_Tiers_Alias1"), destination.ligne1);
        v.insert(QStringLiteral("TAL:ADRESSE"), destination.adresse);
        v.insert(QStringLiteral("TAL:COMPLEMENT"), destination.complement);
        v.insert(QStringLiteral("Ref_Tiers_Alias3"), destination.ligne3);
        v.insert(QStringLiteral("LES:CAUSEDECES"), t("CAUSEDECES"));
        // Zero-padded to six digits, so 42 prints as "000042"; a longer id is printed in full.
        v.insert(QStringLiteral("LES:IDCHIEN"), QStringLiteral("%1").arg(idChien, 6, 10, QLatin1Char('0')));
        c.print(QStringLiteral("detail"), v);
    };
    // Count of movements expected for the progress, 0 when the preparation failed.
    const long long attendus = prep.prete() ? les.records() : 0;
    co_return co_await impression::executer(ctx, prep, std::move(p), kProcedure, attendus, sortie);
}

// The procedure's form without a Sortie argument, which prints with a default Sortie.
rt::Task<> Impression_Registre_ES(rt::Context &ctx)
{
    co_await Impression_Registre_ES(ctx, impression::Sortie{});
}

ZK_PROCEDURE(Impression_Registre_ES);

} // namespace kennel
