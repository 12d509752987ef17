/*
 * The invoice entry form. FicheFacture edits a FACTURES record in the form's buffer and keeps the
 * document's lines and payments in an in-memory draft (lignes_, reglements_). It recomputes VAT
 * totals, completeness and the sale description on every refresh. The form itself neither numbers
 * nor writes the record: beforeWrite passes record, draft and the stored state read at opening to
 * sauvegarderFacture, and puts the record back on any refusal. Child forms edit one draft row at a
 * time through the matching table buffer, and enfant copies it back into the draft. Posting
 * prepares a transfer, raises a flag and presses OK, so the entries are written by that same save.
 * MAJ_Factures refuses to change or delete a posted invoice before the form opens.
 */
#include "invoicing/invoices/maj_factures.h"

#include "invoicing/invoices/amorcage.h"
#include "invoicing/invoices/effets_vente.h"
#include "invoicing/invoices/enregistrement_facture.h"
#include "invoicing/invoices/exercice_clos.h"
#include "invoicing/invoices/impression_facture.h"
#include "invoicing/invoices/montants.h"
#include "invoicing/invoices/sauvegarde_facture.h"
#include "invoicing/invoices/transfert_facture.h"
#include "invoicing/invoices/vente_lue.h"
#include "invoicing/frame/invoicing_globals.h"
#include "invoicing/lookups/recherches_elevage.h"

#include "common/form/form_services.h"
#include "common/opening/checkopen.h"
#include "common/procedures.h"
#include "common/thirdparties/numero_tiers.h"
#include "common/tables/codes_tva.h"
#include "common/tables/conventions.h"
#include "common/tables/declarations.h"
#include "common/window_placement.h"
#include "runtime/date.h"
#include "runtime/form/form.h"
#include "runtime/list/list_rows.h"
#include "runtime/list/memory_list.h"
#include "runtime/msgbox.h"
#include "runtime/picture.h"
#include "runtime/stable_layout.h"
#include "runtime/storage/table.h"
#include "runtime/storage/tableset.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace invoicing {

using rt::db::Record;

