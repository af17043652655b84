// molvex-sim --preset runs exactly what the same parameters given one by one run.
#include "SimProcess.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using MolvexTest::TSimFolder;
using MolvexTest::WithoutClockLines;

// The preset is read here a second time, by a small parser of the test's own, so that its
// assignments reach the program by two routes with the same seed and length.
TEST(PresetCommand, RunsAsItsParametersGivenOneByOne)
{
    const std::string preset = std::string(MOLVEX_PRESETS) + "/3-strong-field.preset";
    std::vector<std::string> settings{"--seed", "3", "--iterations", "200", "--dump"};
    std::ifstream file(preset);
    std::string line;
    // Blank lines, comments and the two descriptive entries are no parameters; each other line
    // goes to --set as it stands.
    while (std::getline(file, line))
        if (!line.empty() && line[0] != '#' && line.rfind("Title", 0) != 0 && line.rfind("Description", 0) != 0)
            settings.insert(settings.end(), {"--set", line});
    // Five fixed arguments and two for each of 15 assignments make 35. A preset that could not be
    // opened would leave 5 and stop the test here.
    ASSERT_EQ(settings.size(), 5u + 2 * 15);

    TSimFolder folder;
    const auto byPreset = folder.Run({"--preset", preset, "--seed", "3", "--iterations", "200", "--dump"});
    const auto bySettings = folder.Run(settings);
    ASSERT_EQ(byPreset.status, 0) << byPreset.err;
    EXPECT_EQ(WithoutClockLines(byPreset.out), WithoutClockLines(bySettings.out));
}

TEST(PresetCommand, RefusesAFileThatIsNoPreset)
{
    TSimFolder folder;
    std::ofstream(folder.File("notes")) << "Title=T\nnothing here\n";
    // The link's target is its own name, so following it ends in the system's loop error.
    std::filesystem::create_symlink("loop", folder.File("loop"));
    ::mkfifo(folder.File("fifo").c_str(), 0600); // read without waiting for a writer
    for (const auto& [path, message] :
         {std::pair{folder.File("notes"), "': line 2: expected NAME=VALUE, found 'nothing here'"},
          std::pair{folder.File("none"), "': no such file"},
          std::pair{folder.File("loop"), "': Too many levels of symbolic links"},
          std::pair{folder.File("fifo"), "': not a regular file"}}) {
        const auto result = folder.Run({"--preset", path});
        EXPECT_EQ(result.status, 2);
        // The first line is compared whole, newline included; later lines are left out.
        EXPECT_EQ(result.err.substr(0, result.err.find('\n') + 1), "error: '" + path + message + "\n");
    }
}

} // namespace
