#pragma once
// The code tables of the breeding data edited in place: colours, coat
// types, show qualifiers (code_lists.cpp), breeds with their document
// folders (races.cpp) and show classes (classes.cpp). Each is a procedure
// started by the frame's menu; the breeds list is also the breed chooser
// of the stock and puppy lists (GLOBALREQUEST 4: the chosen or highlighted
// breed is left in the RACES buffer).
#include "runtime/list/inplace_list.h"
#include "runtime/task.h"

#include <QStringList>

namespace kennel::reftables {

const rt::list::InPlaceDesc &couleurs();
const rt::list::InPlaceDesc &poils();
const rt::list::InPlaceDesc &qualificatifs();
const rt::list::InPlaceDesc &races();
const rt::list::InPlaceDesc &classes();

// The label lists of the working trials, the show and trial titles, the
// affixes and the free lists 6 to 10 (listes_libelles.cpp), each started
// by its procedure's name: the names, and the description of one.
QStringList labelLists();
const rt::list::InPlaceDesc &labelList(const QString &procedure);

rt::Task<> Liste_Couleurs(rt::Context &ctx);
rt::Task<> Liste_Poils(rt::Context &ctx);
rt::Task<> Liste_Qualificatifs_Expositions(rt::Context &ctx);
rt::Task<> Liste_Races(rt::Context &ctx);
rt::Task<> Liste_Classes(rt::Context &ctx);

// The folder of a breed's documents below "Ressources" of the program
// folder; empty when the label cannot name a folder there (blank, a
// separator, "." or "..", a control character).
QString dossierRace(const QString &libelle);

} // namespace kennel::reftables
