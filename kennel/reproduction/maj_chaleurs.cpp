/*
 * Inserts or changes one heat record in CHALEURS for the female held in the REPRODUCTEURS buffer,
 * keeping the context's shared EtatReproduction in step. A new record is primed from that state,
 * with the expected next heat as its start. Each accepted start, ovulation or end date runs a step
 * that reads the Chaleur from the buffer, recomputes it with calculer, ovulationProposee or
 * etapeOvulation, writes it back and redisplays. On a change, opening first takes the heat out of
 * the totals. validate then either refuses through verifier or folds the heat back in through
 * accepter.
 */
#include "kennel/reproduction/maj_chaleurs.h"

#include "kennel/reproduction/bas_de_fiche.h"

#include "common/form/form_services.h"
#include "common/procedures.h"
#include "common/tables/conventions.h"
#include "common/tables/declarations.h"
#include "common/window_placement.h"
#include "runtime/date.h"
#include "runtime/msgbox.h"
#include "runtime/picture.h"
#include "runtime/storage/tableset.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kennel::reproduction {

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

// Captions are set for insert and change only, and there is no cancel question; REPRODUCTEURS is
// listed so its buffer, the female, can be read through tableOf.
rt::form::Options optionsFiche()
{
    rt::form::Options o;
    o.procedure = QStringLiteral("MAJ_Chaleurs");
    o.iniFile = common::kKennelIni;
    o.table = &common::CHALEURS();
    o.otherTables = {&common::REPRODUCTEURS()};
    o.captions[rt::request::Insert] = u("Ajout d'une fiche de chaleurs.");
    o.captions[rt::request::Change] = u("Modification d'une fiche de chaleurs.");
    o.cancelQuestion = rt::form::CancelQuestion::None;
    return o;
}

// Every date label of the form goes through this, with the same @d6b picture.
QString dateTexte(qint32 d) { return rt::picture::formatDate(d, u"@d6b"); }

} // namespace

FicheChaleurs::FicheChaleurs(rt::Context &ctx) : FicheChaleurs(ctx, common::form::services()) {}

// etat_ is a reference to the context's reproduction state, so each change made by recalculer,
// retirerDesTotaux or accepter is seen by the caller after the form closes.
FicheChaleurs::FicheChaleurs(rt::Context &ctx, rt::form::Services &services)
    : UpdateForm(ctx, services, optionsFiche()), etat_(etatReproduction(ctx))
{
    setObjectName(QStringLiteral("MAJ_Chaleurs"));
    setWindowTitle(u("MAJ du fichier des chaleurs"));
    build();
}

