/*
 * Edits one care record of SOINS through FicheSoins, in two variants. In MAJ_Soins the animal is
 * chosen on the form with the breeding-animal and puppy buttons; in MAJ_Soins2 a new care takes
 * the animal handed in common::IDCHIEN2 and common::FICHIERORIGINE. The constructor builds the
 * header, the care tab with its embedded list of prescription lines, and the prescriptions and
 * comments tab. The overridden UpdateForm hooks carry the rules: prime seeds a new care, opening
 * names the animal and scopes the lines, validate and beforeWrite apply the soins:: rules, and
 * writeWith adds the renewed care and the lines to the save. Both procedures go through lancer,
 * which clears the two globals after the form is destroyed.
 */
#include "kennel/health/maj_soins.h"

#include "common/form/form_services.h"
#include "common/frame/frame_services.h"
#include "common/procedures.h"
#include "common/program_globals.h"
#include "common/tables/conventions.h"
#include "common/zoom_window.h"
#include "common/tables/declarations.h"
#include "common/window_placement.h"
#include "kennel/animal/photo.h"
#include "kennel/health/ordonnance.h"
#include "kennel/health/regles_soins.h"
#include "kennel/puppies/select_chiots.h"
#include "kennel/stock/select_reproducteurs.h"
#include "runtime/date.h"
#include "runtime/files.h"
#include "runtime/fixedtext.h"
#include "runtime/paths.h"
#include "runtime/form/bindings.h"
#include "runtime/form/form.h"
#include "runtime/list/embedded_list.h"
#include "runtime/msgbox.h"
#include "runtime/picture.h"
#include "runtime/stable_layout.h"
#include "runtime/storage/tableset.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kennel {

using namespace rt::list;
using soins::Variante;

