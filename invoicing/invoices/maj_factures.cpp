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
#include "common/tables/codes_tva.h"
#include "common/tables/declarations.h"
#include "common/window_placement.h"
#include "runtime/date.h"
#include "runtime/form/form.h"
#include "runtime/msgbox.h"
#include "runtime/picture.h"
#include "runtime/storage/table.h"
#include "runtime/storage/tableset.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace invoicing {

using rt::db::Record;

namespace {

QString s(const char *latin1) { return QString::fromLatin1(latin1); }
QString u(const char *utf8) { return QString::fromUtf8(utf8); }

template <class W>
W *nomme(W *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

rt::db::TableSet &tablesDe(rt::Context &ctx) { return ctx.local<rt::db::TableSet>(); }

QString montant(const rt::Decimal &d) { return d.toString(); }

// One embedded list of the draft: a table of rows and its three buttons.
struct ListeBrouillon {
    QLabel *titre = nullptr;
    QTableWidget *table = nullptr;
    QPushButton *ajouter = nullptr, *modifier = nullptr, *supprimer = nullptr;
    std::vector<int> exemples_; // the width of each column's widest example

    // `exemples`: the widest value each column shows, so that at the
    // window's default size every column is seen whole.
    void construire(QWidget *parent, const char *nom, const QStringList &colonnes, const QStringList &exemples)
    {
        titre = new QLabel(parent);
        table = nomme(new QTableWidget(0, int(colonnes.size()), parent), nom);
        table->setHorizontalHeaderLabels(colonnes);
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->setSelectionMode(QAbstractItemView::SingleSelection);
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->verticalHeader()->hide();
        table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        // The last column takes what is left; the table is as wide as all need.
        table->horizontalHeader()->setSectionResizeMode(int(colonnes.size()) - 1, QHeaderView::Stretch);
        ajouter = nomme(new QPushButton(s("Ajouter"), parent), (QByteArray(nom) + "_AJOUTER").constData());
        modifier = nomme(new QPushButton(s("Modifier"), parent), (QByteArray(nom) + "_MODIFIER").constData());
        supprimer = nomme(new QPushButton(s("Supprimer"), parent), (QByteArray(nom) + "_SUPPRIMER").constData());
        for (auto *b : {ajouter, modifier, supprimer})
            b->setAutoDefault(false);
        const QFontMetrics fm = table->fontMetrics();
        const int marge = 2 * table->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, table) +
                          2 * table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 2;
        for (int c = 0; c < int(colonnes.size()); ++c)
            exemples_.push_back(fm.horizontalAdvance(c < exemples.size() ? exemples[c] : QString()) + marge);
        ajuster();
    }
    // As wide as its columns need, the rows shown included.
    void ajuster()
    {
        int largeur = 2 * table->frameWidth() + table->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, table);
        for (int c = 0; c < table->columnCount(); ++c) {
            const int besoin = std::max({table->horizontalHeader()->sectionSizeHint(c),
                               static_cast<QAbstractItemView *>(table)->sizeHintForColumn(c),
                               c < int(exemples_.size()) ? exemples_[size_t(c)] : 0});
            largeur += besoin;
        }
        table->setMinimumWidth(largeur);
    }
    QWidget *boite(QWidget *parent)
    {
        auto *g = new QGroupBox(parent);
        auto *v = new QVBoxLayout(g);
        v->addWidget(titre);
        v->addWidget(table, 1);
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
        const int courante = table->currentRow();
        table->setRowCount(int(lignes.size()));
        for (int r = 0; r < int(lignes.size()); ++r)
            for (int c = 0; c < int(lignes[size_t(r)].size()); ++c)
                table->setItem(r, c, new QTableWidgetItem(lignes[size_t(r)][c]));
        if (!lignes.empty())
            table->setCurrentCell(std::clamp(courante, 0, int(lignes.size()) - 1), 0);
        ajuster();
        const bool vide = lignes.empty();
        modifier->setEnabled(!vide && edition);
        supprimer->setEnabled(!vide && edition);
    }
};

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
    return o;
}

