/*
 * Tests the procedure registry: ZK_PROCEDURE registers a coroutine under its name, startProcedure
 * runs it in a new context, and an unknown name shows a not-defined message, returning 0 when
 * started and leaving the caller Cancelled when called.
 */
#include "common/procedures.h"
#include "tests/support/message_answers.h"

#include <gtest/gtest.h>

namespace {
int calls = 0;
rt::Task<> ProcedureDeTest(rt::Context &) { ++calls; co_return; }
ZK_PROCEDURE(ProcedureDeTest);
} // namespace

TEST(Procedures, RegisteredByNameAndStartedInANewContext)
{
    EXPECT_TRUE(common::hasProcedure("ProcedureDeTest"));
    rt::Contexts contexts;
    // calls is file-wide, so it is reset before the start that must raise it to exactly 1.
    calls = 0;
    const int n = common::startProcedure(contexts, "ProcedureDeTest");
    EXPECT_GE(n, 1);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);
}

TEST(Procedures, AnUnknownNameSaysItIsNotDefinedYet)
{
    testsupport::MessageAnswers answers;
    answers.answer(rt::msg::Ok, QString::fromUtf8("La procédure Affiche_Inconnue n'est pas encore définie."));
    rt::Contexts contexts;
    EXPECT_EQ(common::startProcedure(contexts, "Affiche_Inconnue"), 0);
}

TEST(Procedures, AnUnknownProcedureCalledLeavesItsCallerCancelled)
{
    testsupport::MessageAnswers answers;
    answers.answer(rt::msg::Ok, QString::fromUtf8("La procédure Lance_Inconnue n'est pas encore définie."));
    rt::Contexts contexts;
    // Static so the capture-less inner lambda can write it.
    static int response = -1;
    contexts.start([](rt::Context &ctx) -> rt::Task<> {
        return [](rt::Context &c) -> rt::Task<> {
            // Set to Completed first, so Cancelled afterwards can only come from the failed
            // callProcedure.
            c.GLOBALRESPONSE = rt::response::Completed;
            co_await common::callProcedure(c, "Lance_Inconnue");
            response = c.GLOBALRESPONSE;
        }(ctx);
    });
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(response, rt::response::Cancelled);
}
