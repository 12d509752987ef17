#include "invoicing/frame/invoicing_program.h"
#include "runtime/app.h"

int main(int argc, char **argv)
{
    return rt::app::run(argc, argv, QStringLiteral("zembinvoice"),
                        [] { invoicing::startFrame(); });
}
