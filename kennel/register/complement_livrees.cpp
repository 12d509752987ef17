/*
 * Completes a register entry for a new breeding animal, as an UpdateForm over LIVREES with the
 * client, producer and animal tables beside it. Its options write nothing. startEditing takes the
 * supplier from the animal buffer's PRODUCTEURID and clears the fields the user fills in, and
 * refreshWindow shows that supplier's lines. validate and mayAbandon both run verifierComplement.
 * A plain OK stops after the checks because beforeWrite returns false. Only the close box, when
 * the checks pass, sets closing_ and queues ok(), and that is the one pass that completes.
 */
#include "kennel/register/complement_livrees.h"

#include "common/form/form_services.h"
#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "common/window_placement.h"
#include "kennel/register/regles_livrees.h"
#include "runtime/form/bindings.h"
#include "runtime/form/field_width.h"
#include "runtime/icons.h"
#include "runtime/msgbox.h"
#include "runtime/storage/tableset.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kennel {

using livre::nomme;

namespace {

// No cancel question is asked, and integrity and writes are both off, since the caller writes the
// entry itself.
rt::form::Options optionsComplement()
{
    rt::form::Options o;
    o.procedure = QStringLiteral("ComplementLivreES");
    o.iniFile = common::kKennelIni;
    o.table = &common::LIVREES();
    o.otherTables = {&common::TIERS_ALIAS(), &common::TIERS_ALIAS_PRODUCTEUR(), &common::REPRODUCTEURS()};
    o.captions[rt::request::Select] = QStringLiteral("MAJ du registre E/S");
    o.cancelQuestion = rt::form::CancelQuestion::None;
    o.integrity = false; // nothing written here
    o.writes = false;
    o.historyKey = rt::form::HistoryKey::CtrlH;
    return o;
}

} // namespace

FicheComplementLivreES::FicheComplementLivreES(rt::Context &ctx)
    : UpdateForm(ctx, common::form::services(), optionsComplement())
{
    build();
}

