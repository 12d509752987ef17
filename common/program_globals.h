#pragma once
// Program-wide values of the breeding program, one instance shared by every
// window context. The frame sets them at start (before the side bar and the
// welcome window start); everything else only reads them, except where said.
#include <QString>
#include <QtGlobal>

namespace common {

// The side bar's thread number: the seven lists it starts post their
// list-closed event (1217..1223) to it when the user closes them.
inline int THREAD_SIDEPANEL = 0;

// Copies of the settings record taken once at start.
inline QString TITULAIRE_AFFIXE;      // ZMX:AFFIXE, clipped
inline QString FLAG_UTILISATEUR;      // ZMX:NIVEAU_UTILISATEUR, clipped
inline quint32 NB_UTILISATIONS = 0;   // ZMX:NB_UTILISATIONS before the welcome window counts this run
inline QString SKIP_PREVISUALISATION; // ZMX:PREVISUALISATION; also set by the preferences form

// The animal a care or feeding form adds a record for: set by the form that
// calls it (the animal's id with "R", a puppy's with "C") just before an
// insert; the care form clears both when it returns.
inline qint32 IDCHIEN2 = 0;
inline QString FICHIERORIGINE;

// Set to 1 by the puppy list when the user closes it; the side bar reads
// and clears it after its next click.
inline int TEST = 0;

// The id of the animal last chosen in the animal picker when its caller did
// not route the choice elsewhere.
inline qint32 CHOIXID = 0;
// The full names of the sire and dam last chosen or shown (60 characters).
inline QString NOMCOMPLETPERE;
inline QString NOMCOMPLETMERE;

} // namespace common
