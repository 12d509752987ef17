#pragma once
// ComplementLivreES: the completion of a new breeding animal's register
// entry, called by the animal form on its own context before it saves a
// present or retired animal that has no entry yet. The caller primes the
// context's LIVREES buffer from the animal and calls it with GLOBALREQUEST =
// rt::request::Select; the form takes the animal's producer as supplier and
// shows it, the user completes the supplier's status (free text), the
// derogation and a comment, and the caller writes the entry in its save's
// transaction: this form writes nothing.
//
// OK runs the seven checks in order (message, focus, the form stays) and
// does nothing more: the entry is handed over when the window closes. The
// close box closes completed when the checks pass; otherwise it says
// "Fermeture interdite", puts the focus on the first faulty field and stays,
// since the caller needs a complete entry. A close-down ends it cancelled
// (the animal form then takes its own cancel path).
#ifndef Q_MOC_RUN
#include "runtime/context.h"
#endif
#include "runtime/form/form.h"
#include "kennel/register/lignes_tiers.h"

namespace kennel {

class FicheComplementLivreES : public rt::form::UpdateForm {
    Q_OBJECT
public:
    explicit FicheComplementLivreES(rt::Context &ctx);

protected:
    void startEditing(rt::db::Record &record) override;
    void refreshWindow() override;
    bool validate() override;
    bool mayAbandon() override;
    rt::Task<bool> beforeWrite() override;

private:
    void build();
    rt::Task<> choisirFournisseur();

    livre::LignesTiers fournisseur_;
    bool closing_ = false; // the close box asked: OK's pass may complete
};

rt::Task<> ComplementLivreES(rt::Context &ctx);

} // namespace kennel