namespace {

// The variant picks the procedure name, which the constructor also gives the form as its object
// name; the other tables are those the hooks, code lookups and embedded list read or write.
rt::form::Options optionsSoins(Variante v)
{
    rt::form::Options o;
    o.procedure = v == Variante::Soins ? QStringLiteral("MAJ_Soins") : QStringLiteral("MAJ_Soins2");
    o.iniFile = common::kKennelIni;
    o.table = &common::SOINS();
    o.otherTables = {&common::TYPESOINS(),     &common::TYPEVACCINS(),   &common::SOIGNANTS(),
                     &common::MEDOCPRECRIPTION(), &common::SOINS_ALIAS_2(), &common::REPROD_ALIAS2(),
                     &common::CHIOTS_ALIAS2(), &common::MEDICAMENTS()};
    o.captions[rt::request::Insert] = QStringLiteral("Ajout d'un soin.");
    o.captions[rt::request::Change] = QStringLiteral("Modification d'un soin.");
    o.captions[rt::request::View] = QStringLiteral("View Record");
    o.cancelQuestion = rt::form::CancelQuestion::None;
    return o;
}

// A care type or carer: looked up as the list's key compares (other
// letters are the listed label), a missing one asked for under the
// exclamation mark and added on Yes.
rt::form::CodeTable ajoutable(const rt::db::TableDecl &table, const QString &caption)
{
    rt::form::CodeTable c{&table, QStringLiteral("LIBELLE"), caption, QStringLiteral("Voulez-vous l'ajouter?"),
                          QStringLiteral("Libelle")};
    c.icon = rt::msg::Icon::Exclamation;
    return c;
}

class FicheSoins : public rt::form::UpdateForm {
public:
    FicheSoins(rt::Context &ctx, Variante v) : UpdateForm(ctx, common::form::services(), optionsSoins(v)), variante_(v)
    {
        setObjectName(options().procedure);
        auto *main = new QVBoxLayout(this);

        // Header: number and dates, the animal.
        auto *entete = new QGridLayout;
        main->addLayout(entete);
        auto *numero = affichage("ID");
        auto *creee = affichage("DATECREATION");
        auto *modifiee = affichage("DATEMODIFICATION");
        bindDisplay(numero, QStringLiteral("ID"), QStringLiteral("@n6"));
        bindDisplay(creee, QStringLiteral("DATECREATION"), QStringLiteral("@d6b"));
        bindDisplay(modifiee, QStringLiteral("DATEMODIFICATION"), QStringLiteral("@d6b"));
        entete->addWidget(new QLabel(QStringLiteral("Fiche N° "), this), 0, 0);
        entete->addWidget(numero, 0, 1);
        entete->addWidget(new QLabel(QStringLiteral(", Créée le : "), this), 0, 2);
        entete->addWidget(creee, 0, 3);
        entete->addWidget(new QLabel(QStringLiteral("Modifiée le :"), this), 0, 4);
        entete->addWidget(modifiee, 0, 5);
        auto *animal = new QHBoxLayout;
        // Only MAJ_Soins gets the choosing buttons and the id display; in MAJ_Soins2 reproducteur_
        // and chiot_ stay null, which refreshWindow checks.
        if (v == Variante::Soins) {
            animal->addWidget(new QLabel(QStringLiteral("Choisir :"), this));
            reproducteur_ = new QPushButton(QStringLiteral("Reproducteur"), this);
            reproducteur_->setObjectName(QStringLiteral("BUTTONREPRODUCTEUR"));
            chiot_ = new QPushButton(QStringLiteral("Chiot"), this);
            chiot_->setObjectName(QStringLiteral("BUTTONCHIOT"));
            animal->addWidget(reproducteur_);
            animal->addWidget(new QLabel(QStringLiteral("ou"), this));
            animal->addWidget(chiot_);
            // Room for an id of six digits before any choice.
            auto *id = affichage("IDCHIEN");
            rt::win::keepRoomFor(id, QStringLiteral("000000"));
            bindDisplay(id, QStringLiteral("IDCHIEN"), QStringLiteral("@n_6b"));
            animal->addWidget(id);
            // Each picker runs as a coroutine spawned on the context, so the click returns at
            // once.
            connect(reproducteur_, &QPushButton::clicked, this, [this] { context().spawn(choisir(false)); });
            connect(chiot_, &QPushButton::clicked, this, [this] { context().spawn(choisir(true)); });
        }
        nom_ = affichage("NOMCOMPLETINDIVIDU");
        // Reserves the width of 40 "M" characters for the name, and the name also gets the row's
        // stretch.
        nom_->setMinimumWidth(nom_->fontMetrics().horizontalAdvance(QString(40, u'M')));
        animal->addWidget(nom_, 1);
        // "R" (a breeding animal) or "C" (a puppy), room for either first.
        auto *origine = affichage("FICHIERORIGINE");
        for (const QString &o : {QStringLiteral("R"), QStringLiteral("C")})
            rt::win::keepRoomFor(origine, o);
        bindDisplay(origine, QStringLiteral("FICHIERORIGINE"), QStringLiteral("@s1"));
        animal->addWidget(origine);
        entete->addLayout(animal, 1, 0, 1, 6);

        auto *onglets = new QTabWidget(this);
        main->addWidget(onglets, 1);

        // "Soins".
        auto *pageSoins = new QWidget(onglets);
        auto *f = new QFormLayout(pageSoins);
        onglets->addTab(pageSoins, QStringLiteral("Soins"));
        auto *date = ligne(pageSoins, "DATESOIN");
        auto *calendrier = new QPushButton(QStringLiteral("Date ..."), pageSoins);
        calendrier->setToolTip(v == Variante::Soins ? QStringLiteral("Choisir une date")
                                                    : QStringLiteral("Date du soin au format dd/mm/aaaa."));
        bindDate(date, QStringLiteral("DATESOIN"), calendrier);
        auto *rangDate = new QHBoxLayout;
        rangDate->addWidget(calendrier);
        rangDate->addWidget(date);
        rangDate->addStretch();
        f->addRow(QStringLiteral("Date du soin : *"), rangDate);
        periodicite_ = ligne(pageSoins, "PERIODICITE");
        bindNumber(periodicite_, QStringLiteral("PERIODICITE"));
        renouvellement_ = affichage("DATERENOUVELLEMENT", pageSoins);
        bindDisplay(renouvellement_, QStringLiteral("DATERENOUVELLEMENT"), QStringLiteral("@d6b"));
        auto *rangPeriode = new QHBoxLayout;
        rangPeriode->addWidget(periodicite_);
        rangPeriode->addWidget(renouvellement_);
        rangPeriode->addStretch();
        f->addRow(QStringLiteral("Périodicité (en jours) :"), rangPeriode);
        connect(periodicite_, &QLineEdit::textChanged, this, [this] { majRenouvellement(); });
        connect(date, &QLineEdit::textChanged, this, [this] { majRenouvellement(); });
        auto *pathologie = ligne(pageSoins, "PATHOLOGIE");
        bindText(pathologie, QStringLiteral("PATHOLOGIE"));
        f->addRow(QStringLiteral("Pathologie : *"), pathologie);
        typeSoin_ = liste(pageSoins, "TYPESOIN");
        // The check ignores its argument and always accepts; it is there only to blank the vaccine
        // code in MAJ_Soins2 once a type is accepted.
        bindCode(typeSoin_, QStringLiteral("TYPESOIN"),
                 ajoutable(common::TYPESOINS(), v == Variante::Soins ? QStringLiteral("Soin non trouvé!")
                                                                     : QStringLiteral("Type de soin non trouvé!")))
            .setCheck([this](bool) {
                // The form for a given animal blanks the vaccine code as soon
                // as another type is accepted (the list's form at each refresh).
                if (variante_ == Variante::Soins2)
                    effacerVaccinHorsVaccin();
                return true;
            });
        f->addRow(QStringLiteral("Type de soin : *"), typeSoin_);
        // Follows the typed text before it is accepted: the vaccine box is enabled only for a
        // vaccine type outside View, while its prompt follows the type alone, even in View.
        connect(typeSoin_, &QComboBox::editTextChanged, this, [this](const QString &t) {
            const bool vaccin = soins::estVaccin(t);
            vaccin_->setEnabled(vaccin && request() != rt::request::View);
            vaccinPrompt_->setEnabled(vaccin);
        });
        vaccin_ = liste(pageSoins, "TYPEVACCINS");
        const QString conseilVaccin = QStringLiteral("Les vaccins doivent être créés par le menu \"Paramétrage\"!");
        vaccin_->setToolTip(conseilVaccin);
        vaccin_->setStatusTip(conseilVaccin);
        rt::form::CodeTable vaccins{&common::TYPEVACCINS(), QStringLiteral("CODE"), QString(), QString(),
                                    QStringLiteral("Code")};
        // Vaccine codes cannot be added from this form; the tooltip sends the user to the settings
        // menu to create them.
        vaccins.offerAdd = false;
        bindCode(vaccin_, QStringLiteral("TYPEVACCINS"), vaccins);
        vaccinPrompt_ = new QLabel(QStringLiteral("Si vaccin, type du vaccin :"), pageSoins);
        f->addRow(vaccinPrompt_, vaccin_);
        auto *duree = ligne(pageSoins, "DUREETRAITEMENT");
        bindNumber(duree, QStringLiteral("DUREETRAITEMENT"));
        auto *rangDuree = new QHBoxLayout;
        rangDuree->addWidget(duree);
        rangDuree->addWidget(new QLabel(QStringLiteral("jour(s)"), pageSoins));
        rangDuree->addStretch();
        f->addRow(QStringLiteral("Durée du traitement :"), rangDuree);
        // The treatment's duration puts Caps Lock on, and nothing releases it
        // before the medicine and the carer: both take capitals. They are
        // words, not numbers: the French top row gives its own letters, as
        // the layout's Caps Lock does (É È Ç À), so that « Fait à l'élevage »
        // is typed as listed.
        auto *medicament = ligne(pageSoins, "MEDICAMENT");
        medicament->setToolTip(QStringLiteral("Si plusieurs médicaments, utilisez la liste."));
        bindText(medicament, QStringLiteral("MEDICAMENT"), rt::form::Typing::Capitals);
        f->addRow(QStringLiteral("Médicament :"), medicament);
        auto *soignant = liste(pageSoins, "SOIGNANT");
        bindCode(soignant, QStringLiteral("SOIGNANT"),
                 ajoutable(common::SOIGNANTS(), QStringLiteral("Soigneur non trouvé!")));
        // The carer's drop list gets the same capitals typing as the medicine, applied to the
        // combo after its code binding.
        rt::form::applyTyping(soignant, rt::form::Typing::Capitals);
        f->addRow(QStringLiteral("Soigneur : *"), soignant);

        // The prescription lines of this care.
        const auto &mps = common::MEDOCPRECRIPTION();
        // The list runs on the context's MEDOCPRECRIPTION table in KEYIDSOIN order; opening
        // narrows it to this care's number.
        lignes_ = new EmbeddedList(ctx, services(), tableOf(mps), pageSoins);
        lignes_->setObjectName(QStringLiteral("LISTMEDOC"));
        EmbeddedDesc s;
        s.tableName = QStringLiteral("MedocPrecription");
        s.key = mps.keyIndex(QStringLiteral("KEYIDSOIN"));
        s.columns = {colonne(QStringLiteral("Médicament"), "NOM", 22), colonne(QStringLiteral("Posologie"), "POSOLOGIE", 34)};
        // Adds and changes of lines go through the member ligne, which wraps MAJ_Prescription.
        s.form = [this](rt::Context &c) -> rt::Task<> { co_await ligne(c); };
        lignes_->setDesc(std::move(s));
        lignes_->deleteButton()->setText(QStringLiteral("Suppression"));
        f->addRow(lignes_);

        // "Ordonnances / Commentaires".
        auto *pageOrdo = new QWidget(onglets);
        auto *g = new QFormLayout(pageOrdo);
        onglets->addTab(pageOrdo, QStringLiteral("Ordonnances / Commentaires"));
        auto *choix = new QPushButton(QStringLiteral("..."), pageOrdo);
        choix->setObjectName(QStringLiteral("LOOKUPFILEORDONNANCE"));
        choix->setToolTip(QStringLiteral("Choisissez la copie de l'ordonnance"));
        connect(choix, &QPushButton::clicked, this, [this] { choisirOrdonnance(); });
        auto *ordonnance = affichage("ORDONNANCE", pageOrdo);
        bindDisplay(ordonnance, QStringLiteral("ORDONNANCE"), QStringLiteral("@s255"));
        auto *rangOrdo = new QHBoxLayout;
        rangOrdo->addWidget(choix);
        rangOrdo->addWidget(ordonnance, 1);
        g->addRow(QStringLiteral("Ordonnance :"), rangOrdo);
        // The thumbnail is its own click area.
        vignette_ = new QToolButton(pageOrdo);
        vignette_->setObjectName(QStringLiteral("REGIONORDONNANCE"));
        vignette_->setAutoRaise(true);
        vignette_->setIconSize(QSize(kVignette, kVignette));
        vignette_->setCursor(Qt::PointingHandCursor);
        connect(vignette_, &QToolButton::clicked, this, [this] { agrandirOrdonnance(); });
        g->addRow(vignette_);
        auto *commentaires = new QPlainTextEdit(pageOrdo);
        commentaires->setObjectName(QStringLiteral("COMMENTAIRES"));
        // Comments are left out of the history recall.
        bindMemo(commentaires, QStringLiteral("COMMENTAIRES")).setRecallable(false);
        g->addRow(QStringLiteral("Commentaires :"), commentaires);

        auto *pied = new QHBoxLayout;
        main->addLayout(pied);
        addOkCancel(pied);
        pied->addWidget(common::boutonAide(this, QStringLiteral("elevage.html#soin")));
    }

protected:
    // Today is read once so the three dates match. MAJ_Soins2 takes its animal from the globals
    // that lancer clears afterwards; MAJ_Soins starts with an empty origin, so nomAnimal looks
    // nothing up until an animal is chosen.
    void prime(rt::db::Record &r) override
    {
        const qint32 aujourdhui = rt::date::today();
        r.setInteger("DATECREATION", aujourdhui);
        r.setInteger("DATEMODIFICATION", aujourdhui);
        r.setInteger("DATESOIN", aujourdhui);
        if (variante_ == Variante::Soins2) {
            r.setInteger("IDCHIEN", common::IDCHIEN2);
            r.setText("FICHIERORIGINE", common::FICHIERORIGINE);
        } else {
            r.setText("FICHIERORIGINE", QString());
        }
    }

