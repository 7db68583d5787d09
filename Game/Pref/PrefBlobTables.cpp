#include "Game/Pref/PrefBlob.h"

#include "Core/Common/Assert.h"
#include "Core/Common/CoreTypes.h"

using namespace NPackFile;

const PackTypeDef s_prefChunkDef[] = {
    {PACK_TYPE_ARRAY, "data", PackDefByte, 0},
    {PACK_TYPE_TERMINATOR, "PrefChunk", nullptr, 0},
};
static_assert(sizeof(PrefChunk) == 8);

namespace {

const PackFilterVersion s_prefBlobPrefVersions[] = {{s_prefChunkDef, nullptr, 0}};
// The character client's and the chat client's chunks: their records are
// theirs to describe, so the table only keeps them at their single version.
const PackFilterVersion s_prefBlobForeignVersions[] = {{nullptr, nullptr, 0}};

const PackFilter s_prefBlobAccountTable[] = {
    {PREF_CHUNK_PREF, 1, s_prefBlobPrefVersions},
    {PREF_CHUNK_PLAYERS, 1, s_prefBlobForeignVersions},
    {PREF_CHUNK_CHAT, 1, s_prefBlobForeignVersions},
};
const PackFilter s_prefBlobPrefOnlyTable[] = {
    {PREF_CHUNK_PREF, 1, s_prefBlobPrefVersions},
};

}  // namespace

uint32_t PrefBlobGetVersion(uint32_t location) {
    switch (location) {
    case PREF_LOCATION_ACCOUNT: return PREF_VERSION_ACCOUNT;
    case PREF_LOCATION_CHARACTER: return PREF_VERSION_CHARACTER;
    case PREF_LOCATION_LOCAL: return PREF_VERSION_LOCAL;
    default: ASSERT_SWITCH_DEFAULT(EPrefLocation); return 0;
    }
}

uint32_t PrefBlobGetFileType(uint32_t location) {
    switch (location) {
    case PREF_LOCATION_ACCOUNT: return PREF_FILE_TYPE_ACCOUNT;
    case PREF_LOCATION_CHARACTER: return PREF_FILE_TYPE_CHARACTER;
    case PREF_LOCATION_LOCAL: return PREF_FILE_TYPE_LOCAL;
    default: ASSERT_SWITCH_DEFAULT(EPrefLocation); return 0;
    }
}

const PackFilter* PrefBlobGetChunkTable(uint32_t location, unsigned* count) {
    switch (location) {
    case PREF_LOCATION_ACCOUNT:
        *count = arrsize(s_prefBlobAccountTable);
        return s_prefBlobAccountTable;
    case PREF_LOCATION_CHARACTER:
    case PREF_LOCATION_LOCAL:
        *count = arrsize(s_prefBlobPrefOnlyTable);
        return s_prefBlobPrefOnlyTable;
    default:
        ASSERT_SWITCH_DEFAULT(EPrefLocation);
        *count = 0;
        return nullptr;
    }
}
