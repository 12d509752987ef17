/*
 * Prints the order form of one reserved puppy on the report engine. Impression_Reservation opens
 * the puppy, client, kennel, deposit and tax tables, then reads the puppy and the client by id. It
 * stops with a Cancelled response when either record is missing or when the puppy has no deposit.
 * Otherwise valeurs fills one Values map, and a procedure with a single record prints the single
 * band "bon" of layoutBonDeCommande. The two-argument overload wraps that run, shows the closing
 * message whatever the outcome and returns GLOBALRESPONSE; a static initializer registers it under
 * "Impression_Reservation".
 */
#include "invoicing/reservations/impression_reservation.h"

#include "invoicing/invoices/montant_en_lettres.h"
#include "invoicing/invoices/vente_lue.h"
#include "invoicing/reservations/regles_reservation.h"

#include "common/opening/checkopen.h"
#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"
#include "runtime/msgbox.h"
#include "runtime/picture.h"
#include "runtime/report/await.h"
#include "runtime/report/document.h"
#include "runtime/storage/tableset.h"

namespace invoicing::reservations {

using rt::db::Record;
using rt::db::Table;
using namespace rt::report;

namespace {

// Report name handed to optionsRapport; kCaption titles the message boxes.
const QString kNom = QStringLiteral("Impression_Reservation");
const QString kCaption = QStringLiteral("Bon de commande");

// s is for plain ASCII literals and u for accented ones, so accented labels decode as UTF-8; t
// reads a field as text with its surrounding blanks trimmed.
QString s(const char *latin1) { return QString::fromLatin1(latin1); }
QString u(const char *utf8) { return QString::fromUtf8(utf8); }
QString t(const Record &r, const char *champ) { return r.text(s(champ)).trimmed(); }


// When montantEnLettres gives no value, the words are empty, so prixEnLettres then prints only "
// --- " followed by " ---".
QString enLettres(const rt::Decimal &montant) { return montantEnLettres(montant).value_or(QString()); }

// An amount in figures as the form prints it: two places and "euro(s)".
QString euros(const rt::Decimal &m)
{
    // Parsed once on first call and reused for every amount.
    static const rt::picture::Picture picture = rt::picture::Picture::parse(u"@n-13_,2");
    return rt::picture::formatNumber(m, picture).trimmed() + s(" euro(s)");
}


// Positions on key K_ID_CHIEN after clearing the buffer, so that only ID_CHIEN is set, then steps
// while ID_CHIEN still matches, stopping at another puppy's deposit or on any status other than
// kOk. Returns 0 when positioning fails; the caller only tests the count against zero.
int nombreVersements(Table &acomptes, qint32 chien)
{
    int n = 0;
    acomptes.record().clear();
    acomptes.setInteger(s("ID_CHIEN"), chien);
    if (acomptes.setFromBuffer(s("K_ID_CHIEN")) != rt::db::kOk)
        return 0;
    while (acomptes.next() == rt::db::kOk && acomptes.integer(s("ID_CHIEN")) == chien)
        ++n;
    return n;
}

// Each key matches a field name of layoutBonDeCommande. When the kennel parameters cannot be read,
// the record is cleared so every seller field prints blank rather than stale data.
Values valeurs(rt::db::TableSet &tables, const BonDeCommande &bon, const Record &chiot, const Record &client)
{
    Values v;
    Table &proprietaires = tables[common::PROPRIETAIRES()];
    common::EnregistrementParametres parametres(proprietaires);
    if (parametres.lire() != rt::db::kOk)
        proprietaires.record().clear();
    const Record zmx = proprietaires.record();
    const QString responsable = joindre({t(zmx, "PRENOM_RESPONSABLE"), t(zmx, "NOM_RESPONSABLE")});
    const QString titre = t(zmx, "TITRE");
    // The separator appears only when both parts are non-empty: a blank responsable with a titre
    // prints the titre alone, and a blank titre prints the responsable alone.
    v.insert(s("NOMCOMPLETELEVAGE"), responsable.isEmpty() || titre.isEmpty() ? responsable + titre
                                                                                : responsable + s(" - ") + titre);
    v.insert(s("ELV_ADRESSE1"), t(zmx, "ADRESSE1"));
    v.insert(s("ELV_ADRESSE2"), t(zmx, "ADRESSE2"));
    v.insert(s("ELV_CPVILLE"), joindre({t(zmx, "CP"), t(zmx, "VILLE")}));
    v.insert(s("ELV_VILLE"), t(zmx, "VILLE"));
    v.insert(s("NUM_ELEVEUR"), t(zmx, "NUM_ELEVEUR"));
    // The signature comes from the first tax record. SIGNATURE is inserted only when a file name
    // is stored, so otherwise the picture field has no value.
    const Record fsc = premierEnregistrement(tables[common::FISCALITE()]);
    const QString signature = t(fsc, "FICHIERSIGNATURE");
    if (!signature.isEmpty())
        v.insert(s("SIGNATURE"), storedPicture(s("Images"), signature));

    v.insert(s("NOMCOMPLETTIERS"), bon.nomCompletTiers.trimmed());
    v.insert(s("CLI_ADRESSE"), t(client, "ADRESSE"));
    v.insert(s("CLI_COMPLEMENT"), t(client, "COMPLEMENT"));
    v.insert(s("CLI_CPVILLE"), joindre({t(client, "CODEPOSTAL"), t(client, "VILLE")}));
    v.insert(s("CLI_PAYS"), t(client, "PAYS"));

    // Plain text fields copied under the same key they have in the CHIOTS record.
    for (const char *f : {"NOM", "RACE", "COULEUR", "POIL", "NOMCOMPLETPERE", "NOMCOMPLETMERE", "LOF_DOSSIER_NUM"})
        v.insert(s(f), t(chiot, f));
    // The birth date is held as an integer day; the availability date is derived from it by
    // dateDisponibilite and formatted the same way.
    const auto naissance = std::int32_t(chiot.integer(s("DATENAISSANCE")));
    v.insert(s("DATENAISSANCE"), formatDay(naissance));
    v.insert(s("SEXE"), sexeImprime(t(chiot, "SEXE")));
    v.insert(s("DATEDISPONIBILITE"), formatDay(dateDisponibilite(naissance)));
    // These flags are stored as text, and only "1" gives an "X"; any other value leaves the box
    // blank.
    for (const char *f : {"IS_IDENTIFIE", "IS_PRIMOVACCINE", "IS_GARANTIELEGALE", "IS_ADN"})
        v.insert(s(f), t(chiot, f) == s("1") ? s("X") : QString());

    const rt::Decimal prix = chiot.decimal(s("PRIXVENTE"));
    v.insert(s("PRIXVENTEENLETTRE"), prixEnLettres(prix));
    v.insert(s("PRIXVENTE"), euros(prix));
    v.insert(s("PRIXSUPPLEMENT"), euros(chiot.decimal(s("PRIXSUPPLEMENT"))));
    // The sum paid comes from the value handed over by the reservation form, not from the ACOMPTES
    // records.
    v.insert(s("SOMMESVERSEESENLETTRE"), sommesEnLettres(bon.totalVersements));
    const CasesVersement cases = casesVersement(bon.typeReservation);
    v.insert(s("IS_ACOMPTE"), cases.acompte);
    v.insert(s("IS_ARRHES"), cases.arrhes);
    v.insert(s("IS_INDEMNITES"), cases.indemnites);
    v.insert(s("GARANTIESUP"), chiot.memo(s("GARANTIESUP")).trimmed());
    return v;
}

// A box to tick, with its mark (a value) and its caption beside it.
void caseACocher(Band &b, double x, double y, const QString &valeur, const QString &libelle)
{
    // A 4×4 box at (x, y) holds the mark, centred over the box width and lowered by 0.2; the
    // caption starts 6 units to the right.
    b.add({box(x, y, 4, 4), field(x, y + 0.2, valeur, 4).centred(), text(x + 6, y, libelle)});
}

} // namespace

// The two wrappers differ only in the trailing space after the closing dashes.
QString prixEnLettres(const rt::Decimal &montant) { return s(" --- ") + enLettres(montant) + s(" ---"); }

QString sommesEnLettres(const rt::Decimal &montant) { return s(" --- ") + enLettres(montant) + s(" --- "); }

// The comparison is exact on the trimmed type: "Arrhes " gives {"", "X", ""}, while any unknown or
// differently cased type leaves all three boxes blank.
CasesVersement casesVersement(const QString &type)
{
    const QString x = s("X");
    const QString k = type.trimmed();
    return {k == u("Acompte") ? x : QString(), k == u("Arrhes") ? x : QString(),
            k == u("Indemnités") ? x : QString()};
}

// Only exactly "M" or "F" match; "m", blanks or any other value give an empty string.
QString sexeImprime(const QString &sexe)
{
    if (sexe == s("M"))
        return u("Mâle");
    if (sexe == s("F"))
        return s("Femelle");
    return {};
}

// One portrait page with a body 190 wide at offset (10, 10). The single band, 278 high, fits in
// the body's 280, so the form is a single page; every position below is relative to that band.
Layout layoutBonDeCommande()
{
    Layout l;
    l.orientation = QPageLayout::Portrait;
    Font base;
    base.family = s("Verdana");
    l.defaultFont = base.sized(9);
    const Font gras = base.sized(9).boldened();
    const Font petit = base.sized(7);
    const Font titre = base.sized(16).boldened();

    l.body = QRectF(10, 10, 190, 280);
    Band b;
    b.name = s("bon");
    b.height = 278;
    b.add(text(0, 0, s("BON DE COMMANDE"), 190).centred().withFont(titre));
    b.add(text(0, 8, u("Réservation d'un chiot"), 190).centred());

    // Buyer and seller side by side.
    b.add({box(0, 15, 93, 36), text(2, 16, u("L'acheteur")).withFont(gras),
           field(2, 22, s("NOMCOMPLETTIERS"), 89).first(200), field(2, 27, s("CLI_ADRESSE"), 89),
           field(2, 32, s("CLI_COMPLEMENT"), 89), field(2, 37, s("CLI_CPVILLE"), 89), field(2, 42, s("CLI_PAYS"), 89)});
    b.add({box(97, 15, 93, 36), text(99, 16, s("Le vendeur")).withFont(gras),
           field(99, 22, s("NOMCOMPLETELEVAGE"), 89).first(200), field(99, 27, s("ELV_ADRESSE1"), 89),
           field(99, 32, s("ELV_ADRESSE2"), 89), field(99, 37, s("ELV_CPVILLE"), 89),
           text(99, 43, u("N°. Elevage")), field(120, 43, s("NUM_ELEVEUR"), 68)});

    // The animal.
    b.add({box(0, 55, 190, 46), text(2, 56, s("L'animal")).withFont(gras)});
    // The ESPECE_CHIEN mark is not set by valeurs; the run inserts it into p.common after filling
    // the values.
    caseACocher(b, 30, 56, s("ESPECE_CHIEN"), s("Chien"));
    b.add({text(2, 63, s("Nom :")), field(32, 63, s("NOM"), 156),
           text(2, 68, s("Race :")), field(32, 68, s("RACE"), 60),
           text(96, 68, s("Couleur :")), field(114, 68, s("COULEUR"), 74),
           text(2, 73, s("Poil :")), field(32, 73, s("POIL"), 60),
           text(96, 73, u("Né(e) le :")), field(114, 73, s("DATENAISSANCE"), 30),
           text(2, 78, s("Sexe :")), field(32, 78, s("SEXE"), 30),
           text(2, 84, u("Père :")), field(32, 84, s("NOMCOMPLETPERE"), 156),
           text(2, 89, u("Mère :")), field(32, 89, s("NOMCOMPLETMERE"), 156),
           text(2, 95, s("Dossier LOF / SCC :")), field(38, 95, s("LOF_DOSSIER_NUM"), 80)});

    // What the kennel commits to.
    b.add({box(0, 104, 190, 16), text(2, 105, u("L'animal sera remis :")).withFont(gras)});
    caseACocher(b, 2, 112, s("IS_IDENTIFIE"), u("Identifié"));
    caseACocher(b, 45, 112, s("IS_PRIMOVACCINE"), u("Primovacciné"));
    caseACocher(b, 95, 112, s("IS_GARANTIELEGALE"), u("Garantie légale"));
    caseACocher(b, 150, 112, s("IS_ADN"), s("ADN"));

    // The price.
    b.add({box(0, 123, 190, 24), text(2, 124, s("Prix de vente")).withFont(gras),
           text(2, 130, s("En lettres :")), field(24, 130, s("PRIXVENTEENLETTRE"), 164, 8).wrapped(),
           text(2, 140, s("En chiffres :")), field(24, 140, s("PRIXVENTE"), 50),
           text(90, 140, s("Frais annexes :")), field(120, 140, s("PRIXSUPPLEMENT"), 50)});

    // The sum paid today and its kind.
    b.add({box(0, 150, 190, 50), text(2, 151, u("Somme versée")).withFont(gras),
           text(2, 157, s("En lettres :")), field(24, 157, s("SOMMESVERSEESENLETTRE"), 164, 8).wrapped(),
           text(2, 167, s("A titre de :"))});
    caseACocher(b, 24, 167, s("IS_ACOMPTE"), s("Acompte"));
    caseACocher(b, 70, 167, s("IS_ARRHES"), s("Arrhes"));
    caseACocher(b, 116, 167, s("IS_INDEMNITES"), u("Indemnités d'immobilisation"));
    b.add({text(2, 174, u("Acompte : premier versement d'un achat ferme ; l'acheteur et le vendeur sont engagés "
                          "l'un envers l'autre."),
                186)
               .withFont(petit),
           text(2, 179, u("Arrhes : chacun peut se dédire ; l'acheteur perd les arrhes versées, le vendeur "
                          "rembourse le double."),
                186)
               .withFont(petit),
           text(2, 184, u("Indemnités d'immobilisation : l'animal est réservé pour l'acheteur jusqu'à la date "
                          "de prise."),
                186)
               .withFont(petit),
           text(2, 189, u("L'acheteur perd cette indemnité s'il renonce à lever l'option, c'est-à-dire s'il "
                          "renonce à son achat."),
                186)
               .withFont(petit)});

    // Taking, conditions, place and date, signatures.
    b.add({text(0, 204, u("Date approximative de prise de l'animal :")).withFont(gras),
           field(78, 204, s("DATEDISPONIBILITE"), 30)});
    b.add({box(0, 210, 190, 26), text(2, 211, u("Conditions particulières")).withFont(gras),
           field(2, 216, s("GARANTIESUP"), 186, 19).wrapped()});
    b.add({text(0, 240, u("Fait à")), field(12, 240, s("ELV_VILLE"), 60), text(74, 240, s(", le")),
           field(82, 240, kPrintDate, 30), text(114, 240, s("en deux exemplaires."))});
    b.add({text(0, 247, u("Signature de l'acheteur")), text(2, 251, u("(précédée de « Lu et approuvé »)")).withFont(petit),
           text(110, 247, s("Signature du vendeur")), picture(110, 252, 60, 24, s("SIGNATURE")).unframed()});
    l.details.push_back(b);
    return l;
}

rt::Task<Result> Impression_Reservation(rt::Context &ctx, BonDeCommande bon, SortieRapport sortie)
{
    // Both globals are cleared first, so the wrapper never reads a response left over from an
    // earlier run.
    ctx.GLOBALREQUEST = 0;
    ctx.GLOBALRESPONSE = 0;
    auto &tables = ctx.local<rt::db::TableSet>();
    common::OpenTables donnees(tables, {&common::CHIOTS(), &common::TIERS(), &common::PROPRIETAIRES()}, std::nullopt);
    common::OpenTables gestion(tables, {&common::ACOMPTES(), &common::FISCALITE()});

    const std::optional<Record> chiot = lireParId(tables[common::CHIOTS()], bon.chien);
    const std::optional<Record> client = lireParId(tables[common::TIERS()], bon.client);
    // A missing record is reported with its id, and the run ends as Cancelled without laying
    // anything out.
    if (!chiot || !client) {
        const QString texte = !chiot ? u("Le chiot N° %1 n'existe plus.").arg(bon.chien)
                                     : u("Le client N° %1 n'existe plus.").arg(bon.client);
        rt::msg::show(kCaption, texte + u("|Le bon de commande n'est pas imprimé."), rt::msg::Icon::Exclamation);
        ctx.GLOBALRESPONSE = rt::response::Cancelled;
        co_return Result{};
    }
    // Nothing is paid yet: there is nothing to sign.
    if (nombreVersements(tables[common::ACOMPTES()], bon.chien) == 0) {
        // This exit shows no message of its own; the wrapper's closing message still follows.
        ctx.GLOBALRESPONSE = rt::response::Cancelled;
        co_return Result{};
    }

    Procedure p;
    p.layout = layoutBonDeCommande();
    p.common = valeurs(tables, bon, *chiot, *client);
    p.common.insert(s("ESPECE_CHIEN"), s("X"));
    // The flag is shared because both lambdas hold copies of the pointer and must see the same
    // value. read returns Record once, step sets the flag while printing "bon", and the next read
    // returns End.
    auto fait = std::make_shared<bool>(false);
    p.read = [fait]() { return *fait ? Read::End : Read::Record; };
    p.step = [fait](Composer &c) {
        *fait = true;
        c.print(s("bon"), {});
    };
    // The report's result is passed back unchanged to the caller.
    Result r = co_await executerRapport(ctx, std::move(p), optionsRapport(kNom, 1, TargetChoice::InPreview), sortie);
    co_return r;
}

rt::Task<int> Impression_Reservation(rt::Context &ctx, BonDeCommande bon)
{
    // The result is discarded; the answer returned is whatever GLOBALRESPONSE holds once the run
    // has finished.
    const Result r = co_await Impression_Reservation(ctx, std::move(bon), SortieRapport{});
    (void)r;
    const int reponse = ctx.GLOBALRESPONSE;
    rt::msg::show(u("Edition Terminée"), u("Vérifiez, complétez et signez le bon de commande."), rt::msg::Icon::None);
    co_return reponse;
}

namespace {
// Runs during static initialization, so the procedure is registered before anything can start it
// by name; the bool itself is not read anywhere.
const bool kEnregistre = [] {
    common::registerTypedProcedure<BonDeCommande>(
        QStringLiteral("Impression_Reservation"),
        [](rt::Context &ctx, BonDeCommande bon) -> rt::Task<int> { return Impression_Reservation(ctx, std::move(bon)); });
    return true;
}();
} // namespace

} // namespace invoicing::reservations