    void opening() override
    {
        // A new care in MAJ_Soins has no animal yet, so only that case skips the name lookup.
        if (variante_ == Variante::Soins2 || request() != rt::request::Insert)
            nomAnimal();
        // The embedded list shows only the lines whose IDSOIN is this care's number.
        lignes_->setRange(record().integer("ID"));
        // The stored scan name is kept so a failed publication can put it back.
        ordonnanceOuverture_ = record().text("ORDONNANCE");
        const soins::Vignette v = soins::vignetteOrdonnance(ordonnanceOuverture_);
        montrerVignette(v.image, v.visible);
    }

    // Gathers the six fields the rules check into a soins::Saisie; a refusal carries a message and
    // the object name of the widget to return to.
    bool validate() override
    {
        const rt::db::Record &r = record();
        soins::Saisie s;
        s.idChien = qint32(r.integer("IDCHIEN"));
        s.dateSoin = qint32(r.integer("DATESOIN"));
        s.pathologie = r.text("PATHOLOGIE");
        s.origine = r.text("FICHIERORIGINE");
        s.typeSoin = r.text("TYPESOIN");
        s.soignant = r.text("SOIGNANT");
        if (const auto refus = soins::verifier(s, variante_)) {
            rt::msg::show(rt::msg::Box{QString(), refus->message, rt::msg::Icon::None, rt::msg::Ok}, this);
            // Focus returns through the widget's binding when it has one, otherwise straight to
            // the widget; either way, false keeps the form open.
            if (auto *w = findChild<QWidget *>(refus->champ)) {
                if (rt::form::Binding *b = bindingOf(w))
                    b->focusBack();
                else
                    w->setFocus(Qt::OtherFocusReason);
            }
            return false;
        }
        return true;
    }

