/*
 * Edits the reservation held on one puppy's CHIOTS record: reservation date, five commitment flags
 * with a conditions memo, the client number ID_RESERVATION checked against TIERS, the price and
 * supplement, and an embedded list of the puppy's ACOMPTES rows. startEditing works out whether
 * the puppy was already reserved, and its date. Each refreshWindow recounts deposits, rereads the
 * client, enables OK, Imprimer and deposit insertion for a complete reservation, and fills the
 * context's Reservation that MAJ_Acomptes reads. effacerReservation deletes this client's deposits
 * and clears the puppy in one TableSet transaction, for the delete button and for abandoning a
 * reservation created here.
 */
#include "invoicing/reservations/maj_reservations.h"

#include "common/form/form_services.h"
#include "common/procedures.h"
#include "common/tables/conventions.h"
#include "common/thirdparties/numero_tiers.h"
#include "common/tables/declarations.h"
#include "common/window_placement.h"
#include "invoicing/reservations/maj_acomptes.h"
#include "invoicing/reservations/regles_reservation.h"
#include "runtime/date.h"
#include "runtime/form/form_parts.h"
#include "runtime/list/embedded_list.h"
#include "runtime/msgbox.h"
#include "runtime/picture.h"
#include "runtime/stable_layout.h"
#include "runtime/storage/tableset.h"
#include "runtime/window.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace invoicing::reservations {

using rt::db::Record;
using rt::db::Table;
using namespace rt::list;

namespace {

// Turns this file's UTF-8 literals, some holding accented captions, into QString.
QString u(const char *s) { return QString::fromUtf8(s); }

// CHIOTS is the edited table; ACOMPTES and TIERS are opened beside it for the deposits list and
// the client panel. Insert and Delete get refusal values of their own.
rt::form::Options optionsFiche()
{
    rt::form::Options o;
    o.procedure = QStringLiteral("MAJ_Reservations");
    o.iniFile = common::kInvoiceIni;
    o.table = &common::CHIOTS();
    o.otherTables = {&common::ACOMPTES(), &common::TIERS()};
    o.refused[rt::request::Insert] = 19;
    o.refused[rt::request::Delete] = 21;
    o.captions[rt::request::Change] = u("Ajouter une réservation");
    o.captions[rt::request::View] = QStringLiteral("View Record");
    o.historyKey = rt::form::HistoryKey::CtrlApostrophe;
    o.cancelQuestion = rt::form::CancelQuestion::None;
    return o;
}

// The five commitment flags, in the order of the checkbox captions. The fifth, IS_GARANTIESUP, is
// the box that shows the conditions memo; effacerReservation blanks all five.
const char *const kDrapeaux[] = {"IS_IDENTIFIE", "IS_PRIMOVACCINE", "IS_ADN", "IS_GARANTIELEGALE", "IS_GARANTIESUP"};

// Creates a label named after a field and files it in shown_ under that name, so refreshWindow can
// reach it with shown_.at. A name used twice would replace the earlier entry.
QLabel *affiche(QWidget *parent, std::map<QString, QLabel *> &shown, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    shown[QString::fromLatin1(name)] = l;
    return l;
}

// Reads a text field without its trailing blanks, for display.
QString texteDe(const Record &r, const char *field) { return rt::db::trimRight(r.text(QString::fromLatin1(field))); }

} // namespace

FicheReservation::FicheReservation(rt::Context &ctx) : UpdateForm(ctx, common::form::services(), optionsFiche())
{
    setObjectName(QStringLiteral("MAJ_Reservations"));
    // build must come first: the height is taken from the laid-out widgets' sizeHint.
    build();
    // As tall as its contents ask (the wrapped explanation of the price and
    // the deposits' rows), not the two thirds of the screen a window takes
    // by itself; the placement makes it smaller on a smaller screen.
    rt::win::fitToContents(this, sizeHint().height());
}

