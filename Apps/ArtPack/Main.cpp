// ArtPack <description> <archive>
// The art pack writer: texture files drawn from a description of shapes
// into an archive (docs/art-pack.md).

#include "Apps/ArtPack/ArtPack.h"

int main(int argc, char** argv) { return ArtPackToolRun(argc, argv); }
