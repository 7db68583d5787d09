#pragma once
// Loads the demonstration content packs of the build (KX_CONTENT_PACK_DEMO_DIR)
// with the key of the source tree into the calling thread's context, for
// programs without Google Test (the fuzz programs). ContentDataRelease and
// ContentPackSetFolder(nullptr) undo it.

#include "Apps/ContentPack/ContentPackText.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentPackFormat.h"
#include "Tests/TestBuildPath.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// False, with a line naming the program on stderr, when the key or the
// packs cannot be read.
inline bool TestLoadDemoContent(const char* program) {
    std::ifstream file(std::string(KX_SOURCE_DIR) + "/Apps/ContentPack/Demo/ContentKey.txt");
    std::stringstream text;
    text << file.rdbuf();
    std::vector<uint8_t> key;
    if (!ContentPackTextKey(text.str(), &key)) {
        fprintf(stderr, "%s: the demonstration content key cannot be read\n", program);
        return false;
    }
    const std::string folder = KX_CONTENT_PACK_DEMO_DIR;
    const std::u16string wideFolder(folder.begin(), folder.end());
    Content::ContentPackSetFolder(wideFolder.c_str());
    if (!ContentLoadContent(uint32_t(key.size()), key.data())) {
        fprintf(stderr, "%s: the demonstration packs in %s do not load\n", program, folder.c_str());
        return false;
    }
    return true;
}
