#pragma once
// Program-wide values through which the breeding-animal form, its embedded
// lists, its child windows and the pickers it calls hand figures to each
// other. One copy for the whole program, like the original's globals: a
// window sets them just before the call that reads them, on the one GUI
// thread, so no lock is needed.
#include <QString>
#include <QtGlobal>

namespace kennel {

// Full names of the animal of the open form, of its sire and of its dam,
// shown in titles and prompts.
inline QString NOMCOMPLETINDIVIDU;
inline QString NOMCOMPLETPERE;
inline QString NOMCOMPLETMERE;

// Set just before a picker is called: an extra filter naming what the
// picker must leave out (the form's own animal), the tab it opens on, and
// the animal being edited.
inline QString FILTRE0;
inline QString CHOIXONGLET;
inline qint32 CHOIXID = 0;

// The picture just chosen in a form and its orientation ("1" landscape).
inline QString PHOTOORIGINE;
inline QString IS_PAYSAGE;

// The animal and its origin letter handed to the care and feeding forms.
inline qint32 IDCHIEN2 = 0;
inline QString FICHIERORIGINE;

// Heat statistics of the female of the open form (computed by the heats
// list, read by the form's save and the heat form). Day counts and dates
// as day numbers; 0 when unknown.
inline qint32 NBENREGCHALEURS = 0;
inline qint32 TOTALECARTCHALEURS = 0;
inline qint32 MOYENNEECARTCHALEURS = 0;
inline qint32 TOTALDUREEOESTRUS = 0;
inline qint32 MOYENNEDUREEOESTRUS = 0;
inline qint32 DATEPRECEDENTPROOESTRUS = 0;
inline qint32 DATEPROCHAINESCHALEURS = 0;
inline qint32 ID_DERNIERESCHALEURS = 0;
// Gestation and matings.
inline qint32 MOYENNEDUREEGESTATION = 0;
inline qint32 NBENREGSAILLIES = 0;
inline qint32 MOYENNEDATESAILLIES = 0;
inline qint32 IDMALEREPRODUCTEUR = 0;
inline QString NOMCOMPLETREPRODUCTEUR;
// Row counts of the whelping and progesterone lists.
inline qint32 NBENREGMISESBAS = 0;
inline qint32 NBENREGTESTS = 0;
// The temperature window's female, heat and row count.
inline qint32 IDCHIENNEENCOURS = 0;
inline qint32 IDCHALEURSENCOURS = 0;
inline qint32 NBENREGRELEVETEMP = 0;

// Clears the values the form clears when it returns: the names of the
// animal and its parents, the heat and mating statistics, the picture.
void clearAnimalFormState();

} // namespace kennel
