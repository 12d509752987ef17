/*
 * Computes invoice amounts. Line totals are checked against their stored field, and VAT slots are
 * filled from the lines' rates. Each slot is split into HT and VAT by ventiler, and the grand
 * totals and balance are summed from the slots. calculerTotaux stops at the first sum past the
 * invoice total field and returns that message with the totals reached so far. ventilerLignes
 * reuses ventiler so that each rate's line splits add up to the slot's split.
 */
#include "invoicing/invoices/montants.h"

namespace invoicing {

namespace {

const rt::Decimal kCent = rt::Decimal::fromUnits(100, 0);

Montant refus(rt::DecimalError e, const rt::DecimalField &champ) { return {{}, rt::decimalErrorText(e, champ)}; }

Montant dansChamp(const rt::DecimalResult &r, const rt::DecimalField &champ)
{
    // Any failed product is reported as an overflow of the field.
    if (!r)
        return refus(r.error == rt::DecimalError::Overflow ? r.error : rt::DecimalError::Overflow, champ);
    const auto f = r->fit(champ, kArrondi);
    if (!f)
        return refus(f.error, champ);
    return {*f, {}};
}

rt::Decimal centimes(const rt::Decimal &d)
{
    const auto r = d.rescaled(kDecimalesMontant, kArrondi);
    // When rescaling fails, the amount is kept unrounded.
    return r ? *r : d;
}

} // namespace

Montant totalLigne(qint64 quantite, const rt::Decimal &prixUnitaire)
{
    return dansChamp(prixUnitaire.times(quantite), kChampTotalLigne);
}

int slotTva(const common::CodesTva &codes, const rt::Decimal &taux)
{
    const auto c = codes.parTaux(taux);
    return c && c->id >= 1 && c->id <= common::CodesTva::kNombre ? c->id : 0;
}

Ventilation ventiler(const rt::Decimal &ttc, const rt::Decimal &taux)
{
    // One rounding: TTC x 100 is exact, the quotient is rounded to the cent.
    const auto base = kCent.plus(taux);
    // Worked: 10.00 TTC at 5.5 gives base 105.5 and 1000.00, so HT is 9.478... rounded to 9.48,
    // and VAT is 10.00 - 9.48 = 0.52.
    const auto fois = ttc.times(100);
    // A rate of -100 would divide by zero; then, as when any step fails, the whole rounded TTC
    // counts as HT with no VAT.
    if (!base || !fois || base->isZero())
        return {centimes(ttc), rt::Decimal::fromUnits(0, kDecimalesMontant)};
    const auto ht = fois->dividedBy(*base, kDecimalesMontant, kArrondi);
    const auto tva = ht ? centimes(ttc).minus(*ht) : rt::DecimalResult{};
    if (!ht || !tva)
        return {centimes(ttc), rt::Decimal::fromUnits(0, kDecimalesMontant)};
    return {*ht, *tva};
}

TotauxResultat calculerTotaux(const common::CodesTva &codes, const std::vector<LigneFacture> &lignes,
                              const std::vector<rt::Decimal> &reglements)
{
    TotauxResultat r;
    TotauxFacture &t = r.totaux;
    const rt::Decimal zero = rt::Decimal::fromUnits(0, kDecimalesMontant);
    t.ttc.fill(zero);
    t.ht.fill(zero);
    t.tva.fill(zero);
    t.totalFacture = t.totalHt = t.totalTva = t.totalReglements = t.resteDu = zero;
    t.nbLignes = static_cast<int>(lignes.size());
    t.nbReglements = static_cast<int>(reglements.size());

    // A sum that succeeded but does not fit the field carries no error code, so None is reported
    // as Overflow; the returned copy of r keeps the totals summed so far.
    const auto refuser = [&r](rt::DecimalError e) {
        r.erreur = rt::decimalErrorText(e == rt::DecimalError::None ? rt::DecimalError::Overflow : e,
                                        kChampTotalFacture);
        return r;
    };
    for (const auto &l : lignes) {
        const int k = slotTva(codes, l.taux);
        // A line whose rate matches no code counts in no slot and no total.
        if (k == 0)
            continue;
        const auto s = t.ttc[k - 1].plus(l.totalTtc);
        if (!s || !s->fitsExactly(kChampTotalFacture))
            return refuser(s.error);
        t.ttc[k - 1] = *s;
    }
    for (int k = 1; k <= common::CodesTva::kNombre; ++k) {
        const auto &code = codes.code(k);
        if (!code || t.ttc[k - 1].isZero())
            continue;
        const Ventilation v = ventiler(t.ttc[k - 1], code->taux);
        t.ht[k - 1] = v.ht;
        t.tva[k - 1] = v.tva;
        t.refTva[k - 1] = code->libelle;
        const auto total = t.totalFacture.plus(t.ttc[k - 1]);
        const auto ht = t.totalHt.plus(v.ht);
        if (!total || !total->fitsExactly(kChampTotalFacture) || !ht)
            return refuser(total.error);
        t.totalFacture = *total;
        t.totalHt = *ht;
    }
    // VAT is taken as the difference, so HT + VAT equals the invoice total to the cent, whatever
    // each slot rounded.
    t.totalTva = *t.totalFacture.minus(t.totalHt);
    for (const auto &p : reglements) {
        const auto s = t.totalReglements.plus(p);
        if (!s || !s->fitsExactly(kChampTotalFacture))
            return refuser(s.error);
        t.totalReglements = *s;
    }
    t.resteDu = *t.totalFacture.minus(t.totalReglements);
    return r;
}

std::vector<Ventilation> ventilerLignes(const std::vector<LigneFacture> &lignes)
{
    std::vector<Ventilation> v;
    for (const LigneFacture &l : lignes)
        v.push_back(ecritureLigne(l));
    // For each line, a forward scan tells whether it is the last of its rate, with rates compared
    // by exact value rather than by slot.
    for (size_t i = 0; i < lignes.size(); ++i) {
        const rt::Decimal &taux = lignes[i].taux;
        bool dernier = true;
        for (size_t j = i + 1; j < lignes.size() && dernier; ++j)
            dernier = !(lignes[j].taux == taux);
        if (!dernier)
            continue;
        // The rate's total, and what its other lines already carry.
        rt::DecimalResult ttc{lignes[i].totalTtc}, ht{rt::Decimal::fromUnits(0, kDecimalesMontant)},
            tva{rt::Decimal::fromUnits(0, kDecimalesMontant)};
        // Earlier lines of the rate are never the last one, so v[j] still holds their own split.
        for (size_t j = 0; j < i && ttc && ht && tva; ++j)
            if (lignes[j].taux == taux) {
                ttc = ttc->plus(lignes[j].totalTtc);
                ht = ht->plus(v[j].ht);
                tva = tva->plus(v[j].tva);
            }
        if (!ttc || !ht || !tva)
            continue; // past any amount: the line keeps its own split
        // Worked at 20%: three lines of 0.10 each split 0.08 + 0.02; the rate's 0.30 splits 0.25 +
        // 0.05, so the last line takes 0.09 + 0.01.
        const Ventilation duTaux = ventiler(*ttc, taux);
        const rt::DecimalResult resteHt = duTaux.ht.minus(*ht), resteTva = duTaux.tva.minus(*tva);
        if (resteHt && resteTva)
            v[i] = {*resteHt, *resteTva};
    }
    return v;
}

bool estComplet(const QString &type, qint32 idVendu, qint32 client, const TotauxFacture &totaux)
{
    if (idVendu == 0 || client == 0 || totaux.nbLignes == 0)
        return false;
    // FAC:TYPE_FACT keeps 6 characters: "PRO FORMA" is stored "PRO FO".
    const QString kind = type.trimmed().left(kLongueurType);
    if (kind == kDevis.left(kLongueurType) || kind == kProForma.left(kLongueurType))
        return true;
    // An invoice or a credit note of nothing sells nothing.
    return !totaux.totalFacture.isZero() && totaux.totalReglements == totaux.totalFacture &&
           refusDocument(type, totaux).isEmpty();
}

QString refusDocument(const QString &type, const TotauxFacture &totaux)
{
    // Only the invoice kind is checked; a credit note or a quote may be negative.
    if (type.trimmed().left(kLongueurType) != kFacture.left(kLongueurType) || !totaux.totalFacture.isNegative())
        return {};
    return QStringLiteral("Le total de cette facture est de %1 : une facture ne peut pas être négative.||"
                          "Pour rembourser ou annuler une vente, faites un avoir (Type de document : AVOIR).")
        .arg(totaux.totalFacture.toString());
}

QString refusSansCodeTva(const common::CodesTva &codes)
{
    // Any code in slots 1 to kNombre is enough.
    for (int k = 1; k <= common::CodesTva::kNombre; ++k)
        if (codes.code(k))
            return {};
    return QStringLiteral("Aucun code TVA n'est défini : cette ligne ne compterait dans aucun total de la facture.||"
                          "Créez d'abord un code TVA (Paramétrage, Données Entreprise, onglet Codes TVA), "
                          "à 0 % pour une vente exonérée.");
}

} // namespace invoicing
