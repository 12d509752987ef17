/*
 * Connects the generic form engine to the suite. FormServices forwards messages, table opening,
 * record writes and deletes, numbering, window placement and date picking to the common
 * procedures, and maps known field names to a typing mode. Form writes pass FROMFORM 1 to
 * RIUPDATE, where the in-place lists pass 0. services() returns one shared instance, created on
 * first use.
 */
#include "common/form/form_services.h"

#include "common/integrity/integrity.h"
#include "common/messages/standardwarning.h"
#include "common/opening/checkopen.h"
#include "common/popup_calendar.h"
#include "common/tables/declarations.h"
#include "common/tables/numbering.h"
#include "common/tables/triggers.h"
#include "common/window_placement.h"

#include "runtime/form/bindings.h"

#include <QSet>

#include <algorithm>

namespace common::form {

int FormServices::message(int number, const QString &text1, const QString &text2)
{
    return STANDARDWARNING(number, text1, text2);
}

void FormServices::openTable(rt::Context &, rt::db::Table &table)
{
    // The forms may create a missing table.
    CheckOpen(table, 1);
}

void FormServices::snapshot(rt::Context &ctx, const QString &label) { RISNAP(ctx, label); }

int FormServices::deleteRecord(rt::Context &ctx, const QString &label) { return RIDELETE(ctx, label); }

int FormServices::updateRecord(rt::Context &ctx, const QString &label) { return RIUPDATE(ctx, label, 1); }

int FormServices::updateRecordWith(rt::Context &ctx, const QString &label, const rt::form::WriteWith &with)
{
    // The caller's extra tables and write are handed to the integrity update as a WithinUpdate.
    return RIUPDATE(ctx, label, 1, WithinUpdate{with.tables, with.write});
}

int FormServices::deleteRecordWith(rt::Context &ctx, const QString &label, const rt::form::WriteWith &with)
{
    return RIDELETE(ctx, label, WithinUpdate{with.tables, with.write});
}

rt::form::Numbered FormServices::number(rt::db::Table &table, QString *text)
{
    // A draft until the form saves it: it holds its id, and no unique key
    // the form has not filled yet refuses another station's new record.
    QString refus;
    // Any refusal text from a trigger object is left in refus for the AjoutEchoue case.
    switch (numeroter(table, text, 3, rt::db::Adding::Draft, &refus)) {
    case Numerotation::Ajoute:
        return rt::form::Numbered::Added;
    case Numerotation::LectureEchouee:
        return rt::form::Numbered::ReadFailed;
    case Numerotation::AjoutEchoue:
        // A trigger object's refusal that has a caption of its own (a closed
        // year, say) is no failed numbering: it is told in its own words, as
        // the integrity rules tell it for a write.
        if (refus.isEmpty() || titreRefus(refus).isEmpty())
            return rt::form::Numbered::AddFailed;
        // The refusal text is handed back only when the caller gave a place for it.
        if (text)
            *text = refus;
        return rt::form::Numbered::Refused;
    case Numerotation::LimiteAtteinte:
        // LimiteAtteinte leaves the switch for the final return, which also covers any value the
        // switch does not name.
        break;
    }
    return rt::form::Numbered::LimitReached;
}

QString FormServices::refusalCaption(const QString &text) { return titreRefus(text); }

QString FormServices::keyLabel(const rt::db::TableDecl &decl, int key) { return libelleCle(decl, key); }

void FormServices::restorePlacement(const QString &procedure, const QString &iniFile, QWidget *window)
{
    INIRESTOREWINDOW(procedure, iniFile, window);
}

void FormServices::savePlacement(const QString &procedure, const QString &iniFile, QWidget *window)
{
    INISAVEWINDOW(procedure, iniFile, window);
}

void FormServices::pickDate(std::int32_t &date, int yPos, QWidget *parent) { POPUPCALENDAR(date, yPos, parent); }

std::optional<rt::form::Typing> FormServices::typingOfField(const QString &field) const
{
    return form::typingOfField(field);
}

std::optional<rt::form::Typing> typingOfField(const QString &field)
{
    // Sets built once, on the first call. Lookup is by exact, case-sensitive name: "TELEPHONE"
    // gives Digits, "telephone" gives nothing.
    static const QSet<QString> digits{QStringLiteral("TELEPHONE"),        QStringLiteral("TELEPHONE_FIXE"),
                                      QStringLiteral("TELEPHONE_MOBILE"), QStringLiteral("TEL_RESP"),
                                      QStringLiteral("FAX"),              QStringLiteral("MOBILE"),
                                      QStringLiteral("NUM_SIRET")};
    static const QSet<QString> codes{QStringLiteral("CP"), QStringLiteral("CODEPOSTAL"), QStringLiteral("CODE_INSEE"),
                                     QStringLiteral("CODE_APE"), QStringLiteral("NUM_ELEVEUR")};
    if (digits.contains(field))
        return rt::form::Typing::Digits;
    if (codes.contains(field))
        return rt::form::Typing::Code;
    return std::nullopt;
}

FormServices &services()
{
    // A function-local static: built on the first call, initialised once even across threads, and
    // the same object on every call.
    static FormServices s;
    return s;
}

} // namespace common::form
