#pragma once
// One cause, one box across a hand-over between programs of the suite: a
// data folder that cannot be made (a file in its place), told by the program
// that hands over, is not told again by the start of the program it starts.
#include <QString>
#include <functional>

namespace testsupport {

class DataFolder;

// A file where the data folder `dossier` belongs, as a user or a copy can
// leave one while a program runs; the folder moved aside (remettreDossier()
// puts it back).
void fichierALaPlace(const DataFolder &folder, const QString &dossier);
void remettreDossier(const DataFolder &folder, const QString &dossier);

// A route from a program of the suite to another.
struct Relais {
    const char *route;
    // The program started, as named in the program folder ("zembinvoice").
    const char *programme;
    // The hand-over, made by the running program; it returns once it
    // started `programme` (through rt::proc).
    std::function<void()> relayer;
    // The caption of the one box telling the folder when the file came
    // after the handing program's start: the hand-over's own box, or the
    // started program's start box when the hand-over needs no copies.
    const char *titreEnCours;
};

// Plays `relais` on a fresh data folder with a file in place of the copies'
// folder ("Sauvegardes"), once there at the handing program's start, once
// put there after it. The started program's start is played here with the
// arguments it was given. Each time exactly one box tells it: the start's
// ("Dossier de données"), or `titreEnCours`; the file is left as it was.
void expectToldInOneBox(const Relais &relais);

} // namespace testsupport
