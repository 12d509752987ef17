#pragma once
// The towns of France that come with the programs (resources/communes,
// written by scripts/communes.py; docs/communes.md) and their fill into the
// towns table `COMMUNES` of the data folder, which every program's start
// makes: a new data folder gets them at its first start, an older one (an
// upgrade, a restored backup) at the next start.
//
// The fill is one write transaction over the towns' container: the towns and
// the record of the list they came from (`COMMUNES_LIVRAISON`, the list's
// fingerprint) go in together or not at all. A folder that records the list
// is left alone, so a town the user removed stays removed until the shipped
// list changes; a shipped town whose unique key (INSEE code, place, or
// postcode and town) a row of the table holds already is not added: the
// user's row wins.
#include <QByteArray>
#include <QString>
#include <vector>

namespace common {

// A list of towns for `COMMUNES`.
struct ListeCommunes {
    struct Ligne {
        QString codeInsee, cp, ville, lieu;
    };
    QString source;    // where it comes from ("codes-postaux 4.1.2")
    QString empreinte; // the SHA-256 of its file, in hexadecimal
    std::vector<Ligne> lignes;
};

// A list read from its file: a first line "# <source>", then one line a
// town, its INSEE code, postcode, town and place separated by tabs, in UTF-8.
// The fingerprint is the file's.
ListeCommunes lireListeCommunes(const QByteArray &fichier);

// The list shipped inside the programs, read from the program at each call
// (the start reads it only when the data folder lacks it), and its
// fingerprint alone.
ListeCommunes communesLivrees();
const QString &empreinteCommunesLivrees();

// The fingerprint of the list the towns' container records; empty when it
// records none (or cannot be read).
QString listeCommunesEnregistree();

// What a fill did.
struct RemplissageCommunes {
    enum class Etat {
        DejaFaite, // the folder records this list already: nothing written
        Faite,     // the towns missing were added and the list recorded
        Echec,     // nothing written: `erreur` says why
    };
    Etat etat = Etat::DejaFaite;
    qint64 ajoutees = 0; // towns added
    qint64 ecartees = 0; // towns not added: a row of the table holds a unique key of theirs
    QString erreur;
};

// Puts `liste` into the towns table of the program folder's data, creating
// the table when it is missing, unless the towns' container records that
// list already. Two programs filling one folder at once fill it once: the
// second waits for the first one's transaction (up to kAttenteCommunesMs)
// and finds the list recorded. No message is shown.
RemplissageCommunes completerCommunes(const ListeCommunes &liste);
inline constexpr int kAttenteCommunesMs = 30000;

// What each program does once the data folder is usable (both programs'
// start, the restore program after a restore): completerCommunes with the
// shipped list, unless the folder records it; a failure is told once, in a
// message box, and the program goes on (the next start tries again).
void livrerCommunes();

// The list livrerCommunes puts in: the shipped one, or one a test gives (a
// few towns keep the tests that start a program quick); null gives back the
// shipped one.
void remplacerListeCommunes(const ListeCommunes *liste);

} // namespace common
