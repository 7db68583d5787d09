// MapPack <description> <map file>
// The map pack writer: a map pack file and its block files from a
// description (docs/map-data.md).

#include "Apps/MapPack/MapPack.h"

int main(int argc, char** argv) { return MapPackToolRun(argc, argv); }
