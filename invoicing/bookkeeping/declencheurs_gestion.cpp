/*
 * Builds the trigger objects for every label the program uses. Entry-line labels get a
 * DeclencheurEcritures, which asks compta::refusExerciceClos before each insert, update or delete
 * and notes the change in the usage log after it. Every other label gets the object
 * common::declencheurPour gives. All entry-line objects share one log through the same shared
 * pointer, made here when none is passed in. Both closed-year refusal texts are registered under
 * one title.
 */
#include "invoicing/bookkeeping/declencheurs_gestion.h"

#include "invoicing/bookkeeping/ecritures.h"

#include "common/tables/declarations.h"

namespace invoicing {

using rt::db::Operation;
using rt::db::Table;

bool estLabelEcritures(const QString &label)
{
    // A label counts when its declaration's base label is that of LIGNESCOMPTABILITE, so aliases
    // declared over the same table count too. An unknown label has no declaration and gives false.
    const rt::db::TableDecl *d = common::declarationGestion(label);
    return d && d->baseLabel() == common::LIGNESCOMPTABILITE().label();
}

DeclencheurEcritures::DeclencheurEcritures(const QString &label, std::shared_ptr<JournalUtilisations> journal)
    : CLIENTSIDETRIGGERS(label), journal_(std::move(journal))
{
}

namespace {
// Copies the refusal text into `refusal` and returns false when the change touches a closed year;
// true lets the operation go on.
bool garde(Table &file, Operation operation, QString &refusal)
{
    if (const auto pourquoi = compta::refusExerciceClos(file, operation)) {
        refusal = *pourquoi;
        return false;
    }
    return true;
}
} // namespace

bool DeclencheurEcritures::PREINSERT(Table &file, QString &refusal) { return garde(file, Operation::Insert, refusal); }
bool DeclencheurEcritures::PREUPDATE(Table &file, QString &refusal) { return garde(file, Operation::Update, refusal); }
bool DeclencheurEcritures::PREDELETE(Table &file, QString &refusal) { return garde(file, Operation::Delete, refusal); }

void DeclencheurEcritures::POSTINSERT(Table &file) { journal_->noter(file, Operation::Insert); }
void DeclencheurEcritures::POSTUPDATE(Table &file) { journal_->noter(file, Operation::Update); }
void DeclencheurEcritures::POSTDELETE(Table &file) { journal_->noter(file, Operation::Delete); }

namespace {

QStringList labelsDuProgramme()
{
    QStringList labels = common::labelsDeclencheursFacturation();
    labels << common::labelsDeclencheursGestion();
    return labels;
}

} // namespace

// journal_ is declared before objets_, so it is already set when the factory lambda captures it by
// value.
DeclencheursGestion::DeclencheursGestion(std::shared_ptr<JournalUtilisations> journal)
    : journal_(journal ? std::move(journal) : std::make_shared<JournalUtilisations>()),
      objets_(labelsDuProgramme(), [j = journal_](const QString &label) -> std::shared_ptr<common::CLIENTSIDETRIGGERS> {
          if (estLabelEcritures(label))
              return std::make_shared<DeclencheurEcritures>(label, j);
          return common::declencheurPour(label);
      })
{
    common::titrerRefus(compta::texteExerciceClos(), compta::titreExerciceClos());
    common::titrerRefus(compta::texteJourClos(), compta::titreExerciceClos());
}

} // namespace invoicing
