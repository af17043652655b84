/*
 * Starts molvex-sim with posix_spawn, waits for it, and hands back its exit status with both
 * output streams as strings. The folder object makes a unique temporary directory for the captured
 * streams and for the files a test names through File, and its destructor removes the lot, so
 * files must be read while the folder lives. Run reuses the same two capture names, so runs in one
 * folder must follow one another.
 */
#pragma once

// molvex-sim as a child process with its arguments passed as they are, no shell in between, and
// a temporary folder for its files.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace MolvexTest {

// Where the child's standard output goes.
enum class TSimStdout { File, FullDevice, Closed };

struct TSimResult {
    // Stays -1 if the spawn itself fails; a child that ran gives its exit code, or 128 plus the
    // number of the signal that ended it.
    int status = -1;
    std::string out;
    std::string err;
};

// Binary mode keeps the \r\n of the tables; a file that cannot be opened reads as an empty string.
inline std::string ReadWholeFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class TSimFolder {
public:
    TSimFolder()
    {
        // mkdtemp overwrites the six X in place, so it needs a writable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "molvex-sim-files-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TSimFolder() { std::filesystem::remove_all(path_); }
    // Two copies would share one directory, and the first destroyed would delete it under the
    // other.
    TSimFolder(const TSimFolder&) = delete;
    TSimFolder& operator=(const TSimFolder&) = delete;
    std::string File(const std::string& name) const { return (path_ / name).string(); }

    // With `stopSignal`, the signal is sent `stopAfter` into the run.
    TSimResult Run(const std::vector<std::string>& arguments, TSimStdout to = TSimStdout::File, int stopSignal = 0,
                   std::chrono::milliseconds stopAfter = {}) const
    {
        const std::string outPath = File("stdout");
        const std::string errPath = File("stderr");
        std::vector<std::string> all{MOLVEX_SIM};
        all.insert(all.end(), arguments.begin(), arguments.end());
        // These pointers refer into all, which must not change from here until the spawn.
        std::vector<char*> argv;
        for (std::string& argument : all) argv.push_back(argument.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (to == TSimStdout::File)
            posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        else if (to == TSimStdout::FullDevice)
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
        else
            posix_spawn_file_actions_addclose(&actions, 1);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = 0;
        TSimResult result;
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
            int wstatus = 0;
            if (stopSignal != 0) {
                std::this_thread::sleep_for(stopAfter);
                ::kill(pid, stopSignal);
            }
            waitpid(pid, &wstatus, 0);
            // SIGTERM, number 15, gives 143 unless the child catches it and exits by itself.
            result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
        }
        posix_spawn_file_actions_destroy(&actions);
        result.out = ReadWholeFile(outPath);
        result.err = ReadWholeFile(errPath);
        return result;
    }

private:
    std::filesystem::path path_;
};

// The output without the lines that follow the wall clock.
inline std::string WithoutClockLines(const std::string& out)
{
    std::istringstream lines(out);
    std::string kept;
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind("Системное время", 0) != 0 && line.rfind("Производительность", 0) != 0 &&
            line.rfind("iterations_per_second", 0) != 0)
            kept += line + "\n";
    return kept;
}

} // namespace MolvexTest
