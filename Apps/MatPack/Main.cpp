// The material pack builder tool: a pack description to an AMAT pack file,
// or pack descriptions and shaders to one C++ header of arrays for the
// build (docs/material-packs.md).

#include "Apps/MatPack/MatPackTool.h"

int main(int argc, char** argv) { return MatPackToolRun(argc, argv); }