void FicheReservation::build()
{
    auto *top = new QVBoxLayout(this);
    addRecordStamp(top, u("Fiche N°. "));

    // The puppy.
    auto *chiot = new QGroupBox(this);
    auto *gc = new QGridLayout(chiot);
    auto *boutonDate = new QPushButton(u("Date réservation ..."), chiot);
    boutonDate->setObjectName(QStringLiteral("boutonDateReservation"));
    boutonDate->setToolTip(u("Choisir une date"));
    boutonDate->setAutoDefault(false);
    // The picker writes straight into dateReservation_; majDate then shows the date and passes it
    // to the context's Reservation.
    connect(boutonDate, &QPushButton::clicked, this, [this, boutonDate] {
        rt::form::pickDateBelow(*this, dateReservation_, boutonDate);
        majDate();
    });
    auto *date = new QLineEdit(chiot);
    date->setObjectName(QStringLiteral("dateReservation"));
    // Kept outside the record, so no date binding: the top row's digits by hand.
    rt::form::applyTyping(date, rt::form::Typing::Digits);
    connect(date, &QLineEdit::editingFinished, this, [this, date] {
        // Parses the digits with the @d6 picture. An unreadable or zero date keeps
        // dateReservation_, and majDate then writes the previous date back into the field.
        const auto d = rt::picture::deformatDate(date->text(), rt::picture::Picture::parse(u"@d6"));
        if (d.ok() && d.value)
            dateReservation_ = d.value;
        majDate();
    });
    gc->addWidget(boutonDate, 0, 0);
    gc->addWidget(date, 0, 1);
    gc->addWidget(affiche(chiot, shown_, "NOMCOMPLETINDIVIDU"), 1, 0, 1, 4);
    auto *naissance = new QLabel(chiot);
    auto *ident = new QLabel(chiot);
    auto *pere = new QLabel(chiot);
    auto *mere = new QLabel(chiot);
    gc->addWidget(new QLabel(u("Né(e) le : "), chiot), 2, 0);
    gc->addWidget(naissance, 2, 1);
    gc->addWidget(new QLabel(u("N°. Ident. :"), chiot), 2, 2);
    gc->addWidget(ident, 2, 3);
    gc->addWidget(new QLabel(u("Père :"), chiot), 3, 0);
    gc->addWidget(pere, 3, 1, 1, 3);
    gc->addWidget(new QLabel(u("Mère :"), chiot), 4, 0);
    gc->addWidget(mere, 4, 1, 1, 3);
    // Display-only bindings: birth date, identification number and parents are formatted by their
    // pictures but cannot be edited here.
    bindDisplay(naissance, QStringLiteral("DATENAISSANCE"), QStringLiteral("@d6b"));
    bindDisplay(ident, QStringLiteral("IDENTIFICATION_NUM"), QStringLiteral("@s30"));
    bindDisplay(pere, QStringLiteral("NOMCOMPLETPERE"), QStringLiteral("@s80"));
    bindDisplay(mere, QStringLiteral("NOMCOMPLETMERE"), QStringLiteral("@s80"));
    auto *sexe = new QGroupBox(u("[ Sexe ]"), chiot);
    auto *ls = new QHBoxLayout(sexe);
    auto *m = new QRadioButton(QStringLiteral("M"), sexe);
    auto *f = new QRadioButton(QStringLiteral("F"), sexe);
    ls->addWidget(m);
    ls->addWidget(f);
    bindChoice({{m, QStringLiteral("M")}, {f, QStringLiteral("F")}}, QStringLiteral("SEXE"));
    // The sex is shown from the record, but its group is disabled, so it cannot be changed here.
    sexe->setEnabled(false);
    gc->addWidget(sexe, 0, 2, 1, 2);
    top->addWidget(chiot);

    // The kennel's commitments.
    auto *engagements = new QGroupBox(this);
    auto *ge = new QGridLayout(engagements);
    const char *const libelles[] = {"Sera identifié", "Sera primo-vacciné", "Tests ADN", "Garantie légale",
                                    "Conditions complémentaires"};
    QCheckBox *complementaires = nullptr;
    // Places the boxes on three columns by i / 3 and i % 3: boxes 0–2 on row 0, boxes 3–4 on row
    // 1. After the loop complementaires is the last box, IS_GARANTIESUP.
    for (int i = 0; i < 5; ++i) {
        auto *c = new QCheckBox(u(libelles[i]), engagements);
        c->setObjectName(QString::fromLatin1(kDrapeaux[i]));
        // A checked box stores "1", an unchecked one "0"; opening compares against "1".
        bindCheck(c, QString::fromLatin1(kDrapeaux[i]), QStringLiteral("1"), QStringLiteral("0"));
        ge->addWidget(c, i / 3, i % 3);
        complementaires = c;
    }
    conditions_ = new QPlainTextEdit(engagements);
    conditions_->setObjectName(QStringLiteral("GARANTIESUP"));
    // Its caption is the box that shows it, not the box beside it.
    bindMemo(conditions_, QStringLiteral("GARANTIESUP")).named(u("Conditions complémentaires"));
    // Beside the commitments, its room kept while it is hidden: the form is
    // no taller with further conditions and nothing moves as they show.
    conditions_->setMinimumWidth(conditions_->fontMetrics().averageCharWidth() * 24);
    // Spans rows 0 and 1 in column 3, beside the boxes, and takes the leftover width through the
    // column stretch.
    ge->addWidget(conditions_, 0, 3, 2, 1);
    ge->setColumnStretch(3, 1);
    rt::win::keepRoomWhenHidden(conditions_);
    connect(complementaires, &QCheckBox::toggled, conditions_, &QWidget::setVisible);
    top->addWidget(engagements);

    // The client.
    auto *client = new QGroupBox(this);
    auto *gt = new QGridLayout(client);
    auto *choisir = new QPushButton(u("Client ..."), client);
    choisir->setObjectName(QStringLiteral("client"));
    choisir->setAutoDefault(false);
    // choisirClient is a coroutine; spawn runs it on the context so the click handler returns at
    // once.
    connect(choisir, &QPushButton::clicked, this, [this] { context().spawn(choisirClient()); });
    auto *numero = new QLineEdit(client);
    numero->setObjectName(QStringLiteral("ID_RESERVATION"));
    // A number that names nobody opens the picker, as the invoice form does;
    // left without a choice, the client known before stays.
    bindNumber(numero, QStringLiteral("ID_RESERVATION"))
        .named(u("Client"))
        .setCheck(common::numeroTiersOuChoix(
            *this,
            [this] {
                // Takes the typed number before lireClient reloads TIERS. The check passes for 0
                // (no client) or when TIERS now holds that id; otherwise numeroTiersOuChoix offers
                // the picker.
                const qint64 id = record().integer(QStringLiteral("ID_RESERVATION"));
                lireClient();
                return id == 0 || tableOf(common::TIERS()).integer(QStringLiteral("ID")) == id;
            },
            [this] { return choisirClient(); }, u("Client : ce numéro ne désigne aucun tiers.")));
    gt->addWidget(choisir, 0, 0);
    gt->addWidget(numero, 0, 1);
    gt->addWidget(affiche(client, shown_, "CIVILITE"), 0, 2);
    gt->addWidget(affiche(client, shown_, "PRENOM"), 0, 3);
    gt->addWidget(affiche(client, shown_, "NOM"), 0, 4);
    gt->addWidget(affiche(client, shown_, "ADRESSE"), 1, 1, 1, 4);
    gt->addWidget(affiche(client, shown_, "CODEPOSTAL"), 2, 1);
    gt->addWidget(affiche(client, shown_, "VILLE"), 2, 2, 1, 3);
    top->addWidget(client);

    // The price.
    auto *prix = new QGroupBox(this);
    auto *gp = new QGridLayout(prix);
    auto *vente = new QLineEdit(prix);
    vente->setObjectName(QStringLiteral("PRIXVENTE"));
    bindNumber(vente, QStringLiteral("PRIXVENTE"));
    auto *supplement = new QLineEdit(prix);
    supplement->setObjectName(QStringLiteral("PRIXSUPPLEMENT"));
    bindNumber(supplement, QStringLiteral("PRIXSUPPLEMENT"));
    // The client and the price decide whether OK and "Imprimer" are offered.
    for (QLineEdit *e : {numero, vente, supplement})
        connect(e, &QLineEdit::editingFinished, this, [this] {
            // redisplay(true) reruns refreshWindow, which decides whether OK and Imprimer are
            // enabled. Nothing happens while loading() is true.
            if (!loading())
                redisplay(true);
        });
    gp->addWidget(new QLabel(u("Prix de vente convenu :"), prix), 0, 0);
    gp->addWidget(vente, 0, 1);
    gp->addWidget(new QLabel(u("euro(s)"), prix), 0, 2);
    gp->addWidget(new QLabel(u("Supplément :"), prix), 1, 0);
    gp->addWidget(supplement, 1, 1);
    gp->addWidget(new QLabel(u("euro(s)"), prix), 1, 2);
    auto *explication = new QLabel(u("Le supplément se rapporte aux frais de livraison, caisse de transport, "
                                     "indemnité d'immobilisation, etc."),
                                   prix);
    explication->setWordWrap(true);
    gp->addWidget(explication, 2, 0, 1, 3);
    top->addWidget(prix);

    // The deposits, each saved by the deposit form as it is entered.
    auto *depots = new QHBoxLayout;
    depots->addWidget(affiche(this, shown_, "NBVERSEMENTS"));
    depots->addWidget(new QLabel(u("Somme(s) versée(s)"), this));
    depots->addStretch();
    top->addLayout(depots);
    // The list reads through the form's own ACOMPTES table, the same buffer compterVersements and
    // effacerReservation move. That is why compterVersements ends with syncRecord.
    versements_ = new EmbeddedList(context(), services(), tableOf(common::ACOMPTES()), this);
    versements_->setObjectName(QStringLiteral("LISTACOMPTES"));
    {
        const auto &d = common::ACOMPTES();
        EmbeddedDesc s;
        s.tableName = QStringLiteral("Acomptes");
        // Rows come through the K_ID_CHIEN key; refreshWindow's setRange limits them to one puppy.
        s.key = d.keyIndex(QStringLiteral("K_ID_CHIEN"));
        s.columns = {{u("Date"),
                      [](const Row &r, int role) -> QVariant {
                          // A zero DATE gives an empty cell rather than a formatted zero date.
                          const qint64 j = r.records[0].integer(QStringLiteral("DATE"));
                          return role == Qt::DisplayRole && j
                                     ? QVariant(rt::picture::formatDate(std::int32_t(j), u"@d6"))
                                     : QVariant();
                      },
                      QStringLiteral("00/00/0000"), QString(), {}, Qt::AlignCenter},
                     {u("Montant"),
                      [](const Row &r, int role) -> QVariant {
                          if (role != Qt::DisplayRole)
                              return {};
                          // Formats the amount with the @n-13_,2 picture and trims the padding, so
                          // the right alignment holds.
                          return rt::picture::formatNumber(r.records[0].decimal(QStringLiteral("MONTANTACOMPTE")),
                                                           u"@n-13_,2")
                              .trimmed();
                      },
                      QStringLiteral("-99 999,99"), QString(), {}, Qt::AlignRight | Qt::AlignVCenter},
                     {u("Type"),
                      [](const Row &r, int role) -> QVariant {
                          return role == Qt::DisplayRole
                                     ? QVariant(rt::db::trimRight(r.records[0].text(QStringLiteral("TYPEVERSEMENT"))))
                                     : QVariant();
                      },
                      u("Indemnités"), QString(), {}}};
        // A row is edited through MAJ_Acomptes, called by name; it reads the Reservation that
        // refreshWindow left in the context.
        s.form = [](rt::Context &c) { return common::callProcedure(c, QStringLiteral("MAJ_Acomptes")); };
        versements_->setDesc(std::move(s));
    }
    // This is the text shown when insertion is refused, which refreshWindow's setInsertAllowed
    // does while no existing client is chosen.
    rt::list::ListWidget::setRefusal(versements_->insertButton(),
                                     u("Choisissez d'abord le client de la réservation."));
    // After any list action the count, total and buttons are recomputed. A failed read cancels the
    // whole form.
    connect(versements_, &EmbeddedList::acted, this, [this] { redisplay(true); });
    connect(versements_, &EmbeddedList::readFailed, this, [this] { cancel(); });
    top->addWidget(versements_, 1);

    // What to do next, told by the state at opening.
    auto *guide = new QHBoxLayout;
    texteLibre_ = new QLabel(u("Choisir ou éventuellement créer le client, puis cliquer sur \"Ajouter\" pour "
                               "renseigner le montant et le type de versement. Vous pourrez alors imprimer et "
                               "enregistrer la réservation."),
                             this);
    texteLibre_->setWordWrap(true);
    texteReserve_ = new QLabel(u("Vous pouvez modifier la réservation où "), this);
    supprimer_ = new QPushButton(u("Supprimer la réservation "), this);
    supprimer_->setObjectName(QStringLiteral("supprimerReservation"));
    supprimer_->setAutoDefault(false);
    connect(supprimer_, &QPushButton::clicked, this, [this] {
        // effacerReservation returns -1 after telling the user of a failure, so only a success
        // redraws the form, which then shows no client and no price.
        if (effacerReservation() >= 0)
            redisplay(true);
    });
    guide->addWidget(texteLibre_, 1);
    guide->addWidget(texteReserve_);
    guide->addWidget(supprimer_);
    top->addLayout(guide);

    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    auto *annuler = new QPushButton(QStringLiteral("Annuler"), this);
    annuler->setObjectName(QStringLiteral("annuler"));
    imprimer_ = new QPushButton(u("Imprimer"), this);
    imprimer_->setObjectName(QStringLiteral("imprimer"));
    imprimer_->setAutoDefault(false);
    for (QPushButton *b : {ok, annuler, imprimer_})
        boutons->addWidget(b);
    top->addLayout(boutons);
    // Registered so that refreshWindow can reach it through okButton().
    setOkButton(ok);
    connect(imprimer_, &QPushButton::clicked, this, [this] { context().spawn(imprimerBon()); });
    connect(annuler, &QPushButton::clicked, this, [this] { cancel(); });
}

