#pragma once
// MAJ_LivreES: the form of one record of the kennel's register of entries
// and exits `LIVREES`, called by the register list on its own context with
// the request in GLOBALREQUEST and the record in the context's buffer:
//
//   insert  a new entry, primed (female, breeding animal, entered today) and
//           numbered as the form opens; saved with the animal it creates and
//           its owner links, or the animal picked from the breeding stock
//           marked present;
//   change  the exit of the record, primed as a sale of today; saved with
//           the animal's new presence or exit and, for a sale, its owner;
//   view    shows; OK does nothing;
//   delete  refused (message 21).
//
// A record with both an entry and an exit date is closed: "Sorties" on it
// says so and answers cancelled without a window. The register row and its
// effects on the animals (common/register/register_effects.h) are one
// transaction: a failure of either leaves every table as it was and the
// form open.
#ifndef Q_MOC_RUN
#include "runtime/context.h"
#endif
#include "runtime/form/form.h"

class QGridLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

namespace kennel {

class FicheLivreES : public rt::form::UpdateForm {
    Q_OBJECT
public:
    explicit FicheLivreES(rt::Context &ctx);
    ~FicheLivreES() override;

    // The entry's animal was picked from the breeding stock.
    bool animalChoisi() const { return animalChoisi_; }

protected:
    void startEditing(rt::db::Record &record) override;
    void prime(rt::db::Record &record) override;
    void opening() override;
    void refreshWindow() override;
    bool validate() override;
    rt::form::WriteWith writeWith() override;

private:
    struct Tiers; // the third-party block of a tab
    void build();
    void ligneDate(QGridLayout *grille, int row, const QString &bouton, const char *champ, const QString &nom);
    QWidget *blocTiers(QWidget *page, Tiers &t, const char *bouton, const char *champ, const char *statut,
                       const QString &prompt, const QString &promptStatut, const QString &adresse);
    void afficherTiers(Tiers &t, const rt::db::TableDecl &alias, const char *champ);
    void tiersChoisi(bool client);
    rt::Task<> choisirTiers(bool client);
    rt::Task<> choisirReproducteur();
    void chiotExterieur();

    bool animalChoisi_ = false;
    QString limite_; // why the last save's new animal or link could not be numbered
    QTabWidget *onglets_ = nullptr;
    QWidget *pageEntree_ = nullptr, *pageSortie_ = nullptr;
    QWidget *identite_ = nullptr;
    QGroupBox *origine_ = nullptr;
    QRadioButton *chiot_ = nullptr;
    QPushButton *reproducteur_ = nullptr;
    QWidget *groupeClient_ = nullptr, *cause_ = nullptr, *causePrompt_ = nullptr;
    std::unique_ptr<Tiers> fournisseur_, client_;
};

rt::Task<> MAJ_LivreES(rt::Context &ctx);

} // namespace kennel
