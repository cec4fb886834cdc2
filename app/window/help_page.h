// The program's help: one HTML page, installed with the program, with a section for each help
// context ("context-1000" for the main window).
#pragma once

#include <QUrl>
#include <string>
#include <vector>

inline constexpr int kMainWindowHelpContext = 1000;
inline constexpr const char* kHelpPageName = "tallowmere.html";

// Where the page is looked for, in order: beside the program, then the installed share folder
// (<prefix>/share/tallowmere beside <prefix>/bin).
std::vector<std::string> HelpPageFolders();

// Replaces the folders looked in (tests); an empty list restores the default.
void SetHelpPageFolders(std::vector<std::string> folders);

// The page at the section of `context`. Raises Exception naming the folders looked in when the page
// is in none of them.
QUrl HelpPageUrl(int context);
