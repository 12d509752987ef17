#pragma once
// Program-wide values through which the breeding-animal form, its embedded
// lists, its child windows and the pickers it calls hand figures to each
// other. One copy for the whole program, like the original's globals: a
// window sets them just before the call that reads them, on the one GUI
// thread, so no lock is needed.
#ifndef Q_MOC_RUN
#include "runtime/context.h"
#endif

#include <QString>
#include <QtGlobal>

namespace kennel {

// Full name of the animal of the open form, shown in titles and prompts
// (its sire's and dam's are common::NOMCOMPLETPERE / NOMCOMPLETMERE).
inline QString NOMCOMPLETINDIVIDU;

// Set just before the producer picker is called: the tab it opens on.
inline QString CHOIXONGLET;

// The picture just chosen in a form and its orientation ("1" landscape).
inline QString PHOTOORIGINE;
inline QString IS_PAYSAGE;

// The animal and its origin letter handed to the care and feeding forms.
inline qint32 IDCHIEN2 = 0;
inline QString FICHIERORIGINE;

// The reproduction figures of the female of one open form, held per
// window context (the form's, which its child forms share): two animal
// forms in two contexts keep their own. Day counts and dates as day
// numbers; 0 when unknown. The names are those the users' documentation
// gives these figures.
struct EtatReproduction {
    // Heats (kennel/reproduction/cycle.h tells who sets what).
    qint32 NBENREGCHALEURS = 0;
    qint32 TOTALECARTCHALEURS = 0;
    qint32 MOYENNEECARTCHALEURS = 0;
    qint32 TOTALDUREEOESTRUS = 0;
    qint32 MOYENNEDUREEOESTRUS = 0;
    qint32 DATEPRECEDENTPROOESTRUS = 0;
    qint32 DATEPROCHAINESCHALEURS = 0;
    qint32 ID_DERNIERESCHALEURS = 0;
    // Gestation and matings.
    qint32 MOYENNEDUREEGESTATION = 0;
    qint32 NBENREGSAILLIES = 0;
    qint32 MOYENNEDATESAILLIES = 0;
    qint32 IDMALEREPRODUCTEUR = 0;
    QString NOMCOMPLETREPRODUCTEUR;
    // Row counts of the whelping and progesterone lists.
    qint32 NBENREGMISESBAS = 0;
    qint32 NBENREGTESTS = 0;
    // The temperature window's female, heat and row count.
    qint32 IDCHIENNEENCOURS = 0;
    qint32 IDCHALEURSENCOURS = 0;
    qint32 NBENREGRELEVETEMP = 0;

    // What the form clears when it returns: all but the test count and the
    // temperature window's values.
    void clearForReturn()
    {
        EtatReproduction kept;
        kept.NBENREGTESTS = NBENREGTESTS;
        kept.IDCHIENNEENCOURS = IDCHIENNEENCOURS;
        kept.IDCHALEURSENCOURS = IDCHALEURSENCOURS;
        kept.NBENREGRELEVETEMP = NBENREGRELEVETEMP;
        *this = kept;
    }
};

// The figures of the animal form open in this context.
inline EtatReproduction &etatReproduction(rt::Context &ctx) { return ctx.local<EtatReproduction>(); }

// Clears the program-wide values the form clears when it returns: the
// names of the animal and its parents, the picture.
void clearAnimalFormState();

} // namespace kennel
