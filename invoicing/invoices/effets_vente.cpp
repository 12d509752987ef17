/*
 * Applies to the breeding tables what saving or deleting a dog-selling invoice changes, and
 * reports afterwards what it could not find. appliquerVente compares the invoice before and after
 * the save. An invoice that no longer sells goes through rendre, and one that sells goes through
 * vendre. Both resolve the dog from FICHIERORIGINE and ID_CHIEN, then write the puppy or animal
 * record, then the register entry, then the owner links, and stop at the first nonzero code. Each
 * step reads its record by exact key into the table's shared buffer before writing it back.
 */
#include "invoicing/invoices/effets_vente.h"

#include "invoicing/invoices/description_vente.h"
#include "invoicing/invoices/montants.h"

#include "common/register/register_effects.h"
#include "common/tables/conventions.h"
#include "common/tables/declarations.h"
#include "runtime/msgbox.h"
#include "runtime/storage/table.h"
#include "runtime/storage/tableset.h"

namespace invoicing {

using rt::db::Record;
using rt::db::Table;

namespace {

QString s(const char *latin1) { return QString::fromLatin1(latin1); }

// CHT:PRIXVENTE
constexpr rt::DecimalField kChampPrixVente = rt::DecimalField::ofBytes(4, 2);

// Names the table in *failed when asked and returns the code. A zero code becomes kNotAvailable,
// so a failure reported here never reads as success.
int echec(Table &t, QString *failed, int rc)
{
    if (failed)
        *failed = t.decl().messageName();
    return rc != 0 ? rc : int(rt::db::kNotAvailable);
}

// The record of exactly that id: 0 found, kRecordNotFound none, or the error.
int lireExact(Table &t, const char *champ, qint64 id, const char *cle)
{
    // Fields and memos are cleared first so nothing of an earlier read stays in the buffer when
    // the key field is set.
    t.record().clear();
    t.record().clearMemos();
    t.setInteger(s(champ), id);
    const int rc = t.get(s(cle));
    // kNotAvailable from get is folded into kRecordNotFound, so callers handle both as "no such
    // record" and skip the step instead of failing.
    return rc == rt::db::kNotAvailable ? int(rt::db::kRecordNotFound) : rc;
}

// Maps the origin letter to a dog reference. Goods ("M") or any other letter give none, so such a
// document triggers no effect. The id is narrowed to 32 bits.
std::optional<common::ChienRef> animalVendu(const Record &facture)
{
    const QString origine = facture.text(s("FICHIERORIGINE")).trimmed();
    const qint32 id = qint32(facture.integer(s("ID_CHIEN")));
    if (origine == kOriginePuppy)
        return common::ChienRef{common::ORIGINE_CHIOT, id};
    if (origine == kOrigineReproducteur)
        return common::ChienRef{common::ORIGINE_REPRODUCTEUR, id};
    return std::nullopt;
}

// The puppy or the animal itself: sold (`vente` the invoice) or given back.
int ecrireAnimal(rt::db::TableSet &tables, const common::ChienRef &ref, const Record *vente, QString *failed)
{
    // Puppies and breeding animals live in different tables, so this flag chooses both the table
    // and which fields change.
    const bool chiot = ref.origine == common::ORIGINE_CHIOT;
    Table &t = tables[chiot ? common::CHIOTS() : common::REPRODUCTEURS()];
    const int rc = lireExact(t, "ID", ref.id, "KEY_ID");
    if (rc == rt::db::kRecordNotFound)
        return 0; // gone meanwhile: the rest of the sale still holds
    if (rc != 0)
        return echec(t, failed, rc);
    // A breeding animal only has its presence flag toggled: PLUS_PRESENT when sold, PRESENT when
    // given back.
    if (!chiot) {
        t.setText(s("PRESENTELEVAGE"), vente ? common::PRESENCE_PLUS_PRESENT : common::PRESENCE_PRESENT);
    } else if (vente) {
        t.setInteger(s("DATESORTIE"), vente->integer(s("DATE_LIV")));
        t.setInteger(s("ID_CLIENT"), vente->integer(s("NUM_CLI_FACT")));
        t.setText(s("CAUSESORTIE"), s("V"));
        // setDecimal fails when the total does not fit PRIXVENTE's 4-byte, 2-decimal field.
        // refusPrixVente checks the same fit before the save.
        if (t.record().setDecimal(s("PRIXVENTE"), vente->decimal(s("TOTAL_FACT"))) != rt::DecimalError::None)
            return echec(t, failed, rt::db::kNotAvailable);
        t.setInteger(s("ID_RESERVATION"), 0);
    } else {
        t.setInteger(s("DATESORTIE"), 0);
        t.setInteger(s("ID_CLIENT"), 0);
        t.setText(s("CAUSESORTIE"), QString());
        (void)t.record().setDecimal(s("PRIXVENTE"), rt::Decimal::fromUnits(0, 2));
    }
    if (const int put = t.put(); put != 0)
        return echec(t, failed, put);
    return 0;
}

// The dog's entry of the register: its exit, or none.
int ecrireRegistre(rt::db::TableSet &tables, qint32 chien, const Record *vente, EffetsVente *effets, QString *failed)
{
    // A missing register entry only sets animalNonTrouve, so direEffetsVente can warn after the
    // commit while the sale goes on.
    Table &les = tables[common::LIVREES()];
    const int rc = lireExact(les, "IDCHIEN", chien, "KEY_IDCHIEN");
    if (rc == rt::db::kRecordNotFound) {
        if (effets)
            effets->animalNonTrouve = true;
        return 0;
    }
    if (rc != 0)
        return echec(les, failed, rc);
    // Without a sale every exit field is blanked: date 0, empty type, client 0 and, below, an
    // empty quality.
    les.setInteger(s("DATESORTIE"), vente ? vente->integer(s("DATE_LIV")) : 0);
    les.setText(s("TYPESORTIE"), vente ? common::registre::SORTIE_CESSION : QString());
    les.setInteger(s("CLIENTID"), vente ? vente->integer(s("NUM_CLI_FACT")) : 0);
    QString qualite;
    if (vente)
        qualite = vente->text(s("BUT_FACT")).trimmed() == u"LA REPRODUCTION" ? s("Eleveur") : s("Particulier");
    les.setText(s("QUALITECLIENT"), qualite);
    if (const int put = les.put(); put != 0)
        return echec(les, failed, put);
    return 0;
}

// Removes the dog's last owner link naming `tiers`, when there is one.
int oterLien(rt::db::TableSet &tables, qint32 chien, qint64 tiers, QString *failed)
{
    // Scans the dog's links in KEY_REPRODUCTEURID order and remembers the position of the last one
    // whose TIERSID is tiers. It then rereads and deletes only that link. Example: links for tiers
    // 5, 8, 5 delete the third.
    Table &rpt = tables[common::REPROD_PROP()];
    std::optional<rt::db::Position> dernier;
    rpt.record().clear();
    rpt.setInteger(s("IDCHIEN"), chien);
    int rc = rpt.setFromBuffer(s("KEY_REPRODUCTEURID"));
    // The loop ends at the first row of another dog or at the end of the file. kNotAvailable from
    // next is the normal end and is not treated as an error.
    while (rc == 0 && (rc = rpt.next()) == 0 && rpt.integer(s("IDCHIEN")) == chien)
        if (rpt.integer(s("TIERSID")) == tiers)
            dernier = rpt.position();
    if (rc != 0 && rc != rt::db::kNotAvailable)
        return echec(rpt, failed, rc);
    if (!dernier)
        return 0;
    // reget makes the remembered row current again, because the scan has moved past it, before
    // deleteRecord removes it.
    if ((rc = rpt.reget(*dernier)) != 0 || (rc = rpt.deleteRecord()) != 0)
        return echec(rpt, failed, rc);
    return 0;
}

// The order is: animal, register entry, removal of the previous client's link (only when the
// stored invoice also sold), then changerProprietaire makes the buyer the owner as of aujourdhui.
// The first nonzero code stops the rest so the caller can roll back.
int vendre(rt::db::TableSet &tables, const Record &vente, const Record *avant, std::int32_t aujourdhui,
           EffetsVente *effets, QString *failed)
{
    const auto ref = animalVendu(vente);
    // When common::idChien gives no id, there is nothing to write.
    const auto chien = ref ? common::idChien(*ref) : std::nullopt;
    if (!chien)
        return 0;
    if (const int rc = ecrireAnimal(tables, *ref, &vente, failed))
        return rc;
    if (const int rc = ecrireRegistre(tables, *chien, &vente, effets, failed))
        return rc;
    if (avant)
        if (const int rc = oterLien(tables, *chien, avant->integer(s("NUM_CLI_FACT")), failed))
            return rc;
    return common::registre::changerProprietaire(tables, *chien, qint32(vente.integer(s("NUM_CLI_FACT"))), aujourdhui,
                                                 failed);
}

// Reverses a sale. Passing nullptr as the sale blanks the animal and its register entry, then the
// link naming the invoice's client is removed.
int rendre(rt::db::TableSet &tables, const Record &vente, EffetsVente *effets, QString *failed)
{
    const auto ref = animalVendu(vente);
    const auto chien = ref ? common::idChien(*ref) : std::nullopt;
    if (!chien)
        return 0;
    if (const int rc = ecrireAnimal(tables, *ref, nullptr, failed))
        return rc;
    if (const int rc = ecrireRegistre(tables, *chien, nullptr, effets, failed))
        return rc;
    return oterLien(tables, *chien, vente.integer(s("NUM_CLI_FACT")), failed);
}

} // namespace

// Counts only a document whose trimmed LIB_FACT equals kFacture and whose origin is a puppy or a
// breeding animal.
bool vendUnAnimal(const Record &facture)
{
    return facture.text(s("LIB_FACT")).trimmed() == kFacture && animalVendu(facture).has_value();
}

std::optional<QString> refusPrixVente(const Record &facture)
{
    // Only puppy sales are checked, since only CHIOTS stores the price.
    if (!vendUnAnimal(facture) || facture.text(s("FICHIERORIGINE")).trimmed() != kOriginePuppy)
        return std::nullopt;
    const rt::Decimal total = facture.decimal(s("TOTAL_FACT"));
    if (total.fitsExactly(kChampPrixVente))
        return std::nullopt;
    return QStringLiteral("Le total de %1 dépasse le prix de vente que garde la fiche du chiot (99999,99 au plus)."
                          "||Enregistrement refusé")
        .arg(total.toString());
}

std::vector<const rt::db::TableDecl *> tablesVente() { return common::registre::tables(); }

// Both sides decide. If the stored invoice sold and the saved one does not, the animal is given
// back. If the saved one sells, it is sold, with the stored one passed so its client's link goes.
// If neither sells, nothing happens. Example: a quote turned into an invoice has vendu null and
// vente set, so only the sale runs.
int appliquerVente(rt::db::TableSet &tables, const Record *avant, const Record *apres, std::int32_t aujourdhui,
                   EffetsVente *effets, QString *failed)
{
    const Record *vendu = avant && vendUnAnimal(*avant) ? avant : nullptr;
    const Record *vente = apres && vendUnAnimal(*apres) ? apres : nullptr;
    if (vendu && !vente)
        return rendre(tables, *vendu, effets, failed);
    if (vente)
        return vendre(tables, *vente, vendu, aujourdhui, effets, failed);
    return 0;
}

void direEffetsVente(const EffetsVente &effets)
{
    // Warns only when a register entry was missing.
    if (effets.animalNonTrouve)
        rt::msg::show(QStringLiteral("Veuillez vérifier le livre ES"), QStringLiteral("Animal non trouvé"),
                      rt::msg::Icon::Exclamation);
}

} // namespace invoicing