    void refreshWindow() override
    {
        majRenouvellement();
        majVaccin();
        lignes_->refresh();
        // The label is refilled from the full name kept in its "nom" property and clipped again at
        // each refresh.
        nom_->setText(rt::text::clip(nom_->property("nom").toString()));
        if (reproducteur_) {
            // The choosing buttons exist only in MAJ_Soins and are disabled in View.
            reproducteur_->setEnabled(request() != rt::request::View);
            chiot_->setEnabled(request() != rt::request::View);
        }
    }

    rt::Task<bool> beforeWrite() override
    {
        rt::db::Record &r = record();
        const int periode = int(r.integer("PERIODICITE"));
        // At the save the renewal date is recomputed in both variants, whatever was shown, and a
        // non-vaccine type loses its vaccine code.
        r.setInteger("DATERENOUVELLEMENT", soins::dateRenouvellement(qint32(r.integer("DATESOIN")), periode));
        if (!soins::estVaccin(r.text("TYPESOIN")))
            r.setText("TYPEVACCINS", QString());
        // A failed scan publication stops the save before anything is written, and the form stays
        // open.
        if (!publierOrdonnance())
            co_return false;
        // Reset at each save attempt so an answer from an earlier attempt is not reused; only a
        // form opened to insert asks about a renewal.
        renouvele_ = 0;
        if (originalRequest() == rt::request::Insert)
            renouvele_ = chercherRenouvellement();
        co_return true;
    }

