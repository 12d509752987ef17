#pragma once
// The site's data script "Maquette_SiteWeb\sql\lignes.php": the statements
// that empty the site's `elev_` tables and fill them again from the
// breeding data, written by a chain of six links, one table read each
// (`MakeSqlReproducteurs` first, then matings, puppies, third parties,
// shows and trials).
//
// The chain writes into a temporary file beside the script, which takes the
// script's place only when every link has read its table to the end: a
// cancel in any link, or any failure (the folder cannot be written, a write
// or a read fails), ends the whole chain, leaves the previous script as it
// was and tells the caller so, who then copies and sends nothing.
#include "runtime/date.h"
#include "runtime/task.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <map>

namespace rt {
class Context;
}
namespace rt::db {
class Record;
}

namespace kennel::site {

enum class IssueChaine { Terminee, Annulee, Echec };

// The script as the program folder holds it (absolute).
QString cheminScript();

// The lines before the menu rows: "<?php", the comment box and the lines
// that empty `elev_menu`, `elev_reproducteurs`, `elev_saillies` and
// `elev_chiots`.
QStringList entete();
// The seven lines with which the third-party, show and trial links empty
// their own table before their rows.
QStringList lignesVidage(const QString &table, const QString &quoi);
// The 17 fixed menu rows; rows 13 to 17 hold the year of `aujourdhui` and
// the four before it.
QStringList menuFixe(std::int32_t aujourdhui);

// The menu tree built from the breeding animals read in breed order: per
// breed six rows (females, males, studs, puppies, coming litters, memories)
// under the fixed entries 3 to 8, and one row per published animal under
// its breed's rows. Breeds are compared without their outer blanks and
// without regard to case, so the spellings of one breed share one branch.
struct AnimalMenu {
    std::int32_t id = 0;
    QString nom, race, sexe, presence;
};
class ArbreMenu {
public:
    // The rows that this animal adds (its breed's six first, for a breed not
    // met before), as their values.
    std::vector<QStringList> lignes(const AnimalMenu &animal);
    // The parent entry of an animal's row in its breed's six rows: 0..5,
    // or -1 when the animal has no menu row (outside "E", ceded "I", or a
    // sex neither "M" nor "F" unless no longer present "N").
    static int branche(const QString &sexe, const QString &presence);

private:
    std::int64_t compteur_ = 17;
    std::map<QString, std::array<std::int64_t, 6>> races_;
};

// The values of one row of each site table, from the record read.
QStringList valeursReproducteur(const rt::db::Record &rep);
QStringList valeursSaillie(const rt::db::Record &sai);
// A puppy born after `aujourdhui`, or gone with the exit cause "D", is not
// published; a puppy without birth date is.
bool chiotPublie(const rt::db::Record &cht, std::int32_t aujourdhui);
// A puppy that has left without a photo shows "puppy_vendu.jpg".
QStringList valeursChiot(const rt::db::Record &cht);
// A producer's or owner's public identity: street address, telephones, fax
// and e-mail are left blank.
QStringList valeursTiers(const rt::db::Record &tie);
QStringList valeursExpo(const rt::db::Record &exp, const QString &abreviationClasse);
QStringList valeursTravail(const rt::db::Record &tcn);

// Writes the whole script through the chain's six progress windows, each
// placed under its link's name. `aujourdhui` dates the result years and the
// puppies' publication. A failure has been told to the user when this
// returns.
rt::Task<IssueChaine> MakeSqlReproducteurs(rt::Context &ctx, std::int32_t aujourdhui = rt::date::today());

} // namespace kennel::site
