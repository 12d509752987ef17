#pragma once
// The form of one third party (owner, producer or supplier, client, vet):
// MAJ_Tiers, called on its caller's context by the list and the pickers of
// third parties with the request in GLOBALREQUEST (insert, change, delete)
// and the response in GLOBALRESPONSE. The record is numbered and added as
// the form opens for an insert, deleted again when the user abandons.
#ifndef Q_MOC_RUN
#include "runtime/context.h"
#endif
#include "runtime/form/form.h"

class QLabel;
class QPushButton;

namespace rt::form {
class CodeBinding;
}

namespace kennel {

// One member of the family of third-party forms: MAJ_Tiers, and the role
// forms the pickers call on a view of their own (the client, supplier and
// producer forms). What differs is told here, the rest is the same form.
struct TiersVariant {
    const char *procedure;                   // also the placement's section
    const rt::db::TableDecl &(*table)();     // the view of TIERS it writes
    const char *insertCaption;
    const char *changeCaption;               // "%1": the name; none: refused
    QStringList statuses, civilities;
    bool coordinates;    // account, longitude and latitude shown
    bool phonePattern;   // phones through their pattern, else plain text of 20
    bool townFromList;   // the town typed or chosen, sorted (else a drop list in key order)
    bool addTown;        // "Ajout d'une commune non référencée"
    bool mapLink;
    const char *mapTip;
    bool affixMayAdd;    // an affix not listed: asked and added, else refused
    bool linksFollow;    // a link is greyed again when its address is emptied
    const char *webLabel;
    rt::form::HistoryKey history;
    bool supplier;       // insert only; primes the owner flag and no country
    unsigned capitals;   // the fields typed in capitals (TiersCapitals)
    bool framedGroups;   // the two halves in framed groups (else plain panels)
    bool mapAfterTown;   // the map link right after the town when tabbing
    bool inFrame;        // a window of the frame, not of the picker that calls it
};

// The fields a member of the family types in capitals; the others take the
// letters as typed.
enum TiersCapitals : unsigned {
    CapitalName = 1,
    CapitalPostcode = 2,
    CapitalCountry = 4,
    CapitalPhones = 8,
    CapitalAll = CapitalName | CapitalPostcode | CapitalCountry | CapitalPhones,
};

enum class TiersForm { Tiers, Clients, Fournisseurs, Producteurs };
const TiersVariant &tiersVariant(TiersForm form);

class FicheTiers : public rt::form::UpdateForm {
    Q_OBJECT
public:
    FicheTiers(rt::Context &ctx, rt::form::Services &services, const TiersVariant &variant);
    FicheTiers(rt::Context &ctx, rt::form::Services &services);
    explicit FicheTiers(rt::Context &ctx, const TiersVariant &variant = tiersVariant(TiersForm::Tiers));
    const TiersVariant &variant() const { return variant_; }

    // The map address as the last refresh built it.
    QString mapAddress() const { return mapAddress_; }

protected:
    void prime(rt::db::Record &record) override;
    QString caption(int request) const override;
    void refreshWindow() override;
    rt::Task<bool> beforeWrite() override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void build();

    const TiersVariant &variant_;
    rt::form::CodeBinding *villes_ = nullptr;
    QLabel *creee_ = nullptr, *compte_ = nullptr, *longitude_ = nullptr, *latitude_ = nullptr;
    QPushButton *email_ = nullptr, *web_ = nullptr;
    QString mapAddress_;
};

rt::Task<> MAJ_Tiers(rt::Context &ctx);
rt::Task<> MAJ_Clients(rt::Context &ctx);
rt::Task<> MAJ_Fournisseurs(rt::Context &ctx);
rt::Task<> MAJ_Producteurs(rt::Context &ctx);

} // namespace kennel
