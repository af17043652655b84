/*
 * Sends text to a C stream and remembers why the first write failed, so callers can print freely
 * and ask once at the end. Print, Write and Finish clear errno before each stdio call whose cause
 * they may record, and leave it to Failed to keep the first one. An owned stream is gone after
 * Finish, so nothing may be written after it.
 */
#include "CheckedOutput.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>

namespace MolvexSim {

TCheckedOutput::TCheckedOutput(std::FILE* file, std::string name, bool owned)
    : file_(file), name_(std::move(name)), owned_(owned)
{
}

TCheckedOutput::~TCheckedOutput()
{
    if (owned_ && file_ != nullptr) std::fclose(file_);
}

void TCheckedOutput::Failed()
{
    // errno is only meaningful right after the call that failed.
    if (error_ == 0) error_ = errno != 0 ? errno : EIO;
}

void TCheckedOutput::Print(const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    errno = 0;
    const int written = std::vfprintf(file_, format, arguments);
    va_end(arguments);
    if (written < 0) Failed();
}

void TCheckedOutput::Write(std::string_view text)
{
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) Failed();
}

std::optional<std::string> TCheckedOutput::Finish()
{
    errno = 0;
    if (std::fflush(file_) != 0) Failed();
    // The stream's error flag stays set, so this also catches a failure that the flush itself did
    // not report.
    if (std::ferror(file_) != 0) Failed();
    if (owned_) {
        errno = 0;
        if (std::fclose(file_) != 0) Failed();
        // Keeps the destructor from closing the stream again.
        file_ = nullptr;
    }
    if (error_ == 0) return std::nullopt;
    return "cannot write " + name_ + ": " + std::strerror(error_);
}

void ReserveStandardDescriptors()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int opened = ::open("/dev/null", O_RDONLY);
        // The lowest free number is this one; anything else is closed again.
        if (opened >= 0 && opened != fd) ::close(opened);
    }
}

} // namespace MolvexSim
