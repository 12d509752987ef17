#include "common/opening/checkopen.h"
#include "kennel/frame/kennel_program.h"
#include "runtime/app.h"

int main(int argc, char **argv)
{
    return rt::app::run(argc, argv, QStringLiteral("zembkennel"), [] {
        common::installDataServices();
        kennel::startFrame();
    });
}
