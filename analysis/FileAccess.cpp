#include "FileAccess.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace MolvexAnalysis {

namespace {

// As many links as the system itself follows before it reports a loop.
constexpr int LinkLimit = 40;

[[noreturn]] void FailWith(int error) { throw TFileError(std::strerror(error)); }

// A file to read that is not there is named as such; its folder is not the reader's concern.
[[noreturn]] void ReadFailedWith(int error)
{
    if (error == ENOENT) throw TFileError("no such file");
    FailWith(error);
}

// `path` with the links of its last component followed; the folders' own links are the
// system's to follow, since a rename replaces only the last component.
std::string FollowLinks(const std::string& path)
{
    std::filesystem::path current(path);
    for (int hop = 0; hop < LinkLimit; ++hop) {
        struct stat status {};
        if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return current.string();
        std::error_code error;
        const std::filesystem::path target = std::filesystem::read_symlink(current, error);
        if (error) FailWith(error.value());
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    FailWith(ELOOP);
}

const char* KindOf(mode_t mode)
{
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// The target itself when it exists; a save replaces only regular files.
std::string ResolveTarget(const std::string& path)
{
    const std::string target = FollowLinks(path);
    struct stat status {};
    if (::stat(target.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
        throw TFileError(std::string("not a regular file (") + KindOf(status.st_mode) + ")");
    return target;
}

class TDescriptor {
public:
    explicit TDescriptor(int fd) : fd_(fd) {}
    ~TDescriptor()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    int Get() const { return fd_; }
    // The close that may be the write that fails.
    int Release()
    {
        const int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

} // namespace

TFileIdentity IdentityOf(const std::string& path)
{
    TFileIdentity identity;
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0) {
        identity.Exists = true;
        identity.Device = status.st_dev;
        identity.Inode = status.st_ino;
        return identity;
    }
    // Absolute first: a relative path whose first folder does not exist is not resolved at all.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, error);
    identity.Path = error ? absolute.lexically_normal().string() : resolved.string();
    return identity;
}

std::string ReadRegularFile(const std::string& path, std::uintmax_t limit, const std::string& tooLarge)
{
    TDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.Get() < 0) ReadFailedWith(errno);
    struct stat status {};
    if (::fstat(file.Get(), &status) != 0) ReadFailedWith(errno);
    if (!S_ISREG(status.st_mode)) throw TFileError("not a regular file");
    if (static_cast<std::uintmax_t>(status.st_size) > limit) throw TFileError(tooLarge);
    std::string text;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(file.Get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) ReadFailedWith(errno);
        if (got == 0) return text;
        text.append(buffer, static_cast<std::size_t>(got));
        // A file that grows while it is read is held to the same limit.
        if (text.size() > limit) throw TFileError(tooLarge);
    }
}

std::string CheckReplaceTarget(const std::string& path)
{
    const std::string target = ResolveTarget(path);
    // A temporary of its own name, made and removed at once: the folder's answer, in the
    // system's words. One left by an earlier save is not touched here; the write replaces it.
    const std::string probe = target + ".part";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EEXIST) return target;
        FailWith(errno);
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return target;
}

void ReplaceFile(const std::string& path, std::string_view text)
{
    const std::string target = ResolveTarget(path);
    const std::string temporary = target + ".part";
    TDescriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (file.Get() < 0) FailWith(errno);
    const auto fail = [&](int error) {
        file.Release();
        ::unlink(temporary.c_str());
        FailWith(error);
    };
    // The file replaced keeps who may read it.
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0 && ::fchmod(file.Get(), old.st_mode & 07777) != 0) fail(errno);
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t put = ::write(file.Get(), text.data() + written, text.size() - written);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) fail(errno);
        written += static_cast<std::size_t>(put);
    }
    // On the disk before the rename, so that a crash leaves the old file or the whole new one.
    if (::fsync(file.Get()) != 0 && errno != EINVAL) fail(errno);
    if (file.Release() != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        FailWith(error);
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        FailWith(error);
    }
}

} // namespace MolvexAnalysis
