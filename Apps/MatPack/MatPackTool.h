#pragma once
// The command line of the MatPack tool.

#include <string>
#include <vector>

// Exit codes: 0; the input does not build; bad arguments or a file that
// cannot be read or written.
constexpr int MATPACK_EXIT_INPUT = 1;
constexpr int MATPACK_EXIT_USAGE = 2;

int MatPackToolRun(int argc, char** argv);

// "OneTexture.matpack" -> "ONE_TEXTURE".
std::string MatPackArrayWords(const std::string& path);