void FicheChaleurs::build()
{
    auto *top = new QVBoxLayout(this);
    auto *entete = new QHBoxLayout;
    auto *id = new QLabel(this);
    id->setObjectName(QStringLiteral("ID"));
    bindDisplay(id, QStringLiteral("ID"), QStringLiteral("@n_7"));
    creation_ = new QLabel(this);
    creation_->setObjectName(QStringLiteral("DATECREATION"));
    entete->addWidget(new QLabel(u("Fiche N° "), this));
    entete->addWidget(id);
    entete->addWidget(new QLabel(u(", Créée le : "), this));
    entete->addWidget(creation_);
    entete->addStretch();
    top->addLayout(entete);

    auto *chienne = new QHBoxLayout;
    auto *idChien = new QLineEdit(this);
    idChien->setObjectName(QStringLiteral("IDCHIEN"));
    // The female's id is shown but cannot be typed; prime fills it from the REPRODUCTEURS buffer.
    idChien->setEnabled(false);
    idChien->setMaximumWidth(90);
    bindNumber(idChien, QStringLiteral("IDCHIEN"));
    nom_ = new QLabel(this);
    nom_->setObjectName(QStringLiteral("NOMCOMPLETINDIVIDU"));
    chienne->addWidget(idChien);
    chienne->addWidget(nom_, 1);
    top->addLayout(chienne);

    auto *grille = new QGridLayout;
    int ligne = 0;
    // Adds a prompt in column 0 and a value label in column 1 on the current row, then moves ligne
    // down one; the label is stored through the reference so refreshWindow can fill it.
    auto affiche = [&](const char *prompt, const char *name, QLabel *&label) {
        label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(name));
        grille->addWidget(new QLabel(u(prompt), this), ligne, 0);
        grille->addWidget(label, ligne++, 1);
    };
    affiche("Précédentes chaleurs le :", "DATEPRECEDENTPROOESTRUS", precedent_);
    affiche("Moyenne ProOestrus :", "MOYENNEDUREEOESTRUS", moyenneDuree_);
    moyenneDuree_->setEnabled(false);
    // Each date takes one row: the picker button, the edit and the phase suffix in columns 0 to 2.
    // It returns the DateBinding so the steps below can be attached to it.
    auto date = [&](const char *bouton, const char *boutonName, const char *field, const char *suffixe,
                    QPushButton *&b, QLineEdit *&edit) {
        b = new QPushButton(u(bouton), this);
        b->setObjectName(QString::fromLatin1(boutonName));
        b->setToolTip(u("Choisir une date"));
        b->setAutoDefault(false);
        edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(field));
        edit->setMaximumWidth(110);
        grille->addWidget(b, ligne, 0);
        grille->addWidget(edit, ligne, 1);
        grille->addWidget(new QLabel(u(suffixe), this), ligne++, 2);
        return &bindDate(edit, QString::fromLatin1(field), b);
    };
    rt::form::DateBinding *debut =
        date("Date début :", "BUTTONDATEDEBUT", "DATEPROOESTRUS", "(prooestrus)", boutonDebut_, debut_);
    rt::form::DateBinding *ovulation =
        date("Date ovulation :", "BUTTONDATEOVULATION", "DATEOESTRUS", "(oestrus)", boutonOvulation_, ovulation_);
    rt::form::DateBinding *fin =
        date("Date fin :", "BUTTONDATEFIN", "DATEMETROESTRUS", "(metroestrus)", boutonFin_, fin_);
    affiche("Ecart en jours :", "ECARTCHALEURS", ecart_);
    affiche("Ecart moyen : ", "MOYENNEECARTCHALEURS", moyenneEcart_);
    affiche("Prochaines chaleurs prévues le :", "DATEPROCHAINESCHALEURS", prochaines_);
    grille->setColumnStretch(3, 1);
    top->addLayout(grille);

    basDeFiche(*this, top, u("Commentaires:"));

    // The steps of the dates typed and accepted (not in OK's pass).
    debut->setCheck([this](bool inPass) {
        if (!inPass)
            debutAccepte();
        return true;
    });
    ovulation->setCheck([this](bool inPass) {
        if (!inPass)
            ovulationAcceptee();
        return true;
    });
    fin->setCheck([this](bool inPass) {
        if (!inPass)
            recalculer();
        return true;
    });
    // The calendars: the picker runs on clicked, these after it. The start
    // proposes the ovulation with the average held before the pick.
    connect(boutonDebut_, &QPushButton::pressed, this, [this] { moyenneAvantCalendrier_ = etat_.MOYENNEDUREEOESTRUS; });
    connect(boutonDebut_, &QPushButton::clicked, this, [this] {
        Chaleur c = lireChaleur(table());
        c.ovulation = ovulationProposee(c.debut, moyenneAvantCalendrier_);
        ecrire(c);
        boutonOvulation_->setFocus();
        recalculer();
    });
    connect(boutonOvulation_, &QPushButton::clicked, this, [this] { ovulationAcceptee(); });
    resize(560, 420);
}

