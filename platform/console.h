// The program's command line and standard streams, the same on every system: arguments in UTF-8,
// standard output a stream of bytes.
#pragma once

#include <string>
#include <vector>

// The arguments as UTF-8. On Windows `main` receives them in the ANSI code page, which cannot hold
// every name (a folder "Текстуры", "テクスチャ"); they are read again from the wide command line.
std::vector<std::string> Utf8Arguments(int argc, const char* const* argv);

// Standard output and error carry exactly the bytes written: on Windows they leave text mode (which
// would write CR LF for LF and double the CR of a CR LF), and a console shows UTF-8 as UTF-8 until
// the program ends.
void UseByteStandardStreams();

// For a window program on Windows, which starts without a console: standard output and error go to
// the console of the program that started it, unless they already lead to a file or a pipe.
// False when there is neither (started from the desktop). Elsewhere it does nothing and says true.
bool AttachParentConsole();
