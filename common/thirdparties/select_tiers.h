#pragma once
// The pickers of third parties, shared by both programs, each run in its
// caller's context (the caller waits), on the picker framework of
// runtime/list/picker.h, each on its own view of TIERS:
//
//   Select_Tiers        TIERS                   owners, clients of invoices and reservations
//   Select_Producteur   TIERS_ALIAS_PRODUCTEUR  the producer of a breeding animal
//   Select_Client       TIERS_ALIAS             the client of a register exit
//   Select_Fournisseur  TIERS_ALIAS_PRODUCTEUR  the supplier of an entry or a puppy
//
// Role tabs ("Propriétaires", "Producteurs", "Clients": the flag "1" only)
// and the letter tabs, joined with the caller's typed condition as
// (caller) and (role and letter). Adds, changes and deletes go through the
// member's form called by name (MAJ_Tiers, MAJ_Producteurs, MAJ_Clients,
// MAJ_Fournisseurs: each program registers its own) and leave the answer
// cancelled until "Sélectionner". A third party chosen in Select_Tiers
// becomes an owner.
//
//   int r = co_await common::selectThirdParty(ctx, program, common::TiersPicker::Tiers);
//   if (r == rt::response::Completed) … ctx's TIERS buffer holds the choice
#include "runtime/list/condition.h"

#ifndef Q_MOC_RUN
#include "runtime/context.h"
#endif

#include <QString>
#include <functional>

namespace common {

enum class TiersPicker { Tiers, Producteur, Client, Fournisseur };

// What a program gives its pickers: its placement file, the tab the
// caller chose (the program-wide CHOIXONGLET) and how "N°." orders: by id,
// a typed number its locator, or by name, one initial at a time.
struct TiersPrograms {
    const QString &iniFile;
    std::function<QString()> choixOnglet;
    bool numberById = false;
};

rt::Task<int> selectThirdParty(rt::Context &ctx, const TiersPrograms &program, TiersPicker which,
                               rt::list::Cond filter = {}, int request = rt::request::Select);

// The tab Select_Tiers opens on for the program-wide choice CHOIXONGLET:
// "Prod", "Prop", "Clie" (exactly, trailing blanks aside) the producers,
// owners, clients; anything else the first tab "N°.".
int firstTiersTab(const QString &choice);

} // namespace common
