/*
 * Picks the name to write under, then renames that file into place.
 */
#include "PartFile.hpp"

#include <cstdio>
#include <sys/stat.h>

namespace MolvexSim {

std::string PartName(const std::string& path)
{
    struct stat info {};
    // A path that stat cannot find also gets the suffix.
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return path;
    return path + ".part";
}

bool CommitPart(const std::string& part, const std::string& path)
{
    return part == path || std::rename(part.c_str(), path.c_str()) == 0;
}

} // namespace MolvexSim
