#pragma once

#include "QuotedText.hpp"

#include <sys/types.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace MolvexAnalysis {

// Why a file could not be read or written, without its path: "no such file", "not a regular
// file", or the system's own reason ("Permission denied").
class TFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What makes two names the same file: the device and inode of one that exists, the absolute
// path with its links followed of one that does not yet.
struct TFileIdentity {
    bool Exists = false;
    dev_t Device = 0;
    ino_t Inode = 0;
    std::string Path;

    friend bool operator==(const TFileIdentity& a, const TFileIdentity& b)
    {
        if (a.Exists != b.Exists) return false;
        return a.Exists ? a.Device == b.Device && a.Inode == b.Inode : a.Path == b.Path;
    }
};

TFileIdentity IdentityOf(const std::string& path);

// The whole of a regular file. Opened without waiting, so that a FIFO is refused instead of
// hanging the reader; `tooLarge` is the message for a file above `limit` bytes.
std::string ReadRegularFile(const std::string& path, std::uintmax_t limit, const std::string& tooLarge);

// A regular file's text handed to `parse`; whatever fails, in reading or in parsing, throws
// `TError` with the quoted path before the reason.
template <class TError, class TParse>
auto ParseRegularFile(const std::string& path, std::uintmax_t limit, const std::string& tooLarge, TParse parse)
{
    const std::string name = QuotedForMessage(path, 4096);
    std::string text;
    try {
        text = ReadRegularFile(path, limit, tooLarge);
    } catch (const TFileError& error) {
        throw TError(name + ": " + error.what());
    }
    try {
        return parse(text);
    } catch (const TError& problem) {
        throw TError(name + ": " + problem.what());
    }
}

// The file a replacing write lands in: `path` with its symbolic links followed. Throws when the
// target exists and is not a regular file, or when its folder takes no new file; so checked
// before a run, a save cannot fail for its path after the run.
std::string CheckReplaceTarget(const std::string& path);

// Writes `text` into a temporary beside the target (its links followed) and renames it over
// the target, so that a failed write leaves an older file as it was. The temporary is removed
// on every failure.
void ReplaceFile(const std::string& path, std::string_view text);

} // namespace MolvexAnalysis