// An ID_RESERVATION of 0 means the puppy was free, so this session creates the reservation, and
// mayAbandon may undo it.
void FicheReservation::startEditing(Record &record)
{
    reserveALOuverture_ = record.integer(QStringLiteral("ID_RESERVATION")) != 0;
    creation_ = !reserveALOuverture_;
    defaite_ = false;
    // The usual commitments are offered to a free puppy; a reservation keeps
    // the choices stored with it.
    if (etatChiot(record.integer(QStringLiteral("ID_CLIENT")), record.integer(QStringLiteral("ID_RESERVATION")),
                  std::int32_t(record.integer(QStringLiteral("DATESORTIE")))) == EtatChiot::Libre)
        for (const char *f : {"IS_IDENTIFIE", "IS_PRIMOVACCINE", "IS_GARANTIELEGALE"})
            record.setText(QString::fromLatin1(f), QStringLiteral("1"));
    // A reservation's date is its highlighted deposit's payment date, handed
    // over in the deposit buffer, else its first deposit's; a new one starts
    // today.
    Table &acomptes = tableOf(common::ACOMPTES());
    const qint64 chien = record.integer(QStringLiteral("ID"));
    dateReservation_ = 0;
    // The ACOMPTES buffer may still hold the row highlighted by the caller. It is used only if it
    // belongs to this puppy.
    if (reserveALOuverture_ && acomptes.integer(QStringLiteral("ID_CHIEN")) == chien)
        dateReservation_ = std::int32_t(acomptes.integer(QStringLiteral("DATE")));
    if (reserveALOuverture_ && !dateReservation_) {
        acomptes.record().clear();
        acomptes.setInteger(QStringLiteral("ID_CHIEN"), chien);
        // Otherwise the first row K_ID_CHIEN gives for this puppy supplies the date. The buffer is
        // cleared afterwards either way, so no row from this search remains in it.
        if (acomptes.setFromBuffer(QStringLiteral("K_ID_CHIEN")) == 0 && acomptes.next() == 0 &&
            acomptes.integer(QStringLiteral("ID_CHIEN")) == chien)
            dateReservation_ = std::int32_t(acomptes.integer(QStringLiteral("DATE")));
        acomptes.record().clear();
    }
    if (!dateReservation_)
        dateReservation_ = rt::date::today();
    // lireClient loads the stored client into TIERS, so the first refresh can show it and set
    // clientConnu_.
    type_.clear();
    clientConnu_ = 0;
    lireClient();
}

