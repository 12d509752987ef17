#pragma once
// Where the latest copy of a data container is kept: the automatic backup
// sets copy "Fichiers/Tiers.tps" as "Sauvegardes/<n> - Tiers.tps" at every
// start; the highest number holding the file is the latest.
#include <QString>
#include <vector>

namespace common {

struct CopieConteneur {
    qint64 jeu = -1; // the number of the set (from 0), -1 when no set holds the file
    QString fichier; // the copy, relative to the program folder ("Sauvegardes\15 - Tiers.tps")
};

// The automatic sets holding a copy of the file named `nom` ("Tiers.tps",
// any case), the latest first.
std::vector<CopieConteneur> copies(const QString &nom);
// The latest of them (jeu -1 when none).
CopieConteneur derniereCopie(const QString &nom);

} // namespace common
