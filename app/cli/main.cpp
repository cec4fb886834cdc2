#include <iostream>
#include <string>
#include <vector>

#include "app/cli/cli.h"
#include "platform/console.h"

int main(int argc, char** argv) {
  // cat writes a file's bytes to standard output: no translation of line ends on the way.
  UseByteStandardStreams();
  const std::vector<std::string> arguments = Utf8Arguments(argc, argv);
  std::vector<const char*> pointers;
  for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
  const int status =
      RunCli(static_cast<int>(pointers.size()), pointers.data(), std::cout, std::cerr);
  std::cout.flush();
  return status;
}
