#pragma once
// The kennel club's requests for one breeding animal: the working book
// ("Demande CT") and the confirmation examination ("Demande Confirmation").
// Twins on one drawn form page; they take the animal's record as its form
// holds it (saved or not) and its full name, read the owner through tables
// of their own and leave the caller's buffers as they were.
#ifndef Q_MOC_RUN
#include "kennel/register/report_frame.h"
#include "runtime/context.h"
#include "runtime/task.h"
#endif

#include "runtime/storage/record.h"

namespace kennel::reproduction {

enum class Demande { CarnetTravail, Confirmation };

rt::Task<rt::report::Result> imprimerDemande(rt::Context &ctx, Demande demande, rt::db::Record animal,
                                             QString nomComplet, impression::Sortie sortie = {});

// By name: the animal in the caller's `REPRODUCTEURS` buffer, its full name
// built from it. The frame's menu, which holds no animal, first asks for it
// with the animal picker (Impression_Demande_Confirmation_Choix).
rt::Task<> Impression_demande_CT(rt::Context &ctx);
rt::Task<> Impression_Demande_Confirmation(rt::Context &ctx);
rt::Task<> Impression_Demande_Confirmation_Choix(rt::Context &ctx, impression::Sortie sortie = {});

} // namespace kennel::reproduction
