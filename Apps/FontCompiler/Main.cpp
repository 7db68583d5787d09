// The font compiler: a font description to range files and a font file, or
// a face to the header of the built-in font (docs/fonts-files.md).

#include "Apps/FontCompiler/FontCompiler.h"

int main(int argc, char** argv) { return FontCompilerToolRun(argc, argv); }
