// The picker buttons of the invoicing program's forms keep what the user
// chose: the form opened as its list calls it, the button pressed, a row
// other than the current one chosen in the real list, the value shown, OK
// pressed and the stored row read back.
#include "common/tables/declarations.h"
#include "runtime/form/form.h"
#include "runtime/storage/tableset.h"
#include "tests/common/form/picker_case.h"
#include "tests/invoicing/dossier_compta.h"
#include "tests/support/message_answers.h"
#include "tests/support/wait.h"

namespace {

using formtest::PickerCase;
using Table = rt::db::Table;

class ChoixDesPickersFacturation : public testsupport::DossierCompta {
protected:
    void SetUp() override
    {
        DossierCompta::SetUp();
        rt::form::clearHistoryRecords();
        for (const char *c : {"5120000", "5300000"})
            data.row(common::PLANCOMPTABLE(), {{"COMPTE", c}, {"INTITULE", QStringLiteral("Compte ") + QString::fromLatin1(c)}});
        data.row(common::JOURNAUX(), {{"TYPEJOURNAL", "T"}, {"CODEJOURNAL", "TBQ"}, {"COMPTERATTACHE", "5120000"},
                                      {"DESCRIPTION", "Banque"}});
        for (Table *t : tables.openTables())
            t->close();
    }
    void TearDown() override
    {
        EXPECT_TRUE(testsupport::closeEveryContext(*contexts));
        contexts.reset();
        DossierCompta::TearDown();
    }

    // The text stored in `field` of the journal `code`.
    std::function<QString(qint64)> journal(const char *code, const char *field)
    {
        return [this, code, field](qint64) {
            Table &t = data.table(common::JOURNAUX());
            t.record().clear();
            t.setText("CODEJOURNAL", QString::fromLatin1(code));
            const QString v = t.get("KEY_CODEJOURNAL") == 0 ? t.text(field).trimmed() : QStringLiteral("absent");
            t.close();
            return v;
        };
    }

    testsupport::MessageAnswers answers;
    std::unique_ptr<rt::Contexts> contexts = std::make_unique<rt::Contexts>();
};

TEST_F(ChoixDesPickersFacturation, EveryPickerButtonOfTheInvoicingFormsKeepsTheRowChosen)
{
    const PickerCase cas[] = {
        {"compte d'un journal de trésorerie", "MAJ_Journaux", rt::request::Change,
         [](rt::Context &ctx) {
             Table &t = ctx.local<rt::db::TableSet>()[common::JOURNAUX()];
             ASSERT_EQ(t.open(), 0);
             t.record().clear();
             t.setText("CODEJOURNAL", QStringLiteral("TBQ"));
             ASSERT_EQ(t.get("KEY_CODEJOURNAL"), 0);
         },
         {}, "CHOIX_COMPTE", "COMPTE", "5300000", "COMPTERATTACHE", "5300000", journal("TBQ", "COMPTERATTACHE"),
         "5300000"},
    };
    for (const PickerCase &c : cas)
        formtest::checkPickerCase(*contexts, c);
}

} // namespace
