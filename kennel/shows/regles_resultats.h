#pragma once
// The rules the show and working-trial forms share, as plain functions.
#include <QString>
#include <QStringList>
#include <functional>

namespace kennel::resultats {

// "Plus Haute Distinction": at most one result of a dog holds it. OK checks
// only a box ticked during this opening of the form (re-saving the result
// that holds it asks nothing), and never in view mode. `autreLaDetient`
// reads the dog's other results. True: the message is shown and the box
// cleared; the save goes on either way.
struct EtatDistinction {
    bool cocheeMaintenant = false;
    bool cocheeALOuverture = false;
    bool consultation = false; // view mode
};
bool distinctionARetirer(const EtatDistinction &etat, const std::function<bool()> &autreLaDetient);
// The message, as it stands.
QString messageDistinction();

// A place the towns lack (typed, or blank): the question's caption and
// text, which offer to open the towns list, where a missing town is added.
QString titreLieuRefuse();
QString questionLieuRefuse();

} // namespace kennel::resultats