    rt::form::WriteWith writeWith() override
    {
        rt::form::WriteWith with;
        // The renewed care goes through the SOINS_ALIAS_2 buffer and the lines through
        // MEDOCPRECRIPTION, both written by ecrireAvec inside the save.
        with.tables = {&common::SOINS_ALIAS_2(), &common::MEDOCPRECRIPTION()};
        with.write = [this](QString *failed) { return ecrireAvec(failed); };
        return with;
    }

    // Runs only when a new care is abandoned; supprimerLignes then removes its lines.
    void cancelledInsert() override { supprimerLignes(); }

private:
    QLabel *affichage(const char *nom, QWidget *parent = nullptr)
    {
        // Labels default to the form as parent and get a panel frame, so empty values still show a
        // box.
        auto *l = new QLabel(parent ? parent : this);
        l->setObjectName(QString::fromUtf8(nom));
        l->setFrameShape(QFrame::StyledPanel);
        return l;
    }
    QLineEdit *ligne(QWidget *parent, const char *nom)
    {
        auto *e = new QLineEdit(parent);
        e->setObjectName(QString::fromUtf8(nom));
        return e;
    }
    QComboBox *liste(QWidget *parent, const char *nom)
    {
        auto *c = new QComboBox(parent);
        c->setObjectName(QString::fromUtf8(nom));
        // Editable, so a label or code can be typed and then looked up by the combo's code
        // binding.
        c->setEditable(true);
        return c;
    }
    // largeur: the characters the column shows whole.
    static ListColumn colonne(const QString &titre, const char *champ, int largeur)
    {
        const QString name = QString::fromUtf8(champ);
        return ListColumn{titre,
                          [name](const Row &row, int role) -> QVariant {
                              // Shows the line's field text for the display role and nothing for
                              // others. largeur becomes that many "n" characters, e.g. 22 for the
                              // medicine column, and the sort label is "MPS:" plus the field name.
                              return role == Qt::DisplayRole ? QVariant(row.records[0].text(name)) : QVariant();
                          },
                          QString(largeur, u'n'), QStringLiteral("MPS:") + name,
                          field(common::MEDOCPRECRIPTION(), name)};
    }

    // The renewal date follows the care date and the periodicity as they
    // are typed; the form for a given animal also clears it at once when
    // the periodicity goes back to 0 (the other form does so at OK).
    void majRenouvellement()
    {
        rt::db::Record &r = record();
        const int periode = int(r.integer("PERIODICITE"));
        // A zero periodicity keeps the stored date in MAJ_Soins and zeroes it in MAJ_Soins2.
        // Either way the label is hidden; otherwise it shows the record's date, formatted.
        if (periode != 0)
            r.setInteger("DATERENOUVELLEMENT", soins::dateRenouvellement(qint32(r.integer("DATESOIN")), periode));
        else if (variante_ == Variante::Soins2)
            r.setInteger("DATERENOUVELLEMENT", 0);
        renouvellement_->setVisible(periode != 0);
        renouvellement_->setText(rt::picture::formatDate(qint32(r.integer("DATERENOUVELLEMENT")), u"@d6b"));
    }
    // A vaccine care type enables the vaccine code; another type blanks it
    // (the form for a given animal only when the type is accepted, and both
    // at the save).
    void majVaccin()
    {
        rt::db::Record &r = record();
        const bool vaccin = soins::estVaccin(r.text("TYPESOIN"));
        vaccin_->setEnabled(vaccin && request() != rt::request::View);
        vaccinPrompt_->setEnabled(vaccin);
        // MAJ_Soins blanks a non-vaccine code at every refresh; MAJ_Soins2 does it from the type's
        // check.
        if (variante_ == Variante::Soins)
            effacerVaccinHorsVaccin();
    }
    void effacerVaccinHorsVaccin()
    {
        rt::db::Record &r = record();
        // Clears the code only for a non-vaccine type whose code is not blank after clipping, in
        // both the record and the combo's edit text so the display agrees.
        if (!soins::estVaccin(r.text("TYPESOIN")) && !rt::text::clipped(r.text("TYPEVACCINS")).isEmpty()) {
            r.setText("TYPEVACCINS", QString());
            vaccin_->setEditText(QString());
        }
    }

