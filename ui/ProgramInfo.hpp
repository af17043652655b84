#pragma once

namespace MolvexMain {

// The application's title: the taskbar button's name and the title of every error report.
inline constexpr char ProgramTitle[] = "Molvex";
inline constexpr char ProgramVersion[] = "0.6.5.0";

} // namespace MolvexMain
