/*
 * Keeps the names the macros register during static initialization and uses them from main. A
 * first process appends them to Google Test's filter as negative patterns. A second process,
 * marked by an environment variable, has its result turned into a failure when no test matched or
 * any was skipped.
 */
#include "tests/support/second_process.h"

#include <cstdio>
#include <string>
#include <vector>

namespace testsupport {

namespace {

const char *const kMarkVar = "ZK_TEST_SECOND_PROCESS";

std::vector<std::string> &secondProcessTests()
{
    // A function-local static is built on first use, so registrations from other files' static
    // initializers always find it.
    static std::vector<std::string> names;
    return names;
}

} // namespace

bool registerSecondProcessTest(const char *suite, const char *name)
{
    secondProcessTests().push_back(std::string(suite) + '.' + name);
    return true;
}

bool inSecondProcess() { return qEnvironmentVariable(kMarkVar) == QLatin1String("1"); }

QProcessEnvironment secondProcessEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kMarkVar), QStringLiteral("1"));
    return env;
}

void leaveOutSecondProcessTests()
{
    if (inSecondProcess() || secondProcessTests().empty())
        return;
    std::string left;
    for (const std::string &name : secondProcessTests())
        left += (left.empty() ? "" : ":") + name;
    // The filter's negative patterns follow its first '-'.
    std::string filter = GTEST_FLAG_GET(filter);
    // For example "A.*" becomes "A.*-S.x:S.y", and "A.*-B.*" becomes "A.*-B.*:S.x:S.y".
    filter += (filter.find('-') == std::string::npos ? "-" : ":") + left;
    GTEST_FLAG_SET(filter, filter);
}

int secondProcessResult(int result)
{
    if (!inSecondProcess())
        return result;
    const ::testing::UnitTest &run = *::testing::UnitTest::GetInstance();
    std::string fault;
    if (run.test_to_run_count() == 0)
        fault = "no test matched the filter";
    else if (run.skipped_test_count() > 0)
        fault = std::to_string(run.skipped_test_count()) + " test(s) skipped";
    if (fault.empty())
        return result;
    std::fprintf(stderr, "A second process runs every test it is asked for: %s.\n", fault.c_str());
    return 1;
}

} // namespace testsupport
