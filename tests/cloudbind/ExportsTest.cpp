/*
 * Checks that the shared library next to the test program exports only the AuthPrinter symbol. It
 * runs nm -D --defined-only through popen, reads the whole output, takes the third field of each
 * line as a symbol name and compares the resulting set with exactly one name. A shell exit code of
 * 127, meaning the command was not found, skips the test.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

namespace {

// The library sits next to the test program, as it sits next to the application.
std::filesystem::path LibraryPath()
{
    // /proc/self/exe is the running test program, so this works only on Linux.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "libCloudbind.so";
}

TEST(CloudbindExports, OnlyAuthPrinterIsExported)
{
    const auto library = LibraryPath();
    ASSERT_TRUE(std::filesystem::exists(library)) << library;
    const std::string command = "nm -D --defined-only '" + library.string() + "' 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    while (const size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    const int status = ::pclose(pipe);
    // popen runs the command through the shell, which exits with 127 when nm cannot be found.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
        GTEST_SKIP() << "nm is not installed";
    ASSERT_EQ(status, 0) << output;

    // Lines are "address type name".
    std::set<std::string> names;
    std::istringstream lines(output);
    std::string address, type, name;
    // Each line is read as three tokens; this relies on --defined-only, which leaves only symbols
    // that have an address.
    while (lines >> address >> type >> name)
        names.insert(name);
    EXPECT_EQ(names, std::set<std::string>{"AuthPrinter"}) << output;
}

} // namespace
