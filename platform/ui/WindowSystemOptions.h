#pragma once

#include <string>
#include <vector>

// The program's own arguments: those after the program's name, less the
// window system's standard options (-platform NAME, -style NAME,
// -style=NAME, -reverse, ..., with one dash or two), which the window system
// takes for itself when it starts. After "--" every argument is the
// program's, "--" included.
std::vector<std::string> ProgramArguments(int argc, char** argv);
