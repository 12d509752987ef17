/*
 * Builds the edit form for one NEWS record: three line edits bound to DATE, LIEU and NEWS, plus OK
 * and Annuler, on an UpdateForm set up by options(). MAJ_Actualites builds the form and awaits
 * exec(), so the caller's callForm resumes only when the form closes.
 */
#include "kennel/website/maj_actualites.h"

#include "common/form/form_services.h"
#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "common/window_placement.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kennel::site {

// Only Insert and Change get a caption.
rt::form::Options FicheActualite::options()
{
    rt::form::Options o;
    o.procedure = QStringLiteral("MAJ_Actualites");
    o.iniFile = common::kKennelIni;
    o.table = &common::NEWS();
    o.captions[rt::request::Insert] = QStringLiteral("Ajouter un évênement");
    o.captions[rt::request::Change] = QStringLiteral("Modifier un évênement");
    o.cancelQuestion = rt::form::CancelQuestion::None;
    o.numbered = false;
    return o;
}

// options() is static, so it can run in the base initializer before the form exists.
FicheActualite::FicheActualite(rt::Context &ctx) : UpdateForm(ctx, common::form::services(), options())
{
    date_ = new QLineEdit(this);
    lieu_ = new QLineEdit(this);
    texte_ = new QLineEdit(this);
    // Wide enough for a sentence; the place and the text scroll beyond.
    const int large = fontMetrics().horizontalAdvance(QString(60, u'n'));
    lieu_->setMinimumWidth(large);
    texte_->setMinimumWidth(large);
    // One character wider than the 15 the date accepts.
    date_->setMinimumWidth(fontMetrics().horizontalAdvance(QString(16, u'0')));
    // These field names match the list's columns, so what is typed here is what the list shows.
    bindText(date_, "DATE");
    bindText(lieu_, "LIEU");
    bindText(texte_, "NEWS");
    // The text field holds 1000 characters; the form takes 255 of them.
    date_->setMaxLength(15);
    lieu_->setMaxLength(255);
    texte_->setMaxLength(255);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    annuler_ = new QPushButton(QStringLiteral("Annuler"), this);
    auto *champs = new QFormLayout;
    champs->addRow(QStringLiteral("Date :"), date_);
    champs->addRow(QStringLiteral("Lieu :"), lieu_);
    champs->addRow(QStringLiteral("Actualités :"), texte_);
    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(ok_);
    boutons->addWidget(annuler_);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(champs);
    layout->addLayout(boutons);
    setOkButton(ok_);
    setCancelButton(annuler_);
    ok_->setDefault(true);
}

} // namespace kennel::site

rt::Task<> MAJ_Actualites(rt::Context &ctx)
{
    // The form lives on the coroutine frame until exec() completes.
    kennel::site::FicheActualite form(ctx);
    co_await form.exec();
}
ZK_PROCEDURE(MAJ_Actualites);
