/*
 * Fills in and prints one of the kennel club's two request forms for a breeding animal, the
 * working book or the confirmation examination. imprimerDemande refuses an animal without a
 * stud-book number. It then opens its own REPROD_PROP and TIERS tables to read the current owner
 * and builds a map of named values. The keys of that map match the field names laid out by
 * placesDemande, and the map goes to imprimerFormulaire under the procedure name from
 * nomProcedure. The by-name entry points pass through parNom, which takes the animal from the
 * context's REPRODUCTEURS buffer; the choice variant first runs the animal picker.
 */
#include "kennel/reproduction/demandes.h"

#include "common/procedures.h"
#include "common/tables/conventions.h"
#include "common/tables/declarations.h"
#include "kennel/reproduction/certificat_saillie.h"
#include "kennel/reproduction/formulaire_page.h"
#include "kennel/reproduction/formulaires_regles.h"
#include "kennel/stock/select_reproducteurs.h"
#include "runtime/date.h"
#include "runtime/msgbox.h"

namespace kennel::reproduction {

using namespace rt::report;
namespace f = formulaire;

namespace {

// Title shared by both refusal messages of imprimerDemande.
const QString kImpossible = QStringLiteral("Demande impossible");

// Procedure name passed to imprimerFormulaire; any value other than CarnetTravail gets the
// confirmation name.
QString nomProcedure(Demande d)
{
    return d == Demande::CarnetTravail ? QStringLiteral("Impression_demande_CT")
                                       : QStringLiteral("Impression_Demande_Confirmation");
}

std::vector<f::Place> placesDemande(Demande d)
{
    using f::Genre;
    // Field order is genre, value name, label, x, y, xValeur, largeur, nombre, all in millimetres
    // except nombre. For example, the NOMCOMPLETINDIVIDU line puts its label at (10, 34) and its
    // value from 45 mm on a 155 mm rule, printing at most 60 characters. Each value name here must
    // match a key inserted in imprimerDemande, or the place prints empty.
    std::vector<f::Place> p{
        {Genre::Titre, {},
         d == Demande::CarnetTravail ? QStringLiteral("DEMANDE DE CARNET DE TRAVAIL")
                                     : QStringLiteral("DEMANDE D'EXAMEN DE CONFIRMATION"),
         0, 10},
        {Genre::Section, {}, QStringLiteral("Le chien"), 10, 26},
        {Genre::Ligne, QStringLiteral("NOMCOMPLETINDIVIDU"), QStringLiteral("Nom"), 10, 34, 45, 155, 60},
        {Genre::Ligne, QStringLiteral("IDENTIFICATION_NUM"), QStringLiteral("Identification"), 10, 40, 45, 80, 30},
        {Genre::Ligne, QStringLiteral("RACE"), QStringLiteral("Race"), 10, 46, 45, 80, 30},
        {Genre::Marque, QStringLiteral("IS_MALE"), QStringLiteral("Mâle"), 0, 52, 45},
        {Genre::Marque, QStringLiteral("IS_FEMELLE"), QStringLiteral("Femelle"), 0, 52, 75},
        {Genre::Texte, {}, QStringLiteral("Né(e) le :"), 10, 58, 0, 30},
        {Genre::Ligne, QStringLiteral("JOUR_NAISSANCE"), QStringLiteral("Jour"), 45, 58, 55, 10},
        {Genre::Ligne, QStringLiteral("MOIS_NAISSANCE"), QStringLiteral("Mois"), 70, 58, 80, 10},
        {Genre::Ligne, QStringLiteral("ANNEE_NAISSANCE"), QStringLiteral("Année"), 95, 58, 107, 15},
        {Genre::Ligne, QStringLiteral("NUM_LOF"), QStringLiteral("N° LOF"), 10, 64, 45, 80, 30},
        {Genre::Section, {}, QStringLiteral("Le propriétaire"), 10, 74},
        {Genre::Ligne, QStringLiteral("TIE_NOM"), QStringLiteral("Nom"), 10, 82, 45, 55, 20},
        {Genre::Ligne, QStringLiteral("TIE_PRENOM"), QStringLiteral("Prénom"), 105, 82, 122, 78, 20},
        {Genre::Ligne, QStringLiteral("TIE_ADRESSE"), QStringLiteral("Adresse"), 10, 88, 45, 155, 30},
        {Genre::Ligne, QStringLiteral("TIE_COMPLEMENT"), QStringLiteral("Complément"), 10, 94, 45, 155, 30},
        {Genre::Ligne, QStringLiteral("TIE_CODEPOSTAL"), QStringLiteral("Code postal"), 10, 100, 45, 25, 10},
        {Genre::Ligne, QStringLiteral("TIE_VILLE"), QStringLiteral("Ville"), 80, 100, 95, 105, 30},
        {Genre::Ligne, QStringLiteral("TIE_TELEPHONE"), QStringLiteral("Téléphone"), 10, 106, 45, 40},
        {Genre::Ligne, QStringLiteral("TIE_MOBILE"), QStringLiteral("Portable"), 105, 106, 122, 40},
        {Genre::Ligne, QStringLiteral("TIE_EMAIL"), QStringLiteral("E-mail"), 10, 112, 45, 155, 40},
    };
    // The working book adds a filled "Fait à" city and date at y 250. The confirmation instead
    // puts Poil and Couleur on the right of the identification and breed rows (x 105, y 40 and
    // 46), and leaves a dotted place and date line to be written by hand.
    if (d == Demande::CarnetTravail) {
        p.push_back({Genre::Ligne, QStringLiteral("ZMX_VILLE"), QStringLiteral("Fait à"), 10, 250, 30, 70, 25});
        p.push_back({Genre::Ligne, QStringLiteral("DATEEDITION"), QStringLiteral("le"), 110, 250, 120, 30});
    } else {
        p.push_back({Genre::Ligne, QStringLiteral("POIL"), QStringLiteral("Poil"), 105, 40, 122, 78, 20});
        p.push_back({Genre::Ligne, QStringLiteral("COULEUR"), QStringLiteral("Couleur"), 105, 46, 122, 78, 20});
        p.push_back({Genre::Texte, {}, QStringLiteral("Fait à ....................................  le ....................."),
                     10, 250, 0, 190});
    }
    // The signature line closes both forms.
    p.push_back({Genre::Texte, {}, QStringLiteral("Signature du propriétaire"), 120, 262, 0, 80});
    return p;
}

// Reads the current record of the context-local REPRODUCTEURS buffer and builds its full name cut
// to 60 characters, the same width the Nom line prints. The Result of the print is dropped.
rt::Task<> parNom(rt::Context &ctx, Demande d, impression::Sortie sortie = {})
{
    const rt::db::Record animal = ctx.local<rt::db::TableSet>()[common::REPRODUCTEURS()].record();
    const QString nom = common::NOMCOMPLET(animal.text("NOM"), animal.text("AFFIXE"), animal.text("AFFIXEPLACE"), 60);
    co_await imprimerDemande(ctx, d, animal, nom, sortie);
}

} // namespace

rt::Task<Result> imprimerDemande(rt::Context &ctx, Demande demande, rt::db::Record animal, QString nomComplet,
                                 impression::Sortie sortie)
{
    // Both globals are cleared before any check, so no earlier request or response carries into
    // this print.
    ctx.GLOBALREQUEST = rt::request::None;
    ctx.GLOBALRESPONSE = rt::response::None;
    // Falls back to IDENT_PO when LOF_NUM is blank; an empty result means neither is set, and
    // nothing is printed.
    const QString lof = f::numeroLof(animal.text("LOF_NUM"), animal.text("IDENT_PO"));
    if (lof.isEmpty()) {
        rt::msg::show(kImpossible, QStringLiteral("Animal non LOF"), rt::msg::Icon::Exclamation);
        co_return Result{};
    }
    // The owner through tables of the request's own.
    rt::db::TableSet propres;
    // Opens the two tables inside the local TableSet propres; the first one that fails to open is
    // reported through erreurLecture and ends the request.
    for (const rt::db::TableDecl *d : {&common::REPROD_PROP(), &common::TIERS()}) {
        if (propres[*d].open() != rt::db::kOk) {
            erreurLecture(propres[*d]);
            co_return Result{};
        }
    }
    // Erreur ends without a message of its own here, and Aucun asks the user to enter an owner.
    // Only Trouve goes on, with the owner then read from the TIERS table of propres.
    switch (lireProprietaireActuel(propres, qint32(animal.integer("ID")))) {
    case Proprietaire::Erreur:
        co_return Result{};
    case Proprietaire::Aucun:
        rt::msg::show(kImpossible, QStringLiteral(" Propriétaire inconnu ! \n Renseignez un propriétaire."),
                      rt::msg::Icon::Exclamation);
        co_return Result{};
    case Proprietaire::Trouve:
        break;
    }
    const rt::db::Table &tie = propres[common::TIERS()];
    // Stored text carries trailing blanks; every copied text value goes through this trim.
    const auto texte = [](const QString &t) { return rt::db::trimRight(t); };

    Values v;
    v.insert(QStringLiteral("NOMCOMPLETINDIVIDU"), texte(nomComplet));
    v.insert(QStringLiteral("IDENTIFICATION_NUM"), texte(animal.text("IDENTIFICATION_NUM")));
    v.insert(QStringLiteral("RACE"), texte(animal.text("RACE")));
    v.insert(QStringLiteral("NUM_LOF"), lof);
    // Only "M" ticks the male box; any other stored sex, the empty one included, ticks the female
    // box.
    const f::Sexe sexe = f::sexe(animal.text("SEXE"));
    v.insert(QStringLiteral("IS_MALE"), sexe.male);
    v.insert(QStringLiteral("IS_FEMELLE"), sexe.femelle);
    // A missing or invalid date leaves day, month and year blank.
    const f::DateLongue naissance = f::dateLongue(qint32(animal.integer("DATENAISSANCE")));
    v.insert(QStringLiteral("JOUR_NAISSANCE"), naissance.jour);
    v.insert(QStringLiteral("MOIS_NAISSANCE"), naissance.mois);
    v.insert(QStringLiteral("ANNEE_NAISSANCE"), naissance.annee);
    // Builds TIE_NOM, TIE_PRENOM and the other keys from the TIERS column of the same name; the
    // two phone numbers are formatted separately through telephoneTexte.
    for (const char *c : {"NOM", "PRENOM", "ADRESSE", "COMPLEMENT", "CODEPOSTAL", "VILLE", "EMAIL"})
        v.insert(QStringLiteral("TIE_") + QString::fromLatin1(c), texte(tie.text(QString::fromLatin1(c))));
    v.insert(QStringLiteral("TIE_TELEPHONE"), common::telephoneTexte(tie.text("TELEPHONE")));
    v.insert(QStringLiteral("TIE_MOBILE"), common::telephoneTexte(tie.text("MOBILE")));
    // Confirmation only; the colour is cut to 20 characters, the width its place prints.
    if (demande == Demande::Confirmation) {
        v.insert(QStringLiteral("POIL"), texte(animal.text("POIL")));
        v.insert(QStringLiteral("COULEUR"), texte(animal.text("COULEUR")).left(20));
    }

    // If the preparation over PROPRIETAIRES is not ready, nothing is printed and an empty Result
    // is returned.
    impression::Preparation prep(ctx, {&common::PROPRIETAIRES()});
    if (!prep.prete())
        co_return Result{};
    // The working book's city comes from the PROPRIETAIRES table the preparation holds, and the
    // date is today's as day/month/four-digit year.
    if (demande == Demande::CarnetTravail) {
        v.insert(QStringLiteral("ZMX_VILLE"), texte(prep.table(common::PROPRIETAIRES()).text("VILLE")));
        v.insert(QStringLiteral("DATEEDITION"), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    }
    const QString nom = nomProcedure(demande);
    // The values are moved into the print; GLOBALREQUEST is cleared again once it returns.
    const Result r = co_await imprimerFormulaire(ctx, prep, placesDemande(demande), std::move(v), nom, sortie);
    ctx.GLOBALREQUEST = rt::request::None;
    co_return r;
}

rt::Task<> Impression_demande_CT(rt::Context &ctx) { co_await parNom(ctx, Demande::CarnetTravail); }
rt::Task<> Impression_Demande_Confirmation(rt::Context &ctx) { co_await parNom(ctx, Demande::Confirmation); }

// Opens REPRODUCTEURS only if it is not already open, then runs the picker. A picker that does not
// complete, or leaves ID 0 in the buffer, ends the request; otherwise parNom prints for the record
// the picker left in that buffer.
rt::Task<> Impression_Demande_Confirmation_Choix(rt::Context &ctx, impression::Sortie sortie)
{
    rt::db::Table &rep = ctx.local<rt::db::TableSet>()[common::REPRODUCTEURS()];
    if (!rep.isOpen() && rep.open() != rt::db::kOk) {
        erreurLecture(rep);
        co_return;
    }
    if (co_await Select_Reproducteur(ctx) != rt::response::Completed || rep.integer("ID") == 0)
        co_return;
    co_await parNom(ctx, Demande::Confirmation, sortie);
}

// The choice variant takes an extra output parameter, so it is registered through a lambda that
// calls it with the default output.
ZK_PROCEDURE(Impression_demande_CT);
ZK_PROCEDURE(Impression_Demande_Confirmation);
const common::ProcedureRegistrar parNomChoix("Impression_Demande_Confirmation_Choix", [](rt::Context &ctx) -> rt::Task<> {
    co_await Impression_Demande_Confirmation_Choix(ctx);
});

} // namespace kennel::reproduction
