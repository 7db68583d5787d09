// PagedImagePack <description> <archive> <first file id>
// The paged-image writer: a table file and its page files into an archive
// (docs/paged-images.md).

#include "Apps/PagedImagePack/PagedImagePack.h"

int main(int argc, char** argv) { return PagedImagePackToolRun(argc, argv); }
