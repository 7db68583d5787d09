// The checkout's and the build's folders, in a file of their own: the one
// object that differs between clones of the same commit.

#include "Apps/AssetContent/ContentDemo.h"

const char* ContentDemoSourceDir() {
    return KX_CONTENT_SOURCE_DIR;
}

const char* ContentDemoContentPackDir() {
    return KX_CONTENT_PACK_DEMO_DIR;
}