void FicheReservation::opening()
{
    // Stamped after the copy: a save writes the record when it was last
    // modified on another day.
    if (request() == rt::request::Change)
        record().setInteger(QStringLiteral("DATEMODIFICATION"), rt::date::today());
    // The memo follows the stored flag at opening; after that, the checkbox's toggled signal
    // drives it.
    conditions_->setVisible(record().text(QStringLiteral("IS_GARANTIESUP")) == QStringLiteral("1"));
    // majDate fills the field and the Reservation before the first refresh copies the date there
    // again.
    majDate();
    redisplay(true);
}

void FicheReservation::majDate()
{
    // Found by object name because the field is not kept as a member. The context's Reservation is
    // updated even without the field.
    if (auto *date = findChild<QLineEdit *>(QStringLiteral("dateReservation")))
        date->setText(rt::picture::formatDate(dateReservation_, u"@d6"));
    Reservation &r = context().local<Reservation>();
    r.dateReservation = dateReservation_;
}

// Leaves TIERS alone when no client is set or it already holds this one, so repeated refreshes do
// not reread. A failed get empties it, and refreshWindow then treats the number as naming nobody.
void FicheReservation::lireClient()
{
    Table &tiers = tableOf(common::TIERS());
    const qint64 id = record().integer(QStringLiteral("ID_RESERVATION"));
    if (id == 0 || tiers.integer(QStringLiteral("ID")) == id)
        return;
    tiers.record().clear();
    tiers.setInteger(QStringLiteral("ID"), id);
    if (tiers.get(QStringLiteral("KEY_ID")) != 0)
        tiers.record().clear(); // no such third party: an empty client panel
}