    // The animal's full name, through the aliases: the caller's own record
    // buffers (the animal form's unsaved animal) stay untouched.
    void nomAnimal()
    {
        const rt::db::Record &r = record();
        const QString origine = rt::text::clip(r.text("FICHIERORIGINE"));
        // Only "R" and "C" name an animal; with any other origin the name shown is left as it was.
        if (origine != u"R" && origine != u"C")
            return;
        rt::db::Table &a = tableOf(origine == u"R" ? common::REPROD_ALIAS2() : common::CHIOTS_ALIAS2());
        a.record().clear();
        a.setInteger("ID", r.integer("IDCHIEN"));
        // A failed get shows "Erreur" in place of a name.
        const bool lu = a.get(QStringLiteral("KEY_ID")) == 0;
        nommer(lu ? common::NOMCOMPLET(a.text("NOM"), a.text("AFFIXE"), a.text("AFFIXEPLACE"), 80)
                  : QStringLiteral("Erreur"));
    }
    void nommer(const QString &nom)
    {
        // The full name is kept unclipped in the property, for refreshWindow and the renewal
        // question; the label shows it clipped.
        nom_->setProperty("nom", nom);
        nom_->setText(rt::text::clip(nom));
    }

    rt::Task<> choisir(bool chiot)
    {
        rt::db::TableSet &tables = context().local<rt::db::TableSet>();
        rt::db::Table &soin = table();
        ChoixChiot choix;
        choix.appelant = chiotsSansClient();
        choix.argument = chiotsPresents();
        choix.mode = QStringLiteral("Soins");
        choix.cible = &soin;
        const auto &d = common::REPRODUCTEURS();
        // Breeding animals are offered only when PRESENTELEVAGE is "O" or "R".
        const Cond presents = Cond::equal(field(d, "PRESENTELEVAGE"), "O") || Cond::equal(field(d, "PRESENTELEVAGE"), "R");
        // The picker writes its choice into the care itself.
        rt::Task<int> appel = chiot ? Select_Chiots(context(), choix) : Select_Reproducteur(context(), presents, &soin);
        // Runs with the picker's answer and, on completion, reads the full name from the context's
        // CHIOTS or REPRODUCTEURS buffer, depending on the button pressed.
        std::function<void(int)> prendre = [this, &tables, chiot](int r) {
            // Cancelled: the name shown stays that of the care's animal.
            if (r != rt::response::Completed)
                return;
            const rt::db::Table &a = tables[chiot ? common::CHIOTS() : common::REPRODUCTEURS()];
            nommer(common::NOMCOMPLET(a.text("NOM"), a.text("AFFIXE"), a.text("AFFIXEPLACE"), 80));
        };
        co_await callWindow(std::move(appel), std::move(prendre));
    }

    // The prescription line form: the care's number goes with a new line;
    // the care's medicine follows the first line added and a changed line
    // that named it.
    rt::Task<> ligne(rt::Context &c)
    {
        rt::db::Table &mps = tableOf(common::MEDOCPRECRIPTION());
        const int demande = c.GLOBALREQUEST;
        const QString medicament = rt::text::clip(record().text("MEDICAMENT"));
        // meme is worked out before the call, as a change of a line whose NOM equals the care's
        // medicine. For a care listing "AMOXICILLINE", changing that line to "DOXYCYCLINE" makes
        // the care list "DOXYCYCLINE".
        const bool meme = demande == rt::request::Change && medicament == rt::text::clip(mps.text("NOM"));
        if (demande == rt::request::Insert)
            mps.setInteger("IDSOIN", record().integer("ID"));
        co_await common::callProcedure(c, QStringLiteral("MAJ_Prescription"));
        // premiereLigne_ lives as long as the form, so only the first insert of this opening
        // copies the name; a change also copies it when the care had no medicine.
        if (demande == rt::request::Insert && !premiereLigne_) {
            premiereLigne_ = true;
            record().setText("MEDICAMENT", mps.text("NOM"));
        } else if (demande == rt::request::Change && (meme || medicament.isEmpty())) {
            record().setText("MEDICAMENT", mps.text("NOM"));
        }
        redisplay();
    }

