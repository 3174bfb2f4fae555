#pragma once

#include <QString>

// The program folder holds what the program reads and writes of its own: the device
// list data.txt, SoFtwareName.TXT, the folder "help" and the folder "savefiles" with the
// settings files. It is
//   - the folder named by $TEMVANE_HOME, when that is set;
//   - else, when the program is installed, the user's data folder userDataFolder();
//   - else the executable's folder (the build tree).
QString programFolder();
QString savefilesFolder();
// A file in the program folder or in savefiles, its name matched without regard to case.
QString programFile(const QString &name);
QString savefile(const QString &name);

// The folder of the files an installed program ships (the help texts): the executable
// lies in a folder named "bin" whose parent holds the folder "share/temvane", as
// <prefix>/bin/temvane beside <prefix>/share/temvane. Empty for any other layout, the
// build tree's among them.
QString installedShareFolder(const QString &executableFolder);
// installedShareFolder() of the running executable, looked at once.
QString installedShareFolder();

// The user's folder for the program's files once it is installed: "temvane" in the
// user's data folder, $XDG_DATA_HOME/temvane (by default ~/.local/share/temvane).
QString userDataFolder();

// A help text ("other_readme.txt"): in the program folder's "help" when it is there;
// else, for an installed program, in the installed "share/temvane/help" when it is
// there; else the path the program folder's help would have.
QString helpFile(const QString &name);
// The same with the installed files in `shareFolder` (none when empty).
QString helpFile(const QString &name, const QString &shareFolder);

// Makes the program folder when it is missing and writes (and removes) a file in it;
// false when it could not be made or written in.
bool makeProgramFolder();
