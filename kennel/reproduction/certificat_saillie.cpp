/*
 * Prints the club's mating certificate as one drawn form page. A mating is read, by its id or as
 * the latest of a chosen pair; then the bitch, her mother's stud-book number and her current owner
 * are read, then the stud and his owner, all into the shared buffers of one Preparation. Their
 * fields are copied into a Values map keyed by the place names of placesCertificat. REPRODUCTEURS
 * and TIERS each hold one record, so every animal's and owner's fields are copied before the next
 * read overwrites them. An unknown animal or mating, or a read error, ends the run with an empty
 * Result; a missing stud-book number or owner only warns.
 */
#include "kennel/reproduction/certificat_saillie.h"

#include "common/tables/conventions.h"
#include "common/tables/declarations.h"
#include "kennel/reproduction/formulaire_page.h"
#include "kennel/reproduction/formulaires_regles.h"
#include "runtime/msgbox.h"

namespace kennel::reproduction {

using namespace rt::report;
namespace f = formulaire;

namespace {

// Report name, also the PDF's subject and author given to imprimerFormulaire.
const QString kNom = QStringLiteral("Impression_Certificat_Saillie");
// Title of the warnings that leave a field to be filled in by hand; the stud's missing owner uses
// its own title instead.
const QString kSaisie = QStringLiteral("Attention, saisie manuelle obligatoire!");

// What the certificate takes of a mating.
struct SaillieCertifiee {
    // Animal ids: lireAnimal treats 0 or below as an unknown animal. The date is the stored
    // integer date, 0 when a pair has no mating.
    qint32 chienne = 0, male = 0;
    QString mode;
    qint32 date = 0;
};

// The certificate's places: owner of the bitch, mating, owner of the stud,
// then one block per animal (suffix LICE / ETALON).
std::vector<f::Place> placesCertificat()
{
    using f::Genre;
    // The keys of the Ligne, Cases and Marque places must match the keys the fill code inserts
    // into Values, spelling included (ANNEE_SAILLE at both ends), so a key is renamed on both
    // sides together.
    std::vector<f::Place> p{
        {Genre::Titre, {}, QStringLiteral("CERTIFICAT DE SAILLIE"), 0, 10},
        {Genre::Cases, QStringLiteral("NUM_ELEVEUR"), QStringLiteral("N° d'éleveur"), 130, 22, 165, 0, 6},
        {Genre::Section, {}, QStringLiteral("Propriétaire de la lice"), 10, 30},
        {Genre::Marque, QStringLiteral("IS_MONSIEUR"), QStringLiteral("Monsieur"), 0, 38, 35},
        {Genre::Marque, QStringLiteral("IS_MADAME"), QStringLiteral("Madame"), 0, 38, 70},
        {Genre::Ligne, QStringLiteral("TIE_NOM"), QStringLiteral("Nom"), 10, 44, 35, 60, 20},
        {Genre::Ligne, QStringLiteral("TIE_PRENOM"), QStringLiteral("Prénom"), 105, 44, 122, 78, 20},
        {Genre::Ligne, QStringLiteral("TIE_ADRESSE"), QStringLiteral("Adresse"), 10, 50, 35, 165},
        {Genre::Ligne, QStringLiteral("TIE_CODEPOSTAL"), QStringLiteral("Code postal"), 10, 56, 35, 25, 10},
        {Genre::Ligne, QStringLiteral("TIE_VILLE"), QStringLiteral("Ville"), 70, 56, 85, 115, 30},
        {Genre::Ligne, QStringLiteral("TIE_TELEPHONE"), QStringLiteral("Téléphone"), 10, 62, 35, 45, 20},
        {Genre::Ligne, QStringLiteral("TIE_EMAIL"), QStringLiteral("E-mail"), 90, 62, 105, 95, 40},
        {Genre::Ligne, QStringLiteral("TIE_AFFIXE"), QStringLiteral("Affixe"), 10, 68, 35, 165, 50},
        {Genre::Section, {}, QStringLiteral("Saillie"), 10, 76},
        {Genre::Texte, {}, QStringLiteral("Date de la saillie :"), 10, 84, 0, 38},
        {Genre::Ligne, QStringLiteral("JOUR_SAILLIE"), QStringLiteral("Jour"), 50, 84, 60, 12},
        {Genre::Ligne, QStringLiteral("MOIS_SAILLIE"), QStringLiteral("Mois"), 80, 84, 90, 12},
        {Genre::Ligne, QStringLiteral("ANNEE_SAILLE"), QStringLiteral("Année"), 110, 84, 122, 12},
        {Genre::Marque, QStringLiteral("IS_NATURELLE"), QStringLiteral("Naturelle"), 0, 91, 35},
        {Genre::Marque, QStringLiteral("IS_ARTIFICIELLE"), QStringLiteral("Artificielle"), 0, 91, 70},
        {Genre::Section, {}, QStringLiteral("Propriétaire de l'étalon"), 10, 98},
        {Genre::Ligne, QStringLiteral("TAL_NOM"), QStringLiteral("Nom"), 10, 106, 35, 60, 20},
        {Genre::Ligne, QStringLiteral("TAL_PRENOM"), QStringLiteral("Prénom"), 105, 106, 122, 78, 20},
        {Genre::Ligne, QStringLiteral("TAL_ADRESSE"), QStringLiteral("Adresse"), 10, 112, 35, 165, 30},
        {Genre::Ligne, QStringLiteral("TAL_CODEPOSTAL"), QStringLiteral("Code postal"), 10, 118, 35, 25, 10},
        {Genre::Ligne, QStringLiteral("TAL_VILLE"), QStringLiteral("Ville"), 70, 118, 85, 115, 30},
    };
    // Appends one animal's block at y. Every key gets the suffix s, so the bitch and the stud fill
    // the same block: RACE_LICE sits at y 134, RACE_ETALON at y 196.
    const auto animal = [&p](const QString &titre, const QString &s, double y) {
        const auto n = [&s](const char *nom) { return QString::fromLatin1(nom) + s; };
        std::vector<f::Place> b{
            {Genre::Section, {}, titre, 10, y},
            {Genre::Ligne, n("RACE_"), QStringLiteral("Race"), 10, y + 8, 45, 80, 30},
            {Genre::Cases, n("NUM_LOF_"), QStringLiteral("N° LOF"), 10, y + 14, 45, 0, 12},
            {Genre::Ligne, n("NOMCOMPLET_"), QStringLiteral("Nom"), 10, y + 21, 45, 155, 60},
            {Genre::Ligne, n("TAILLE_"), QStringLiteral("Taille"), 10, y + 27, 45, 25},
            {Genre::Ligne, n("POIL_"), QStringLiteral("Poil"), 85, y + 27, 100, 60, 20},
            {Genre::Ligne, n("COULEUR_"), QStringLiteral("Couleur"), 10, y + 33, 45, 155, 50},
            {Genre::Ligne, n("TATOUAGE_"), QStringLiteral("Tatouage"), 10, y + 39, 45, 35, 10},
            {Genre::Cases, n("TRANSPONDEUR_"), QStringLiteral("Transpondeur"), 10, y + 45, 45, 0, 15},
            {Genre::Cases, n("NUM_LOF_MERE_"), QStringLiteral("N° LOF de la mère"), 10, y + 52, 45, 0, 12},
        };
        p.insert(p.end(), b.begin(), b.end());
    };
    // A block spans y to y+52, so the bitch's block ends at 178, ten units above the stud's
    // heading at 188.
    animal(QStringLiteral("La lice"), QStringLiteral("LICE"), 126);
    animal(QStringLiteral("L'étalon"), QStringLiteral("ETALON"), 188);
    // The place, date and signature lines are plain text, to be completed by hand.
    p.push_back({Genre::Texte, {}, QStringLiteral("Fait à ....................................  le ....................."),
                 10, 254, 0, 190});
    p.push_back({Genre::Texte, {}, QStringLiteral("Signature du propriétaire de l'étalon"), 10, 264, 0, 80});
    p.push_back({Genre::Texte, {}, QStringLiteral("Signature du propriétaire de la lice"), 120, 264, 0, 80});
    return p;
}

// One animal's block; `mere`: the mother's stud-book number (read by the
// caller). Answers the stud-book number for the caller's check.
QString mettreAnimal(Values &v, const rt::db::Table &rep, const QString &s, const QString &lofMere)
{
    // Reads whatever record rep holds, so the caller must have read the animal first. The
    // stud-book number is also returned, so the caller can warn when it is empty.
    const QString lof = f::numeroLof(rep.text("LOF_NUM"), rep.text("IDENT_PO"));
    f::mettreCases(v, QStringLiteral("NUM_LOF_") + s, f::cases(lof, 12));
    // One identification field is split into a tattoo line and a transponder shown in 15 boxes.
    const f::Identification id = f::identification(rep.text("IDENTIFICATION_NUM"));
    v.insert(QStringLiteral("TATOUAGE_") + s, id.tatouage);
    f::mettreCases(v, QStringLiteral("TRANSPONDEUR_") + s, f::cases(id.transpondeur, 15));
    f::mettreCases(v, QStringLiteral("NUM_LOF_MERE_") + s, f::cases(lofMere, 12));
    // Name and kennel name are joined by NOMCOMPLET with a limit of 60, the width of the
    // NOMCOMPLET_ place.
    v.insert(QStringLiteral("NOMCOMPLET_") + s,
             f::majuscules(common::NOMCOMPLET(rep.text("NOM"), rep.text("AFFIXE"), rep.text("AFFIXEPLACE"), 60)));
    v.insert(QStringLiteral("RACE_") + s, f::majuscules(rep.text("RACE")));
    v.insert(QStringLiteral("POIL_") + s, f::majuscules(rep.text("POIL")));
    v.insert(QStringLiteral("COULEUR_") + s, rt::db::trimRight(rep.text("COULEUR")));
    const rt::Decimal taille = rep.record().decimal(QStringLiteral("TAILLE"));
    // A zero size prints nothing instead of 0.
    v.insert(QStringLiteral("TAILLE_") + s, taille.isZero() ? QString() : taille.toString());
    return lof;
}

// Ok means rep holds the animal. Inconnu means there is no such animal, and the caller warns.
// Erreur means the read error was already shown.
enum class Lecture { Ok, Inconnu, Erreur };

// The animal into the `REPRODUCTEURS` buffer and its mother's stud-book number.
Lecture lireAnimal(rt::db::TableSet &set, qint32 id, QString &lofMere)
{
    rt::db::Table &rep = set[common::REPRODUCTEURS()];
    // Cleared first, so a failed read never leaves the previous animal's mother number or fields
    // behind.
    lofMere.clear();
    rep.record().clear();
    rep.setInteger("ID", id);
    // An id of 0 or below is not looked up and counts as not found, so a mating without one of its
    // animals gives Inconnu.
    const int rc = id > 0 ? rep.get(QStringLiteral("KEY_ID")) : int(rt::db::kRecordNotFound);
    if (rc == rt::db::kRecordNotFound)
        return Lecture::Inconnu;
    if (rc != rt::db::kOk) {
        erreurLecture(rep);
        return Lecture::Erreur;
    }
    // The mother is read into the same buffer, so the animal's record is saved and put back
    // afterwards; without that restore, mettreAnimal would print the mother's fields. When
    // lireParId answers false, lofMere stays empty.
    const qint64 mere = rep.integer("MEREID");
    if (mere > 0) {
        const rt::db::Record animal = rep.record();
        if (impression::lireParId(rep, mere))
            lofMere = f::numeroLof(rep.text("LOF_NUM"), rep.text("IDENT_PO"));
        rep.record() = animal;
    }
    return Lecture::Ok;
}

} // namespace

// Used for every failed read except not-found, which callers report with their own message.
void erreurLecture(const rt::db::Table &table)
{
    rt::msg::show(QStringLiteral("Erreur de lecture"),
                  QStringLiteral("Lecture impossible dans %1 : %2").arg(table.label(), table.error().text),
                  rt::msg::Icon::Exclamation);
}

rt::Task<Result> imprimerFormulaire(rt::Context &ctx, impression::Preparation &prep, std::vector<f::Place> places,
                                    Values valeurs, QString nom, impression::Sortie sortie)
{
    Procedure p;
    p.layout = f::page(places);
    p.common = std::move(valeurs);
    // One page: the form is one record.
    auto lue = std::make_shared<bool>(false);
    // The report frame pulls records through read. std::exchange answers the old flag: false on
    // the first call gives Record, and true afterwards gives End, so exactly one page is composed.
    // The shared_ptr lets every copy of the lambda see the same flag.
    p.read = [lue]() { return std::exchange(*lue, true) ? Read::End : Read::Record; };
    // Each record prints the whole form band.
    p.step = [](Composer &c) { c.print(f::kBandePage); };
    PdfInfo pdf;
    // No PDF title; the report name serves as subject and author.
    pdf.title.clear();
    pdf.subject = nom;
    pdf.author = nom;
    const Result r = co_await impression::executer(ctx, prep, std::move(p), nom, 1, sortie, pdf);
    // The user is asked to check and sign only when the run produced output.
    if (r.output)
        rt::msg::show(QStringLiteral("Edition Terminée"), QStringLiteral("Vérifiez, complétez et signez le formulaire"),
                      rt::msg::Icon::Information);
    co_return r;
}

Proprietaire lireProprietaireActuel(rt::db::TableSet &set, qint32 idAnimal)
{
    rt::db::Table &rpt = set[common::REPROD_PROP()];
    rt::db::Table &tie = set[common::TIERS()];
    // Both buffers are cleared, so an answer of Aucun leaves no earlier third party in TIERS.
    tie.record().clear();
    rpt.record().clear();
    rpt.setInteger("IDCHIEN", idAnimal);
    // Positions on the animal's owner links by KEY_REPRODUCTEURID; next() walks them while IDCHIEN
    // still matches. The first link in key order with ACTUEL "1" (trailing blanks ignored)
    // decides, and later current links are never examined.
    int rc = rpt.setFromBuffer(QStringLiteral("KEY_REPRODUCTEURID"));
    while (rc == rt::db::kOk && (rc = rpt.next()) == rt::db::kOk && rpt.integer("IDCHIEN") == idAnimal) {
        if (rt::db::trimRight(rpt.text("ACTUEL")) != u"1")
            continue;
        tie.setInteger("ID", rpt.integer("TIERSID"));
        const int t = tie.get(QStringLiteral("KEY_ID"));
        if (t == rt::db::kOk)
            return Proprietaire::Trouve;
        if (t != rt::db::kRecordNotFound) {
            erreurLecture(tie);
            return Proprietaire::Erreur;
        }
        // A current link whose third party is missing counts as no owner, with TIERS cleared so
        // nothing stale is printed.
        tie.record().clear();
        return Proprietaire::Aucun;
    }
    // Leaving the loop on another animal's link keeps rc at kOk, and kNotAvailable ends the key.
    // Both mean no current owner; any other code is a read error.
    if (rc != rt::db::kOk && rc != rt::db::kNotAvailable) {
        erreurLecture(rpt);
        return Proprietaire::Erreur;
    }
    return Proprietaire::Aucun;
}

namespace {

// saillie is taken by value, so the coroutine frame keeps its own copy while it is suspended.
rt::Task<Result> imprimerCertificat(rt::Context &ctx, impression::Preparation &prep, const SaillieCertifiee saillie,
                                    impression::Sortie sortie)
{
    rt::db::TableSet &set = prep.tables();
    rt::db::Table &rep = set[common::REPRODUCTEURS()];
    rt::db::Table &tie = set[common::TIERS()];
    Values v;
    // The breeder number comes from the PROPRIETAIRES buffer as the Preparation left it; nothing
    // is read into it here.
    const QString numEleveur = set[common::PROPRIETAIRES()].text("NUM_ELEVEUR");

    // The bitch and her owner.
    QString lofMere;
    // Inconnu falls through to the Erreur case, so both end without output. Only the unknown
    // animal gets a message here, because erreurLecture already showed the other.
    switch (lireAnimal(set, saillie.chienne, lofMere)) {
    case Lecture::Inconnu:
        rt::msg::show(QString(), QStringLiteral("Femelle inconnue!"), rt::msg::Icon::Exclamation);
        [[fallthrough]];
    case Lecture::Erreur:
        co_return Result{};
    case Lecture::Ok:
        break;
    }
    // Must follow the bitch's read: her PRESENTELEVAGE, now in rep, goes with the breeder number
    // into the NUM_ELEVEUR boxes.
    f::mettreCases(v, QStringLiteral("NUM_ELEVEUR"), f::numeroEleveur(numEleveur, rep.text("PRESENTELEVAGE")));
    // An empty stud-book number for the bitch only warns; the certificate is still printed.
    if (mettreAnimal(v, rep, QStringLiteral("LICE"), lofMere).isEmpty())
        rt::msg::show(kSaisie, QStringLiteral("Le numéro LOF de la mère n'est pas renseigné"), rt::msg::Icon::Exclamation);
    // rep still holds the bitch, so her id selects the owner, who is read into TIERS.
    switch (lireProprietaireActuel(set, qint32(rep.integer("ID")))) {
    case Proprietaire::Erreur:
        co_return Result{};
    case Proprietaire::Aucun:
        rt::msg::show(kSaisie, QStringLiteral("Propriétaire actuel de la femelle non trouvé"), rt::msg::Icon::Exclamation);
        break;
    case Proprietaire::Trouve: {
        // Her owner's fields are copied now, because the stud's owner will be read into the same
        // TIERS buffer.
        const f::Civilite civ = f::civilite(tie.text("CIVILITE"));
        v.insert(QStringLiteral("IS_MONSIEUR"), civ.monsieur);
        v.insert(QStringLiteral("IS_MADAME"), civ.madame);
        const auto texte = [&tie](const char *c) { return rt::db::trimRight(tie.text(QString::fromLatin1(c))); };
        // The name keeps 20 characters, and address and complement keep 30 each. They are joined
        // by a blank and trimmed, so an empty complement leaves no trailing blank.
        v.insert(QStringLiteral("TIE_NOM"), texte("NOM").left(20));
        v.insert(QStringLiteral("TIE_PRENOM"), f::majuscules(texte("PRENOM")));
        v.insert(QStringLiteral("TIE_ADRESSE"),
                 QStringList{f::majuscules(texte("ADRESSE").left(30)), f::majuscules(texte("COMPLEMENT").left(30))}
                     .join(u' ').trimmed());
        v.insert(QStringLiteral("TIE_CODEPOSTAL"), texte("CODEPOSTAL"));
        v.insert(QStringLiteral("TIE_VILLE"), f::majuscules(texte("VILLE")));
        v.insert(QStringLiteral("TIE_TELEPHONE"), common::telephoneTexte(texte("TELEPHONE")));
        v.insert(QStringLiteral("TIE_EMAIL"), texte("EMAIL"));
        v.insert(QStringLiteral("TIE_AFFIXE"), f::majuscules(texte("AFFIXE")));
        break;
    }
    }

    // The stud and his owner.
    switch (lireAnimal(set, saillie.male, lofMere)) {
    case Lecture::Inconnu:
        rt::msg::show(QString(), QStringLiteral("Etalon inconnu!"), rt::msg::Icon::Exclamation);
        [[fallthrough]];
    case Lecture::Erreur:
        co_return Result{};
    case Lecture::Ok:
        break;
    }
    // Reading the stud replaces the bitch in rep and clears lofMere first. His stud-book number is
    // not checked, unlike hers.
    mettreAnimal(v, rep, QStringLiteral("ETALON"), lofMere);
    switch (lireProprietaireActuel(set, qint32(rep.integer("ID")))) {
    case Proprietaire::Erreur:
        co_return Result{};
    case Proprietaire::Aucun:
        rt::msg::show(QStringLiteral("Saisie manuelle obligatoire"), QStringLiteral("Propriétaire actuel du mâle non trouvé"),
                      rt::msg::Icon::Exclamation);
        break;
    case Proprietaire::Trouve:
        // The stud's owner fills only name, first name, address, city and postcode, trimmed but
        // neither cut nor upper-cased.
        for (const char *c : {"NOM", "PRENOM", "ADRESSE", "VILLE", "CODEPOSTAL"})
            v.insert(QStringLiteral("TAL_") + QString::fromLatin1(c), rt::db::trimRight(tie.text(QString::fromLatin1(c))));
        break;
    }

    // Mode and date come last. For a pair without a mating they are the empty mode and date 0 that
    // imprimerCertificatCouple starts from.
    const f::Mode mode = f::mode(saillie.mode);
    v.insert(QStringLiteral("IS_NATURELLE"), mode.naturelle);
    v.insert(QStringLiteral("IS_ARTIFICIELLE"), mode.artificielle);
    const f::DateCourte date = f::dateCourte(saillie.date);
    v.insert(QStringLiteral("JOUR_SAILLIE"), date.jour);
    v.insert(QStringLiteral("MOIS_SAILLIE"), date.mois);
    v.insert(QStringLiteral("ANNEE_SAILLE"), date.annee);

    co_return co_await imprimerFormulaire(ctx, prep, placesCertificat(), std::move(v), kNom, sortie);
}

// One Preparation per run over the five tables the certificate reads; callers check prete() before
// using it.
std::unique_ptr<impression::Preparation> preparer(rt::Context &ctx)
{
    return std::make_unique<impression::Preparation>(
        ctx, std::vector<const rt::db::TableDecl *>{&common::PROPRIETAIRES(), &common::SAILLIES(),
                                                    &common::REPRODUCTEURS(), &common::REPROD_PROP(), &common::TIERS()});
}

// Copies the mating's fields out of the buffer, so later reads into SAILLIES cannot change them.
SaillieCertifiee lireSaillie(const rt::db::Table &sai)
{
    return {qint32(sai.integer("IDCHIENNE")), qint32(sai.integer("IDMALEREPRODUCTEUR")), sai.text("MODESAILLIE"),
            qint32(sai.integer("DATESAILLIE"))};
}

} // namespace

rt::Task<Result> Impression_Certificat_Saillie(rt::Context &ctx, qint32 idSaillie, impression::Sortie sortie)
{
    const std::unique_ptr<impression::Preparation> prep = preparer(ctx);
    if (!prep->prete())
        co_return Result{};
    rt::db::Table &sai = prep->table(common::SAILLIES());
    sai.record().clear();
    sai.setInteger("ID", idSaillie);
    // A missing mating gets its own message; any other failure shows the read error.
    if (const int rc = sai.get(QStringLiteral("KEY_ID")); rc != rt::db::kOk) {
        if (rc == rt::db::kRecordNotFound)
            rt::msg::show(QString(), QStringLiteral("Saillie inconnue!"), rt::msg::Icon::Exclamation);
        else
            erreurLecture(sai);
        co_return Result{};
    }
    co_return co_await imprimerCertificat(ctx, *prep, lireSaillie(sai), sortie);
}

rt::Task<Result> imprimerCertificatCouple(rt::Context &ctx, qint32 male, qint32 femelle, impression::Sortie sortie)
{
    const std::unique_ptr<impression::Preparation> prep = preparer(ctx);
    if (!prep->prete())
        co_return Result{};
    // The latest mating of the pair (by date, the highest id on one date).
    rt::db::Table &sai = prep->table(common::SAILLIES());
    // Starts with the pair, an empty mode and date 0, so a pair without a mating still prints both
    // animals.
    SaillieCertifiee choisie{femelle, male, {}, 0};
    // -1 marks that no mating is taken yet, so the first matching row is always accepted.
    qint64 meilleurId = -1;
    sai.record().clear();
    sai.setInteger("IDCHIENNE", femelle);
    int rc = sai.setFromBuffer(QStringLiteral("KEY_IDCHIENNE"));
    // Walks the bitch's matings in KEY_IDCHIENNE order and keeps only this male's. Example: ids 7
    // and 9 on one date, then id 5 a day later. 7 is taken first, 9 replaces it (same date, higher
    // id), and 5 wins by date.
    while (rc == rt::db::kOk && (rc = sai.next()) == rt::db::kOk && sai.integer("IDCHIENNE") == femelle) {
        if (sai.integer("IDMALEREPRODUCTEUR") != male)
            continue;
        const SaillieCertifiee s = lireSaillie(sai);
        if (meilleurId < 0 || s.date > choisie.date || (s.date == choisie.date && sai.integer("ID") > meilleurId)) {
            choisie = s;
            meilleurId = sai.integer("ID");
        }
    }
    // kOk here means the walk stopped on another bitch; kNotAvailable is the end of the key.
    if (rc != rt::db::kOk && rc != rt::db::kNotAvailable) {
        erreurLecture(sai);
        co_return Result{};
    }
    co_return co_await imprimerCertificat(ctx, *prep, choisie, sortie);
}

rt::Task<> Impression_Certificat_Saillie(rt::Context &ctx, qint32 idSaillie)
{
    // The same run with the default output; the Result is discarded.
    co_await Impression_Certificat_Saillie(ctx, idSaillie, impression::Sortie{});
}

int lancerCertificatSaillie(rt::Contexts &contexts, qint32 idSaillie)
{
    // idSaillie is captured by value because the lambda runs later in the new context; the answer
    // is whatever Contexts::start returns.
    return contexts.start([idSaillie](rt::Context &c) { return Impression_Certificat_Saillie(c, idSaillie); },
                          QStringLiteral("Impression_Certificat_Saillie"));
}

} // namespace kennel::reproduction
