/*
 * Points the runtime's program folder at a fresh temporary directory while the fixture lives,
 * restoring the previous folder on destruction.
 */
#include "tests/support/program_folder.h"

#include "runtime/paths.h"

namespace testsupport {

TempProgramFolder::TempProgramFolder() : previous_(rt::paths::programFolder())
{
    rt::paths::setProgramFolder(dir_.path());
}

TempProgramFolder::~TempProgramFolder() { rt::paths::setProgramFolder(previous_); }

QString TempProgramFolder::file(const QString &relative) const
{
    return dir_.path() + '/' + relative;
}

} // namespace testsupport
