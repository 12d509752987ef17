/*
 * Entry point that runs the program under the name "zembkennel", with the session made by
 * kennel::demarrer().
 */
#include "kennel/frame/kennel_program.h"

int main(int argc, char **argv)
{
    return rt::app::runProgram(argc, argv, QStringLiteral("zembkennel"),
                               []() -> std::unique_ptr<rt::app::Session> { return kennel::demarrer(); });
}
