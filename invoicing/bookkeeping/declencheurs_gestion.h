#pragma once
// The invoicing program's trigger objects: one per label it uses, the
// breeding labels it shares and its own (common/tables/triggers.h), from its
// start to its end. The entry lines (`LIGNESCOMPTABILITE` and its two
// aliases) refuse what would change a closed fiscal year and write the
// audit log after each change; every other label allows everything and
// does nothing more.
#include "invoicing/bookkeeping/journal_utilisations.h"

#include "common/tables/triggers.h"

#include <memory>

namespace invoicing {

// The labels over the stored entry lines: the table and its two aliases.
bool estLabelEcritures(const QString &label);

// The object of an entry-line label: refuses a change that touches a closed
// fiscal year (compta::refusExerciceClos), logs every change made.
class DeclencheurEcritures : public common::CLIENTSIDETRIGGERS {
public:
    DeclencheurEcritures(const QString &label, std::shared_ptr<JournalUtilisations> journal);

protected:
    bool PREINSERT(rt::db::Table &file, QString &refusal) override;
    bool PREUPDATE(rt::db::Table &file, QString &refusal) override;
    bool PREDELETE(rt::db::Table &file, QString &refusal) override;
    void POSTINSERT(rt::db::Table &file) override;
    void POSTUPDATE(rt::db::Table &file) override;
    void POSTDELETE(rt::db::Table &file) override;

private:
    std::shared_ptr<JournalUtilisations> journal_;
};

// Registered while it lives; the log given, or one on the program's clock.
class DeclencheursGestion {
public:
    explicit DeclencheursGestion(std::shared_ptr<JournalUtilisations> journal = {});

    const common::Declencheurs &objets() const { return objets_; }
    JournalUtilisations &journal() const { return *journal_; }

private:
    std::shared_ptr<JournalUtilisations> journal_;
    common::Declencheurs objets_;
};

} // namespace invoicing