class FicheFacture : public rt::form::UpdateForm {
public:
    explicit FicheFacture(rt::Context &ctx)
        : UpdateForm(ctx, common::form::services(), optionsFacture())
    {
        construire();
    }

protected:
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
        if (request() != rt::request::Insert)
            if (auto d = lireDocumentFacture(tablesDe(context()), qint32(record().integer(s("NUM_FACT")))))
                lu_ = *d;
        lignes_ = lu_.lignes;
        reglements_ = lu_.reglements;
        (void)common::CodesTva::lire(tablesDe(context()), codes_);
        dateVerifiee_ = qint32(record().integer(s("DATE_FACT")));
        lireCouleurs();
        calculer();
    }

    void refreshWindow() override
    {
        calculer();
        const bool vue = request() == rt::request::View;
        const bool complet = estComplet(record().text(s("LIB_FACT")), qint32(record().integer(s("ID_CHIEN"))),
                                        qint32(record().integer(s("NUM_CLI_FACT"))), totaux_);
        okButton()->setEnabled(complet && !vue);
        transfert_->setEnabled(complet && !vue && kindComptabilise(record().text(s("LIB_FACT"))) &&
                               record().text(s("FLAG_COMPTABILISATION")).trimmed() != s("O"));
        impression_->setEnabled(complet && record().text(s("FLAG_ENREG")).trimmed() == s("O") && !recordChanged() &&
                                !brouillonChange());
        lignes_ui_.ajouter->setEnabled(!vue);
        reglements_ui_.ajouter->setEnabled(!vue && !complet);
        for (auto *b : {chiot_, reproducteur_, marchandises_})
            b->setEnabled(!vue);
        remplirListes();
        client_->setText(nomClient());
        animal_->setText(descriptionAffichee());
        totalTtc_->setText(montant(totaux_.totalFacture));
        totalHt_->setText(montant(totaux_.totalHt));
        totalTva_->setText(montant(totaux_.totalTva));
        const bool marchandises = record().text(s("FICHIERORIGINE")) == s("M");
        vaccin_->setVisible(!marchandises);
        couleurBoite_->setVisible(!marchandises);
        montrerCouleur();
    }

    bool validate() override
    {
        // Only the OK pressed by the posting posts.
        poster_ = std::exchange(transfertDemande_, false);
        calculer();
        if (!erreurTotaux_.isEmpty()) {
            rt::msg::show(windowTitle(), erreurTotaux_);
            return false;
        }
        return true;
    }

    rt::Task<bool> beforeWrite() override
    {
        Record &r = record();
        // A refused or failed save gives the form back the invoice as it
        // was before it: never marked saved or posted by an attempt.
        const Record avant = r;
        const bool poster = std::exchange(poster_, false);
        r.setText(s("FLAG_ENREG"), s("O"));
        DocumentFacture doc;
        doc.facture = r;
        doc.lignes = lignes_;
        doc.reglements = reglements_;
        // The animals' buffers are the caller's: the effects of the sale
        // read and write through the same instances.
        const Record chiot = tableOf(common::CHIOTS()).record();
        const Record reproducteur = tableOf(common::REPRODUCTEURS()).record();
        const std::optional<Transfert> transfert = poster ? transfertPrepare_ : std::nullopt;
        const SauvegardeFacture fait =
            sauvegarderFacture(tablesDe(context()), lu_, doc, transfert, codes_, rt::date::today());
        tableOf(common::CHIOTS()).record() = chiot;
        tableOf(common::REPRODUCTEURS()).record() = reproducteur;
        const ResultatEnregistrement &res = fait.enregistrement;
        if (fait.refus) {
            r = avant;
            rt::msg::show(fait.refus->titre, fait.refus->texte);
            redisplay();
            co_return false;
        }
        switch (res.issue) {
        case IssueEnregistrement::Enregistre:
            r.setText(s("FLAG_COMPTABILISATION"), transfert ? s("O") : r.text(s("FLAG_COMPTABILISATION")));
            r.setInteger(s("NUM_FACT"), res.numero);
            if (transfert) {
                // The program's copy of the piece counter follows the year's.
                if (transfert->exercice == DERNIEREXERCICEUTILISE && fait.dernierePiece >= 0)
                    DERNIERNUMEROPIECE = fait.dernierePiece;
                rt::msg::show(u("Transfert en comptabilité"), u("Transfert en comptabilité terminé"),
                              rt::msg::Icon::Information);
            }
            direEffetsVente(fait.effets);
            co_return true;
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
            services().message(request() == rt::request::Insert ? 14 : 16, fait.tableEchec);
            break;
        }
        r = avant;
        redisplay();
        co_return false;
    }

