/*
 * Builds the two reconciliation forms behind `Pointage` and `Depointage`. Each is an update form
 * on the entry-line buffer whose only control is an OK button. Once the form opens, a queued call
 * writes the reconciliation flag, its date and the modification date into the form's record and
 * then clicks OK, so the line is saved through the form's ordinary accept path with no user
 * action. In View mode nothing is set and nothing is pressed.
 */
#include "invoicing/entries/pointage.h"

#include "common/form/form_services.h"
#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "common/window_placement.h"
#include "runtime/date.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace invoicing::saisie {

namespace {

// Both forms share these options except the procedure name. Add and delete requests are refused
// with messages 19 and 21. No cancel question or change confirmation is asked, because the window
// saves itself.
rt::form::Options optionsPointage(bool pointer)
{
    rt::form::Options o;
    o.procedure = pointer ? QStringLiteral("Pointage") : QStringLiteral("Depointage");
    o.iniFile = common::kInvoiceIni;
    o.table = &common::LIGNESCOMPTABILITE();
    o.captions[rt::request::View] = QStringLiteral("Visualisation");
    o.refused[rt::request::Insert] = 19;
    o.refused[rt::request::Delete] = 21;
    o.cancelQuestion = rt::form::CancelQuestion::None;
    o.askOnChange = false;
    return o;
}

} // namespace

FichePointage::FichePointage(rt::Context &ctx, bool pointer)
    : UpdateForm(ctx, common::form::services(), optionsPointage(pointer)), pointer_(pointer)
{
    // The object name comes from the same options, so it always matches the procedure name chosen
    // by `pointer`.
    setObjectName(optionsPointage(pointer).procedure);
    auto *ligne = new QHBoxLayout(this);
    auto *ok = new QPushButton(pointer ? QStringLiteral("OK") : QStringLiteral("&OK"), this);
    ok->setToolTip(QStringLiteral("Accept data and close the window"));
    ligne->addWidget(ok);
    setOkButton(ok);
}

void FichePointage::opening()
{
    if (request() == rt::request::View)
        return;
    // The window saves itself as soon as it shows: the marks are set once
    // the form has taken its copy of the line (so they count as a change),
    // then its one button is pressed.
    QMetaObject::invokeMethod(
        this,
        [this] {
            rt::db::Record &r = record();
            // Today's day number is both the reconciliation date when marking and the modification
            // date; unmarking sets the reconciliation date to 0.
            const qint32 jour = rt::date::today();
            r.setText("FLAGRAPPROCHEMENT", pointer_ ? QStringLiteral("O") : QStringLiteral("N"));
            r.setInteger("DATERAPPROCHEMENT", pointer_ ? jour : 0);
            r.setInteger("DATEMODIFICATION", jour);
            // The save starts from the form's own OK button rather than a direct write, so it
            // takes the same path as a user's press.
            okButton()->click();
        },
        Qt::QueuedConnection);
}

rt::Task<> Pointage(rt::Context &ctx)
{
    // The form lives on the coroutine frame until `exec` completes.
    FichePointage fiche(ctx, true);
    co_await fiche.exec();
}
ZK_PROCEDURE(Pointage);

rt::Task<> Depointage(rt::Context &ctx)
{
    FichePointage fiche(ctx, false);
    co_await fiche.exec();
}
ZK_PROCEDURE(Depointage);

} // namespace invoicing::saisie
