// TextPack <table> <archive> <first file id>
// The text data writer: a table of strings to the text tables and string
// files in an archive (docs/string-files.md).

#include "Apps/TextPack/TextPack.h"

int main(int argc, char** argv) { return TextPackToolRun(argc, argv); }
