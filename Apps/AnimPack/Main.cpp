// AnimPack <description> <out file>
// The animation data writer: the animation data file from a short text
// description (docs/anim-pack.md).

#include "Apps/AnimPack/AnimPack.h"

int main(int argc, char** argv) { return AnimPackToolRun(argc, argv); }
