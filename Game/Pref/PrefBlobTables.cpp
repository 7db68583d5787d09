#include "Game/Pref/PrefBlob.h"

#include "Core/Common/Assert.h"
#include "Core/Common/CoreTypes.h"
#include "Game/Char/Cli/ChCliContext.h"

using namespace NPackFile;

const PackTypeDef s_prefChunkDef[] = {
    {PACK_TYPE_ARRAY, "data", PackDefByte, 0},
    {PACK_TYPE_TERMINATOR, "PrefChunk", nullptr, 0},
};
static_assert(sizeof(PrefChunk) == 8);

namespace {

// The stored form's growth step: a location's file is a few hundred bytes.
constexpr unsigned PREF_BLOB_SAVE_GROW_BYTES = 256;

const PackFilterVersion s_prefBlobPrefVersions[] = {{s_prefChunkDef, nullptr, 0}};
// The character client's progress summary, at its single version: a stored
// file keeps only the chunks whose records the table describes.
const PackFilterVersion s_prefBlobPlayersVersions[] = {{CharClient::s_chCliPlayersChunkDef, nullptr, 0}};
// The chat client's chunk: nothing writes it yet, so its record is not
// described and a stored file keeps it without data.
const PackFilterVersion s_prefBlobForeignVersions[] = {{nullptr, nullptr, 0}};

const PackFilter s_prefBlobAccountTable[] = {
    {PREF_CHUNK_PREF, 1, s_prefBlobPrefVersions},
    {PREF_CHUNK_PLAYERS, 1, s_prefBlobPlayersVersions},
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

IPackFile* PrefBlobPackFromBytes(uint32_t location, const uint8_t* bytes, uint32_t byteCount) {
    IPackFile* packFile = PackFileCreateDefault(0, byteCount, bytes);
    if (!packFile)
        return nullptr;
    unsigned count = 0;
    const PackFilter* table = PrefBlobGetChunkTable(location, &count);
    packFile->Filter(count, table, nullptr);
    return packFile;
}

bool PrefBlobPackToBytes(uint32_t location, IPackFile* packFile, TFArray<uint8_t>* bytes) {
    unsigned count = 0;
    const PackFilter* table = PrefBlobGetChunkTable(location, &count);
    if (!packFile->Strip(nullptr, u"Pref", count, table))
        return false;
    bytes->SetGrowSize(PREF_BLOB_SAVE_GROW_BYTES);
    packFile->Save(bytes);
    return true;
}
