#pragma once
// The form family of one third party (owner, producer or supplier, client,
// vet), shared by both programs: each registers its members (MAJ_Tiers, the
// role forms) under the same names, with its own placement file. Called on
// its caller's context with the request in GLOBALREQUEST (insert, change,
// delete) and the response in GLOBALRESPONSE. The record is numbered and
// added as the form opens for an insert, deleted again when the user
// abandons.
#ifndef Q_MOC_RUN
#include "runtime/context.h"
#endif
#include "runtime/form/form.h"

class QLabel;
class QPushButton;

namespace rt::form {
class CodeBinding;
}

namespace common {

// Fields of the form that a member of the family may type in capitals
// (TiersVariant::capitals); the others take the letters as typed. The
// postcode and the phones are typed by what they hold, in every member
// (rt::form::Services::typingOfField).
enum TiersCapitals : unsigned {
    CapitalName = 1,
    CapitalCountry = 4,
    CapitalTown = 16, // a town typed rather than chosen
};

// One member of the family of third-party forms: MAJ_Tiers, and the role
// forms the pickers call on a view of their own (the client, supplier and
// producer forms). What differs is told here, the rest is the same form.
struct TiersVariant {
    const char *procedure;                   // also the placement's section
    const QString &iniFile;                  // the program's placement file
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
    // The account (TIE:COMPTE) chosen among the class-4 accounts of the
    // chart: a button and the account's focus call the chart's picker.
    bool chartAccount = false;
};

class FicheTiers : public rt::form::UpdateForm {
    Q_OBJECT
public:
    FicheTiers(rt::Context &ctx, rt::form::Services &services, const TiersVariant &variant);
    FicheTiers(rt::Context &ctx, const TiersVariant &variant);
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
    // The chart's picker: from the button, on the class-4 accounts and
    // their tab; from the account's focus, when the account is empty or
    // not in the chart. A completed choice is the account, a cancel keeps it.
    rt::Task<> choisirCompte(bool fromButton);
    bool compteConnu(const QString &compte);

    const TiersVariant &variant_;
    rt::form::CodeBinding *villes_ = nullptr;
    // The towns list was opened from the form: a town added there shows in
    // the town list once the form is active again.
    bool villesAjoutees_ = false;
    QLabel *creee_ = nullptr, *compte_ = nullptr, *longitude_ = nullptr, *latitude_ = nullptr;
    QPushButton *email_ = nullptr, *web_ = nullptr;
    class QLineEdit *compteChoisi_ = nullptr;
    bool choisit_ = false;
    QString mapAddress_;
};

// Runs the member's form on the caller's context.
rt::Task<> runTiersForm(rt::Context &ctx, const TiersVariant &variant);

// The statuses and civilities the forms offer.
const QStringList &tiersStatuses();
const QStringList &tiersCivilities();

} // namespace common
