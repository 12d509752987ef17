#pragma once
// The two mating forms, one UpdateForm each over `SAILLIES`:
//
// MAJ_Saillies: a mating of the female of the breeding-animal form during
// its selected heat, called by the tab's mating list in the form's context.
//   in   ctx.GLOBALREQUEST insert / change / delete; the context's SAILLIES
//        buffer (cleared for an insert), REPRODUCTEURS (the female) and
//        CHALEURS (the heat selected in the heat list)
//   out  ctx.GLOBALRESPONSE completed when written or deleted
// The count, mean date and stud it uses are those of the heat it records
// into, read when it opens (before an insert adds its record): a mating
// added after others takes their stud and the expected whelping date from
// their mean date. OK refuses a missing date, a date outside the heat's
// window and a missing stud; a stud number typed must name a male. No
// cancel question; the history key is Ctrl+'.
//
// Creation_Saillies: a mating of a stud of the kennel, mostly with an
// outside female (no heat), called by Liste_Saillies with the animal the
// list shows. OK checks nothing; a female number typed must name a female
// (0: not given). Its expected whelping date is the mating date + 62.
//
// Both: "Imprimer le certificat de saillie." saves as OK does, answers
// completed and starts the certificate of the mating in a new context once
// the form has closed (kennel/reproduction/certificat_saillie.h).
#ifndef Q_MOC_RUN
#include "runtime/context.h"
#include "runtime/task.h"
#endif
#include "kennel/reproduction/saillies.h"
#include "runtime/form/form.h"

#include <optional>

class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace kennel::reproduction {

rt::Task<> MAJ_Saillies(rt::Context &ctx);

// The animal Liste_Saillies shows, handed to the form it calls.
struct AnimalListe {
    qint32 id = 0;
    QString sexe;      // "M" or "F"
    QString nomComplet; // its full name (80 characters at most)
    QString race;
};
rt::Task<> Creation_Saillies(rt::Context &ctx, AnimalListe animal);

// What both forms share: the header, the modes, the certificate, the
// pedigree simulation.
class FicheSaillie : public rt::form::UpdateForm {
    Q_OBJECT
public:
    // The mating whose certificate was asked for, once the form saved it.
    std::optional<qint32> certificat() const { return certificat_; }
    // The certificate button: saves as OK does; the procedure then starts
    // the certificate.
    void imprimerCertificat();

protected:
    FicheSaillie(rt::Context &ctx, rt::form::Options options);

    // "Fiche N° ", "Créée le :", "Modifiée le :" on one row.
    void entete(QVBoxLayout *top);
    // "[ Mode saillie ]" with its five radios.
    QGroupBox *modes();
    // "Simulation" and the certificate button (named SIMULATION, CERTIFICAT).
    QPushButton *boutonSimulation();
    QPushButton *boutonCertificat();
    // A date entry with its calendar button, in a row of `grid`.
    QLineEdit *date(QGridLayout *grid, int row, const QString &texte, const char *boutonName, const char *field,
                    QPushButton **button = nullptr);
    // The stud and the female whose pedigree the simulation shows.
    virtual qint32 etalon() const { return qint32(record().integer("IDMALEREPRODUCTEUR")); }
    virtual qint32 femelle() const { return qint32(record().integer("IDCHIENNE")); }
    void refreshWindow() override;

    QPushButton *simulation_ = nullptr, *certificatBouton_ = nullptr;
    QLabel *creation_ = nullptr, *modification_ = nullptr;

private:
    rt::Task<> simuler();
    std::optional<qint32> certificat_;
};

// Ends a mating form's procedure: the certificate asked for is started.
void apresFicheSaillie(rt::Context &ctx, const FicheSaillie &form);

class FicheSaillieChaleur : public FicheSaillie {
    Q_OBJECT
public:
    explicit FicheSaillieChaleur(rt::Context &ctx);
    // The figures of the heat the mating records into, as read at opening.
    const FiguresSaillies &figures() const { return figures_; }

protected:
    void startEditing(rt::db::Record &record) override;
    void opening() override;
    void prime(rt::db::Record &record) override;
    bool validate() override;
    void refreshWindow() override;

private:
    void build();
    bool etalonImpose() const { return originalRequest() == rt::request::Insert && figures_.nombre > 0; }
    rt::Task<> choisirEtalon();

    FiguresSaillies figures_;
    std::optional<qint32> debutChaleur_;
    QLineEdit *idEtalon_ = nullptr, *dateSaillie_ = nullptr;
    QPushButton *boutonEtalon_ = nullptr, *boutonDate_ = nullptr;
    QGroupBox *modes_ = nullptr;
    QLabel *debut_ = nullptr, *nomFemelle_ = nullptr, *nomEtalon_ = nullptr, *prevue_ = nullptr;
};

class FicheSaillieExterieure : public FicheSaillie {
    Q_OBJECT
public:
    FicheSaillieExterieure(rt::Context &ctx, AnimalListe animal);

protected:
    void startEditing(rt::db::Record &record) override;
    void prime(rt::db::Record &record) override;
    void refreshWindow() override;

private:
    void build();
    rt::Task<> choisirFemelle();

    AnimalListe animal_;
    QLabel *nomEtalon_ = nullptr, *idEtalon_ = nullptr, *nomFemelle_ = nullptr;
    QLineEdit *prevue_ = nullptr;
};

} // namespace kennel::reproduction