    // The older care this one renews, when the user says so: its id, or 0.
    qint32 chercherRenouvellement()
    {
        const rt::db::Record &r = record();
        soins::SoinAnterieur nouveau;
        nouveau.id = qint32(r.integer("ID"));
        nouveau.idChien = qint32(r.integer("IDCHIEN"));
        nouveau.origine = r.text("FICHIERORIGINE");
        nouveau.typeSoin = r.text("TYPESOIN");
        std::vector<soins::SoinAnterieur> anciens;
        // Reads the animal's cares through the SOINS_ALIAS_2 alias, so the care being edited keeps
        // its own SOINS buffer.
        rt::db::Table &a = tableOf(common::SOINS_ALIAS_2());
        a.record().clear();
        a.setInteger("IDCHIEN", nouveau.idChien);
        a.setText("FICHIERORIGINE", nouveau.origine);
        if (a.setFromBuffer(QStringLiteral("KEY_IDCHIEN")) == 0) {
            while (a.next() == 0) {
                // The scan stops at the first care of another animal or origin, reached from the
                // position set by the buffer in KEY_IDCHIEN order.
                if (a.integer("IDCHIEN") != nouveau.idChien || a.text("FICHIERORIGINE") != nouveau.origine)
                    break;
                anciens.push_back({qint32(a.integer("ID")), qint32(a.integer("IDCHIEN")), a.text("FICHIERORIGINE"),
                                   a.text("TYPESOIN"), int(a.integer("PERIODICITE")),
                                   qint32(a.integer("DATERENOUVELLEMENT")), qint32(a.integer("DATESOIN"))});
            }
        }
        // soins::candidatRenouvellement picks at most one of the collected cares; with none,
        // nothing is asked.
        const auto i = soins::candidatRenouvellement(anciens, nouveau);
        if (!i)
            return 0;
        const soins::SoinAnterieur &ancien = anciens[*i];
        // The question defaults to No, and only Yes returns the older care's id.
        const int reponse = rt::msg::show(
            rt::msg::Box{QStringLiteral("Editor"), soins::questionRenouvellement(ancien, nom_->property("nom").toString()),
                         rt::msg::Icon::Exclamation, rt::msg::Yes | rt::msg::No, rt::msg::No},
            this);
        return reponse == rt::msg::Yes ? ancien.id : 0;
    }

    // Within the save's transaction: the renewed care loses its
    // periodicity, and the care's lines take its animal.
    int ecrireAvec(QString *failed)
    {
        // The renewed care is read again by ID and loses its periodicity and renewal date; a
        // failed read or put names "Soins" in failed and returns its code, which stops the rest.
        if (renouvele_ != 0) {
            rt::db::Table &a = tableOf(common::SOINS_ALIAS_2());
            a.record().clear();
            a.setInteger("ID", renouvele_);
            int rc = a.get(QStringLiteral("KEY_ID"));
            if (rc == 0) {
                a.setInteger("PERIODICITE", 0);
                a.setInteger("DATERENOUVELLEMENT", 0);
                rc = a.put();
            }
            if (rc != 0) {
                if (failed)
                    *failed = QStringLiteral("Soins");
                return rc;
            }
        }
        rt::db::Table &mps = tableOf(common::MEDOCPRECRIPTION());
        const qint64 id = record().integer("ID");
        // The scan over this care's lines only gathers positions; each line is then read again by
        // position, given the care's animal and origin, and put.
        std::vector<rt::db::Position> lignes;
        mps.record().clear();
        mps.setInteger("IDSOIN", id);
        if (mps.setFromBuffer(QStringLiteral("KEYIDSOIN")) == 0)
            while (mps.next() == 0 && mps.integer("IDSOIN") == id)
                lignes.push_back(mps.position());
        for (const rt::db::Position &p : lignes) {
            int rc = mps.reget(p);
            if (rc == 0) {
                mps.setInteger("IDCHIEN", record().integer("IDCHIEN"));
                mps.setText("FICHIERORIGINE", record().text("FICHIERORIGINE"));
                rc = mps.put();
            }
            // The first failing line stops the loop with "MedocPrecription" as the failed table; 0
            // means every line was written.
            if (rc != 0) {
                if (failed)
                    *failed = QStringLiteral("MedocPrecription");
                return rc;
            }
        }
        return 0;
    }

    // The lines of an abandoned new care would pass to the next care, which
    // takes the same number.
    void supprimerLignes()
    {
        rt::db::Table &mps = tableOf(common::MEDOCPRECRIPTION());
        const qint64 id = record().integer("ID");
        // Seeks the care's first line afresh on each pass because the previous one was deleted;
        // the loop ends when no line with this IDSOIN is left or a delete fails.
        for (;;) {
            mps.record().clear();
            mps.setInteger("IDSOIN", id);
            if (mps.setFromBuffer(QStringLiteral("KEYIDSOIN")) != 0 || mps.next() != 0 || mps.integer("IDSOIN") != id)
                break;
            if (mps.deleteRecord() != 0)
                break;
        }
    }

