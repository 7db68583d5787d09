// The checkout's folder, in a file of its own: the one object that differs
// between clones of the same commit.

#include "Apps/AssetContent/ContentDemo.h"

const char* ContentDemoSourceDir() {
    return KX_CONTENT_SOURCE_DIR;
}