// A new heat starts at the state's expected next heat; the average duration is stored through
// jours16.
void FicheChaleurs::prime(rt::db::Record &record)
{
    const rt::db::Record &femelle = tableOf(common::REPRODUCTEURS()).record();
    record.setInteger("DATECREATION", rt::date::today());
    record.setInteger("DATEMODIFICATION", rt::date::today());
    record.setInteger("IDCHIEN", femelle.integer("ID"));
    record.setInteger("MOYENNEDUREEOESTRUS", jours16(etat_.MOYENNEDUREEOESTRUS));
    record.setInteger("DATEPROOESTRUS", etat_.DATEPROCHAINESCHALEURS);
}

// A changed heat is taken out of the totals before any edit, so the recomputations and accepter in
// validate work from totals without it. An insert recomputes at once so the primed start already
// shows its interval and expected next heat.
void FicheChaleurs::opening()
{
    if (request() == rt::request::Change)
        retirerDesTotaux(etat_, lireChaleur(table()));
    else if (insertion())
        recalculer();
}

void FicheChaleurs::ecrire(const Chaleur &c)
{
    ecrireChaleur(table(), c);
    redisplay();
}

void FicheChaleurs::recalculer()
{
    Chaleur c = lireChaleur(table());
    calculer(c, etat_, insertion());
    ecrire(c);
}

// The first recalculer updates the figures for the new start, so the proposed ovulation comes from
// the current average. The second recalculer takes in that proposed ovulation.
void FicheChaleurs::debutAccepte()
{
    recalculer();
    Chaleur c = lireChaleur(table());
    c.ovulation = ovulationProposee(c.debut, etat_.MOYENNEDUREEOESTRUS);
    ecrire(c);
    boutonOvulation_->setFocus();
    recalculer();
}

// This follows the same sequence as debutAccepte: recompute, apply etapeOvulation to the fresh
// figures, write, and recompute again from the result.
void FicheChaleurs::ovulationAcceptee()
{
    recalculer();
    Chaleur c = lireChaleur(table());
    etapeOvulation(c, etat_);
    ecrire(c);
    recalculer();
}

// verifier checks against the previous start. A refusal's champ is an object name, which the edits
// share with their field names, so focus returns to the faulty date. Only an accepted heat is
// passed to accepter, which adds it to the totals, and is then written into the buffer.
bool FicheChaleurs::validate()
{
    Chaleur c = lireChaleur(table());
    if (const auto refus = verifier(c, etat_.DATEPRECEDENTPROOESTRUS)) {
        rt::msg::show(windowTitle(), refus->message, rt::msg::Icon::Exclamation);
        if (auto *w = findChild<QWidget *>(refus->champ))
            w->setFocus(Qt::OtherFocusReason);
        return false;
    }
    accepter(c, etat_, insertion());
    ecrireChaleur(table(), c);
    return true;
}

void FicheChaleurs::refreshWindow()
{
    const rt::db::Record &r = record();
    const rt::db::Record &femelle = tableOf(common::REPRODUCTEURS()).record();
    creation_->setText(dateTexte(qint32(r.integer("DATECREATION"))));
    // The full name is built 60 characters wide, then trimmed for the label.
    nom_->setText(common::NOMCOMPLET(femelle.text("NOM"), femelle.text("AFFIXE"), femelle.text("AFFIXEPLACE"), 60)
                      .trimmed());
    precedent_->setText(dateTexte(etat_.DATEPRECEDENTPROOESTRUS));
    moyenneDuree_->setText(QString::number(etat_.MOYENNEDUREEOESTRUS));
    ecart_->setText(QString::number(r.integer("ECARTCHALEURS")));
    moyenneEcart_->setText(QString::number(r.integer("MOYENNEECARTCHALEURS")));
    prochaines_->setText(dateTexte(qint32(r.integer("DATEPROCHAINESCHALEURS"))));
}

// The form lives until exec completes, so its effects on etat_ are done when the task ends.
rt::Task<> MAJ_Chaleurs(rt::Context &ctx)
{
    FicheChaleurs form(ctx);
    co_await form.exec();
}
ZK_PROCEDURE(MAJ_Chaleurs);

} // namespace kennel::reproduction