    // The scan: a plain file name, normalised, stored at once; the file is
    // published into "Ordonnances" only by the save.
    void choisirOrdonnance()
    {
        if (request() == rt::request::View)
            return;
        // The dialog starts where the last scan of this opening was taken, otherwise in the
        // resolved "Ordonnances" folder.
        const QString depart = origine_.isEmpty() ? rt::paths::resolve(QStringLiteral("Ordonnances")) : origine_;
        const QString chemin = rt::files::chooseOpen(
            this, QStringLiteral("Choisissez une copie"), depart,
            QStringLiteral("Fichiers JPG (*.jpg);;Fichiers GIF (*.gif);;Fichiers BMP (*.bmp);;Fichiers PDF (*.pdf)"));
        if (chemin.isEmpty())
            return;
        // The chosen path is turned into the stored name, which must pass the photo name check and
        // also be a plain file name.
        const QString nom = soins::nomOrdonnance(chemin);
        QString refus = photo::refusNomPhoto(nom);
        if (refus.isEmpty() && !rt::paths::isPlainFileName(nom))
            refus = QStringLiteral("le nom ne doit contenir ni dossier, ni \"..\".");
        if (!refus.isEmpty()) {
            rt::msg::show(rt::msg::Box{windowTitle(), QStringLiteral("Ordonnance : ") + refus,
                                       rt::msg::Icon::Exclamation, rt::msg::Ok},
                          this);
            return;
        }
        // Nothing is copied yet. The source path and name are kept for publierOrdonnance, and the
        // record holds the name. The thumbnail shows the file, or the PDF image for a PDF.
        origine_ = chemin;
        nomChoisi_ = nom;
        record().setText("ORDONNANCE", nom);
        montrerVignette(soins::estPdf(nom) ? soins::kImagePdf : chemin, true);
        redisplay();
    }
    void montrerVignette(const QString &image, bool visible)
    {
        vignette_->setVisible(visible);
        // A hidden thumbnail also loses its icon; a shown one is built at kVignette pixels.
        vignette_->setIcon(visible ? QIcon(soins::imageVignette(image, kVignette)) : QIcon());
    }
    // A scan chosen in this opening is shown from where it is (a PDF only
    // once saved); the stored one from "Ordonnances".
    void agrandirOrdonnance()
    {
        if (origine_.isEmpty()) {
            soins::ouvrirOrdonnance(this, record().text("ORDONNANCE"));
        } else if (soins::estPdf(nomChoisi_)) {
            rt::msg::show(rt::msg::Box{windowTitle(), QStringLiteral("Vous devez d'abord enregistrer cette fiche"),
                                       rt::msg::Icon::Exclamation, rt::msg::Ok},
                          this);
        } else {
            common::Agrandissement(origine_, this);
        }
    }
    // At the save: the chosen scan into "Ordonnances", a PDF as it is, a
    // picture shrunk and written as JPEG under the name stored. A failed
    // write was told; the stored name goes back and the form stays open.
    bool publierOrdonnance()
    {
        if (origine_.isEmpty())
            return true;
        photo::Destination d;
        d.dossier = QStringLiteral("Ordonnances");
        d.nom = nomChoisi_;
        d.site = false;
        // Only a PDF is published as it is; any other scan goes through the picture path.
        d.telQuel = soins::estPdf(d.nom);
        const photo::Publication pub = photo::publier(origine_, d);
        if (!pub.ecrite) {
            record().setText("ORDONNANCE", ordonnanceOuverture_);
            redisplay();
            return false;
        }
        // The record takes the name the publication reports.
        record().setText("ORDONNANCE", pub.nom);
        return true;
    }

    Variante variante_;
    // Thumbnail size in pixels, used both for the button's icon size and for the image scaled into
    // it.
    static constexpr int kVignette = 120;
    QToolButton *vignette_ = nullptr;
    // origine_ is the source path of a scan chosen in this opening, empty otherwise; nomChoisi_ is
    // its stored name, and ordonnanceOuverture_ the name the care had when opened.
    QString origine_, nomChoisi_, ordonnanceOuverture_;
    QPushButton *reproducteur_ = nullptr, *chiot_ = nullptr;
    QLabel *nom_ = nullptr, *renouvellement_ = nullptr, *vaccinPrompt_ = nullptr;
    QLineEdit *periodicite_ = nullptr;
    QComboBox *typeSoin_ = nullptr, *vaccin_ = nullptr;
    EmbeddedList *lignes_ = nullptr;
    // Set by the first line added in this opening.
    bool premiereLigne_ = false;
    // The id of the older care this save renews, 0 for none; set in beforeWrite and used by
    // ecrireAvec.
    qint32 renouvele_ = 0;
};

rt::Task<> lancer(rt::Context &ctx, Variante v)
{
    {
        // The inner block destroys the form before the globals are cleared.
        FicheSoins fiche(ctx, v);
        co_await fiche.exec();
    }
    // Cleared after either variant, even MAJ_Soins, whose prime never reads them.
    common::IDCHIEN2 = 0;
    common::FICHIERORIGINE.clear();
}

} // namespace

rt::Task<> MAJ_Soins(rt::Context &ctx) { co_await lancer(ctx, Variante::Soins); }
rt::Task<> MAJ_Soins2(rt::Context &ctx) { co_await lancer(ctx, Variante::Soins2); }

ZK_PROCEDURE(MAJ_Soins);
ZK_PROCEDURE(MAJ_Soins2);

} // namespace kennel