private:
    void construire()
    {
        auto *main = new QVBoxLayout(this);
        auto *haut = new QGridLayout;
        main->addLayout(haut);
        int row = 0;

        auto *type = nomme(new QComboBox(this), "LIB_FACT");
        bindList(type, s("LIB_FACT"), {kFacture, kAvoir, kDevis, kProForma}).named(s("Type"));
        haut->addWidget(new QLabel(s("Type de document :"), this), row, 0);
        haut->addWidget(type, row, 1);
        auto *numero = nomme(new QLabel(this), "NUM_FACT");
        bindDisplay(numero, s("NUM_FACT"), s("@n_7b"));
        haut->addWidget(new QLabel(u("N° :"), this), row, 2);
        haut->addWidget(numero, row++, 3);

        auto *boutonDate = nomme(new QPushButton(s("Date de facture ..."), this), "BUTTONDATE_FACT");
        boutonDate->setAutoDefault(false);
        auto *date = nomme(new QLineEdit(this), "DATE_FACT");
        auto &bDate = bindDate(date, s("DATE_FACT"), boutonDate);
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
        bindNumber(numClient, s("NUM_CLI_FACT")).named(s("Client")).setCheck([this](bool inPass) {
            if (record().integer(s("NUM_CLI_FACT")) == 0 || !nomClient().isEmpty())
                return true;
            if (inPass) {
                rt::msg::show(windowTitle(), u("Client : ce numéro ne désigne aucun tiers."));
                return false;
            }
            context().spawn(choisirClient());
            return true;
        });
        client_ = nomme(new QLabel(this), "CLIENT");
        haut->addWidget(boutonClient, row, 0);
        haut->addWidget(numClient, row, 1);
        haut->addWidget(client_, row++, 2, 1, 2);
        connect(boutonClient, &QPushButton::clicked, this, [this] {
            record().setInteger(s("NUM_CLI_FACT"), 0);
            context().spawn(choisirClient());
        });

        // What is sold.
        chiot_ = nomme(new QPushButton(s("Chiot"), this), "BUTTONCHIOT");
        chiot_->setToolTip(s("Cliquez ici pour sélectionner un chiot."));
        reproducteur_ = nomme(new QPushButton(s("Reproducteur"), this), "BUTTONREPRODUCTEUR");
        reproducteur_->setToolTip(s("Cliquez ici pour sélectionner un reproducteur."));
        marchandises_ = nomme(new QPushButton(s("Marchandises"), this), "BUTTONMARCHANDISES");
        marchandises_->setToolTip(s("Cliquez ici si la facture ne concerne que des marchandises."));
        auto *vendu = new QHBoxLayout;
        for (auto *b : {chiot_, reproducteur_, marchandises_}) {
            b->setAutoDefault(false);
            vendu->addWidget(b);
        }
        animal_ = nomme(new QLabel(this), "NOMCHIEN");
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
        hc->addStretch(1);
        main->addWidget(couleurBoite_);
        connect(couleur_, &QComboBox::activated, this, [this](int index) {
            couleurChoisie_ = couleur_->itemText(index);
            redisplay();
        });
        connect(chiot_, &QPushButton::clicked, this, [this] { context().spawn(choisirChiot()); });
        connect(reproducteur_, &QPushButton::clicked, this, [this] { context().spawn(choisirReproducteur()); });
        connect(marchandises_, &QPushButton::clicked, this, [this] { choisirMarchandises(); });

        vaccin_ = new QGroupBox(s("Vaccination"), this);
        auto *gv = new QGridLayout(vaccin_);
        auto *genre = nomme(new QComboBox(vaccin_), "GENRE_VACCIN");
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
        gv->addWidget(new QLabel(s("Vaccin :"), vaccin_), 1, 0);
        gv->addWidget(typeVaccin, 1, 1);
        main->addWidget(vaccin_);

        // The two lists of the draft.
        lignes_ui_.construire(this, "LIGNES", {u("Quantité"), s("Article"), s("P.U. TTC"), s("Code"), s(" (%)")},
                              {s("999"), s("Chiot Beagle"), s("99999,99"), s("5"), s("20,00")});
        reglements_ui_.construire(this, "REGLEMENTS", {s("Nombre"), u("Mode règlement"), s("Montant"), u("Tiré")},
                                  {s("99"), s("CHEQUE"), s("99999,99"), s("DUPONT")});
        auto *listes = new QHBoxLayout;
        listes->addWidget(lignes_ui_.boite(this), 3);
        listes->addWidget(reglements_ui_.boite(this), 2);
        main->addLayout(listes, 1);
        connect(lignes_ui_.ajouter, &QPushButton::clicked, this, [this] { context().spawn(ligne(rt::request::Insert)); });
        connect(lignes_ui_.modifier, &QPushButton::clicked, this, [this] { context().spawn(ligne(rt::request::Change)); });
        connect(lignes_ui_.supprimer, &QPushButton::clicked, this, [this] { context().spawn(ligne(rt::request::Delete)); });
        connect(lignes_ui_.table, &QTableWidget::cellDoubleClicked, this,
                [this] { context().spawn(ligne(rt::request::Change)); });
        connect(reglements_ui_.ajouter, &QPushButton::clicked, this,
                [this] { context().spawn(reglement(rt::request::Insert)); });
        connect(reglements_ui_.modifier, &QPushButton::clicked, this,
                [this] { context().spawn(reglement(rt::request::Change)); });
        connect(reglements_ui_.supprimer, &QPushButton::clicked, this,
                [this] { context().spawn(reglement(rt::request::Delete)); });
        connect(reglements_ui_.table, &QTableWidget::cellDoubleClicked, this,
                [this] { context().spawn(reglement(rt::request::Change)); });

        // Totals and comments.
        auto *bas = new QGridLayout;
        main->addLayout(bas);
        totalHt_ = nomme(new QLabel(this), "TOTAL_HT");
        totalTva_ = nomme(new QLabel(this), "TOTAL_TVA");
        totalTtc_ = nomme(new QLabel(this), "TOTALFACTURE");
        bas->addWidget(new QLabel(s("Total H.T :"), this), 0, 0);
        bas->addWidget(totalHt_, 0, 1);
        bas->addWidget(new QLabel(s("Total T.V.A. :"), this), 0, 2);
        bas->addWidget(totalTva_, 0, 3);
        bas->addWidget(new QLabel(s("Total T.T.C. :"), this), 0, 4);
        bas->addWidget(totalTtc_, 0, 5);
        auto *commentaires = nomme(new QPlainTextEdit(this), "COMMENTAIRES");
        commentaires->setTabChangesFocus(true);
        bindMemo(commentaires, s("COMMENTAIRES"));
        bas->addWidget(new QLabel(s("Commentaires :"), this), 1, 0);
        bas->addWidget(commentaires, 1, 1, 1, 5);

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
        connect(impression_, &QPushButton::clicked, this, [this] { context().spawn(imprimer()); });
        connect(transfert_, &QPushButton::clicked, this, [this] { transferer(); });
    }

    // --- Posting -------------------------------------------------------------------

    // The checks, the question, then the save with the entries in its
    // transaction; a refusal keeps the form as it is.
    void transferer()
    {
        const PreparationTransfert p = preparerTransfert(tablesDe(context()), record(), lignes_, codes_);
        if (p.refus) {
            rt::msg::show(p.refus->titre, p.refus->texte);
            return;
        }
        const rt::msg::Box question{u("Confirmation"), u("Confirmez-vous le transfert de | cette facture en comptabilité?"),
                                    rt::msg::Icon::Question, rt::msg::Yes | rt::msg::No, rt::msg::No};
        if (rt::msg::show(question, this) != rt::msg::Yes)
            return;
        transfertPrepare_ = p.transfert;
        transfertDemande_ = true;
        ok();
    }

