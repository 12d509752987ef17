#pragma once
// The content of each tab of the breeding-animal form, each built by its
// own function in its own file. A builder creates the tab's controls as
// children of `page`, binds them to the form's record, names each control
// after its field ("NOM") or button ("BUTTONPERE") and registers the
// places other pieces fill (FicheReproducteur::setZone).
class QWidget;

namespace kennel {

class FicheReproducteur;

void construireOngletGeneral(FicheReproducteur &form, QWidget *page);       // tab_identite.cpp
void construireOngletControles(FicheReproducteur &form, QWidget *page);     // tab_controles.cpp
void construireOngletAlimentation(FicheReproducteur &form, QWidget *page);  // tab_alimentation.cpp
void construireOngletSoins(FicheReproducteur &form, QWidget *page);         // tab_soins.cpp
void construireOngletReproduction(FicheReproducteur &form, QWidget *page);  // tab_reproduction.cpp
void construireOngletPedigree(FicheReproducteur &form, QWidget *page);      // tab_pedigree.cpp

// The refresh steps of the tabs that have some (REFRESHWINDOW).
void rafraichirOngletGeneral(FicheReproducteur &form);
void rafraichirOngletControles(FicheReproducteur &form);

} // namespace kennel
