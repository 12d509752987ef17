#pragma once
// Program-wide values of the invoicing program, one instance shared by every
// window context. The frame sets them at start, before its window opens;
// the bookkeeping windows read them, and a few change the current fiscal
// year, its dates, the last piece number and the last matching code.
// The user level, the print preference and the side bar's number are the
// ones both programs name in common/program_globals.h.
#include <QString>
#include <QtGlobal>

namespace invoicing {

inline QString INTITULEPROPRIETAIRE;      // "<TITRE> - <CP> <VILLE>": the reports' header line
inline quint16 NBCOPIESIMPRESSION = 0;    // FSC:NBCOPIES
inline QString SELECTIONDERNIERJOURNAL;   // FSC:DERNIERJOURNALUTILISE
inline QString DERNIERLETTRAGEUTILISE;    // FSC:DERNIERLETTRAGEUTILISE
inline QString CHEMINCOMPTA;              // FSC:CHEMINCOMPTA
// The export folder of the year (blank until the bookkeeping window sets it).
inline QString CHEMINCOMPTAEXPORT;
// The current fiscal year: the year of the record in use, and its data.
inline int DERNIEREXERCICEUTILISE = 0;
inline qint32 DATE_DEBUT = 0;
inline qint32 DATE_FIN = 0;
inline int DERNIERNUMEROPIECE = 0;
inline QString JOURNALVENTE;
// The tab a caller asks Select_Tiers to open on ("Prod", "Prop", "Clie").
inline QString CHOIXONGLET;

} // namespace invoicing