namespace {

// s reads a Latin-1 literal and u a UTF-8 one; every literal with accented letters in this file
// goes through u.
QString s(const char *latin1) { return QString::fromLatin1(latin1); }
QString u(const char *utf8) { return QString::fromUtf8(utf8); }

// Sets the widget's object name and returns the same pointer, so creating, naming and storing a
// widget fit in one expression; the names used here mostly match the record's field names.
template <class W>
W *nomme(W *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The table set kept in the context; every read in this form and the save itself go through this
// one instance.
rt::db::TableSet &tablesDe(rt::Context &ctx) { return ctx.local<rt::db::TableSet>(); }

QString montant(const rt::Decimal &d) { return d.toString(); }

// One embedded list of the draft: its rows in memory, its three buttons
// (pressed also by the list's keys, double click and popup menu), and its
// header order.
struct ListeBrouillon {
    // Heading above the list; remplirListes rewrites it with the line count or the payments'
    // total.
    QLabel *titre = nullptr;
    rt::list::MemoryList *liste = nullptr;
    QPushButton *ajouter = nullptr, *modifier = nullptr, *supprimer = nullptr;

    // The columns name their widest usual value: at the window's smallest
    // size every column shows whole, and kLignesVues rows show.
    void construire(QWidget *parent, const char *nom, std::vector<rt::list::MemoryColumn> colonnes)
    {
        titre = new QLabel(parent);
        liste = nomme(new rt::list::MemoryList(parent), nom);
        liste->setColumns(std::move(colonnes));
        // Each button is named after its list plus a suffix, e.g. "LIGNES_AJOUTER", so both lists'
        // buttons keep distinct object names.
        ajouter = nomme(new QPushButton(s("Ajouter"), parent), (QByteArray(nom) + "_AJOUTER").constData());
        modifier = nomme(new QPushButton(s("Modifier"), parent), (QByteArray(nom) + "_MODIFIER").constData());
        supprimer = nomme(new QPushButton(s("Supprimer"), parent), (QByteArray(nom) + "_SUPPRIMER").constData());
        // Off, so none of the list buttons takes the default-button role when focused and Enter
        // stays with the form's own buttons.
        for (auto *b : {ajouter, modifier, supprimer})
            b->setAutoDefault(false);
        liste->setButtons(ajouter, modifier, supprimer);
        rt::list::setRowsWanted(liste, kLignesVues);
        // Taken from the size hint only after the columns and the wanted row count are set, so the
        // minimum reflects the sample widths.
        liste->setMinimumWidth(liste->sizeHint().width());
    }
    QWidget *boite(QWidget *parent)
    {
        // Title on top, the list with stretch 1 so it takes the spare height, then the three
        // buttons pushed right by the leading stretch.
        auto *g = new QGroupBox(parent);
        auto *v = new QVBoxLayout(g);
        v->addWidget(titre);
        v->addWidget(liste, 1);
        auto *h = new QHBoxLayout;
        h->addStretch(1);
        h->addWidget(ajouter);
        h->addWidget(modifier);
        h->addWidget(supprimer);
        v->addLayout(h);
        return g;
    }
    void remplir(const std::vector<QStringList> &lignes, bool edition)
    {
        // Read before setRows replaces the rows, then clamped into the new range: with 4 rows and
        // index 3 selected, a deletion leaves 3 rows and index 2 is selected. With no rows nothing
        // is selected and Modifier and Supprimer are disabled; Ajouter is left to the caller.
        const int courante = liste->current();
        liste->setRows(lignes);
        if (!lignes.empty())
            liste->select(std::clamp(courante, 0, int(lignes.size()) - 1));
        const bool vide = lignes.empty();
        modifier->setEnabled(!vide && edition);
        supprimer->setEnabled(!vide && edition);
    }
    static constexpr int kLignesVues = 5;
};

// FACTURES is the form's own table and the other five are the tables it works with. Neither
// numbering nor writing is left to the form; beforeWrite does both through sauvegarderFacture.
rt::form::Options optionsFacture()
{
    rt::form::Options o;
    o.procedure = s("MAJ_Factures");
    o.iniFile = common::kInvoiceIni;
    o.table = &common::FACTURES();
    o.otherTables = {&common::LIGNESFACTURES(), &common::REGLEMENTS(), &common::TIERS(), &common::CHIOTS(),
                     &common::REPRODUCTEURS()};
    o.captions[rt::request::Insert] = s("Ajout d'un enregistrement");
    o.captions[rt::request::Change] = s("Modification d'un enregistrement");
    o.captions[rt::request::View] = s("View Record");
    o.numbered = false; // numbered by its save, inside the save's transaction
    o.writes = false;   // saved whole by enregistrerFacture
    o.disableOkOnView = true;
    // Abandon asks nothing. Only a stored invoice prints, so a new one is
    // never abandoned once printed.
    o.cancelQuestion = rt::form::CancelQuestion::None;
    return o;
}

// The form for one invoice. The buffer holds the FACTURES fields while lines and payments stay in
// the draft until beforeWrite saves them together; lu_ keeps the stored version for comparison and
// for the save.
class FicheFacture : public rt::form::UpdateForm {
public:
    explicit FicheFacture(rt::Context &ctx)
        : UpdateForm(ctx, common::form::services(), optionsFacture())
    {
        construire();
    }

protected:
    // Defaults of a new document: creation, invoice and delivery dates all today, the invoice
    // kind, and the three flags at "N" (not posted, not saved, not complete).
    void prime(Record &r) override
    {
        const auto today = rt::date::today();
        r.setInteger(s("DATECREATION"), today);
        r.setInteger(s("DATE_FACT"), today);
        r.setInteger(s("DATE_LIV"), today);
        r.setText(s("LIB_FACT"), kFacture);
        r.setText(s("DEVISE"), s("euro(s)"));
        r.setText(s("LIVRAIS_FACT"), s("PRIS A L'ELEVAGE"));
        r.setText(s("BUT_FACT"), s("LA COMPAGNIE"));
        r.setText(s("FLAG_COMPTABILISATION"), s("N"));
        r.setText(s("FLAG_ENREG"), s("N"));
        r.setText(s("MARK_FACT"), s("N"));
    }

    void opening() override
    {
        // The draft: the document as stored, or nothing yet for a new one.
        lu_ = {};
        // Only Change and View read the stored document; when the read finds nothing, lu_ stays
        // empty and so does the draft.
        if (request() != rt::request::Insert)
            if (auto d = lireDocumentFacture(tablesDe(context()), qint32(record().integer(s("NUM_FACT")))))
                lu_ = *d;
        // The draft starts as copies; brouillonChange compares it with lu_ to tell whether
        // anything was edited.
        lignes_ = lu_.lignes;
        reglements_ = lu_.reglements;
        // A predicted number only for a new document; numeroAffiche shows it while NUM_FACT is
        // still 0.
        numeroPrevu_ = request() == rt::request::Insert ? numeroPrevuFacture() : 0;
        (void)common::CodesTva::lire(tablesDe(context()), codes_);
        // Starting from the stored date lets dateOuverte accept it without running the closed-year
        // check.
        dateVerifiee_ = qint32(record().integer(s("DATE_FACT")));
        lireCouleurs();
        // totaux_ and description_ are filled before the first refresh shows them.
        calculer();
    }

    void refreshWindow() override
    {
        // Recomputed on every refresh, so the totals, MARK_FACT and NOMCHIEN follow each edit of
        // the record or the draft.
        calculer();
        numero_->setText(rt::picture::formatNumber(numeroAffiche(), u"@n_7b"));
        const bool vue = request() == rt::request::View;
        // Completeness depends on the kind, the animal id, the client number and the totals; OK is
        // enabled only for a complete document outside View.
        const bool complet = estComplet(record().text(s("LIB_FACT")), qint32(record().integer(s("ID_CHIEN"))),
                                        qint32(record().integer(s("NUM_CLI_FACT"))), totaux_);
        okButton()->setEnabled(complet && !vue);
        // Posting is offered only for a kind that kindComptabilise accepts and a document whose
        // FLAG_COMPTABILISATION is not yet "O".
        transfert_->setEnabled(complet && !vue && kindComptabilise(record().text(s("LIB_FACT"))) &&
                               record().text(s("FLAG_COMPTABILISATION")).trimmed() != s("O"));
        // Printing reads the stored document by its number, so it needs one already saved
        // (FLAG_ENREG "O") with no unsaved change in the record or the draft.
        impression_->setEnabled(complet && record().text(s("FLAG_ENREG")).trimmed() == s("O") && !recordChanged() &&
                                !brouillonChange());
        lignes_ui_.ajouter->setEnabled(!vue);
        // Payments can be added only while the document is incomplete; Modifier and Supprimer
        // follow remplir instead.
        reglements_ui_.ajouter->setEnabled(!vue && !complet);
        for (auto *b : {chiot_, reproducteur_, marchandises_})
            b->setEnabled(!vue);
        remplirListes();
        montrerClient();
        animal_->setText(descriptionAffichee());
        montrerTotaux();
        // Goods (origin "M") hide the vaccination and colour boxes; the room kept for them keeps
        // the layout still.
        const bool marchandises = record().text(s("FICHIERORIGINE")) == s("M");
        vaccin_->setVisible(!marchandises);
        couleurBoite_->setVisible(!marchandises);
        montrerCouleur();
    }

    // "Abandon" asks nothing, but a new document begun here is not dropped
    // unasked when the side bar closes the windows to open another group:
    // the shared abandon question (23), "Non" keeping the form.
    bool mayAbandon() override
    {
        // True at once except when the context is closing down on a new document that has changes
        // in its record or draft; only then is question 23 asked, and only Yes lets the form go.
        if (!context().closingDown() || request() != rt::request::Insert || (!recordChanged() && !brouillonChange()))
            return true;
        return services().message(23) == rt::msg::Yes;
    }

    bool validate() override
    {
        // Only the OK pressed by the posting posts.
        poster_ = std::exchange(transfertDemande_, false);
        calculer();
        // A totals error found by calculer blocks the save and is shown as is.
        if (!erreurTotaux_.isEmpty()) {
            rt::msg::show(windowTitle(), erreurTotaux_);
            return false;
        }
        return true;
    }

    rt::Task<bool> beforeWrite() override
    {
        // Saves record and draft as one document; lu_ is passed as the state before the save.
        Record &r = record();
        // A refused or failed save gives the form back the invoice as it
        // was before it: never marked saved or posted by an attempt.
        const Record avant = r;
        // Consumed here as well, so each validation allows at most one save with posting.
        const bool poster = std::exchange(poster_, false);
        // Set before the record is copied into doc, so the stored row carries "O"; avant still
        // holds the earlier value for a failed attempt.
        r.setText(s("FLAG_ENREG"), s("O"));
        DocumentFacture doc;
        doc.facture = r;
        doc.lignes = lignes_;
        doc.reglements = reglements_;
        // The animals' buffers are the caller's: the effects of the sale
        // read and write through the same instances.
        const Record chiot = tableOf(common::CHIOTS()).record();
        // Copies of both animal buffers are taken before the save and put back after it, so the
        // form keeps the same animal records it had before the call.
        const Record reproducteur = tableOf(common::REPRODUCTEURS()).record();
        // The prepared transfer goes to the save only when this OK came from transferer.
        const std::optional<Transfert> transfert = poster ? transfertPrepare_ : std::nullopt;
        const SauvegardeFacture fait =
            sauvegarderFacture(tablesDe(context()), lu_, doc, transfert, codes_, rt::date::today());
        tableOf(common::CHIOTS()).record() = chiot;
        tableOf(common::REPRODUCTEURS()).record() = reproducteur;
        const ResultatEnregistrement &res = fait.enregistrement;
        // A refusal from sauvegarderFacture gives back the record as before, shows the refusal's
        // own title and text, and keeps the form open.
        if (fait.refus) {
            r = avant;
            rt::msg::show(fait.refus->titre, fait.refus->texte);
            redisplay();
            co_return false;
        }
        switch (res.issue) {
        case IssueEnregistrement::Enregistre:
            // Posted documents get "O"; otherwise the flag keeps its value. The number comes from
            // the save, so a new document receives its number only here.
            r.setText(s("FLAG_COMPTABILISATION"), transfert ? s("O") : r.text(s("FLAG_COMPTABILISATION")));
            r.setInteger(s("NUM_FACT"), res.numero);
            if (transfert) {
                // The program's copy of the piece counter follows the year's.
                if (transfert->exercice == DERNIEREXERCICEUTILISE && fait.dernierePiece >= 0)
                    DERNIERNUMEROPIECE = fait.dernierePiece;
                rt::msg::show(u("Transfert en comptabilité"), u("Transfert en comptabilité terminé"),
                              rt::msg::Icon::Information);
            }
            // Tells the user what the sale changed elsewhere, from the effects the save returned.
            direEffetsVente(fait.effets);
            co_return true;
        // Each remaining outcome shows its own message and falls through to the restore below; the
        // numbered ones come from the shared messages.
        case IssueEnregistrement::ModifieAilleurs:
            services().message(38);
            break;
        case IssueEnregistrement::NumerotationImpossible:
            services().message(25);
            break;
        case IssueEnregistrement::ExerciceClos:
            rt::msg::show(kTitreDateInvalide, res.refus);
            break;
        case IssueEnregistrement::Comptabilisee:
            rt::msg::show(windowTitle(), res.refus);
            break;
        case IssueEnregistrement::Verrou:
            services().message(32);
            break;
        case IssueEnregistrement::Echec:
            // Message 14 for a new document, 16 for a change, each given the table the save failed
            // on.
            services().message(request() == rt::request::Insert ? 14 : 16, fait.tableEchec);
            break;
        }
        // Every outcome but Enregistre ends here: FLAG_ENREG and the rest of the record return to
        // their values before the attempt.
        r = avant;
        redisplay();
        co_return false;
    }

private:
    // Built top to bottom: header fields beside the client panel, the row of what is sold,
    // vaccination and colour, the two draft lists, the VAT breakdown beside the comments, then the
    // buttons.
    void construire()
    {
        auto *main = new QVBoxLayout(this);
        auto *dessus = new QHBoxLayout;
        main->addLayout(dessus);
        auto *haut = new QGridLayout;
        dessus->addLayout(haut);
        int row = 0;

        auto *type = nomme(new QComboBox(this), "LIB_FACT");
        // The combo is bound to the four kinds listed; the record stores the chosen text.
        bindList(type, s("LIB_FACT"), {kFacture, kAvoir, kDevis, kProForma}).named(s("Type"));
        // The kind decides what makes the document complete.
        connect(type, &QComboBox::activated, this, [this] {
            redisplay();
            // The refusal check runs after the redisplay, so it judges the document under its new
            // kind.
            direRefus();
        });
        haut->addWidget(new QLabel(s("Type de document :"), this), row, 0);
        haut->addWidget(type, row, 1);
        numero_ = nomme(new QLabel(this), "NUM_FACT");
        haut->addWidget(new QLabel(u("N° :"), this), row, 2);
        haut->addWidget(numero_, row++, 3);

        auto *boutonDate = nomme(new QPushButton(s("Date de facture ..."), this), "BUTTONDATE_FACT");
        boutonDate->setAutoDefault(false);
        auto *date = nomme(new QLineEdit(this), "DATE_FACT");
        auto &bDate = bindDate(date, s("DATE_FACT"), boutonDate);
        // The field's check is dateOuverte: a date in a closed year is refused and the previous
        // date put back.
        bDate.setCheck([this](bool) { return dateOuverte(); });
        // A picked date is judged as a typed one.
        connect(boutonDate, &QPushButton::clicked, this, [this] { (void)dateOuverte(); });
        haut->addWidget(boutonDate, row, 0);
        haut->addWidget(date, row, 1);
        auto *boutonLiv = nomme(new QPushButton(s("Date de livraison ..."), this), "BUTTONDATE_LIV");
        boutonLiv->setAutoDefault(false);
        auto *livraison = nomme(new QLineEdit(this), "DATE_LIV");
        bindDate(livraison, s("DATE_LIV"), boutonLiv);
        haut->addWidget(boutonLiv, row, 2);
        haut->addWidget(livraison, row++, 3);

        auto *mode = nomme(new QComboBox(this), "LIVRAIS_FACT");
        // Delivery modes come from the LIVRAISONS labels, choice only; the purpose combo below
        // reads BUT the same way.
        rt::form::CodeTable livraisons;
        livraisons.table = &common::LIVRAISONS();
        livraisons.labelField = s("LIVRAISON");
        livraisons.choiceOnly = true;
        bindCode(mode, s("LIVRAIS_FACT"), livraisons);
        haut->addWidget(new QLabel(s("Mode de livraison : "), this), row, 0);
        haut->addWidget(mode, row, 1);
        auto *but = nomme(new QComboBox(this), "BUT_FACT");
        rt::form::CodeTable buts;
        buts.table = &common::BUT();
        buts.labelField = s("BUT");
        buts.choiceOnly = true;
        bindCode(but, s("BUT_FACT"), buts);
        haut->addWidget(new QLabel(u("Animal destiné à :"), this), row, 2);
        haut->addWidget(but, row++, 3);

        auto *devise = nomme(new QLineEdit(this), "DEVISE");
        bindText(devise, s("DEVISE"));
        haut->addWidget(new QLabel(s("Devise :"), this), row, 0);
        haut->addWidget(devise, row++, 1);

        // The client.
        auto *boutonClient = nomme(new QPushButton(s("Client"), this), "BUTTONCLIENT");
        boutonClient->setAutoDefault(false);
        auto *numClient = nomme(new QLineEdit(this), "NUM_CLI_FACT");
        // A typed number names the client; one that names nobody opens the picker.
        bindNumber(numClient, s("NUM_CLI_FACT"))
            .named(s("Client"))
            .setCheck(common::numeroTiersOuChoix(
                *this, [this] { return record().integer(s("NUM_CLI_FACT")) == 0 || !nomClient().isEmpty(); },
                [this] { return choisirClient(); }, u("Client : ce numéro ne désigne aucun tiers.")));
        haut->addWidget(boutonClient, row, 0);
        haut->addWidget(numClient, row++, 1);
        // The stretch row under the last field keeps the grid's rows packed at the top.
        haut->setRowStretch(row, 1);
        dessus->addWidget(panneauClient(), 1);
        connect(boutonClient, &QPushButton::clicked, this, [this] {
            // The number is cleared before the picker opens; choisirClient then sets it to the
            // picked ID, or leaves 0 on a cancel.
            record().setInteger(s("NUM_CLI_FACT"), 0);
            context().spawn(choisirClient());
        });

        // What is sold.
        chiot_ = nomme(new QPushButton(s("Chiot"), this), "BUTTONCHIOT");
        chiot_->setToolTip(u("Cliquez ici pour sélectionner un chiot."));
        reproducteur_ = nomme(new QPushButton(s("Reproducteur"), this), "BUTTONREPRODUCTEUR");
        reproducteur_->setToolTip(u("Cliquez ici pour sélectionner un reproducteur."));
        marchandises_ = nomme(new QPushButton(s("Marchandises"), this), "BUTTONMARCHANDISES");
        marchandises_->setToolTip(s("Cliquez ici si la facture ne concerne que des marchandises."));
        auto *vendu = new QHBoxLayout;
        for (auto *b : {chiot_, reproducteur_, marchandises_}) {
            b->setAutoDefault(false);
            vendu->addWidget(b);
        }
        // A long description wraps inside the window, on the two lines
        // kept for it.
        animal_ = nomme(new QLabel(this), "NOMCHIEN");
        animal_->setWordWrap(true);
        animal_->setMinimumHeight(2 * fontMetrics().lineSpacing());
        // Ignored horizontally, so a long description wraps inside the label instead of widening
        // the window.
        animal_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        vendu->addWidget(animal_, 1);
        main->addLayout(vendu);
        // The colour printed on the invoice: one of the colours list, the
        // animal's own at first; it is not stored.
        couleurBoite_ = new QWidget(this);
        auto *hc = new QHBoxLayout(couleurBoite_);
        hc->setContentsMargins(0, 0, 0, 0);
        couleur_ = nomme(new QComboBox(couleurBoite_), "COULEUR");
        couleur_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        hc->addWidget(new QLabel(s("Couleur :"), couleurBoite_));
        hc->addWidget(couleur_);
        // activated fires only on the user's pick; the picked text overrides the animal's colour
        // until another animal is chosen.
        connect(couleur_, &QComboBox::activated, this, [this](int index) {
            couleurChoisie_ = couleur_->itemText(index);
            redisplay();
        });
        // The two pickers are spawned as tasks because they await a child window; goods need no
        // picker and run at once.
        connect(chiot_, &QPushButton::clicked, this, [this] { context().spawn(choisirChiot()); });
        connect(reproducteur_, &QPushButton::clicked, this, [this] { context().spawn(choisirReproducteur()); });
        connect(marchandises_, &QPushButton::clicked, this, [this] { choisirMarchandises(); });

        vaccin_ = new QGroupBox(s("Vaccination"), this);
        auto *gv = new QGridLayout(vaccin_);
        auto *genre = nomme(new QComboBox(vaccin_), "GENRE_VACCIN");
        // The empty first entry leaves the vaccination kind unset.
        bindList(genre, s("GENRE_VACCIN"), {QString(), s("PRIMO-VACCINE"), s("VACCINE")});
        gv->addWidget(new QLabel(s("Vaccination :"), vaccin_), 0, 0);
        gv->addWidget(genre, 0, 1);
        auto *boutonVaccin = nomme(new QPushButton(s("Fait le ..."), vaccin_), "BUTTONDATE_VACCIN");
        boutonVaccin->setAutoDefault(false);
        auto *dateVaccin = nomme(new QLineEdit(vaccin_), "DATE_VACCIN");
        bindDate(dateVaccin, s("DATE_VACCIN"), boutonVaccin);
        gv->addWidget(boutonVaccin, 0, 2);
        gv->addWidget(dateVaccin, 0, 3);
        auto *boutonRappel = nomme(new QPushButton(s("Rappel avant le  ..."), vaccin_), "BUTTONDATE_RAPPEL");
        boutonRappel->setAutoDefault(false);
        auto *rappel = nomme(new QLineEdit(vaccin_), "DATE_RAPPEL");
        bindDate(rappel, s("DATE_RAPPEL"), boutonRappel);
        gv->addWidget(boutonRappel, 0, 4);
        gv->addWidget(rappel, 0, 5);
        auto *typeVaccin = nomme(new QComboBox(vaccin_), "TYPE_VACCIN");
        rt::form::CodeTable vaccins;
        vaccins.table = &common::TYPEVACCINS();
        vaccins.labelField = s("CODE");
        vaccins.choiceOnly = true;
        bindCode(typeVaccin, s("TYPE_VACCIN"), vaccins);
        gv->addWidget(new QLabel(s("Vaccin :"), vaccin_), 0, 6);
        gv->addWidget(typeVaccin, 0, 7);
        // Shown for an animal only, the row keeps its room for goods: the
        // lists below never move when the kind sold changes.
        rt::win::keepRoomWhenHidden(vaccin_);
        rt::win::keepRoomWhenHidden(couleurBoite_);
        auto *animalBas = new QHBoxLayout;
        animalBas->addWidget(vaccin_);
        animalBas->addWidget(couleurBoite_);
        animalBas->addStretch(1);
        main->addLayout(animalBas);

        // The two lists of the draft.
        using Colonne = rt::list::MemoryColumn;
        // Numeric columns align right and sort as numbers; text columns sort as text.
        const Qt::Alignment droite = Qt::AlignRight | Qt::AlignVCenter;
        const auto nombre = Colonne::Order::Number;
        const auto texte = Colonne::Order::Text;
        // The article as wide as its 30 characters usually are.
        lignes_ui_.construire(this, "LIGNES",
                              {{u("Quantité"), s("999"), droite, nombre},
                               {s("Article"), u("Chiot Berger Allemand Mâle n°"), Qt::AlignLeft | Qt::AlignVCenter, texte},
                               {s("P.U. TTC"), s("-99 999,99"), droite, nombre},
                               {s("Code"), s("5"), Qt::AlignCenter, nombre},
                               {s(" (%)"), s("20,00"), droite, nombre}});
        reglements_ui_.construire(this, "REGLEMENTS",
                                  {{s("Nombre"), s("99"), droite, nombre},
                                   {u("Mode règlement"), s("CHEQUE"), Qt::AlignLeft | Qt::AlignVCenter, texte},
                                   {s("Montant"), s("-99 999,99"), droite, nombre},
                                   {u("Tiré"), s("MMMMMMMMMMMMMMM"), Qt::AlignLeft | Qt::AlignVCenter, texte}});
        auto *listes = new QHBoxLayout;
        // The lines list takes three parts of the width, the payments list two.
        listes->addWidget(lignes_ui_.boite(this), 3);
        listes->addWidget(reglements_ui_.boite(this), 2);
        main->addLayout(listes, 1);
        // Each button runs the child form with its request; Change and Delete act on the list's
        // current row.
        connect(lignes_ui_.ajouter, &QPushButton::clicked, this, [this] { context().spawn(ligne(rt::request::Insert)); });
        connect(lignes_ui_.modifier, &QPushButton::clicked, this, [this] { context().spawn(ligne(rt::request::Change)); });
        connect(lignes_ui_.supprimer, &QPushButton::clicked, this, [this] { context().spawn(ligne(rt::request::Delete)); });
        connect(reglements_ui_.ajouter, &QPushButton::clicked, this,
                [this] { context().spawn(reglement(rt::request::Insert)); });
        connect(reglements_ui_.modifier, &QPushButton::clicked, this,
                [this] { context().spawn(reglement(rt::request::Change)); });
        connect(reglements_ui_.supprimer, &QPushButton::clicked, this,
                [this] { context().spawn(reglement(rt::request::Delete)); });

        // The breakdown over the five VAT codes beside the comments.
        auto *bas = new QHBoxLayout;
        main->addLayout(bas);
        bas->addWidget(panneauTva());
        auto *commentaires = nomme(new QPlainTextEdit(this), "COMMENTAIRES");
        // Tab moves focus instead of inserting a tab character into the comments.
        commentaires->setTabChangesFocus(true);
        // As tall as the breakdown beside it: the lists take the height.
        commentaires->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
        commentaires->setMinimumHeight(3 * commentaires->fontMetrics().lineSpacing());
        bindMemo(commentaires, s("COMMENTAIRES"));
        auto *boiteCommentaires = new QVBoxLayout;
        boiteCommentaires->addWidget(new QLabel(s("Commentaires :"), this));
        boiteCommentaires->addWidget(commentaires, 1);
        bas->addLayout(boiteCommentaires, 1);

        auto *boutons = new QHBoxLayout;
        main->addLayout(boutons);
        impression_ = nomme(new QPushButton(s("Impression"), this), "BUTTONIMPRESSION");
        transfert_ = nomme(new QPushButton(u("Transfert en comptabilité"), this), "BUTTONTRANSFERT");
        transfert_->setToolTip(u("Ajoute cette facture dans les écritures du journal de ventes."));
        for (auto *b : {impression_, transfert_}) {
            b->setAutoDefault(false);
            boutons->addWidget(b);
        }
        boutons->addStretch(1);
        auto *ok = nomme(new QPushButton(s("Enregistrement"), this), "BUTTONOK");
        auto *abandon = nomme(new QPushButton(s("Abandon"), this), "BUTTONANNULER");
        boutons->addWidget(ok);
        boutons->addWidget(abandon);
        setOkButton(ok);
        setCancelButton(abandon);
        // Printing awaits the print job, so it runs as a spawned task.
        connect(impression_, &QPushButton::clicked, this, [this] { context().spawn(imprimer()); });
        // transferer ends by pressing OK itself, so the posting runs through validate and
        // beforeWrite.
        connect(transfert_, &QPushButton::clicked, this, [this] { transferer(); });
    }

    // The client's details, shown only, read again at every refresh. Each
    // value is as wide as its usual widest (its sample) whatever client
    // shows; a longer text of words wraps.
    QWidget *panneauClient()
    {
        auto *g = new QGroupBox(s("Client"), this);
        auto *f = new QFormLayout(g);
        f->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        const QFontMetrics fm = fontMetrics();
        // Builds one row of value labels; each label is recorded in clientChamps_ with its TIERS
        // field so montrerClient fills them, and gets its sample text's width as minimum.
        const auto valeurs = [&](std::initializer_list<std::pair<const char *, const char *>> champs) {
            auto *h = new QHBoxLayout;
            for (const auto &[c, exemple] : champs) {
                auto *l = new QLabel(g);
                l->setObjectName(s("TIE:") + s(c));
                l->setWordWrap(true);
                l->setMinimumWidth(fm.horizontalAdvance(s(exemple)));
                clientChamps_.emplace_back(s(c), l);
                h->addWidget(l, 1);
            }
            return h;
        };
        client_ = nomme(new QLabel(g), "CLIENT");
        client_->setWordWrap(true);
        f->addRow(client_);
        // A thirty-character sample for the long text fields.
        const char *ligne = "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnn";
        f->addRow(s("Adresse :"), valeurs({{"ADRESSE", ligne}}));
        f->addRow(QString(), valeurs({{"COMPLEMENT", ligne}}));
        f->addRow(QString(), valeurs({{"CODEPOSTAL", "00000"}, {"VILLE", "nnnnnnnnnnnnnnn"}}));
        f->addRow(QString(), valeurs({{"PAYS", "nnnnnnnnnnnnnnn"}}));
        f->addRow(u("Téléphone :"), valeurs({{"TELEPHONE", "00.00.00.00.00"}, {"MOBILE", "00.00.00.00.00"}}));
        f->addRow(s("E-mail :"), valeurs({{"EMAIL", ligne}}));
        f->addRow(u("Compte du client dans le plan comptable :"), valeurs({{"COMPTE", "0000000"}}));
        return g;
    }

    // The breakdown over the five VAT codes, one column each, and the totals.
    QWidget *panneauTva()
    {
        auto *g = new QGroupBox(this);
        auto *grille = new QGridLayout(g);
        const char *intitules[] = {"H.T :", "T.V.A. :", "T.T.C. :"};
        for (int i = 0; i < 3; ++i)
            grille->addWidget(new QLabel(s(intitules[i]), g), i + 1, 0);
        // Each amount label is at least as wide as "9999999,99".
        const int largeur = fontMetrics().horizontalAdvance(s("9999999,99"));
        const auto valeur = [&](const QString &nom, int ligne, int colonne) {
            auto *l = new QLabel(g);
            l->setObjectName(nom);
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            l->setMinimumWidth(largeur);
            grille->addWidget(l, ligne, colonne);
            return l;
        };
        // Column k holds VAT code k: row 0 its reference, rows 1 to 3 the excl.-tax amount, VAT
        // and incl.-tax amount; row labels sit in column 0.
        for (int k = 1; k <= common::CodesTva::kNombre; ++k) {
            const QString n = QString::number(k);
            ColonneTva &c = tva_[size_t(k - 1)];
            c.ref = valeur(s("REF_TVA") + n, 0, k);
            c.ht = valeur(s("TOTAL_HT_LIGNES") + n, 1, k);
            c.tva = valeur(s("TOTAL_TVA_LIGNES") + n, 2, k);
            c.ttc = valeur(s("TOTAL_TTC%1_LIGNES").arg(k), 3, k);
        }
        // The totals take the column after the last code.
        const int total = common::CodesTva::kNombre + 1;
        auto *titre = new QLabel(s("Total"), g);
        titre->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grille->addWidget(titre, 0, total);
        totalHt_ = valeur(s("TOTAL_HT"), 1, total);
        totalTva_ = valeur(s("TOTAL_TVA"), 2, total);
        totalTtc_ = valeur(s("TOTALFACTURE"), 3, total);
        return g;
    }

    void montrerClient()
    {
        // nomClient loads the TIERS buffer for the record's client number; an empty name (no
        // number, no row, or blank names) blanks every label.
        const QString nom = nomClient();
        const Record *c = nom.isEmpty() ? nullptr : &tableOf(common::TIERS()).record();
        client_->setText(c ? (c->text(s("CIVILITE")).trimmed() + s(" ") + nom).trimmed() : QString());
        for (const auto &[champ, label] : clientChamps_) {
            // Phone and mobile are shown through telephoneTexte; the other fields show their
            // trimmed text.
            const bool telephone = champ == u"TELEPHONE" || champ == u"MOBILE";
            const QString v = c ? c->text(champ).trimmed() : QString();
            label->setText(telephone ? common::telephoneTexte(v) : v);
        }
    }

    void montrerTotaux()
    {
        for (size_t k = 0; k < tva_.size(); ++k) {
            // Each column named by its code's whole label, used or not (the
            // printed invoice names only the codes used).
            const auto &code = codes_.code(int(k) + 1);
            // Without a code k in codes_, the heading falls back to the reference the totals carry
            // for that column.
            tva_[k].ref->setText(code ? code->libelle.trimmed() : totaux_.refTva[k].trimmed());
            tva_[k].ht->setText(montant(totaux_.ht[k]));
            tva_[k].tva->setText(montant(totaux_.tva[k]));
            tva_[k].ttc->setText(montant(totaux_.ttc[k]));
        }
        totalTtc_->setText(montant(totaux_.totalFacture));
        totalHt_->setText(montant(totaux_.totalHt));
        totalTva_->setText(montant(totaux_.totalTva));
    }

    // --- Posting -------------------------------------------------------------------

    // The checks, the question, then the save with the entries in its
    // transaction; a refusal keeps the form as it is.
    void transferer()
    {
        // preparerTransfert checks the document and builds the entries; a refusal shows its
        // message and leaves the form untouched.
        const PreparationTransfert p = preparerTransfert(tablesDe(context()), record(), lignes_, codes_);
        if (p.refus) {
            rt::msg::show(p.refus->titre, p.refus->texte);
            return;
        }
        const rt::msg::Box question{u("Confirmation"), u("Confirmez-vous le transfert de | cette facture en comptabilité?"),
                                    rt::msg::Icon::Question, rt::msg::Yes | rt::msg::No, rt::msg::No};
        if (rt::msg::show(question, this) != rt::msg::Yes)
            return;
        // The prepared transfer and the flag are read by validate and beforeWrite during the OK
        // below.
        transfertPrepare_ = p.transfert;
        transfertDemande_ = true;
        ok();
    }

public:
    // The sale given back, in the delete's transaction.
    rt::form::WriteWith deleteWith() override
    {
        // The delete writes in its own transaction on the sale's tables: appliquerVente gets the
        // record as it stood when deleteWith ran and no new state, and stores its effects in
        // effetsSuppression_.
        rt::form::WriteWith w;
        w.tables = tablesVente();
        w.write = [this, avant = record()](QString *failed) {
            return appliquerVente(tablesDe(context()), &avant, nullptr, rt::date::today(), &effetsSuppression_, failed);
        };
        return w;
    }
    // Read by MAJ_Factures after a completed delete to report what the deletion changed.
    const EffetsVente &effetsSuppression() const { return effetsSuppression_; }

private:

    // --- The draft and its amounts -------------------------------------------------

    bool brouillonChange() const
    {
        // Lists differ when their sizes differ or any pair at the same index fails sameAs, so a
        // mere reordering also counts as a change.
        auto memes = [](const std::vector<Record> &a, const std::vector<Record> &b) {
            if (a.size() != b.size())
                return false;
            for (size_t i = 0; i < a.size(); ++i)
                if (!a[i].sameAs(b[i]))
                    return false;
            return true;
        };
        return !memes(lignes_, lu_.lignes) || !memes(reglements_, lu_.reglements);
    }

    // Totals of the draft, and what the record keeps of them.
    void calculer()
    {
        // Each line contributes its TTC total and VAT rate, each payment its amount;
        // calculerTotaux spreads them over the codes.
        std::vector<LigneFacture> l;
        for (const Record &r : lignes_)
            l.push_back({r.decimal(s("TOTAL_LIGNE_TTC")), r.decimal(s("TAUX_TVA"))});
        std::vector<rt::Decimal> p;
        for (const Record &r : reglements_)
            p.push_back(r.decimal(s("MONTANT")));
        const TotauxResultat t = calculerTotaux(codes_, l, p);
        erreurTotaux_ = t.erreur;
        // On an error totaux_ and the record keep their previous values; erreurTotaux_ keeps the
        // message for validate.
        if (!t.ok())
            return;
        totaux_ = t.totaux;
        Record &r = record();
        (void)r.setDecimal(s("TOTAL_FACT"), totaux_.totalFacture);
        r.setInteger(s("NBREGLEMENT"), totaux_.nbReglements);
        const bool complet = estComplet(r.text(s("LIB_FACT")), qint32(r.integer(s("ID_CHIEN"))),
                                        qint32(r.integer(s("NUM_CLI_FACT"))), totaux_);
        r.setText(s("MARK_FACT"), complet ? s("O") : s("N"));
        // What is sold, described again from its records (goods: the first line's article).
        const QString origine = r.text(s("FICHIERORIGINE"));
        // Goods are described from the first line's article, or an empty article when there are no
        // lines; puppies and breeders are read again from their records.
        if (origine == kOrigineMarchandise)
            description_ = decrireMarchandise(lignes_.empty() ? QString() : lignes_.front().text(s("ARTICLE")));
        else if (origine == kOriginePuppy || origine == kOrigineReproducteur)
            description_ = lireVente(tablesDe(context()), r).description;
        else
            description_ = {};
        // NOMCHIEN is always rewritten from the new description, cleared when nothing is sold.
        r.setText(s("NOMCHIEN"), nomChienFacture(description_));
    }

    QString descriptionAffichee() const
    {
        const DescriptionVente &d = description_;
        // Blank parts are skipped and the rest joined with " - ": name "Rex", blank race, sex "M"
        // gives "Rex - M".
        QStringList parts{d.nomChien.trimmed()};
        for (const QString &p : {d.race, d.sexe, d.identification})
            if (!p.trimmed().isEmpty())
                parts << p.trimmed();
        if (d.dateNaissance)
            parts << u("né(e) le ") + rt::picture::formatDate(d.dateNaissance, u"@d6");
        // Shown as soon as either parent is named, the other then left blank in the text.
        if (!d.nomPere.trimmed().isEmpty() || !d.nomMere.trimmed().isEmpty())
            parts << u("par ") + d.nomPere.trimmed() + u(" et ") + d.nomMere.trimmed();
        return parts.join(s(" - "));
    }

    void remplirListes()
    {
        std::vector<QStringList> l;
        for (const Record &r : lignes_) {
            // The code column shows the id of the code whose rate equals the line's rate, blank
            // when no code has that rate.
            const auto code = codes_.parTaux(r.decimal(s("TAUX_TVA")));
            l.push_back({QString::number(r.integer(s("QUANTITE"))), r.text(s("ARTICLE")).trimmed(),
                         montant(r.decimal(s("PU_TTC"))), code ? QString::number(code->id) : QString(),
                         montant(r.decimal(s("TAUX_TVA")))});
        }
        lignes_ui_.remplir(l, request() != rt::request::View);
        // The heading counts the lines as calculer last counted them.
        lignes_ui_.titre->setText(s("Lignes de facture : ") + QString::number(totaux_.nbLignes));
        std::vector<QStringList> p;
        for (const Record &r : reglements_)
            p.push_back({QString::number(r.integer(s("NOMBRE"))), r.text(s("MODE")).trimmed(),
                         montant(r.decimal(s("MONTANT"))), r.text(s("NOMTIRE")).trimmed()});
        reglements_ui_.remplir(p, request() != rt::request::View);
        // The payments' heading shows their total from the last calculation.
        reglements_ui_.titre->setText(u("Modes de règlement :") + s(" ") + montant(totaux_.totalReglements));
    }

    // --- The client and what is sold -------------------------------------------

    QString nomClient() const
    {
        rt::db::Table &t = tableOf(common::TIERS());
        const qint64 id = record().integer(s("NUM_CLI_FACT"));
        if (id == 0)
            return {};
        // The TIERS buffer is read again only when it holds another id; a failed read clears it
        // and gives no name.
        if (t.integer(s("ID")) != id) {
            t.record().clear();
            t.setInteger(s("ID"), id);
            if (t.get(s("KEY_ID")) != rt::db::kOk) {
                t.record().clear();
                return {};
            }
        }
        // "PRENOM NOM", trimmed so a blank first or last name leaves no stray space.
        return (t.text(s("PRENOM")).trimmed() + s(" ") + t.text(s("NOM")).trimmed()).trimmed();
    }

    rt::Task<> choisirClient()
    {
        // The picker is called with the Select request set in the context.
        context().GLOBALREQUEST = rt::request::Select;
        // The refresh reads the client again by the record's number into
        // the buffer the picker leaves its choice in: the choice is taken first.
        rt::Task<> appel = common::callProcedure(context(), s("Select_Tiers"));
        std::function<void(int)> prendre = [this](int reponse) {
            // A completed pick takes the ID the picker left in the TIERS buffer; any other answer
            // sets no client.
            const bool choisi = reponse == rt::response::Completed;
            record().setInteger(s("NUM_CLI_FACT"), choisi ? tableOf(common::TIERS()).integer(s("ID")) : 0);
        };
        co_await callWindow(std::move(appel), std::move(prendre));
    }

    bool vendRefuse(const char *quoi)
    {
        // Only a change of an existing invoice fixes what is sold; a new one can pick freely.
        if (request() != rt::request::Change)
            return false;
        rt::msg::show(windowTitle(), u("Impossible de modifier le ") + u(quoi) +
                                         u(" vendu||Si vous avez fait une erreur,||vous devez supprimer cette facture."));
        return true;
    }

    void rienVendu()
    {
        // Nothing sold: no origin, animal id 0, no name; used when an animal pick is cancelled.
        record().setText(s("FICHIERORIGINE"), QString());
        record().setInteger(s("ID_CHIEN"), 0);
        record().setText(s("NOMCHIEN"), QString());
    }

    rt::Task<> choisirChiot()
    {
        if (vendRefuse("chiot"))
            co_return;
        // A document of the invoice kind uses the sansClient condition, any other kind avecClient;
        // the kind is passed to the picker too.
        const bool facture = record().text(s("LIB_FACT")).trimmed() == kFacture;
        // Arguments as named values: a temporary in a co_await expression is not safe here.
        const rt::list::Cond condition = facture ? sansClient() : avecClient();
        const QString type = record().text(s("LIB_FACT"));
        // The refresh reads the animal sold again by the record's id into the
        // buffer the picker leaves its choice in: the choice is taken first.
        rt::Task<int> appel =
            common::callTypedProcedure<rt::list::Cond, QString>(context(), s("Select_Chiots"), condition, type);
        std::function<void(int)> prendre = [this](int r) {
            rt::db::Table &chiot = tableOf(common::CHIOTS());
            if (r != rt::response::Completed) {
                // A cancelled pick clears the puppy buffer and what is sold, so nothing from an
                // earlier choice remains.
                chiot.record().clear();
                rienVendu();
                return;
            }
            // The colour chosen for the previous animal is dropped so the new one's own colour
            // shows.
            oublierCouleur();
            record().setText(s("FICHIERORIGINE"), s("C"));
            record().setInteger(s("ID_CHIEN"), chiot.integer(s("ID")));
            // The comments are replaced by the puppy's GARANTIESUP memo.
            record().setMemo(s("COMMENTAIRES"), chiot.memo(s("GARANTIESUP")));
            // A reserved puppy brings its holder; otherwise the client stays.
            if (const qint64 titulaire = chiot.integer(s("ID_RESERVATION")))
                record().setInteger(s("NUM_CLI_FACT"), titulaire);
        };
        co_await callWindow(std::move(appel), std::move(prendre));
    }

    rt::Task<> choisirReproducteur()
    {
        if (vendRefuse("chien"))
            co_return;
        // The picker is limited to breeders whose PRESENTELEVAGE is "O".
        const rt::list::Cond presents =
            rt::list::Cond::equal(rt::list::field(common::REPRODUCTEURS(), s("PRESENTELEVAGE")), "O");
        rt::Task<int> appel = common::callTypedProcedure<rt::list::Cond>(context(), s("Select_Reproducteur"), presents);
        std::function<void(int)> prendre = [this](int r) {
            rt::db::Table &rep = tableOf(common::REPRODUCTEURS());
            if (r != rt::response::Completed) {
                rep.record().clear();
                rienVendu();
                return;
            }
            oublierCouleur();
            record().setText(s("FICHIERORIGINE"), s("R"));
            record().setInteger(s("ID_CHIEN"), rep.integer(s("ID")));
        };
        co_await callWindow(std::move(appel), std::move(prendre));
    }

    void choisirMarchandises()
    {
        if (vendRefuse("chien"))
            return;
        Record &r = record();
        oublierCouleur();
        r.setText(s("FICHIERORIGINE"), s("M"));
        // Goods set their own animal id and purpose and clear every vaccination field, since no
        // animal box prints for them.
        r.setInteger(s("ID_CHIEN"), 999999);
        r.setText(s("BUT_FACT"), s("NON CONCERNE"));
        r.setText(s("GENRE_VACCIN"), QString());
        r.setText(s("TYPE_VACCIN"), QString());
        r.setInteger(s("DATE_VACCIN"), 0);
        r.setInteger(s("DATE_RAPPEL"), 0);
        redisplay();
    }

    // The invoice date in a closed year is refused; the date as it was comes back.
    bool dateOuverte()
    {
        const qint32 date = qint32(record().integer(s("DATE_FACT")));
        // An unchanged date passes without a check, so refreshes and repeated checks don't ask
        // again.
        if (date == dateVerifiee_)
            return true;
        // A date in a closed year is refused with the closed-year message and the last accepted
        // date comes back.
        if (auto refus = refusExerciceClos(tablesDe(context()), date)) {
            rt::msg::show(kTitreDateInvalide, *refus);
            record().setInteger(s("DATE_FACT"), dateVerifiee_);
            redisplay();
            return false;
        }
        dateVerifiee_ = date;
        // An accepted invoice date also becomes the delivery date, replacing what was there.
        record().setInteger(s("DATE_LIV"), date);
        redisplay();
        return true;
    }

    // --- The colour -------------------------------------------------------------

    // The colours list in its order; an empty list leaves no colour.
    void lireCouleurs()
    {
        rt::db::TableSet &tables = tablesDe(context());
        // COULEURS is held open for the read and its table taken from the same set.
        common::OpenTables ouvertes(tables, {&common::COULEURS()});
        rt::db::Table &t = tables[common::COULEURS()];
        QStringList couleurs;
        // Read in KEYLIBELLE order, keeping non-blank trimmed labels only.
        if (t.set(common::COULEURS().keyIndex(s("KEYLIBELLE"))) == rt::db::kOk)
            while (t.next() == rt::db::kOk)
                if (const QString c = t.text(s("LIBELLE")).trimmed(); !c.isEmpty())
                    couleurs << c;
        couleur_->clear();
        couleur_->addItems(couleurs);
        // An empty list sets an empty chosen colour rather than none, so couleurImprimee prints no
        // colour instead of the animal's.
        if (couleurs.isEmpty())
            couleurChoisie_ = QString();
    }

    // Another animal: its own colour, while the list has any.
    void oublierCouleur()
    {
        // With no colours in the list the empty choice stays, keeping the printed colour empty.
        if (couleur_->count() > 0)
            couleurChoisie_.reset();
    }

    // The user's pick when there is one, else the colour read with the animal.
    QString couleurImprimee() const { return couleurChoisie_.value_or(description_.couleur.trimmed()); }

    void montrerCouleur()
    {
        // Signals are blocked so setting the index does not fire activated and count as a user's
        // pick; a colour not in the list selects nothing (-1).
        const QSignalBlocker bloque(couleur_);
        couleur_->setCurrentIndex(couleur_->findText(couleurImprimee()));
        couleur_->setEnabled(request() != rt::request::View);
    }

    // --- Lines and payments, in the draft -------------------------------------------

    Record vide(const rt::db::TableDecl &decl)
    {
        // A copy of the table's buffer cleared: an empty row of that table, not tied to the
        // buffer.
        Record r = tableOf(decl).record();
        r.clear();
        return r;
    }

    // Runs a child form on `rows[index]` (a new row for an insert); its
    // buffer comes back into the draft when it completes.
    template <class Appel>
    rt::Task<> enfant(const rt::db::TableDecl &decl, std::vector<Record> &rows, rt::list::MemoryList *liste,
                      int requete, Record nouveau, Appel appel)
    {
        // The row is the list's current one; Change and Delete with no valid row do nothing.
        const int index = liste->current();
        if (requete != rt::request::Insert && (index < 0 || index >= int(rows.size())))
            co_return;
        if (requete == rt::request::Delete) {
            // Deletion asks message 32 and removes the row only on Ok; the draft changes, nothing
            // is written.
            if (services().message(32) == rt::msg::Ok)
                rows.erase(rows.begin() + index);
            redisplay();
            co_return;
        }
        rt::db::Table &t = tableOf(decl);
        // The child edits the table buffer: the new row for an insert, a copy of the draft row
        // otherwise.
        t.record() = requete == rt::request::Insert ? nouveau : rows[size_t(index)];
        context().GLOBALREQUEST = requete;
        auto tache = appel();
        int ajoutee = -1;
        // Only a completed child changes the draft: appended for an insert, replaced in place for
        // a change.
        if (co_await std::move(tache) == rt::response::Completed) {
            if (requete == rt::request::Insert) {
                rows.push_back(t.record());
                ajoutee = int(rows.size()) - 1;
            } else {
                rows[size_t(index)] = t.record();
            }
        }
        redisplay();
        // The redisplay refills the list first, so the newly added row can then be selected.
        if (ajoutee >= 0)
            liste->select(ajoutee);
    }

    rt::Task<> ligne(int requete)
    {
        Record n = vide(common::LIGNESFACTURES());
        // A new line carries the displayed number, predicted for a new document, and the
        // document's currency.
        n.setInteger(s("NUM_FACT"), numeroAffiche());
        n.setText(s("DEVISE"), record().text(s("DEVISE")));
        const int nb = int(lignes_.size());
        // The race comes from the buffer of the animal sold, by origin "C" or "R"; empty for goods
        // or nothing sold.
        const QString race = record().text(s("FICHIERORIGINE")) == s("C")
                                 ? tableOf(common::CHIOTS()).text(s("RACE"))
                                 : record().text(s("FICHIERORIGINE")) == s("R") ? tableOf(common::REPRODUCTEURS()).text(s("RACE"))
                                                                                : QString();
        const auto appel = [this, nb, race] {
            return common::callTypedProcedure<int, QString>(context(), s("MAJ_LignesFactures"), nb, race);
        };
        // The refusal check runs only when the edit changed the document's total.
        const rt::Decimal avant = totaux_.totalFacture;
        auto tache = enfant(common::LIGNESFACTURES(), lignes_, lignes_ui_.liste, requete, n, appel);
        co_await std::move(tache);
        if (!(totaux_.totalFacture == avant))
            direRefus();
    }

    // A document that can never be saved as it stands is told so at once
    // (its "Enregistrement" stays greyed meanwhile).
    void direRefus()
    {
        // Totals recomputed first so refusDocument judges the draft as it now stands.
        calculer();
        if (const QString r = refusDocument(record().text(s("LIB_FACT")), totaux_); !r.isEmpty())
            rt::msg::show(windowTitle(), r, rt::msg::Icon::Exclamation);
    }

    rt::Task<> reglement(int requete)
    {
        // Recomputed first so the amount still due passed to the payment form counts every current
        // line and payment.
        calculer();
        Record n = vide(common::REGLEMENTS());
        // A new payment is seeded from the invoice and the client's name with a zero amount, then
        // given the displayed number.
        amorcerReglement(n, record(), nomClient(), rt::Decimal());
        n.setInteger(s("NFACTURE"), numeroAffiche());
        const rt::Decimal du = totaux_.resteDu;
        const auto appel = [this, du] {
            return common::callTypedProcedure<rt::Decimal>(context(), s("MAJ_Reglement"), du);
        };
        auto tache = enfant(common::REGLEMENTS(), reglements_, reglements_ui_.liste, requete, n, appel);
        co_await std::move(tache);
    }

    rt::Task<> imprimer()
    {
        // Reads the stored document by number, not the draft; an invoice not found prints nothing.
        auto facture = lireFactureImprimee(tablesDe(context()), qint32(record().integer(s("NUM_FACT"))));
        if (facture)
            facture->vente.couleur = couleurImprimee();
        if (facture)
            co_await Impression_Facture(context(), *facture);
        redisplay();
    }

    // The number a new document's save would give it, shown until then:
    // the number is taken by the save, so an abandoned document uses none.
    qint32 numeroAffiche() const
    {
        // A new document shows its predicted number: NUM_FACT 0 with 125 predicted shows 125, and
        // after the save the stored number is shown.
        const qint32 n = qint32(record().integer(s("NUM_FACT")));
        return n != 0 ? n : numeroPrevu_;
    }

    // The document as opening read it: the draft's reference for brouillonChange and the
    // before-state given to the save.
    DocumentFacture lu_;
    qint32 numeroPrevu_ = 0;
    QLabel *numero_ = nullptr;
    std::vector<Record> lignes_, reglements_;
    common::CodesTva codes_;
    TotauxFacture totaux_;
    QString erreurTotaux_;
    DescriptionVente description_;
    // The last invoice date accepted by dateOuverte, restored when a later date is refused.
    qint32 dateVerifiee_ = 0;
    ListeBrouillon lignes_ui_, reglements_ui_;
    QLabel *client_ = nullptr, *animal_ = nullptr, *totalHt_ = nullptr, *totalTva_ = nullptr, *totalTtc_ = nullptr;
    std::vector<std::pair<QString, QLabel *>> clientChamps_; // field of TIERS, its value
    struct ColonneTva {
        QLabel *ref = nullptr, *ht = nullptr, *tva = nullptr, *ttc = nullptr;
    };
    std::array<ColonneTva, common::CodesTva::kNombre> tva_{};
    QPushButton *chiot_ = nullptr, *reproducteur_ = nullptr, *marchandises_ = nullptr;
    QPushButton *impression_ = nullptr, *transfert_ = nullptr;
    // Set by transferer just before it presses OK; used only when poster_ is set.
    std::optional<Transfert> transfertPrepare_;
    // transfertDemande_ is raised by transferer and moved into poster_ by validate; beforeWrite
    // consumes poster_.
    bool transfertDemande_ = false, poster_ = false;
    EffetsVente effetsSuppression_;
    QGroupBox *vaccin_ = nullptr;
    QWidget *couleurBoite_ = nullptr;
    QComboBox *couleur_ = nullptr;
    std::optional<QString> couleurChoisie_; // none: the animal's own
};

} // namespace

rt::Task<> MAJ_Factures(rt::Context &ctx)
{
    // A posted invoice is never changed nor deleted.
    const int request = ctx.GLOBALREQUEST;
    // The check reads the FACTURES buffer as the caller left it, before the form opens.
    rt::db::Table &facture = tablesDe(ctx)[common::FACTURES()];
    if ((request == rt::request::Change || request == rt::request::Delete) &&
        facture.text(s("FLAG_COMPTABILISATION")).trimmed() == s("O")) {
        // The refused request is cleared and the caller gets Cancelled without any window.
        ctx.GLOBALREQUEST = rt::request::None;
        rt::msg::show(s("Factures"), request == rt::request::Change ? s("Modification interdite!")
                                                                    : s("Suppression interdite!"));
        ctx.GLOBALRESPONSE = rt::response::Cancelled;
        co_return;
    }
    FicheFacture form(ctx);
    co_await form.exec();
    // The request read before the form runs decides; the sale's effects are reported only after a
    // completed delete.
    if (request == rt::request::Delete && ctx.GLOBALRESPONSE == rt::response::Completed)
        direEffetsVente(form.effetsSuppression());
}
ZK_PROCEDURE(MAJ_Factures);

} // namespace invoicing
