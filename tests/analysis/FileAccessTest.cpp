/*
 * Checks that IdentityOf gives equal results for two names exactly when they lead to one file,
 * names of files not yet created included. Each case runs inside a fresh temporary folder made the
 * current one, so its relative names resolve there.
 */
#include "FileAccess.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using MolvexAnalysis::IdentityOf;

// Names of one file, however spelled, from a folder with a file, a link to it, a hard link and
// a subfolder; relative names are taken from inside the folder.
struct IdentityCase {
    const char* name;
    const char* first;
    const char* second;
    bool same;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const IdentityCase& row, std::ostream* out) { *out << row.name; }

class FileIdentity : public testing::TestWithParam<IdentityCase> {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "molvex-identity-XXXXXX").string();
        // mkdtemp overwrites the six X in the buffer it is given, so the pattern has to be a
        // writable string.
        folder_ = ::mkdtemp(pattern.data());
        std::ofstream(folder_ / "file") << "x";
        fs::create_symlink("file", folder_ / "link");
        fs::create_hard_link(folder_ / "file", folder_ / "hard");
        fs::create_directory(folder_ / "sub");
        previous_ = fs::current_path();
        fs::current_path(folder_);
    }
    void TearDown() override
    {
        // The process leaves the folder before it is deleted; otherwise its current directory
        // would no longer exist and the next SetUp could not read it.
        fs::current_path(previous_);
        fs::remove_all(folder_);
    }
    fs::path folder_;
    fs::path previous_;
};

TEST_P(FileIdentity, TellsOneFileFromTwo)
{
    const IdentityCase& row = GetParam();
    EXPECT_EQ(IdentityOf(row.first) == IdentityOf(row.second), row.same);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileIdentity,
    testing::Values(
        IdentityCase{"SameSpelling", "file", "file", true}, IdentityCase{"DotFolder", "file", "./file", true},
        IdentityCase{"UpAndDown", "file", "sub/../file", true}, IdentityCase{"SymbolicLink", "link", "file", true},
        IdentityCase{"HardLink", "hard", "file", true}, IdentityCase{"NewFileSpelledTwice", "new", "./new", true},
        IdentityCase{"NewFileInAMissingFolder", "none/new", "./none/../none/new", true},
        IdentityCase{"NewFileThroughAFolder", "sub/new", "new", false}, IdentityCase{"TwoFiles", "file", "sub", false},
        IdentityCase{"NewAndExisting", "file", "new", false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
