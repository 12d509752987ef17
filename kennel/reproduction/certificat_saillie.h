#pragma once
// The mating certificate of one mating, printed in a context of its own
// (the mating forms start it right after the mating is saved and do not
// wait for it), and the readers it shares with the club's requests.
#ifndef Q_MOC_RUN
#include "kennel/register/report_frame.h"
#include "kennel/reproduction/formulaire_page.h"
#include "runtime/context.h"
#include "runtime/task.h"
#endif

#include "runtime/storage/tableset.h"

#include <QtGlobal>

namespace kennel::reproduction {

// The certificate of mating `idSaillie` on the club's form, drawn by the
// program: read, checked (the warnings go on, an unknown animal or a read
// error ends the run without output), then the report frame's run. "Edition
// Terminée" follows only when a page went to the printer or a file.
rt::Task<rt::report::Result> Impression_Certificat_Saillie(rt::Context &ctx, qint32 idSaillie,
                                                           impression::Sortie sortie);
rt::Task<> Impression_Certificat_Saillie(rt::Context &ctx, qint32 idSaillie);

// The certificate of a chosen pair: their latest mating, or, when they have
// none, the two animals and their owners with the date and mode left blank.
rt::Task<rt::report::Result> imprimerCertificatCouple(rt::Context &ctx, qint32 male, qint32 femelle,
                                                      impression::Sortie sortie = {});

// Starts it in a new context: the context's number, 0 when none is free.
int lancerCertificatSaillie(rt::Contexts &contexts, qint32 idSaillie);

// Prints one drawn form page of `places` with `valeurs` through the report
// frame (the PDF's subject and author `nom`); "Edition Terminée" follows
// only when the page went to the printer or a file.
rt::Task<rt::report::Result> imprimerFormulaire(rt::Context &ctx, impression::Preparation &prep,
                                                std::vector<formulaire::Place> places, rt::report::Values valeurs,
                                                QString nom, impression::Sortie sortie);

// The current owner of an animal: the first owner link in the animal key's
// order marked current, then its third party read into the `TIERS` buffer
// of `set`. A read error shows its message and answers Erreur.
enum class Proprietaire { Trouve, Aucun, Erreur };
Proprietaire lireProprietaireActuel(rt::db::TableSet &set, qint32 idAnimal);

// Shows a read error of a table as a message (the run then ends).
void erreurLecture(const rt::db::Table &table);

} // namespace kennel::reproduction
