#pragma once
// MAJ_Chiots: the form of one puppy (CHIOTS) for the puppy list: change,
// view (OK keeps the form open) and delete without a window; an insert is
// refused with message 19 (puppies come with their litter). Sex, birth
// date, parents and producer are shown, never edited; a puppy without a
// birth date shows today, stored only with another change.
//
// Its tabs: "Général" (identity, the four code fields, papers, producer,
// photo), "Commentaires", "Pesées / Soins" (weighings in date order with the
// weight gain, care of origin "C"), "Alimentation" (feeding of origin "C"),
// "Propriétaires" (the owner links of dog id + DECALAGE_ID_CHIOT, shown
// only).
//
// OK on a change rewrites the puppy's register entry (LIVREES, dog id + 500000:
// name, affix, identification cut to 20, breed, coat, colour, producer,
// client, today) in the transaction that writes the puppy, also when the
// puppy itself did not change (then alone). A puppy without an entry is saved
// and the user is told its entry is missing.
#include "runtime/form/form.h"

#include <functional>
#include <map>

#ifndef Q_MOC_RUN
#include "runtime/context.h"
#endif

namespace rt::list {
class EmbeddedList;
}
namespace kennel::photo {
class ZonePhoto;
}
class QLabel;

namespace kennel {

// The puppy's full name for the headers of its forms (NOMCOMPLET rule),
// rebuilt at every refresh of the puppy form.
inline QString NOMCOMPLETCHIOT;

// The register entry's fields taken from the puppy (today's date, the
// identification cut to the entry's 20 characters).
void entreeDuChiot(const rt::db::Record &chiot, qint32 aujourdhui, rt::db::Record &entree);

class FicheChiot : public rt::form::UpdateForm {
    Q_OBJECT
public:
    explicit FicheChiot(rt::Context &ctx);
    ~FicheChiot() override;

    rt::list::EmbeddedList *weighings() const { return pesees_; }
    rt::list::EmbeddedList *care() const { return soins_; }
    rt::list::EmbeddedList *feeding() const { return alimentation_; }
    rt::list::EmbeddedList *owners() const { return proprietaires_; }
    photo::ZonePhoto *photoZone() const { return photo_; }
    // The texts shown: "NBPESEE", "TOTAL", "MOYENNE", "NOMCOMPLETCHIOT", producer lines…
    QString shown(const QString &name) const;

protected:
    void startEditing(rt::db::Record &record) override;
    void opening() override;
    void refreshWindow() override;
    rt::Task<bool> beforeWrite() override;
    rt::form::WriteWith writeWith() override;
    void written() override;

private:
    void build();
    QWidget *buildGeneral();
    QWidget *buildWeighingsAndCare();
    QWidget *buildFeeding();
    QWidget *buildOwners();
    void showProducer();
    void showGain();
    // Rewrites the puppy's register entry through `les`: 0 (also when there
    // is none: *missing), or the storage's error.
    int writeEntry(bool *missing);
    rt::Task<> callWindow(std::function<rt::Task<>()> call);

    rt::list::EmbeddedList *pesees_ = nullptr, *soins_ = nullptr, *alimentation_ = nullptr,
                           *proprietaires_ = nullptr;
    photo::ZonePhoto *photo_ = nullptr;
    std::map<QString, QLabel *> shown_;
    bool entryMissing_ = false;
    bool entryWritten_ = false;
};

rt::Task<> MAJ_Chiots(rt::Context &ctx);

} // namespace kennel
