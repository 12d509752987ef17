/*
 * Builds and runs the form for one weighing of a puppy. The form's table is CHIOTS_POIDS, the
 * puppy itself comes from the CHIOTS buffer, and the puppy's other weighings are read through
 * CHIOTS_POIDS_ALIAS. At opening the stored weighings are loaded once into autres_. Each later
 * edit of the date or the weight goes through suivreRegle, which recomputes the previous weight
 * and the DIFFERENCE field from that list and redisplays. Saving and deleting both hand reecriture
 * to the runtime, which then rewrites the stored differences of all the puppy's weighings through
 * the alias table.
 */
#include "kennel/puppies/maj_poids.h"

#include "common/form/form_services.h"
#include "common/opening/checkopen.h"
#include "common/frame/frame_services.h"
#include "common/procedures.h"
#include "common/tables/conventions.h"
#include "common/tables/declarations.h"
#include "common/window_placement.h"
#include "runtime/date.h"
#include "runtime/storage/tableset.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kennel {

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

rt::form::Options optionsFiche()
{
    rt::form::Options o;
    o.procedure = QStringLiteral("MAJ_Poids");
    o.iniFile = common::kKennelIni;
    o.table = &common::CHIOTS_POIDS();
    o.otherTables = {&common::CHIOTS(), &common::CHIOTS_POIDS_ALIAS()};
    o.captions[rt::request::Insert] = u("Ajout d'un enregistrement");
    o.captions[rt::request::Change] = u("Modification d'un enregistrement");
    o.captions[rt::request::View] = u("MAJ poids des chiots");
    o.cancelQuestion = rt::form::CancelQuestion::None;
    return o;
}

} // namespace

FichePoids::FichePoids(rt::Context &ctx) : UpdateForm(ctx, common::form::services(), optionsFiche())
{
    setObjectName(QStringLiteral("MAJ_Poids"));
    build();
}

void FichePoids::build()
{
    auto *top = new QVBoxLayout(this);
    auto *grille = new QGridLayout;
    int ligne = 0;

    auto *chiot = new QLineEdit(this);
    chiot->setObjectName(QStringLiteral("IDCHIOT"));
    chiot->setReadOnly(true);
    chiot->setMaxLength(6);
    // Never recalled by the history key: it would move the weighing to
    // another puppy.
    bindNumber(chiot, QStringLiteral("IDCHIOT")).setRecallable(false);
    nom_ = new QLabel(this);
    nom_->setObjectName(QStringLiteral("NOMCOMPLETCHIOT"));
    grille->addWidget(new QLabel(u("Chiot N°."), this), ligne, 0);
    grille->addWidget(chiot, ligne, 1);
    grille->addWidget(nom_, ligne++, 2, 1, 2);

    auto *bouton = new QPushButton(u("Date pesée"), this);
    bouton->setObjectName(QStringLiteral("DATEBUTTON"));
    bouton->setToolTip(u("Date du relevé au format dd/mm/aaaa."));
    bouton->setAutoDefault(false);
    auto *date = new QLineEdit(this);
    date->setObjectName(QStringLiteral("DATEPESEE"));
    date->setToolTip(u("Date du relevé au format dd/mm/aaaa."));
    rt::form::DateBinding &dateLien = bindDate(date, QStringLiteral("DATEPESEE"), bouton);
    // The check only recomputes the previous weight and the difference. It always returns true, so
    // neither the date nor the weight is ever refused here.
    dateLien.setCheck([this](bool) {
        suivreRegle();
        return true;
    });
    dernier_lbl_ = new QLabel(this);
    dernier_lbl_->setObjectName(QStringLiteral("POIDSDERNIER"));
    grille->addWidget(bouton, ligne, 0);
    grille->addWidget(date, ligne, 1);
    grille->addWidget(new QLabel(u("Dernier relevé :"), this), ligne, 2);
    grille->addWidget(dernier_lbl_, ligne++, 3);

    auto *poids = new QLineEdit(this);
    poids->setObjectName(QStringLiteral("POIDS"));
    poids->setMaxLength(6);
    rt::form::NumberBinding &poidsLien = bindNumber(poids, QStringLiteral("POIDS"));
    poidsLien.setCheck([this](bool) {
        suivreRegle();
        return true;
    });
    grille->addWidget(new QLabel(u("Poids :"), this), ligne, 0);
    grille->addWidget(poids, ligne, 1);
    grille->addWidget(new QLabel(u("en gramme(s)"), this), ligne++, 2);

    difference_ = new QLabel(this);
    difference_->setObjectName(QStringLiteral("DIFFERENCE"));
    grille->addWidget(new QLabel(u("Différenciel :"), this), ligne, 0);
    grille->addWidget(difference_, ligne, 1);
    grille->addWidget(new QLabel(u("en gramme(s)"), this), ligne++, 2);
    grille->setColumnStretch(3, 1);
    top->addLayout(grille);
    top->addStretch();

    auto *boutons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OK"));
    auto *annuler = new QPushButton(QStringLiteral("Annuler"), this);
    annuler->setObjectName(QStringLiteral("CANCEL"));
    boutons->addStretch();
    boutons->addWidget(ok);
    boutons->addWidget(annuler);
    boutons->addWidget(common::boutonAide(this, QStringLiteral("elevage.html#pesee-chiot")));
    top->addLayout(boutons);
    setOkButton(ok);
    setCancelButton(annuler);
    setTabOrder(chiot, date);
    setTabOrder(date, poids);
    setTabOrder(poids, ok);
}

