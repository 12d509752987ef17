#pragma once
// Impression_Livret_Chiots: the first page of the puppy booklet (the
// puppy's paragraph, its parents with their photos, identity, grandparents,
// screening and DNA, the weight graph, the last wormings and vaccines, the
// feeding plans, the stud-book paragraph), always previewed; once printed,
// the pedigree page (Impression_Pedigree_Livret), then the question of the
// breed documents (kennel/puppies/documents_race.h). Everything is read
// through table instances of its own: the caller's buffers are left alone.
// A missing parent or grandparent leaves its block or name empty. Pictures:
// the photos from `Photos` (plain names only), "Images\avatar.jpg" for a
// puppy without photo and the background "Images\fond_fact.jpg" from the
// program folder when present. GLOBALRESPONSE: 1 when the page was composed
// (printed or not), 2 on "Cancel".
//
// CriteresLivret: the window that explains the booklet's outputs.
#include "kennel/puppies/livret_textes.h"
#include "kennel/puppies/pesees.h"
#include "kennel/register/report_frame.h"
#include "runtime/chart/chart.h"

namespace kennel {

namespace livret {
// The weight graph: the weighings in date order, each point labelled
// "d / m", y from 0 to 2500 g or above the largest weight.
rt::chart::Description grapheLivret(std::vector<pesees::Pesee> pesees);
// The puppy's care and feeding lines read from the tables (origin "C"; an
// animal's records under the same number are not the puppy's).
Queues lireQueues(rt::db::TableSet &tables, qint32 idChiot);
} // namespace livret

rt::Task<rt::report::Result> Impression_Livret_Chiots(rt::Context &ctx, qint32 idChiot,
                                                      impression::Sortie sortie = {});
// By name: the puppy in the context's CHIOTS buffer.
rt::Task<> Impression_Livret_Chiots(rt::Context &ctx);
rt::Task<> CriteresLivret(rt::Context &ctx);

} // namespace kennel
