#pragma once

#include <QString>

// The program's name and version: the window title is the two together
// ("Temvane 视频字符图形叠加器测试软件Kesh-V1.1"), and the command line prints them.
inline constexpr char kProgramName[] = "Temvane 视频字符图形叠加器测试软件";
// TEMVANE_VERSION is the project's version (CMakeLists.txt), which the package carries.
inline constexpr char kProgramVersion[] = "Kesh-V" TEMVANE_VERSION;

inline QString programTitle()
{
    return QString::fromUtf8(kProgramName) + QString::fromUtf8(kProgramVersion);
}