void FicheComplementLivreES::build()
{
    setWindowTitle(QStringLiteral("MAJ du registre E/S"));
    setWindowIcon(rt::icons::icon(QStringLiteral("book.ico")));
    auto *main = new QVBoxLayout(this);
    auto *titre = new QLabel(QStringLiteral("Création d'un reproducteur => MAJ du registre E/S"), this);
    QFont gras = titre->font();
    gras.setBold(true);
    titre->setFont(gras);
    main->addWidget(titre);

    main->addLayout(livre::enteteFiche(*this));

    // The animal, in plain fields.
    auto *g = new QGridLayout;
    main->addLayout(g);
    // Makes a line edit named after the field, binds it as text to that field, and sizes it for
    // the given count of characters.
    auto texte = [this](QWidget *parent, const char *field, int longueur) {
        auto *e = nomme(new QLineEdit(parent), field);
        bindText(e, QString::fromLatin1(field));
        rt::form::fitWidthToLength(e, longueur);
        return e;
    };
    // Pairs a date edit with a button named "BUTTON" plus the field (so DATENAISSANCE gives
    // "BUTTONDATENAISSANCE"), and bindDate ties the two together. autoDefault is off so that Enter
    // in a field does not press the button.
    auto date = [this](QWidget *parent, const char *bouton, const char *field) {
        auto *b = nomme(new QPushButton(QString::fromUtf8(bouton), parent), (QByteArray("BUTTON") + field).constData());
        b->setAutoDefault(false);
        auto *e = nomme(new QLineEdit(parent), field);
        bindDate(e, QString::fromLatin1(field), b);
        return std::pair{b, e};
    };
    // Each grid row holds two label/field pairs in columns 0 to 3. The row++ on the last widget of
    // a line moves on to the next row.
    int row = 0;
    g->addWidget(new QLabel(QStringLiteral("N° Identification :"), this), row, 0);
    g->addWidget(texte(this, "IDENTIFICATION_NUM", 20), row, 1);
    g->addWidget(new QLabel(QStringLiteral("Nom :"), this), row, 2);
    g->addWidget(texte(this, "NOM", 24), row++, 3);
    g->addWidget(new QLabel(QStringLiteral("Affixe :"), this), row, 0);
    g->addWidget(texte(this, "AFFIXE", 24), row, 1);
    auto *sexe = new QGroupBox(QStringLiteral("Sexe "), this);
    auto *male = nomme(new QRadioButton(QStringLiteral("M"), sexe), "SEXE_M");
    auto *femelle = nomme(new QRadioButton(QStringLiteral("F"), sexe), "SEXE_F");
    auto *hs = new QHBoxLayout(sexe);
    hs->addWidget(male);
    hs->addWidget(femelle);
    bindChoice({{male, QStringLiteral("M")}, {femelle, QStringLiteral("F")}}, QStringLiteral("SEXE"))
        .named(QStringLiteral("Sexe"));
    // The sex group takes columns 2 and 3 of the affix's row.
    g->addWidget(sexe, row++, 2, 1, 2);
    const auto [naissanceBouton, naissance] = date(this, "Date Naissance ...", "DATENAISSANCE");
    g->addWidget(naissanceBouton, row, 0);
    g->addWidget(naissance, row, 1);
    g->addWidget(new QLabel(QStringLiteral("Race :"), this), row, 2);
    g->addWidget(texte(this, "RACE", 24), row++, 3);
    g->addWidget(new QLabel(QStringLiteral("Couleur :"), this), row, 0);
    g->addWidget(texte(this, "COULEUR", 24), row, 1);
    g->addWidget(new QLabel(QStringLiteral("Texture de poil :"), this), row, 2);
    g->addWidget(texte(this, "POIL", 20), row++, 3);
    // Only the field columns take spare width, so the labels keep their natural size.
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    // "Entrée".
    auto *onglets = new QTabWidget(this);
    main->addWidget(onglets, 1);
    auto *page = new QWidget(onglets);
    auto *ge = new QGridLayout(page);
    row = 0;
    const auto [entreeBouton, entree] = date(page, "Date d'Entrée ...", "DATEENTREE");
    ge->addWidget(entreeBouton, row, 0);
    ge->addWidget(entree, row++, 1);
    auto *bouton = nomme(new QPushButton(QStringLiteral("Fournisseur ..."), page), "BUTTONFOURNISSEUR");
    bouton->setAutoDefault(false);
    auto *numeroFournisseur = nomme(new QLineEdit(page), "FOURNISSEURID");
    rt::form::fitWidthToLength(numeroFournisseur, 8);
    // The supplier number gets two callbacks: one reads the producer with the id in the record,
    // the other opens the supplier picker.
    bindNumber(numeroFournisseur, QStringLiteral("FOURNISSEURID")).pickerOnFocus(
        [this] {
            return livre::lireTiers(tableOf(common::TIERS_ALIAS_PRODUCTEUR()), record().integer("FOURNISSEURID"));
        },
        [this] { return choisirFournisseur(); });
    // A click cannot await, so the picker runs as a task spawned on the form's context.
    connect(bouton, &QPushButton::clicked, this, [this] { context().spawn(choisirFournisseur()); });
    fournisseur_ = livre::LignesTiers::creer(page, QStringLiteral("FOURNISSEURID"));
    ge->addWidget(bouton, row, 0);
    ge->addWidget(numeroFournisseur, row, 1);
    // placer lays the supplier's lines out from row and returns the next free row, where the
    // status line goes.
    row = fournisseur_.placer(ge, row, QStringLiteral("Adresse : "));
    auto *qualite = texte(page, "QUALITEFOURNISSEUR", 30);
    qualite->setPlaceholderText(QStringLiteral("(Elevage, magasin, particulier, etc ...)"));
    qualite->setToolTip(qualite->placeholderText());
    auto *hq = new QHBoxLayout;
    hq->addWidget(livre::marque(page, "QUALITEFOURNISSEUR"));
    hq->addWidget(new QLabel(QStringLiteral("Qualité fournisseur :"), page));
    ge->addLayout(hq, row, 0);
    ge->addWidget(qualite, row++, 1, 1, 3);
    ge->addWidget(new QLabel(QStringLiteral("Dérogation sanitaire :"), page), row, 0);
    ge->addWidget(texte(page, "REFDEROGATIONSANITAIRE", 30), row++, 1, 1, 3);
    auto *commentaires = nomme(new QPlainTextEdit(page), "COMMENTENTREE");
    // Makes Tab leave the comment box instead of typing a tab character.
    commentaires->setTabChangesFocus(true);
    bindMemo(commentaires, QStringLiteral("COMMENTENTREE"));
    ge->addWidget(new QLabel(QStringLiteral("Commentaires :"), page), row, 0, Qt::AlignTop);
    ge->addWidget(commentaires, row++, 1, 1, 3);
    ge->setColumnStretch(3, 1);
    onglets->addTab(page, QStringLiteral("Entrée"));

    auto *boutons = new QHBoxLayout;
    auto *ok = nomme(new QPushButton(QStringLiteral("OK"), this), "OK");
    boutons->addStretch();
    boutons->addWidget(ok);
    main->addLayout(boutons);
    setOkButton(ok);
}

