// CinemaPack <description> <output folder>
// The cinema pack writer: a cut-scene file and its pictures from a
// description (docs/cinema-pack.md).

#include "Apps/CinemaPack/CinemaPack.h"

int main(int argc, char** argv) { return CinemaPackToolRun(argc, argv); }