public:
    // The sale given back, in the delete's transaction.
    rt::form::WriteWith deleteWith() override
    {
        rt::form::WriteWith w;
        w.tables = tablesVente();
        w.write = [this, avant = record()](QString *failed) {
            return appliquerVente(tablesDe(context()), &avant, nullptr, rt::date::today(), &effetsSuppression_, failed);
        };
        return w;
    }
    const EffetsVente &effetsSuppression() const { return effetsSuppression_; }

private:

    // --- The draft and its amounts -------------------------------------------------

    bool brouillonChange() const
    {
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
        std::vector<LigneFacture> l;
        for (const Record &r : lignes_)
            l.push_back({r.decimal(s("TOTAL_LIGNE_TTC")), r.decimal(s("TAUX_TVA"))});
        std::vector<rt::Decimal> p;
        for (const Record &r : reglements_)
            p.push_back(r.decimal(s("MONTANT")));
        const TotauxResultat t = calculerTotaux(codes_, l, p);
        erreurTotaux_ = t.erreur;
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
        if (origine == kOrigineMarchandise)
            description_ = decrireMarchandise(lignes_.empty() ? QString() : lignes_.front().text(s("ARTICLE")));
        else if (origine == kOriginePuppy || origine == kOrigineReproducteur)
            description_ = lireVente(tablesDe(context()), r).description;
        else
            description_ = {};
        r.setText(s("NOMCHIEN"), nomChienFacture(description_));
    }

    QString descriptionAffichee() const
    {
        const DescriptionVente &d = description_;
        QStringList parts{d.nomChien.trimmed()};
        for (const QString &p : {d.race, d.sexe, d.identification})
            if (!p.trimmed().isEmpty())
                parts << p.trimmed();
        if (d.dateNaissance)
            parts << u("né(e) le ") + rt::picture::formatDate(d.dateNaissance, u"@d6");
        if (!d.nomPere.trimmed().isEmpty() || !d.nomMere.trimmed().isEmpty())
            parts << u("par ") + d.nomPere.trimmed() + u(" et ") + d.nomMere.trimmed();
        return parts.join(s(" - "));
    }

    void remplirListes()
    {
        std::vector<QStringList> l;
        for (const Record &r : lignes_) {
            const auto code = codes_.parTaux(r.decimal(s("TAUX_TVA")));
            l.push_back({QString::number(r.integer(s("QUANTITE"))), r.text(s("ARTICLE")).trimmed(),
                         montant(r.decimal(s("PU_TTC"))), code ? QString::number(code->id) : QString(),
                         montant(r.decimal(s("TAUX_TVA")))});
        }
        lignes_ui_.remplir(l, request() != rt::request::View);
        lignes_ui_.titre->setText(s("Lignes de facture : ") + QString::number(totaux_.nbLignes));
        std::vector<QStringList> p;
        for (const Record &r : reglements_)
            p.push_back({QString::number(r.integer(s("NOMBRE"))), r.text(s("MODE")).trimmed(),
                         montant(r.decimal(s("MONTANT"))), r.text(s("NOMTIRE")).trimmed()});
        reglements_ui_.remplir(p, request() != rt::request::View);
        reglements_ui_.titre->setText(u("Modes de règlement :") + s(" ") + montant(totaux_.totalReglements));
    }

    // --- The client and what is sold -------------------------------------------

    QString nomClient() const
    {
        rt::db::Table &t = tableOf(common::TIERS());
        const qint64 id = record().integer(s("NUM_CLI_FACT"));
        if (id == 0)
            return {};
        if (t.integer(s("ID")) != id) {
            t.record().clear();
            t.setInteger(s("ID"), id);
            if (t.get(s("KEY_ID")) != rt::db::kOk) {
                t.record().clear();
                return {};
            }
        }
        return (t.text(s("PRENOM")).trimmed() + s(" ") + t.text(s("NOM")).trimmed()).trimmed();
    }

    rt::Task<> choisirClient()
    {
        context().GLOBALREQUEST = rt::request::Select;
        // The refresh reads the client again by the record's number into
        // the buffer the picker leaves its choice in: the choice is taken first.
        rt::Task<> appel = common::callProcedure(context(), s("Select_Tiers"));
        std::function<void(int)> prendre = [this](int reponse) {
            const bool choisi = reponse == rt::response::Completed;
            record().setInteger(s("NUM_CLI_FACT"), choisi ? tableOf(common::TIERS()).integer(s("ID")) : 0);
        };
        co_await callWindow(std::move(appel), std::move(prendre));
    }

    bool vendRefuse(const char *quoi)
    {
        if (request() != rt::request::Change)
            return false;
        rt::msg::show(windowTitle(), u("Impossible de modifier le ") + u(quoi) +
                                         u(" vendu||Si vous avez fait une erreur,||vous devez supprimer cette facture."));
        return true;
    }

    void rienVendu()
    {
        record().setText(s("FICHIERORIGINE"), QString());
        record().setInteger(s("ID_CHIEN"), 0);
        record().setText(s("NOMCHIEN"), QString());
    }

    rt::Task<> choisirChiot()
    {
        if (vendRefuse("chiot"))
            co_return;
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
                chiot.record().clear();
                rienVendu();
                return;
            }
            oublierCouleur();
            record().setText(s("FICHIERORIGINE"), s("C"));
            record().setInteger(s("ID_CHIEN"), chiot.integer(s("ID")));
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
        if (date == dateVerifiee_)
            return true;
        if (auto refus = refusExerciceClos(tablesDe(context()), date)) {
            rt::msg::show(kTitreDateInvalide, *refus);
            record().setInteger(s("DATE_FACT"), dateVerifiee_);
            redisplay();
            return false;
        }
        dateVerifiee_ = date;
        record().setInteger(s("DATE_LIV"), date);
        redisplay();
        return true;
    }

    // --- The colour -------------------------------------------------------------

    // The colours list in its order; an empty list leaves no colour.
    void lireCouleurs()
    {
        rt::db::TableSet &tables = tablesDe(context());
        common::OpenTables ouvertes(tables, {&common::COULEURS()});
        rt::db::Table &t = tables[common::COULEURS()];
        QStringList couleurs;
        if (t.set(common::COULEURS().keyIndex(s("KEYLIBELLE"))) == rt::db::kOk)
            while (t.next() == rt::db::kOk)
                if (const QString c = t.text(s("LIBELLE")).trimmed(); !c.isEmpty())
                    couleurs << c;
        couleur_->clear();
        couleur_->addItems(couleurs);
        if (couleurs.isEmpty())
            couleurChoisie_ = QString();
    }

    // Another animal: its own colour, while the list has any.
    void oublierCouleur()
    {
        if (couleur_->count() > 0)
            couleurChoisie_.reset();
    }

    QString couleurImprimee() const { return couleurChoisie_.value_or(description_.couleur.trimmed()); }

    void montrerCouleur()
    {
        const QSignalBlocker bloque(couleur_);
        couleur_->setCurrentIndex(couleur_->findText(couleurImprimee()));
        couleur_->setEnabled(request() != rt::request::View);
    }

    // --- Lines and payments, in the draft -------------------------------------------

    Record vide(const rt::db::TableDecl &decl)
    {
        Record r = tableOf(decl).record();
        r.clear();
        return r;
    }

    // Runs a child form on `rows[index]` (a new row for an insert); its
    // buffer comes back into the draft when it completes.
    template <class Appel>
    rt::Task<> enfant(const rt::db::TableDecl &decl, std::vector<Record> &rows, QTableWidget *liste, int requete,
                      Record nouveau, Appel appel)
    {
        const int index = liste->currentRow();
        if (requete != rt::request::Insert && (index < 0 || index >= int(rows.size())))
            co_return;
        if (requete == rt::request::Delete) {
            if (services().message(32) == rt::msg::Ok)
                rows.erase(rows.begin() + index);
            redisplay();
            co_return;
        }
        rt::db::Table &t = tableOf(decl);
        t.record() = requete == rt::request::Insert ? nouveau : rows[size_t(index)];
        context().GLOBALREQUEST = requete;
        auto tache = appel();
        if (co_await std::move(tache) == rt::response::Completed) {
            if (requete == rt::request::Insert) {
                rows.push_back(t.record());
                liste->setCurrentCell(int(rows.size()) - 1, 0);
            } else {
                rows[size_t(index)] = t.record();
            }
        }
        redisplay();
    }

    rt::Task<> ligne(int requete)
    {
        Record n = vide(common::LIGNESFACTURES());
        n.setInteger(s("NUM_FACT"), record().integer(s("NUM_FACT")));
        n.setText(s("DEVISE"), record().text(s("DEVISE")));
        const int nb = int(lignes_.size());
        const QString race = record().text(s("FICHIERORIGINE")) == s("C")
                                 ? tableOf(common::CHIOTS()).text(s("RACE"))
                                 : record().text(s("FICHIERORIGINE")) == s("R") ? tableOf(common::REPRODUCTEURS()).text(s("RACE"))
                                                                                : QString();
        const auto appel = [this, nb, race] {
            return common::callTypedProcedure<int, QString>(context(), s("MAJ_LignesFactures"), nb, race);
        };
        auto tache = enfant(common::LIGNESFACTURES(), lignes_, lignes_ui_.table, requete, n, appel);
        co_await std::move(tache);
    }

    rt::Task<> reglement(int requete)
    {
        calculer();
        Record n = vide(common::REGLEMENTS());
        amorcerReglement(n, record(), nomClient(), rt::Decimal());
        const rt::Decimal du = totaux_.resteDu;
        const auto appel = [this, du] {
            return common::callTypedProcedure<rt::Decimal>(context(), s("MAJ_Reglement"), du);
        };
        auto tache = enfant(common::REGLEMENTS(), reglements_, reglements_ui_.table, requete, n, appel);
        co_await std::move(tache);
    }

    rt::Task<> imprimer()
    {
        auto facture = lireFactureImprimee(tablesDe(context()), qint32(record().integer(s("NUM_FACT"))));
        if (facture)
            facture->vente.couleur = couleurImprimee();
        if (facture)
            co_await Impression_Facture(context(), *facture);
        redisplay();
    }

    DocumentFacture lu_;
    std::vector<Record> lignes_, reglements_;
    common::CodesTva codes_;
    TotauxFacture totaux_;
    QString erreurTotaux_;
    DescriptionVente description_;
    qint32 dateVerifiee_ = 0;
    ListeBrouillon lignes_ui_, reglements_ui_;
    QLabel *client_ = nullptr, *animal_ = nullptr, *totalHt_ = nullptr, *totalTva_ = nullptr, *totalTtc_ = nullptr;
    QPushButton *chiot_ = nullptr, *reproducteur_ = nullptr, *marchandises_ = nullptr;
    QPushButton *impression_ = nullptr, *transfert_ = nullptr;
    std::optional<Transfert> transfertPrepare_;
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
    rt::db::Table &facture = tablesDe(ctx)[common::FACTURES()];
    if ((request == rt::request::Change || request == rt::request::Delete) &&
        facture.text(s("FLAG_COMPTABILISATION")).trimmed() == s("O")) {
        ctx.GLOBALREQUEST = rt::request::None;
        rt::msg::show(s("Factures"), request == rt::request::Change ? s("Modification interdite!")
                                                                    : s("Suppression interdite!"));
        ctx.GLOBALRESPONSE = rt::response::Cancelled;
        co_return;
    }
    FicheFacture form(ctx);
    co_await form.exec();
    if (request == rt::request::Delete && ctx.GLOBALRESPONSE == rt::response::Completed)
        direEffetsVente(form.effetsSuppression());
}
ZK_PROCEDURE(MAJ_Factures);

} // namespace invoicing
