// The relations of the invoicing and bookkeeping data. Every link that a
// delete could leave pointing at nothing restricts the delete; every link
// follows a change of the value it holds, but a VAT rate, which historical
// lines were computed with, cannot be changed while a line carries it.
#include "common/integrity/relations.h"

#include "common/tables/declarations.h"
#include "common/tables/exercices_clos.h"

#include "runtime/storage/table.h"
#include "runtime/storage/tableset.h"

namespace common {

namespace {

constexpr OnDelete dR = OnDelete::Restrict, dC = OnDelete::Cascade;
constexpr OnChange uC = OnChange::Cascade, uR = OnChange::Restrict;

std::vector<QString> labelList(std::initializer_list<const char *> l)
{
    std::vector<QString> v;
    for (const char *x : l)
        v.push_back(QString::fromLatin1(x));
    return v;
}

RelationSet makeFacturation()
{
    RelationSet s;
    int n = 1;
    auto rel = [&](const char *parent, const char *child, const char *pf, const char *cf, const char *key,
                   OnDelete d, OnChange u, const char *name) {
        s.relations.push_back(Relation{n++, QString::fromLatin1(parent), QString::fromLatin1(child),
                                       QString::fromLatin1(pf), QString::fromLatin1(cf), QString::fromLatin1(key),
                                       {}, {}, d, u, QString::fromLatin1(name), {}});
    };
    // An invoice takes its lines and payments with it.
    rel("FACTURES", "LIGNESFACTURES", "NUM_FACT", "NUM_FACT", "K_NUM_FACT", dC, uC, "LignesFactures");
    rel("FACTURES", "REGLEMENTS", "NUM_FACT", "NFACTURE", "KEYNFACTURE", dC, uC, "Reglements");
    rel("LIVRAISONS", "FACTURES", "LIVRAISON", "LIVRAIS_FACT", "K_LIV", dR, uC, "Factures");
    rel("BUT", "FACTURES", "BUT", "BUT_FACT", "K_BUT_FACT", dR, uC, "Factures");
    // A rate the lines were computed with stays theirs (message 12).
    rel("CODESTVA", "LIGNESCOMPTA", "TAUXTVA", "TAUXTVA", "KEY_TAUX_TVA", dR, uR, "LignesCompta");
    rel("CODESTVA", "LIGNESFACTURES", "TAUXTVA", "TAUX_TVA", "K_TAUX_TVA", dR, uR, "LignesFactures");
    rel("JOURNAUX", "LIGNESCOMPTA", "CODEJOURNAL", "JOURNALTRESORERIE", "KEY_JOURNALTRESORERIE", dR, uC,
        "LignesCompta");
    rel("JOURNAUX", "LIGNESCOMPTABILITE", "CODEJOURNAL", "JOURNAL", "KEY_JOURNAL", dR, uC, "LignesComptabilite");
    rel("EXERCICESCOMPTABLES", "LIGNESCOMPTABILITE", "ANNEE", "EXERCICECOMPTABLE", "KEY_EXERCICECOMPTABLE", dR, uC,
        "LignesComptabilite");
    // An analytic post's new name reaches its entry lines, so none is left
    // on a name no post has.
    rel("POSTESANALYTIQUE", "LIGNECOMPTABILITE_ALIAS", "AFFECTATIONANALYTIQUE", "AFFECTATIONANALYTIQUE",
        "KEY_ANALYTIQUE", dR, uC, "LigneComptabilite_Alias");
    rel("POSTESANALYTIQUE", "LIGNECOMPTABILITE_ALIAS_2", "AFFECTATIONANALYTIQUE", "AFFECTATIONANALYTIQUE",
        "KEY_RESULT_ANALYTIQUE", dR, uC, "LigneComptabilite_Alias_2");
    rel("POSTESANALYTIQUE", "LIGNESCOMPTABILITE", "AFFECTATIONANALYTIQUE", "AFFECTATIONANALYTIQUE", "KEY_ANALYTIQUE",
        dR, uC, "LignesComptabilite");
    rel("MODEREGLEMENT", "LIGNESCOMPTA", "LIBELLE", "MODEREGLEMENT", "KEY_MODEREGLEMENT", dR, uC, "LignesCompta");
    rel("MODEREGLEMENT", "LIGNESCOMPTABILITE", "LIBELLE", "MODEREGLEMENT", "KEY_MODEREGLEMENT", dR, uC,
        "LignesComptabilite");
    // The three views of the chart refuse the delete of an account anything
    // names (entry lines included, whichever view) and carry its new
    // number everywhere, the VAT codes that name it too.
    for (const char *view : {"PLANCOMPTABLE", "PLANCOMPTABLE1_ALIAS", "PLANCOMPTABLE2_ALIAS"}) {
        const bool second = QLatin1String(view) == QLatin1String("PLANCOMPTABLE2_ALIAS");
        rel(view, "JOURNAUX", "COMPTE", "COMPTERATTACHE", "KEY_COMPTERATTACHE", dR, uC, "Journaux");
        rel(view, "LIGNECOMPTABILITE_ALIAS", "COMPTE", "AFFECTATIONCOMPTE", "KEY_COMPTE", dR, uC,
            "LigneComptabilite_Alias");
        if (!second)
            rel(view, "LIGNECOMPTABILITE_ALIAS_2", "COMPTE", "AFFECTATIONCOMPTE", "KEY_COMPTE", dR, uC,
                "LigneComptabilite_Alias_2");
        rel(view, "LIGNESCOMPTABILITE", "COMPTE", "AFFECTATIONCOMPTE", "KEY_COMPTE", dR, uC, "LignesComptabilite");
        rel(view, "LIGNESFACTURES", "COMPTE", "COMPTEVENTE", "K_COMPTEVENTE", dR, uC, "LignesFactures");
        rel(view, "LIGNESFACTURES_ALIAS", "COMPTE", "COMPTEVENTE", "K_COMPTEVENTE", dR, uC, "LignesFactures_Alias");
        rel(view, "TIERS", "COMPTE", "COMPTE", "KEY_COMPTE", dR, uC, "Tiers");
        rel(view, "TIERS_ALIAS", "COMPTE", "COMPTE", "KEY_COMPTE", dR, uC, "Tiers_Alias");
        rel(view, "TIERS_ALIAS_PRODUCTEUR", "COMPTE", "COMPTE", "KEY_COMPTE", dR, uC, "Tiers_Alias_Producteur");
        rel(view, "CODESTVA", "COMPTE", "COMPTE_TVA_DEBIT", "KEY_AFFECTATION_TVA_DEBIT", dR, uC, "CodesTVA");
        rel(view, "CODESTVA", "COMPTE", "COMPTE_TVA_CREDIT", "KEY_AFFECTATION_TVA_CREDIT", dR, uC, "CodesTVA");
    }
    // The same rules for a third party as the breeding program's.
    n = addThirdPartyRules(s, n);
    s.relations.push_back(puppyDepositRelation(n++));
    // A year's sales journal follows the journal's new code, and a journal a
    // year sells through is not deleted: invoices would be posted into it.
    rel("JOURNAUX", "EXERCICESCOMPTABLES", "CODEJOURNAL", "JOURNALVENTE", "KEY_JOURNALVENTE", dR, uC,
        "ExercicesComptables");

    s.declaration = [](const QString &label) { return declarationFacturation(label); };
    // The breeding data are the breeding program's to create.
    s.readOnlyWhenPresent = [](const QString &label) { return declarationGestion(label) == nullptr; };
    s.duplicateNamesView = true;
    // A label is a copied text: a renamed delivery mode, purpose or payment
    // mode reaches the documents still open to change; a posted invoice and
    // the lines of a closed year keep the text they were written with. An
    // analytic post, an account or a journal code is a reference the
    // statements group by: a closed year's line refuses its change.
    s.keepsOldValue = [](rt::db::TableSet &, const Relation &r, const rt::db::Table &child) {
        if (r.parent != u"LIVRAISONS" && r.parent != u"BUT" && r.parent != u"MODEREGLEMENT")
            return false;
        if (r.child == u"FACTURES")
            return child.text(QStringLiteral("FLAG_COMPTABILISATION")).trimmed().compare(u"O", Qt::CaseInsensitive) == 0;
        return exerciceClos(child, int(child.integer(QStringLiteral("EXERCICECOMPTABLE"))));
    };
    // A posted invoice stays as the journal has it.
    s.refuseDelete = [](const QString &label, const rt::db::Record &stored) -> std::optional<QString> {
        if (label == QLatin1String("FACTURES") &&
            stored.text(QStringLiteral("FLAG_COMPTABILISATION")).trimmed() == QLatin1String("O"))
            return QStringLiteral("Suppression interdite!");
        return std::nullopt;
    };
    s.deleteLabels = labelList({"FACTURES", "LIGNESFACTURES", "REGLEMENTS", "ACOMPTES", "LIVRAISONS", "BUT",
                                "CODESTVA", "TIERS", "PLANCOMPTABLE", "PLANCOMPTABLE1_ALIAS", "PLANCOMPTABLE2_ALIAS",
                                "JOURNAUX", "EXERCICESCOMPTABLES", "POSTESANALYTIQUE", "MODEREGLEMENT",
                                "LIGNESCOMPTABILITE", "DEPLACEMENTS", "COMMUNES"});
    s.updateLabels = labelList({"FACTURES", "LIVRAISONS", "BUT", "TIERS", "CHIOTS", "CODESTVA", "PLANCOMPTABLE",
                                "PLANCOMPTABLE1_ALIAS", "PLANCOMPTABLE2_ALIAS", "JOURNAUX", "MODEREGLEMENT",
                                "EXERCICESCOMPTABLES", "REGLEMENTS", "LIGNESFACTURES", "ACOMPTES",
                                "LIGNESCOMPTABILITE", "POSTESANALYTIQUE", "FISCALITE", "DEPLACEMENTS",
                                "COMMUNES"});
    // Those that keep nothing exist so that every table and child view has
    // one.
    s.snapLabels = labelList({"FACTURES", "JOURNAUX", "EXERCICESCOMPTABLES", "PLANCOMPTABLE", "PLANCOMPTABLE1_ALIAS",
                              "PLANCOMPTABLE2_ALIAS", "CODESTVA", "TIERS", "CHIOTS", "LIVRAISONS", "BUT",
                              "MODEREGLEMENT", "POSTESANALYTIQUE", "REGLEMENTS", "LIGNESFACTURES",
                              "LIGNESFACTURES_ALIAS", "LIGNESCOMPTABILITE", "LIGNECOMPTABILITE_ALIAS",
                              "LIGNECOMPTABILITE_ALIAS_2", "LIGNESCOMPTA", "FISCALITE", "DEPLACEMENTS", "ACOMPTES",
                              "TIERS_ALIAS", "TIERS_ALIAS_PRODUCTEUR", "COMMUNES"});
    for (const auto &[label, name] :
         {std::pair{"FACTURES", "Factures"}, {"LIGNESFACTURES", "LignesFactures"}, {"REGLEMENTS", "Reglements"},
          {"ACOMPTES", "Acomptes"}, {"LIVRAISONS", "Livraisons"}, {"BUT", "But"}, {"CODESTVA", "CodesTVA"},
          {"PLANCOMPTABLE", "PlanComptable"}, {"PLANCOMPTABLE1_ALIAS", "PlanComptable1_Alias"},
          {"PLANCOMPTABLE2_ALIAS", "PlanComptable2_Alias"}, {"JOURNAUX", "Journaux"},
          {"EXERCICESCOMPTABLES", "ExercicesComptables"}, {"POSTESANALYTIQUE", "PostesAnalytique"},
          {"MODEREGLEMENT", "ModeReglement"}, {"LIGNESCOMPTABILITE", "LignesComptabilite"},
          {"LIGNESCOMPTA", "LignesCompta"}, {"DEPLACEMENTS", "Deplacements"}, {"TIERS", "Tiers"},
          {"CHIOTS", "Chiots"}, {"FISCALITE", "Fiscalite"}, {"COMMUNES", "Communes"}})
        s.displayNames[QString::fromLatin1(label)] = QString::fromLatin1(name);
    return s;
}

} // namespace

const RelationSet &relationsFacturation()
{
    static const RelationSet s = makeFacturation();
    return s;
}

} // namespace common
