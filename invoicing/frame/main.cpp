/*
 * Runs the invoicing program as "zembinvoice", its session built by invoicing::demarrer.
 */
#include "invoicing/frame/invoicing_program.h"

int main(int argc, char **argv)
{
    return rt::app::runProgram(argc, argv, QStringLiteral("zembinvoice"),
                               []() -> std::unique_ptr<rt::app::Session> { return invoicing::demarrer(); });
}