// Walks K_ID_CHIEN from the puppy's id until the id changes. Example: deposits of 100, 200 and 50
// leave nombre_ at 3, total_ at 350, and type_ at the last row's type. A sum that plus() cannot
// form is skipped, and total_ keeps its previous value.
void FicheReservation::compterVersements()
{
    // Every deposit of the puppy, not only the page shown.
    Table &t = tableOf(common::ACOMPTES());
    const qint64 chien = record().integer(QStringLiteral("ID"));
    nombre_ = 0;
    total_ = rt::Decimal();
    type_.clear();
    t.record().clear();
    t.setInteger(QStringLiteral("ID_CHIEN"), chien);
    // If positioning fails, the count stays 0 and the total zero.
    if (t.setFromBuffer(QStringLiteral("K_ID_CHIEN")) == 0) {
        while (t.next() == 0 && t.integer(QStringLiteral("ID_CHIEN")) == chien) {
            ++nombre_;
            if (auto s = total_.plus(t.record().decimal(QStringLiteral("MONTANTACOMPTE"))))
                total_ = *s;
            type_ = rt::db::trimRight(t.text(QStringLiteral("TYPEVERSEMENT")));
        }
    }
    versements_->syncRecord();
}

void FicheReservation::refreshWindow()
{
    const Record &r = record();
    // setRange limits the list to this puppy's rows; refreshForced decides whether it rereads
    // them.
    versements_->setRange(r.integer(QStringLiteral("ID")));
    versements_->refresh(refreshForced());
    compterVersements();
    // Reread here because a typed number or a picker choice may have changed ID_RESERVATION since
    // the last refresh.
    lireClient();

    texteLibre_->setVisible(!reserveALOuverture_);
    texteReserve_->setVisible(reserveALOuverture_);
    supprimer_->setVisible(reserveALOuverture_);

    // Only a client that exists counts: a number naming nobody reserves nothing.
    const Table &tiers = tableOf(common::TIERS());
    const Record &t = tiers.record();
    const qint64 numero = r.integer(QStringLiteral("ID_RESERVATION"));
    // Example: ID_RESERVATION 42 with TIERS holding 42 gives montre true and client 42. The same
    // 42 with an emptied buffer gives client 0, which keeps OK, Imprimer and deposit insertion
    // off.
    const bool montre = numero != 0 && tiers.integer(QStringLiteral("ID")) == numero;
    const qint64 client = montre ? numero : 0;
    // clientConnu_ changes only to a valid number or to 0; choisirClient restores it when the
    // picker is left without a choice.
    if (montre || numero == 0)
        clientConnu_ = numero;
    // Only Change and Insert can complete. The rule is reservationComplete's, given the sale
    // price, the deposit count and the known client.
    const bool complete = (request() == rt::request::Change || request() == rt::request::Insert) &&
                          reservationComplete(r.decimal(QStringLiteral("PRIXVENTE")), nombre_, client);
    if (okButton())
        okButton()->setEnabled(complete);
    imprimer_->setEnabled(complete);
    // A deposit is the reservation client's: none before a client is chosen.
    versements_->setInsertAllowed(client != 0);

    for (const char *f : {"CIVILITE", "PRENOM", "NOM", "ADRESSE", "CODEPOSTAL", "VILLE"})
        shown_.at(QString::fromLatin1(f))->setText(montre ? texteDe(t, f) : QString());
    // Kept for imprimerBon, which hands it to the order form.
    nomTiers_ = montre ? reservations::nomCompletTiers(texteDe(t, "CIVILITE"), texteDe(t, "PRENOM"), texteDe(t, "NOM")) : QString();
    shown_.at(QStringLiteral("NOMCOMPLETINDIVIDU"))
        ->setText(common::NOMCOMPLET(r.text(QStringLiteral("NOM")), r.text(QStringLiteral("AFFIXE")),
                                     r.text(QStringLiteral("AFFIXEPLACE")), 80)
                      .trimmed());
    shown_.at(QStringLiteral("NBVERSEMENTS"))->setText(QString::number(nombre_));

    // What a deposit form opened from here takes.
    Reservation &res = context().local<Reservation>();
    res.client = qint32(client);
    res.chien = qint32(r.integer(QStringLiteral("ID")));
    res.dateReservation = dateReservation_;
    res.nombreVersements = nombre_;
    res.typeReservation = type_;
}

