#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace MolvexSim {

// An output whose first failed write is kept with its cause, so that a full disk, a closed
// descriptor or a vanished pipe reader ends the program with a message instead of a quiet loss.
class TCheckedOutput {
public:
    // `name` is how messages call it ("standard output", "CSV file 'x.csv'"). An owned file is
    // closed by Finish, whose close may be the write that fails.
    TCheckedOutput(std::FILE* file, std::string name, bool owned);
    ~TCheckedOutput();
    TCheckedOutput(const TCheckedOutput&) = delete;
    TCheckedOutput& operator=(const TCheckedOutput&) = delete;

    [[gnu::format(printf, 2, 3)]] void Print(const char* format, ...);
    void Write(std::string_view text);

    // Flushes (and closes an owned file); the message of the first failure, if any.
    std::optional<std::string> Finish();

private:
    void Failed();

    std::FILE* file_;
    std::string name_;
    bool owned_;
    int error_ = 0;
};

// Opens whichever of the descriptors 0, 1 and 2 is closed on /dev/null for reading only: a file
// opened later cannot take its number, and a write to a closed stdout still fails.
void ReserveStandardDescriptors();

} // namespace MolvexSim
