/*
 * Reads an invoice for printing and prints it as a report. lireFactureImprimee gathers the
 * invoice, client, sale description, photo, lines and VAT totals into a FactureImprimee.
 * Impression_Facture copies that value, builds the page with layoutFacture and fills the
 * document-wide values with valeursDocument. It then feeds one "ligne" band per line through read
 * and step callbacks that share a counter. Positions are millimetres on a portrait page. Line and
 * footer bands subtract kXQuantite because they sit in areas whose left edge is at x 10.
 */
#include "invoicing/invoices/impression_facture.h"

#include "invoicing/invoices/montant_en_lettres.h"
#include "invoicing/invoices/vente_lue.h"

#include "common/opening/checkopen.h"
#include "common/procedures.h"
#include "common/program_globals.h"
#include "common/tables/conventions.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"
#include "runtime/picture.h"
#include "runtime/report/await.h"
#include "runtime/storage/tableset.h"

#include <memory>

namespace invoicing {

using rt::db::Record;
using rt::db::Table;
using namespace rt::report;

namespace {

const QString kNom = QStringLiteral("Impression_Facture");
// One amount column per VAT code, so a column index is also the code's slot.
constexpr int kColonnes = common::CodesTva::kNombre;
// Where the line columns stand (mm): quantity, article, unit price, then
// the five amount columns of kLargeurColonne each.
constexpr double kXQuantite = 10, kXArticle = 26, kXPrix = 90, kXColonnes = 110, kLargeurColonne = 18;

QString s(const char *latin1) { return QString::fromLatin1(latin1); }
QString u(const char *utf8) { return QString::fromUtf8(utf8); }
QString n(const char *prefixe, int k) { return s(prefixe) + QString::number(k); }
// Left edge of amount column k, counted from 1: k=1 at 110 mm, k=3 at 146 mm.
double xColonne(int k) { return kXColonnes + (k - 1) * kLargeurColonne; }


// An amount as the invoice prints it ("1 234,56"); blank when zero.
QString montant(const rt::Decimal &m)
{
    // The picture is parsed once. A zero amount prints blank, so unused columns stay empty.
    static const rt::picture::Picture picture = rt::picture::Picture::parse(u"@n-13_,2");
    return m.units() == 0 ? QString() : rt::picture::formatNumber(m, picture).trimmed();
}

QString t(const Record &r, const char *champ) { return r.text(s(champ)).trimmed(); }


// Fills the values every band can use: the letterhead from the settings record, fiscal ids from
// the first FISCALITE record, the photo, the invoice and client fields, the sale description, and
// each column's VAT heading and totals.
Values valeursDocument(rt::db::TableSet &tables, const FactureImprimee &d)
{
    Values v;
    v.insert(s("FOND"), storedPicture(s("Images"), s("fond_fact.jpg")));
    Table &proprietaires = tables[common::PROPRIETAIRES()];
    common::EnregistrementParametres parametres(proprietaires);
    // When the settings cannot be read, the buffer is cleared so the letterhead prints blank
    // instead of leftovers.
    if (parametres.lire() != rt::db::kOk)
        proprietaires.record().clear();
    const Record zmx = proprietaires.record();
    v.insert(s("RESPONSABLE"), joindre({t(zmx, "PRENOM_RESPONSABLE"), t(zmx, "NOM_RESPONSABLE")}));
    v.insert(s("TITRE"), t(zmx, "TITRE"));
    v.insert(s("ADRESSE1"), t(zmx, "ADRESSE1"));
    v.insert(s("ADRESSE2"), t(zmx, "ADRESSE2"));
    v.insert(s("CPVILLE"), joindre({t(zmx, "CP"), t(zmx, "VILLE")}));
    const auto telephone = [](const Record &r, const char *champ) { return common::telephoneTexte(t(r, champ)); };
    v.insert(s("TELEPHONES"), joindre({telephone(zmx, "TELEPHONE_FIXE"), telephone(zmx, "TELEPHONE_MOBILE")}));
    v.insert(s("FAX"), telephone(zmx, "FAX"));
    v.insert(s("NUM_ELEVEUR"), t(zmx, "NUM_ELEVEUR"));
    const Record fsc = premierEnregistrement(tables[common::FISCALITE()]);
    v.insert(s("NUM_SIRET"), t(fsc, "NUM_SIRET"));
    v.insert(s("TVA_INTRA"), t(fsc, "TVA_INTRA"));
    v.insert(s("CODE_APE"), t(fsc, "CODE_APE"));
    v.insert(s("LIBELLEBANQUE"), t(fsc, "LIBELLEBANQUE"));

    // The animal's photo, else (goods, no photo, or a file that cannot be
    // read) the default picture; neither is shipped, so none may print.
    const QString origine = t(d.facture, "FICHIERORIGINE");
    QVariant photo;
    // A goods invoice never shows an animal photo, even if one is named.
    if (origine != kOrigineMarchandise && !d.photo.isEmpty())
        photo = storedPicture(s("Photos"), d.photo);
    if (!photo.isValid())
        photo = storedPicture(s("Images"), s("avatar.jpg"));
    v.insert(s("PHOTO"), photo);

    const Record &f = d.facture;
    const QString libelle = t(f, "LIB_FACT");
    v.insert(s("LIB_FACT"), libelle);
    // Zero-padded to 6 digits: 42 prints 000042.
    v.insert(s("NUM_FACT"), QString::number(f.integer(s("NUM_FACT"))).rightJustified(6, QLatin1Char('0')));
    v.insert(s("DATE_FACT"), formatDay(std::int32_t(f.integer(s("DATE_FACT")))));
    v.insert(s("DEVISE"), t(f, "DEVISE"));
    // Without a client record, the client fields are not set at all.
    if (d.client) {
        const Record &c = *d.client;
        v.insert(s("CLIENT"), joindre({t(c, "CIVILITE"), t(c, "PRENOM"), t(c, "NOM")}));
        v.insert(s("CLI_ADRESSE"), t(c, "ADRESSE"));
        v.insert(s("CLI_COMPLEMENT"), t(c, "COMPLEMENT"));
        v.insert(s("CLI_CPVILLE"), joindre({t(c, "CODEPOSTAL"), t(c, "VILLE")}));
        v.insert(s("CLI_TELEPHONE"), common::telephoneTexte(t(c, "TELEPHONE")));
        v.insert(s("CLI_EMAIL"), t(c, "EMAIL"));
    }
    const DescriptionVente &a = d.vente;
    v.insert(s("NOMCHIEN"), a.nomChien);
    v.insert(s("NOMMERE"), a.nomMere);
    v.insert(s("LOF_MERE"), a.lofMere);
    v.insert(s("NOMPERE"), a.nomPere);
    v.insert(s("LOF_PERE"), a.lofPere);
    v.insert(s("RACE"), a.race);
    v.insert(s("SEXE"), a.sexe);
    v.insert(s("COULEUR"), a.couleur);
    v.insert(s("POIL"), a.poil);
    v.insert(s("IDENTIFICATION"), a.identification);
    v.insert(s("NUM_LOF"), a.numLof);
    v.insert(s("DATENAISSANCE"), formatDay(a.dateNaissance));
    v.insert(s("DATE_LIV"), formatDay(std::int32_t(f.integer(s("DATE_LIV")))));
    v.insert(s("LIVRAIS_FACT"), t(f, "LIVRAIS_FACT"));
    v.insert(s("BUT_FACT"), t(f, "BUT_FACT"));
    v.insert(s("VACCIN"), joindre({t(f, "GENRE_VACCIN"), t(f, "TYPE_VACCIN")}));
    v.insert(s("DATE_VACCIN"), formatDay(std::int32_t(f.integer(s("DATE_VACCIN")))));
    v.insert(s("DATE_RAPPEL"), formatDay(std::int32_t(f.integer(s("DATE_RAPPEL")))));

    for (int k = 1; k <= kColonnes; ++k) {
        // A slot with no code gets no heading, but its totals are still set (blank when zero).
        if (const auto &code = d.codes.code(k))
            v.insert(n("REF_TVA", k), enteteTaux(code->taux) + s(" %"));
        v.insert(n("HT", k), montant(d.totaux.ht[size_t(k - 1)]));
        v.insert(n("TVA", k), montant(d.totaux.tva[size_t(k - 1)]));
        v.insert(n("TTC", k), montant(d.totaux.ttc[size_t(k - 1)]));
    }
    v.insert(s("TOTALFACTURE"), montant(d.totaux.totalFacture));
    v.insert(s("MONTANTIMPRIME"), montantImprime(libelle, d.totaux.totalFacture));
    v.insert(s("COMMENTAIRES"), f.memo(s("COMMENTAIRES")).trimmed());
    return v;
}

// One line band: its amount stands in the column of the code of exactly its
// rate; a rate of no code prints in no column, as it counts in no total.
Values valeursLigne(const common::CodesTva &codes, const LigneImprimee &l)
{
    Values v;
    v.insert(s("QUANTITE"), formatNumber(l.quantite));
    v.insert(s("ARTICLE"), l.article);
    v.insert(s("PU_TTC"), montant(l.prixUnitaire));
    const int slot = slotTva(codes, l.taux);
    const Montant total = totalLigne(l.quantite, l.prixUnitaire);
    if (slot >= 1 && slot <= kColonnes && total.ok())
        v.insert(n("PARTIEL_TTC", slot), montant(total.valeur));
    return v;
}

} // namespace

QString enteteTaux(const rt::Decimal &taux)
{
    // Rescales to hundredths and prints the sign, at least two integer digits, a point and two
    // decimals: 5.5 gives "05.50", 20 gives "20.00", -2.1 gives "-02.10". A rate that cannot be
    // rescaled prints "00.00".
    const auto r = taux.rescaled(2);
    const qint64 centiemes = r ? r->units() : 0;
    const qint64 a = centiemes < 0 ? -centiemes : centiemes;
    return QString::fromLatin1(centiemes < 0 ? "-" : "") + QString::number(a / 100).rightJustified(2, QLatin1Char('0')) +
           QLatin1Char('.') + QString::number(a % 100).rightJustified(2, QLatin1Char('0'));
}

QString montantImprime(const QString &libelle, const rt::Decimal &total)
{
    // When the total has no wording, only the label and the fixed phrase are printed.
    return libelle.trimmed() + u(" arrêtée à la somme de ") + montantEnLettres(total).value_or(QString());
}

std::optional<FactureImprimee> lireFactureImprimee(rt::db::TableSet &tables, qint32 numero, QString *erreur)
{
    common::OpenTables ouvertes(tables, {&common::FACTURES(), &common::TIERS(), &common::LIGNESFACTURES(),
                                         &common::CHIOTS(), &common::REPRODUCTEURS()});
    // Every failure returns none and, when erreur is given, leaves a French message there.
    auto echec = [erreur](const QString &texte) {
        if (erreur)
            *erreur = texte;
        return std::nullopt;
    };
    Table &fac = tables[common::FACTURES()];
    fac.record().clear();
    fac.setInteger(s("NUM_FACT"), numero);
    if (numero <= 0 || fac.get(s("K_NUM_FACT")) != rt::db::kOk)
        return echec(u("Facture N° %1 introuvable.").arg(numero));

    // The invoice is copied out of the table buffer before the client and sale reads reuse the
    // tables.
    FactureImprimee d{fac.record(), {}, {}, {}, {}, {}, {}};
    d.client = lireParId(tables[common::TIERS()], fac.integer(s("NUM_CLI_FACT")));
    const VenteLue vente = lireVente(tables, d.facture);
    d.vente = vente.description;
    d.photo = vente.photo;

    // Only the lines of this document, whatever a window last showed.
    Table &lif = tables[common::LIGNESFACTURES()];
    lif.record().clear();
    lif.setInteger(s("NUM_FACT"), numero);
    if (lif.setFromBuffer(s("K_NUM_FACT")) != rt::db::kOk)
        return echec(u("Erreur de lecture des lignes de la facture N° %1.").arg(numero));
    std::vector<LigneFacture> montants;
    // Stops at the first row of another invoice; any code other than kOk also ends the scan.
    for (int rc = lif.next(); rc == rt::db::kOk && lif.integer(s("NUM_FACT")) == numero; rc = lif.next()) {
        const Record &r = lif.record();
        d.lignes.push_back({r.integer(s("QUANTITE")), t(r, "ARTICLE"), r.decimal(s("PU_TTC")), r.decimal(s("TAUX_TVA"))});
        // The footer totals use each line's stored TOTAL_LIGNE_TTC and rate.
        montants.push_back({r.decimal(s("TOTAL_LIGNE_TTC")), r.decimal(s("TAUX_TVA"))});
    }
    if (common::CodesTva::lire(tables, d.codes) != rt::db::kOk)
        return echec(u("Erreur de lecture des codes TVA."));
    const TotauxResultat totaux = calculerTotaux(d.codes, montants, {});
    if (!totaux.ok())
        return echec(totaux.erreur);
    d.totaux = totaux.totaux;
    return d;
}

// Builds the page. The header band repeats on each page with the letterhead, document box, client,
// delivery, the animal block (only when avecAnimal) and column headings. It is followed by a 5 mm
// line band and a footer with VAT totals, net amount, amount in words and comments. Field names
// match the keys set by valeursDocument and valeursLigne.
Layout layoutFacture(bool avecAnimal)
{
    Layout l;
    l.orientation = QPageLayout::Portrait;
    l.defaultFont = Font{}.sized(8);
    const Font gras = Font{}.boldened();
    const Font petit = Font{}.sized(7);
    const QColor gris(220, 220, 220);
    Font titre = Font{}.sized(12);
    titre.family = s("Arial Black");

    l.pageHeaderAt = {0, 0};
    Band &h = l.pageHeader;
    // 124 mm, exactly where the body starts.
    h.height = 124;
    // Under everything: the background picture over the whole page.
    h.add(picture(0, 0, 210, 297, s("FOND")).unframed());
    // The letterhead.
    h.add({field(10, 8, s("RESPONSABLE"), 70),
           field(10, 12, s("TITRE"), 70).withFont(titre),
           field(10, 19, s("ADRESSE1"), 70), field(10, 23, s("ADRESSE2"), 70), field(10, 27, s("CPVILLE"), 70),
           text(10, 32, u("Téléphone :")).withFont(petit), field(30, 32, s("TELEPHONES"), 50).withFont(petit),
           text(10, 36, s("Fax             :")).withFont(petit), field(30, 36, s("FAX"), 50).withFont(petit),
           text(10, 40, u("N° Elevage")).withFont(petit), field(30, 40, s("NUM_ELEVEUR"), 50).withFont(petit),
           text(10, 44, s("Siret           :")).withFont(petit), field(30, 44, s("NUM_SIRET"), 50).withFont(petit),
           text(10, 48, s("TVA Intra  :")).withFont(petit), field(30, 48, s("TVA_INTRA"), 50).withFont(petit),
           text(10, 52, s("APE             :")).withFont(petit), field(30, 52, s("CODE_APE"), 50).withFont(petit),
           field(10, 56, s("LIBELLEBANQUE"), 90).withFont(petit),
           picture(84, 8, 34, 34, s("PHOTO")).unframed()});
    // The document.
    h.add({box(130, 8, 70, 24), field(133, 10, s("LIB_FACT"), 40).withFont(gras.sized(12)),
           text(175, 10, u("N°")).withFont(gras), field(181, 10, s("NUM_FACT"), 17).withFont(gras),
           text(133, 18, s("Date     :")), field(150, 18, s("DATE_FACT"), 40),
           text(133, 24, s("Devise :")), field(150, 24, s("DEVISE"), 40)});
    // The client.
    h.add({box(120, 36, 80, 30), text(122, 38, s("Client ")).withFont(gras), field(134, 38, s("CLIENT"), 64).first(100),
           field(122, 43, s("CLI_ADRESSE"), 76), field(122, 47, s("CLI_COMPLEMENT"), 76),
           field(122, 51, s("CLI_CPVILLE"), 76), field(122, 56, s("CLI_TELEPHONE"), 76),
           field(122, 60, s("CLI_EMAIL"), 76)});
    // The delivery.
    h.add({box(142, 70, 58, 26), text(144, 71, s("Livraison ")).withFont(gras),
           text(144, 77, u("Livré le                   :")), field(172, 77, s("DATE_LIV"), 26),
           text(144, 82, s("Par                          :")), field(172, 82, s("LIVRAIS_FACT"), 26),
           text(144, 87, u("Destiné à                 :")), field(172, 87, s("BUT_FACT"), 26)});
    // Goods invoices leave out the animal and vaccine boxes, but the header keeps its height, so
    // that space stays empty.
    if (avecAnimal) {
        h.add({box(10, 70, 128, 36), text(12, 71, s("Animal     :")).withFont(gras),
               field(30, 71, s("NOMCHIEN"), 106).withFont(gras).first(120),
               text(12, 76, u("Mère")), field(22, 76, s("NOMMERE"), 66), text(90, 76, s("LOF")),
               field(98, 76, s("LOF_MERE"), 38),
               text(12, 80, u("Père")), field(22, 80, s("NOMPERE"), 66), text(90, 80, s("LOF")),
               field(98, 80, s("LOF_PERE"), 38),
               text(12, 84, s("Race")), field(22, 84, s("RACE"), 40),
               text(64, 84, s("(ou type pour les chiens non inscrits au LOF)")).withFont(petit),
               text(12, 88, s("Sexe                        :")), field(40, 88, s("SEXE"), 10),
               text(60, 88, s("Couleur ;")), field(74, 88, s("COULEUR"), 62),
               text(12, 92, s("Poil ")), field(22, 92, s("POIL"), 36),
               text(60, 92, u("N° Identification     :")), field(90, 92, s("IDENTIFICATION"), 46),
               text(12, 96, s("L.O.F. (ou dossier SCC)")), field(48, 96, s("NUM_LOF"), 60),
               text(12, 100, u("Né(e) le                   :")), field(48, 100, s("DATENAISSANCE"), 30)});
        h.add({box(10, 108, 190, 6), text(12, 109, s("Vaccin ")).withFont(gras), field(24, 109, s("VACCIN"), 60),
               text(88, 109, s("fait le")), field(100, 109, s("DATE_VACCIN"), 24),
               text(130, 109, s("Rappel avant le ")), field(156, 109, s("DATE_RAPPEL"), 24)});
    }
    // The column headings.
    h.add({box(10, 116, 190, 8).filled(gris), text(kXQuantite, 118, u("Quantité"), 16).centred(),
           text(kXArticle, 118, u("Désignation"), kXPrix - kXArticle).centred(),
           text(kXPrix, 116.5, s("P.U"), 20).centred(), text(kXPrix, 120, s("TTC"), 20).centred()});
    // Each amount column shows its code's rate above "TTC"; the last one reads "T.T.C.".
    for (int k = 1; k <= kColonnes; ++k)
        h.add({field(xColonne(k), 116.5, n("REF_TVA", k), kLargeurColonne).centred(),
               text(xColonne(k), 120, k == kColonnes ? s("T.T.C.") : s("TTC"), kLargeurColonne).centred()});
    // Vertical rules at the column edges, from 116 to 124 mm.
    h.rules({kXArticle, kXPrix, xColonne(1), xColonne(2), xColonne(3), xColonne(4), xColonne(5)}, 116, 124);

    // Body of 190 by 100 mm from 124 mm, ending at 224, 2 mm above the footer at 226.
    l.body = QRectF(10, 124, 190, 100);
    Band ligne;
    ligne.name = s("ligne");
    ligne.height = 5;
    // Offsets are relative to the body's left edge: the article field starts at 17 mm in the band,
    // which is 27 on the page.
    ligne.add({field(0, 0.5, s("QUANTITE"), kXArticle - kXQuantite - 2).right(),
               field(kXArticle - kXQuantite + 1, 0.5, s("ARTICLE"), kXPrix - kXArticle - 2),
               field(kXPrix - kXQuantite, 0.5, s("PU_TTC"), 19).right()});
    for (int k = 1; k <= kColonnes; ++k)
        ligne.add(field(xColonne(k) - kXQuantite, 0.5, n("PARTIEL_TTC", k), kLargeurColonne - 1).right());
    ligne.add(hline(0, 190, 5));
    ligne.rules({0, kXArticle - kXQuantite, kXPrix - kXQuantite, xColonne(1) - kXQuantite, xColonne(2) - kXQuantite,
                 xColonne(3) - kXQuantite, xColonne(4) - kXQuantite, xColonne(5) - kXQuantite, 190},
                0, 5);
    l.details.push_back(ligne);

    // On every page: the VAT table, the total and the total in words, the comment.
    l.pageFooterAt = {10, 226};
    Band &f = l.pageFooter;
    f.height = 64;
    const char *rangees[] = {"Total H.T", "Total T.V.A.", "Total T.T.C."};
    const char *prefixes[] = {"HT", "TVA", "TTC"};
    // Three rows 5 mm apart (at 1, 6 and 11) carry the HTk, TVAk and TTCk values of each column.
    for (int r = 0; r < 3; ++r) {
        f.add(text(60, 1 + 5 * r, s(rangees[r]), 38).right());
        for (int k = 1; k <= kColonnes; ++k)
            f.add(field(xColonne(k) - kXQuantite, 1 + 5 * r, n(prefixes[r], k), kLargeurColonne - 1).right());
    }
    // The framing box spans five column widths (90 mm) from the first amount column, over the
    // three total rows.
    f.add({box(xColonne(1) - kXQuantite, 0, 5 * kLargeurColonne, 15),
           text(110, 18, u("Net à payer")).withFont(gras.sized(10)),
           field(150, 18, s("TOTALFACTURE"), 40).withFont(gras.sized(10)).right(),
           field(0, 25, s("MONTANTIMPRIME"), 190, 8).wrapped().withFont(gras),
           box(0, 34, 190, 28), field(2, 35, s("COMMENTAIRES"), 186, 26).wrapped()});
    return l;
}

rt::Task<rt::report::Result> Impression_Facture(rt::Context &ctx, const FactureImprimee &document, SortieRapport sortie)
{
    ctx.GLOBALREQUEST = 0;
    ctx.GLOBALRESPONSE = 0;
    // The caller's value is copied: the run outlives no buffer of it.
    auto doc = std::make_shared<const FactureImprimee>(document);
    auto &tables = ctx.local<rt::db::TableSet>();
    common::OpenTables reglages(tables, {&common::PROPRIETAIRES()}, std::nullopt);
    common::OpenTables fiscalite(tables, {&common::FISCALITE()});

    Procedure p;
    // The animal block prints for any origin other than "M", including an empty one.
    p.layout = layoutFacture(t(doc->facture, "FICHIERORIGINE") != kOrigineMarchandise);
    p.common = valeursDocument(tables, *doc);
    // read and step share suivante: read reports a record while lines remain, and step prints the
    // line at that index and moves on, so each line prints once, in order.
    auto suivante = std::make_shared<size_t>(0);
    p.read = [doc, suivante]() { return *suivante < doc->lignes.size() ? Read::Record : Read::End; };
    p.step = [doc, suivante](Composer &c) { c.print(s("ligne"), valeursLigne(doc->codes, doc->lignes[(*suivante)++])); };

    // The line count is passed as the expected number of records, and the preview is the target
    // choice.
    co_return co_await executerRapport(
        ctx, std::move(p), optionsRapport(kNom, qint64(doc->lignes.size()), TargetChoice::InPreview), sortie);
}

rt::Task<> Impression_Facture(rt::Context &ctx, const FactureImprimee &document)
{
    // Runs the report with default output options and discards its result.
    co_await Impression_Facture(ctx, document, SortieRapport{});
}

} // namespace invoicing
