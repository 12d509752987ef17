#pragma once
// The declarations of every table and alias of the breeding data: labels,
// prefixes, fields, memos, keys, disk names and owner passwords. One
// declaration per table serves both large programs (the invoicing program's
// differences are at the end of this header).
//
// Fields and keys are named as in the rest of the code, with or without the
// prefix: record.text("REP:NOM"), table.key("REP:KEY_NOM_AFFIXE").
#include "runtime/storage/declaration.h"

#include <QString>
#include <vector>

namespace common {

// Settings record (Reprod.tps).
const rt::db::TableDecl &PROPRIETAIRES();

// Breeding animals and the reproduction cycle (Reprod.tps).
const rt::db::TableDecl &REPRODUCTEURS();
const rt::db::TableDecl &REPROD_ALIAS_PERE();
const rt::db::TableDecl &REPROD_ALIAS_MERE();
const rt::db::TableDecl &REPROD_ALIAS2();
const rt::db::TableDecl &REPROD_ALIAS3();
const rt::db::TableDecl &REPROD_ALIAS_PEDIGREE();
const rt::db::TableDecl &REPROD_ALIAS_ASCENDANTS();
const rt::db::TableDecl &REPRODUCTEURS_ALIAS();
const rt::db::TableDecl &CHALEURS();
const rt::db::TableDecl &CHALEURS_ALIAS();
const rt::db::TableDecl &CHALEURS_ALIAS_SAILLIES();
const rt::db::TableDecl &SAILLIES();
const rt::db::TableDecl &MISESBAS();
const rt::db::TableDecl &MISESBAS_ALIAS();
const rt::db::TableDecl &PROGESTERONE();
const rt::db::TableDecl &ALIAS_PROGESTERONE();
const rt::db::TableDecl &TEMPERATURE();
const rt::db::TableDecl &TEMPERATURE_ALIAS();
const rt::db::TableDecl &DESCENDANCE();

// Puppies (Chiots.tps).
const rt::db::TableDecl &CHIOTS();
const rt::db::TableDecl &CHIOTS_ALIAS();
const rt::db::TableDecl &CHIOTS_ALIAS2();
const rt::db::TableDecl &CHIOTS_ALIAS3();
const rt::db::TableDecl &CHIOTS_POIDS();
const rt::db::TableDecl &CHIOTS_POIDS_ALIAS();

// Care and feeding (Sante.tps).
const rt::db::TableDecl &SOINS();
const rt::db::TableDecl &SOINS_ALIAS();
const rt::db::TableDecl &SOINS_ALIAS_2();
const rt::db::TableDecl &MEDICAMENTS();
const rt::db::TableDecl &MEDOCPRECRIPTION();
const rt::db::TableDecl &TYPESOINS();
const rt::db::TableDecl &TYPEVACCINS();
const rt::db::TableDecl &SOIGNANTS();
const rt::db::TableDecl &ALIMENTATION();
const rt::db::TableDecl &ALIM_MARQUE();

// Third parties, owner links, register.
const rt::db::TableDecl &TIERS();
const rt::db::TableDecl &TIERS_ALIAS();
const rt::db::TableDecl &TIERS_ALIAS_PRODUCTEUR();
const rt::db::TableDecl &REPROD_PROP();
const rt::db::TableDecl &REPROD_PROP_ALIAS();
const rt::db::TableDecl &LIVREES();
const rt::db::TableDecl &ES_ALIAS();

// Shows, trials and code tables.
const rt::db::TableDecl &EXPOSITIONS();
const rt::db::TableDecl &EXPOSITIONS_ALIAS();
const rt::db::TableDecl &EXPOS_CLASSES();
const rt::db::TableDecl &EXPOS_QUALIFICATIFS();
const rt::db::TableDecl &EXPOS_TITRES();
const rt::db::TableDecl &TRAVAILCONCOURS();
const rt::db::TableDecl &TRAVAILCONCOURS_ALIAS();
const rt::db::TableDecl &TRAVAILTYPE();
const rt::db::TableDecl &TRAVAILCATEGORIE();
const rt::db::TableDecl &TRAVAILQUALIFICATIFS();
const rt::db::TableDecl &TRAVAILTITRES();
const rt::db::TableDecl &RACES();
const rt::db::TableDecl &COULEURS();
const rt::db::TableDecl &POILS();
const rt::db::TableDecl &AFFIXES();
const rt::db::TableDecl &COMMUNES();
// Which list of shipped towns the towns table holds: one record in the
// towns' own container (common/tables/communes_livrees.h).
const rt::db::TableDecl &COMMUNES_LIVRAISON();
const rt::db::TableDecl &FICHIER_LIBRE_6();
const rt::db::TableDecl &FICHIER_LIBRE_7();
const rt::db::TableDecl &FICHIER_LIBRE_8();
const rt::db::TableDecl &FICHIER_LIBRE_9();
const rt::db::TableDecl &FICHIER_LIBRE_10();

// News, agenda, stud-book work tables.
const rt::db::TableDecl &NEWS();
const rt::db::TableDecl &AGENDA();
const rt::db::TableDecl &BASEWINSISCAT();
const rt::db::TableDecl &BASEWINSIS_ALIAS();
const rt::db::TableDecl &TABLEAU_ID_SZ();

// The invoicing program's own tables (Facturation.tps; the VAT codes are in
// Compta.tps). Declared here because the integrity rules both programs apply
// to the third parties and puppies name `FACTURES` and `ACOMPTES`.
const rt::db::TableDecl &FACTURES();
const rt::db::TableDecl &LIGNESFACTURES();
const rt::db::TableDecl &LIGNESFACTURES_ALIAS();
const rt::db::TableDecl &REGLEMENTS();
const rt::db::TableDecl &ACOMPTES();
const rt::db::TableDecl &LIVRAISONS();
const rt::db::TableDecl &BUT();
const rt::db::TableDecl &FISCALITE();
const rt::db::TableDecl &CODESTVA();
const rt::db::TableDecl &CODESTVA_ALIAS();

// The bookkeeping (Compta.tps).
const rt::db::TableDecl &PLANCOMPTABLE();
const rt::db::TableDecl &PLANCOMPTABLE1_ALIAS();
const rt::db::TableDecl &PLANCOMPTABLE2_ALIAS();
const rt::db::TableDecl &PLANCOMPTABLE3_ALIAS();
const rt::db::TableDecl &PLANCOMPTABLE4_ALIAS();
const rt::db::TableDecl &PLANCOMPTABLEMODELE();
const rt::db::TableDecl &JOURNAUX();
const rt::db::TableDecl &EXERCICESCOMPTABLES();
const rt::db::TableDecl &EXERCICE_ALIAS();
const rt::db::TableDecl &POSTESANALYTIQUE();
const rt::db::TableDecl &MODEREGLEMENT();
const rt::db::TableDecl &LIGNESCOMPTABILITE();
const rt::db::TableDecl &LIGNECOMPTABILITE_ALIAS();
const rt::db::TableDecl &LIGNECOMPTABILITE_ALIAS_2();
const rt::db::TableDecl &LIGNESCOMPTA();
const rt::db::TableDecl &LIGNESCOMPTA_ALIAS();
const rt::db::TableDecl &DEPLACEMENTS();
const rt::db::TableDecl &BALANCE();
const rt::db::TableDecl &BALANCE_ALIAS();
const rt::db::TableDecl &TAMPON1();
const rt::db::TableDecl &TAMPON2();
const rt::db::TableDecl &TAMPON3();
const rt::db::TableDecl &TAMPON4();

// Every table and alias of the breeding program, in the order above (each
// alias after its table); `REPRODUCTEURS_ALIAS` belongs to the invoicing
// program only and is not among them.
const std::vector<const rt::db::TableDecl *> &declarationsElevage();
// The tables only (no alias): what a first start creates.
std::vector<const rt::db::TableDecl *> tablesElevage();
// The declaration of a label (without regard to case), or nullptr.
const rt::db::TableDecl *declarationElevage(const QString &label);

// Every table and alias of the invoicing and bookkeeping containers, in the
// order above. The breeding program never creates them.
const std::vector<const rt::db::TableDecl *> &declarationsGestion();
// The tables only (no alias).
std::vector<const rt::db::TableDecl *> tablesGestion();
// The declaration of one of them by label (without regard to case), or nullptr.
const rt::db::TableDecl *declarationGestion(const QString &label);

// A key's label as the messages give it: the prefix of the table or alias,
// a colon and the key's name as the programs spell it ("REP:Key_LOF",
// "ARM:Key_Nom_Affixe", "CHP:Key_Unique", "RAC:KeyLibelle").
QString libelleCle(const rt::db::TableDecl &decl, int keyIndex);
QString libelleCle(const rt::db::TableDecl &decl, const QString &keyName);

// The highest id the record numbering of a table may give: 65535 for the
// 16-bit ids (`SAI:ID`, `TCN:ID`), DECALAGE_ID_CHIOT - 1 for the breeding
// animals and their aliases, 5 for the VAT codes (the invoices' five VAT
// slots), the id field's own limit otherwise; 0 for a
// table without an `ID` field. The numbering refuses to go past it with
// messageIdMaximal() instead of wrapping or reading as another kind of dog.
qint64 idMaximal(const rt::db::TableDecl &decl);
QString messageIdMaximal(const rt::db::TableDecl &decl);

// The invoicing program's view of a shared table. It declares the same
// tables with these differences, none of which changes what is stored:
// - `COULEURS` under the prefix `COU` (`COU:LIBELLE`, `COU:KEYLIBELLE`): its
//   declaration here is an alias of `COULEURS` labelled `COULEURS`;
// - `REPRODUCTEURS` names the STRING(20) after `REP:ADNRESULTPERE`
//   `ADNRESULTMERE` instead of `TOURPOITRINE` (it never reads it; the field
//   is the chest girth) and adds the alias `REPRODUCTEURS_ALIAS` (`REA`);
// - `CHIOTS` names the key on `CHT:ID_MISEBAS` `KEY_IDMISEBAS` (here
//   `KEY_IDMISESBAS`); the breeding program spells the field after
//   `PRIXVENTE` with an accented É and swaps the names of `IS_ADN` and
//   `IS_GARANTIELEGALE`, the invoicing program's names, used here, hold;
// - `CHALEURS` names its key on `CHA:DATEPROCHAINESCHALEURS`
//   `DATE_PROCHAINESCHALEURS` (here `KEY_DATE_PROCHAINESCHALEURS`);
// - the table names "!SOINS.TPS", "!TYPEVACCINS.TPS", "!COULEURS.TPS",
//   "!POILS.TPS" in capitals: table names compare without regard to case.
// The invoicing program's other shared tables (`PROPRIETAIRES`, `TIERS`,
// `TIERS_ALIAS`, `TIERS_ALIAS_PRODUCTEUR`, `REPROD_PROP`, `LIVREES`,
// `REPROD_ALIAS_PERE`, `REPROD_ALIAS_MERE`, `SOINS`, `TYPEVACCINS`, `RACES`,
// `POILS`, `AFFIXES`, `COMMUNES`) are the declarations above unchanged.
const rt::db::TableDecl &COULEURS_FACTURATION();
// The invoicing program's declaration of a label (a shared one, or one of
// its own tables), or nullptr when it does not declare it.
const rt::db::TableDecl *declarationFacturation(const QString &label);

} // namespace common
