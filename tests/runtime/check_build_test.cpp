#include <gtest/gtest.h>

#include <string>

// The suites pass or fail on the Check build: it must be compiled as the build
// file says, or what they prove is not what the file and the docs claim (a
// cache entry made empty before the flags were given once left every object
// unoptimised, with the library's checks off).
TEST(CheckBuild, TheSuitesAreCompiledWithTheFlagsTheBuildFileGives)
{
#ifndef ZK_CHECK_FLAGS
    GTEST_SKIP() << "not the Check build";
#else
    const std::string flags = " " + std::string(ZK_CHECK_FLAGS) + " ";
    const auto given = [&flags](const std::string &flag) { return flags.find(" " + flag + " ") != std::string::npos; };
    ASSERT_TRUE(given("-O0") || given("-O1") || given("-O2")) << ZK_CHECK_FLAGS;
#ifdef __OPTIMIZE__
    constexpr bool optimised = true;
#else
    constexpr bool optimised = false;
#endif
#ifdef _GLIBCXX_ASSERTIONS
    constexpr bool libraryChecks = true;
#else
    constexpr bool libraryChecks = false;
#endif
#ifdef NDEBUG
    constexpr bool assertionsOff = true;
#else
    constexpr bool assertionsOff = false;
#endif
    EXPECT_EQ(optimised, !given("-O0")) << ZK_CHECK_FLAGS;
    EXPECT_EQ(libraryChecks, given("-D_GLIBCXX_ASSERTIONS")) << ZK_CHECK_FLAGS;
    EXPECT_EQ(assertionsOff, given("-DNDEBUG")) << ZK_CHECK_FLAGS;
#endif
}
