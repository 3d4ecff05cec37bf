#pragma once
// The program-wide folders fixed by the start-up initialize step.
// Folder texts end with "/".
#include <QString>

namespace app {

// The program folder: $QUARNELBY_HOME when set, else the executable's folder.
const QString& AppFolder();
// AppFolder() + "QuarnelbyCenter.ini".
const QString& IniFile();
// AppFolder() + "Filter/".
const QString& FilterFolder();
// Default data root: AppFolder() + "Media/" (the ini's StoreRoot may replace it).
QString DefaultStoreRoot();
// The data root in use (ends with "/"): DefaultStoreRoot() until SetStoreRoot() is called
// (the start-up load sets it from the ini's [Option] StoreRoot).
QString StoreRoot();
void SetStoreRoot(const QString& folder);
// The folder of one issue: StoreRoot() + "toto-" + seven-digit issue + "/".
QString IssueFolder(int issue);

// A file beside the program: AppFolder() + "QuarnelbyCenter." + suffix.
QString SideFile(const QString& suffix);

// Fixes the folders (creating the filter folder). Called once at start-up; tests call it
// after pointing QUARNELBY_HOME at a temporary folder. Calling again re-reads the setting.
void InitAppFolders();
// Sets the program folder directly (tests).
void SetAppFolder(const QString& folder);

// Makes the program folder the process's current folder, so that a relative folder or file
// typed into any window (an output folder "1", an input "in/set.txt") is taken from the
// program folder and not from the folder the program was started in. The start-up calls it
// once the command line, whose relative names are the shell's, has been read. False when the
// folder cannot be entered (the current folder stays).
bool EnterAppFolder();

}  // namespace app