rt::Task<> FicheReservation::choisirClient()
{
    // Seeds TIERS with the current number, sets the global request to Select, and runs
    // Select_Tiers in a window.
    Table &tiers = tableOf(common::TIERS());
    tiers.record().clear();
    tiers.setInteger(QStringLiteral("ID"), record().integer(QStringLiteral("ID_RESERVATION")));
    rt::Context &ctx = context();
    ctx.GLOBALREQUEST = rt::request::Select;
    // The refresh reads the client again by the record's number into this
    // buffer: the choice is taken first.
    rt::Task<> call = common::callProcedure(ctx, QStringLiteral("Select_Tiers"));
    // On a completed choice the chosen TIERS id is written. Any other response writes back
    // clientConnu_, the last valid client.
    std::function<void(int)> take = [this, &tiers](int response) {
        record().setInteger(QStringLiteral("ID_RESERVATION"),
                            response == rt::response::Completed ? tiers.integer(QStringLiteral("ID")) : clientConnu_);
    };
    co_await callWindow(std::move(call), std::move(take));
}

int FicheReservation::effacerReservation()
{
    Table &acomptes = tableOf(common::ACOMPTES());
    Table &chiots = table();
    const qint64 chien = record().integer(QStringLiteral("ID"));
    const qint64 client = record().integer(QStringLiteral("ID_RESERVATION"));
    rt::db::TableSet &set = context().local<rt::db::TableSet>();
    // Both tables join one transaction. Once rc is non-zero, every later step is skipped and the
    // transaction ends in rollback.
    int rc = set.begin({&acomptes, &chiots});
    int supprimes = 0;
    // echec names the table to blame in the message: ACOMPTES until the puppy's put starts.
    QString echec = common::ACOMPTES().messageName();
    // Only the deposits of this client on this puppy: another client's
    // deposits on the same puppy stay.
    std::vector<qint64> ids;
    if (rc == 0) {
        acomptes.record().clear();
        acomptes.setInteger(QStringLiteral("ID_CHIEN"), chien);
        rc = acomptes.setFromBuffer(QStringLiteral("K_ID_CHIEN"));
        while (rc == 0 && acomptes.next() == 0 && acomptes.integer(QStringLiteral("ID_CHIEN")) == chien)
            if (acomptes.integer(QStringLiteral("ID_CLIENT")) == client)
                ids.push_back(acomptes.integer(QStringLiteral("ID")));
    }
    for (qint64 id : ids) {
        if (rc != 0)
            break;
        acomptes.record().clear();
        acomptes.setInteger(QStringLiteral("ID"), id);
        rc = acomptes.get(QStringLiteral("K_ID"));
        if (rc == 0)
            rc = acomptes.deleteRecord();
        if (rc == 0)
            ++supprimes;
    }
    // A copy of the record before it is cleared. It is restored on failure, so the form shows the
    // reservation the rollback kept.
    Record garde = record();
    if (rc == 0) {
        Record &r = record();
        r.setInteger(QStringLiteral("ID_RESERVATION"), 0);
        (void)r.setDecimal(QStringLiteral("PRIXVENTE"), rt::Decimal());
        (void)r.setDecimal(QStringLiteral("PRIXSUPPLEMENT"), rt::Decimal());
        for (const char *f : kDrapeaux)
            r.setText(QString::fromLatin1(f), QString());
        r.setMemo(QStringLiteral("GARANTIESUP"), QString());
        echec = common::CHIOTS().messageName();
        rc = chiots.put();
    }
    // Commits only on success. On failure, rollback runs and rc keeps the first error code.
    rc = rc == 0 ? set.commit() : (set.rollback(), rc);
    if (rc != 0) {
        record() = garde;
        rt::msg::show(windowTitle(),
                      u("La réservation n'a pas pu être supprimée : ") + echec +
                          u(". Rien n'a été modifié."),
                      rt::msg::Icon::Exclamation);
        return -1;
    }
    // Example: two deposits from this client and one from another give 2, and the other client's
    // row stays.
    return supprimes;
}

