// Message boxes of the windows, captioned with the application's title.
#pragma once

#include <string>

// The application's title ("Tallowmere"): the caption of its message boxes.
std::string ApplicationTitle();

// A plain message: no icon, one OK button.
void ShowMessage(const std::string& text);

// A warning: something did not work, and the program goes on without it. A warning icon and one OK
// button.
void ShowWarningMessage(const std::string& text);

// How the program shows an error that ended a command: a stop icon and one OK button.
void ShowErrorMessage(const std::string& text);

// Routes the core's ShowMessageBox (and with it ReportMessage's errors) to a Qt message box.
void InstallMessageBoxHandler();
