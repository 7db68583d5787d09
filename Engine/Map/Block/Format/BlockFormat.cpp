/*
 * Describes the stored block list to the pack file layer, with the record's table nested in the
 * list's, and builds a block's file name from its map's path.
 */
#include "Engine/Map/Block/Format/BlockFormat.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Path.h"

using namespace NPackFile;

const PackTypeDef g_packMapBlockRecordDef[] = {
    {PACK_TYPE_FILENAME, "filename", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapBlockRecord", nullptr, sizeof(PackMapBlockRecord)},
};

const PackTypeDef g_packMapBlockDef[] = {
    {PACK_TYPE_DWORD2, "blockDims", nullptr, 0},
    {PACK_TYPE_ARRAY, "blockRecordArray", g_packMapBlockRecordDef, 0},
    {PACK_TYPE_TERMINATOR, "PackMapBlock", nullptr, sizeof(PackMapBlock)},
};

bool BlockFileName(const char16_t* mapName, uint32_t x, uint32_t y, char16_t* out, unsigned chars) {
    char16_t folder[BLOCK_FILE_NAME_CHARS];
    char16_t stem[BLOCK_FILE_NAME_CHARS];
    char16_t file[BLOCK_FILE_NAME_CHARS];
    PathGetDirectory(folder, mapName, BLOCK_FILE_NAME_CHARS);
    PathRemoveExtension(stem, PathFindFileName(mapName), BLOCK_FILE_NAME_CHARS);
    // "_block_", two numbers of up to ten digits, "_" and ".cvblock".
    constexpr unsigned suffixChars = 7 + 10 + 1 + 10 + 8;
    const unsigned stemChars = StrLen(stem);
    // Each part, the separators and the terminator must fit, or the name
    // would be cut to another file's.
    const unsigned needed = StrLen(folder) + 1 + stemChars + 1 + 6 + 1 + stemChars + suffixChars + 1;
    // The sum is a worst case, as %04u sets a minimum width and a number may take ten digits. Map
    // "Maps/Isle" needs 58 characters though block (3, 12) uses 46. The stem test protects the
    // local buffer file, the last one protects out.
    if (!stemChars || stemChars + suffixChars >= BLOCK_FILE_NAME_CHARS || needed > chars) {
        if (chars)
            *out = 0;
        return false;
    }
    StrPrintf(file, BLOCK_FILE_NAME_CHARS, u"%s_block_%04u_%04u.cvblock", stem, x, y);
    PathCombine(out, folder, stem, chars);
    // PathCombine reads and writes the same buffer here, so it must keep working in place.
    PathCombine(out, out, u"Blocks", chars);
    PathCombine(out, out, file, chars);
    return true;
}
