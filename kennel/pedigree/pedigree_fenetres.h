#pragma once
// The three pedigree windows and the pedigree print.
//
// `Pedigree_Reproducteurs` shows the pedigree of a breeding animal: 31 boxes
// in five columns, the common-ancestor and repeated-ancestor lists, the
// inbreeding rate; a click on boxes 2-15 re-centres the tree on that
// ancestor, the return picture goes back to the first animal, the subject's
// photo is enlarged on a click, "Imprimer" prints the tree shown.
// `Pedigree_Chiots` shows a puppy's pedigree, `Pedigree_Simulation` a
// planned mating's (box 1 stands for the litter). Each window computes and
// keeps its own tree: on opening, on gaining the focus, on its refresh event
// (posted after a resize) and after printing. All three run in the caller's
// context and return when the user closes the window: GLOBALRESPONSE is
// completed after "Fermer" (cancelled when opened with the select request
// or closed any other way).
#include "kennel/pedigree/arbre.h"
#include "kennel/register/report_frame.h"
#include "runtime/context.h"
#include "runtime/task.h"

namespace kennel {

// The animal by its id; by name: the one in the context's `REPRODUCTEURS`
// buffer, as the stock list leaves it.
rt::Task<> Pedigree_Reproducteurs(rt::Context &ctx, qint32 reproducteurId);
rt::Task<> Pedigree_Reproducteurs(rt::Context &ctx);

// The puppy by its id; by name: the one in the context's `CHIOTS` buffer.
rt::Task<> Pedigree_Chiots(rt::Context &ctx, qint32 chiotId);
rt::Task<> Pedigree_Chiots(rt::Context &ctx);

// A planned mating of the sire and the dam given (an id of 0 or below:
// that parent is unknown and its side stays empty).
rt::Task<> Pedigree_Simulation(rt::Context &ctx, qint32 pereId, qint32 mereId);

// Prints the tree a window hands it: the kennel's heading, "Pédigrée de "
// and the subject, the date of printing, the rate and the 31 boxes (lines
// per column, no line 4, no lists). The target is chosen before anything is
// read; the preview unless the print preference skips it. GLOBALRESPONSE
// as for the other reports.
rt::Task<rt::report::Result> Pedigree_Impression(rt::Context &ctx, const pedigree::Pedigree &arbre,
                                                 impression::Sortie sortie = {});

// What the print places in the body band: the rate, the boxes of the 31
// slots with their texts and the joining rules (geometry shared with the
// windows' tree).
rt::report::Layout layoutPedigree();
rt::report::Values valeursPedigree(const pedigree::Pedigree &arbre);

} // namespace kennel
