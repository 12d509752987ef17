#pragma once
// The invoicing program's lookups in the breeding data, each run in its
// caller's context (the caller waits) on the picker framework of
// runtime/list/picker.h; they only read:
//
//   Select_Chiots        CHIOTS             the puppies a document may sell
//   Select_Reproducteur  REPRODUCTEURS      a breeding animal, in storage order
//   Select_Pere          REPROD_ALIAS_PERE  a male, whatever its presence
//   Liste_Races          RACES              a breed
//   Select_Mere          REPROD_ALIAS_MERE  an animal the caller lets through
//
// A caller's restriction is a typed condition of its call; each picker joins
// its own conditions (the kind of document, the tab, the letter) to it as
// (caller) and (own) and (tab). The choice is left in the table's buffer of
// the caller's context. Each is registered by name too: called so, it takes
// GLOBALREQUEST as its request and behaves as with empty arguments.
//
//   int r = co_await invoicing::Select_Chiots(ctx, invoicing::sansClient(), "FACTURE");
//   if (r == rt::response::Completed) … ctx's CHIOTS buffer holds the puppy
//
// Select_Chiots calls the dam picker by name through
// common::callTypedProcedure<rt::list::Cond, QString> with the condition
// damsForPuppies() and the argument "1"; it is registered so (the request
// is then GLOBALREQUEST).
#include "runtime/list/condition.h"

#ifndef Q_MOC_RUN
#include "runtime/context.h"
#endif

#include <QString>

namespace invoicing {

// The puppies a document of this kind may sell beyond its caller's
// condition: for exactly "FACTURE" (trailing blanks aside) those still in
// the kennel (no exit date); none for any other kind.
rt::list::Cond puppiesOfKind(const QString &kind);
// The caller's and the kind's conditions together: (caller) and (kind).
rt::list::Cond puppiesOffered(const rt::list::Cond &caller, const QString &kind);
// What the invoice form passes: no client yet, or a client.
rt::list::Cond sansClient();
rt::list::Cond avecClient();
// The dams Select_Chiots offers: females present in the kennel.
rt::list::Cond damsForPuppies();

rt::Task<int> Select_Chiots(rt::Context &ctx, rt::list::Cond caller = {}, QString kind = {},
                            int request = rt::request::Select);
rt::Task<int> Select_Reproducteur(rt::Context &ctx, rt::list::Cond caller = {}, int request = rt::request::Select);
// The males only: no caller narrows them. An argument "1" (as a number)
// hides "Ajouter", which is greyed otherwise.
rt::Task<int> Select_Pere(rt::Context &ctx, QString argument = {}, int request = rt::request::Select);
// No sex of its own: the caller's condition only. An argument "1" hides
// "Ajouter", which otherwise opens nothing and reads the list again.
rt::Task<int> Select_Mere(rt::Context &ctx, rt::list::Cond caller = {}, QString argument = {},
                          int request = rt::request::Select);
// "Fermer" answers cancelled in select mode, completed otherwise.
rt::Task<int> Liste_Races(rt::Context &ctx, QString argument = {}, int request = rt::request::Select);

} // namespace invoicing
