// CompositePack <description> <archive> [--version <n>]
// The composite data writer: the composite data file and the meshes and
// textures of its parts, from a description, into an archive
// (docs/composite-data.md).

#include "Apps/CompositePack/CompositePack.h"

int main(int argc, char** argv) { return CompositePackToolRun(argc, argv); }
