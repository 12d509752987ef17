/*
 * Builds and runs the entry form for one ACOMPTES row: a payment date, a type chosen among three
 * radio buttons, and an amount. A new row is primed from the Reservation in the caller's context,
 * which supplies the client, the puppy, the count of deposits already paid and their type. opening
 * then disables the type buttons when an insert follows earlier deposits, and always in View. On a
 * change, beforeWrite restamps only the modification date. MAJ_Acomptes builds the form and awaits
 * exec, and ZK_PROCEDURE declares it for calls by name.
 */
#include "invoicing/reservations/maj_acomptes.h"

#include "common/form/form_services.h"
#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "common/window_placement.h"
#include "runtime/date.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace invoicing::reservations {

namespace {

// Turns this file's UTF-8 literals, some holding accented captions, into QString.
QString u(const char *s) { return QString::fromUtf8(s); }

// Pairs the text written to TYPEVERSEMENT with its radio button's object name; the order of kTypes
// is the buttons' left-to-right order.
struct Type {
    const char *texte, *nom; // what is stored, the control's name
};
const Type kTypes[] = {{"Acompte", "acompte"}, {"Arrhes", "arrhes"}, {"Indemnités", "indemnites"}};

// The form edits the ACOMPTES table, reads the invoice ini file, and asks no question on cancel.
rt::form::Options optionsFiche()
{
    rt::form::Options o;
    o.procedure = QStringLiteral("MAJ_Acomptes");
    o.iniFile = common::kInvoiceIni;
    o.table = &common::ACOMPTES();
    o.captions[rt::request::Insert] = u("Ajouter un enregistrement");
    o.captions[rt::request::Change] = u("Modifier un enregistrement");
    o.captions[rt::request::View] = u("View Record");
    o.historyKey = rt::form::HistoryKey::CtrlApostrophe;
    o.cancelQuestion = rt::form::CancelQuestion::None;
    o.confirmDelete = false; // a deposit is deleted at once
    return o;
}

} // namespace

// The options are built by a helper because they must exist before the base constructor runs;
// build then creates and binds every widget.
FicheAcompte::FicheAcompte(rt::Context &ctx) : UpdateForm(ctx, common::form::services(), optionsFiche())
{
    setObjectName(QStringLiteral("MAJ_Acomptes"));
    build();
}

void FicheAcompte::build()
{
    auto *top = new QVBoxLayout(this);
    addRecordStamp(top, u("Fiche N°."));

    auto *grille = new QGridLayout;
    auto *bouton = new QPushButton(u("Date"), this);
    bouton->setObjectName(QStringLiteral("boutonDate"));
    bouton->setToolTip(u("Choisir une date"));
    bouton->setAutoDefault(false);
    auto *date = new QLineEdit(this);
    date->setObjectName(QStringLiteral("date"));
    // Ties the line edit to the DATE field and lets the button open a date picker for it.
    bindDate(date, QStringLiteral("DATE"), bouton);
    grille->addWidget(bouton, 0, 0);
    grille->addWidget(date, 0, 1);

    auto *type = new QGroupBox(u("[ Type du versement ]"), this);
    type->setObjectName(QStringLiteral("type"));
    auto *lignes = new QHBoxLayout(type);
    std::vector<std::pair<QRadioButton *, QString>> choix;
    // Each button is kept in types_ so opening can switch all of them together. Each is also
    // paired with its stored text, so bindChoice checks the button whose text matches
    // TYPEVERSEMENT.
    for (const Type &t : kTypes) {
        auto *r = new QRadioButton(u(t.texte), type);
        r->setObjectName(QString::fromLatin1(t.nom));
        lignes->addWidget(r);
        types_.push_back(r);
        choix.push_back({r, u(t.texte)});
    }
    bindChoice(std::move(choix), QStringLiteral("TYPEVERSEMENT"));
    grille->addWidget(type, 1, 0, 1, 3);

    auto *montant = new QLineEdit(this);
    montant->setObjectName(QStringLiteral("montant"));
    bindNumber(montant, QStringLiteral("MONTANTACOMPTE"));
    grille->addWidget(new QLabel(u("Montant :"), this), 2, 0);
    grille->addWidget(montant, 2, 1);
    grille->addWidget(new QLabel(u("euros"), this), 2, 2);
    top->addLayout(grille);
    top->addStretch();

    addOkCancel(top);
}

void FicheAcompte::prime(rt::db::Record &record)
{
    // A new deposit: the reservation's client and puppy, paid today, and
    // the kind of the deposits already paid (the first one's is free).
    const Reservation &r = context().local<Reservation>();
    // Read once, so the three date fields get the same day.
    const std::int32_t today = rt::date::today();
    record.setInteger(QStringLiteral("DATECREATION"), today);
    record.setInteger(QStringLiteral("DATEMODIFICATION"), today);
    record.setInteger(QStringLiteral("ID_CLIENT"), r.client);
    record.setInteger(QStringLiteral("ID_CHIEN"), r.chien);
    record.setInteger(QStringLiteral("DATE"), today);
    // Example: with nombreVersements 2 and a typeReservation of "Arrhes" padded with blanks, the
    // stored type is its first ten characters. With no deposit yet, or a blank type, it is
    // "Acompte".
    record.setText(QStringLiteral("TYPEVERSEMENT"), r.nombreVersements > 0 && !r.typeReservation.trimmed().isEmpty()
                                                        ? r.typeReservation.left(10)
                                                        : u("Acompte"));
}

void FicheAcompte::opening()
{
    // Every deposit of a reservation is of one kind: the later ones take it.
    const bool libre = request() != rt::request::Insert || context().local<Reservation>().nombreVersements == 0;
    // Example: inserting a second deposit (nombreVersements 1) makes libre false and greys all
    // three buttons, so the type primed from the first deposit stays. A change leaves them
    // enabled; View always disables them.
    for (QRadioButton *b : types_)
        b->setEnabled(libre && request() != rt::request::View);
}

// recordChanged leaves an unedited record's stamp alone; returning true lets the write go ahead.
rt::Task<bool> FicheAcompte::beforeWrite()
{
    // A changed deposit keeps its payment date; only the day of the change
    // is stamped.
    if (request() == rt::request::Change && recordChanged())
        record().setInteger(QStringLiteral("DATEMODIFICATION"), rt::date::today());
    co_return true;
}

// The form lives on this coroutine's frame until exec completes.
rt::Task<> MAJ_Acomptes(rt::Context &ctx)
{
    FicheAcompte form(ctx);
    co_await form.exec();
}

ZK_PROCEDURE(MAJ_Acomptes);

} // namespace invoicing::reservations
