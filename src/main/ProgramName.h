#pragma once

#include "TemvaneIdentity.h"

#include <QString>

// The program's name and version: the window title is the two together
// ("Temvane 视频字符图形叠加器测试软件Kesh-V1.1"), and the command line prints them. Both,
// the title and the application id come from the top CMakeLists.txt (TemvaneIdentity.h),
// which also puts them into the desktop entry, the AppStream description and the
// package.
inline constexpr char kProgramName[] = TEMVANE_NAME;
inline constexpr char kProgramVersion[] = TEMVANE_VERSION_TEXT;
inline constexpr char kProgramTitle[] = TEMVANE_TITLE;
// The application id: the desktop entry's name (without .desktop) and the icon's.
inline constexpr char kApplicationId[] = TEMVANE_APP_ID;

inline QString programTitle()
{
    return QString::fromUtf8(kProgramTitle);
}
