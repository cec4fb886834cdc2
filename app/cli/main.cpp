#include <iostream>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#endif

#include "app/cli/cli.h"

int main(int argc, char** argv) {
#ifdef _WIN32
  // cat writes a file's bytes to standard output: no translation of line ends on the way.
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  const int status = RunCli(argc, argv, std::cout, std::cerr);
  std::cout.flush();
  return status;
}