void FicheComplementLivreES::startEditing(rt::db::Record &r)
{
    // The supplier is the animal's producer; the rest is the user's.
    const rt::db::Table &animal = tableOf(common::REPRODUCTEURS());
    // Reads the REPRODUCTEURS buffer as the caller left it; this table is not read here.
    r.setInteger("FOURNISSEURID", animal.integer("PRODUCTEURID"));
    // The user's three fields are cleared so nothing left in the buffer carries over.
    r.setText("QUALITEFOURNISSEUR", QString());
    r.setText("REFDEROGATIONSANITAIRE", QString());
    r.setMemo("COMMENTENTREE", QString());
}

void FicheComplementLivreES::refreshWindow()
{
    // A producer that no longer exists shows empty lines.
    rt::db::Table &tiers = tableOf(common::TIERS_ALIAS_PRODUCTEUR());
    livre::lireTiers(tiers, record().integer("FOURNISSEURID"));
    fournisseur_.afficher(tiers);
}

bool FicheComplementLivreES::validate()
{
    // verifierComplement gives the first refusal, or none. On a refusal the message is shown and
    // false keeps the form open.
    const std::optional<livre::Refus> refus = livre::verifierComplement(record());
    if (refus)
        livre::montrerRefus(*this, *refus);
    return !refus;
}

bool FicheComplementLivreES::mayAbandon()
{
    // The caller needs a complete entry: the close box hands over only one
    // that OK's checks pass, and says so otherwise.
    if (context().closingDown())
        return true;
    if (const std::optional<livre::Refus> refus = livre::verifierComplement(record())) {
        // Same faulty field as OK would report, under its own title.
        livre::montrerRefus(*this, {QStringLiteral("Fermeture interdite"), refus->champ});
        return false;
    }
    // The close itself is always refused here. With closing_ set, the queued ok() runs after this
    // close request has returned, and its beforeWrite lets it complete. closing_ is cleared
    // afterwards, so later OK presses only check again.
    closing_ = true;
    QMetaObject::invokeMethod(this, [this] {
        ok();
        closing_ = false;
    }, Qt::QueuedConnection);
    return false;
}

// closing_ is false for an OK pressed by the user and true only inside the ok() queued by
// mayAbandon.
rt::Task<bool> FicheComplementLivreES::beforeWrite()
{
    // OK only checks: the entry is handed over when the window closes.
    co_return closing_;
}

rt::Task<> FicheComplementLivreES::choisirFournisseur()
{
    // Picks from the producer table into FOURNISSEURID through the "Select_Fournisseur" procedure.
    return livre::choisirTiers(*this, common::TIERS_ALIAS_PRODUCTEUR(), QStringLiteral("FOURNISSEURID"),
                               QStringLiteral("Select_Fournisseur"));
}

rt::Task<> ComplementLivreES(rt::Context &ctx)
{
    FicheComplementLivreES form(ctx);
    co_await form.exec();
}
ZK_PROCEDURE(ComplementLivreES);

} // namespace kennel
