#pragma once

#include <string>

namespace MolvexSim {

// Where a file is written until it is complete: "NAME.part" beside it, renamed to NAME at the
// end, so that an interrupted or failed write never looks finished. A name that is there and
// not a regular file (a device, a pipe) is written as it is.
std::string PartName(const std::string& path);
// Gives the finished file its name; false, errno set, when the rename fails.
bool CommitPart(const std::string& part, const std::string& path);

} // namespace MolvexSim