// "Annuler" and the close box alike: a reservation begun here and
// abandoned leaves neither deposits nor reservation behind. A failed undo
// keeps the form open.
bool FicheReservation::mayAbandon()
{
    // Applies only to a reservation created in this session and not yet undone, under Change.
    // defaite_ stops a second call from deleting again.
    if (creation_ && !defaite_ && request() == rt::request::Change) {
        const int n = effacerReservation();
        if (n < 0)
            return false;
        defaite_ = true;
        // Shows one message per deleted deposit, so no deposits means no message.
        for (int i = 0; i < n; ++i)
            rt::msg::show(windowTitle(), u("Suppression complète"), rt::msg::Icon::None);
    }
    return true;
}

rt::Task<> FicheReservation::imprimerBon()
{
    // The order form reads the puppy from the table: it is written first.
    if (table().put() != 0) {
        rt::msg::show(windowTitle(),
                      u("La fiche du chiot n'a pas pu être enregistrée : ") + table().error().text,
                      rt::msg::Icon::Exclamation);
        co_return;
    }
    // The order form gets a copy of the values as they stand: the total and type come from the
    // last compterVersements.
    BonDeCommande b;
    b.chien = qint32(record().integer(QStringLiteral("ID")));
    b.client = qint32(record().integer(QStringLiteral("ID_RESERVATION")));
    b.nomCompletTiers = nomTiers_;
    b.totalVersements = total_;
    b.typeReservation = type_;
    b.dateReservation = dateReservation_;
    // Started on the contexts and not awaited here. redisplay then recomputes the buttons from the
    // record just written.
    common::startTypedProcedure<BonDeCommande>(context().contexts(), QStringLiteral("Impression_Reservation"), b);
    redisplay(true);
}

// The form lives on this coroutine's frame until exec completes.
rt::Task<> MAJ_Reservations(rt::Context &ctx)
{
    FicheReservation form(ctx);
    co_await form.exec();
}

ZK_PROCEDURE(MAJ_Reservations);

} // namespace invoicing::reservations