void FichePoids::startEditing(rt::db::Record &record)
{
    // A stored creation date is kept and only a zero one is filled, while the modification date is
    // stamped on every edit.
    if (record.integer("DATECREATION") == 0)
        record.setInteger("DATECREATION", rt::date::today());
    record.setInteger("DATEMODIFICATION", rt::date::today());
    if (record.integer("DATEPESEE") == 0)
        record.setInteger("DATEPESEE", rt::date::today());
}

void FichePoids::prime(rt::db::Record &record)
{
    const qint32 today = rt::date::today();
    record.setInteger("DATECREATION", today);
    record.setInteger("DATEMODIFICATION", today);
    record.setInteger("DATEPESEE", today);
    // The new weighing is tied to whichever puppy the CHIOTS buffer holds, so that buffer must
    // already be positioned on the puppy when the form is primed.
    record.setInteger("IDCHIOT", tableOf(common::CHIOTS()).integer("ID"));
}

void FichePoids::opening()
{
    rt::db::Record &r = record();
    // lire clears the table's record before its key scan, so the alias is scanned here to leave
    // the weighing being edited untouched.
    autres_ = pesees::lire(tableOf(common::CHIOTS_POIDS_ALIAS()), qint32(r.integer("IDCHIOT")));
    const rt::db::Record &c = tableOf(common::CHIOTS()).record();
    nom_->setText(common::NOMCOMPLET(c.text("NOM"), c.text("AFFIXE"), c.text("AFFIXEPLACE")).trimmed());
    if (request() == rt::request::Insert) {
        // A new weighing starts with the weight of the latest one before its date, so its
        // difference starts at 0: previous 850 gives POIDS 850 and DIFFERENCE 0.
        dernier_ = pesees::poidsPrecedent(autres_, qint32(r.integer("DATEPESEE")));
        r.setInteger("POIDS", dernier_);
    }
    suivreRegle();
}

void FichePoids::suivreRegle()
{
    // The previous weight and the difference by the rule, for the date and
    // the weight as they stand; the weighing being changed is not its own
    // previous one.
    rt::db::Record &r = record();
    // Stored weighings are excluded by their row position. Passing 0 excludes nothing, which suits
    // an insert because the new weighing is not in autres_.
    const qint64 moi = request() == rt::request::Insert ? 0 : table().position().row;
    dernier_ = pesees::poidsPrecedent(autres_, qint32(r.integer("DATEPESEE")), moi);
    r.setInteger("DIFFERENCE", pesees::difference(r.integer("POIDS"), dernier_));
    if (!loading())
        redisplay();
}

void FichePoids::refreshWindow()
{
    const rt::db::Record &r = record();
    // With no previous weighing the label stays empty rather than showing 0. Otherwise the weight
    // is zero-padded to five digits, for example 850 shows as 00850.
    dernier_lbl_->setText(dernier_ == 0 ? QString() : QStringLiteral("%1").arg(dernier_, 5, 10, QLatin1Char('0')));
    difference_->setText(QString::number(r.integer("DIFFERENCE")));
}

rt::form::WriteWith FichePoids::reecriture()
{
    // The puppy id is copied when the runtime asks for the WriteWith, so the rewrite targets that
    // puppy whatever the record holds later.
    const qint32 chiot = qint32(record().integer("IDCHIOT"));
    rt::form::WriteWith w;
    w.tables = {&common::CHIOTS_POIDS_ALIAS()};
    w.write = [this, chiot](QString *failed) {
        rt::db::Table &alias = tableOf(common::CHIOTS_POIDS_ALIAS());
        *failed = alias.decl().messageName();
        return pesees::reecrireDifferences(alias, chiot);
    };
    return w;
}

rt::form::WriteWith FichePoids::writeWith() { return reecriture(); }
// Removing a weighing changes the previous weight of the next one by date, so a delete runs the
// same rewrite as a save.
rt::form::WriteWith FichePoids::deleteWith() { return reecriture(); }

rt::Task<> MAJ_Poids(rt::Context &ctx)
{
    FichePoids form(ctx);
    co_await form.exec();
}
ZK_PROCEDURE(MAJ_Poids);

} // namespace kennel
