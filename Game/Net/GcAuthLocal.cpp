/*
 * Keeps the client's small persistent data in the local archive: the machine id, the last server
 * record and the configuration blob's CRC. Each value is read on first use and then served from
 * statics, so later changes to the files are not noticed within the process. Without a default
 * archive, reads report nothing and writes do nothing, and the cached values still work. The
 * statics have no lock.
 */
#include "Game/Net/GcAuth.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Guid.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/File.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"
#include "Services/Compress/CmpApi.h"
#include "Services/Crc/Crc.h"
#include "Services/File3/File.h"

#include <cstring>

namespace {

#pragma pack(push, 1)
// Stored byte for byte as the whole stream, as is GcServerRecordFile. A stream of any other size
// counts as missing, so changing a field's size discards what earlier runs stored.
struct GcMachineIdRecord {
    uint8_t id[16];
    uint32_t regenerations;
    uint32_t nameHash;
};
struct GcServerRecordFile {
    NetAddress address;
    uint32_t index;
    uint32_t seconds;
};
#pragma pack(pop)
static_assert(sizeof(GcMachineIdRecord) == 24);
static_assert(sizeof(GcServerRecordFile) == 36);

// Greatest age in seconds at which a stored address is still used; the index has no age limit.
constexpr uint32_t kServerRecordMaxAge = 86399;

bool s_machineIdMade;
uint8_t s_machineId[16];
bool s_serverRecordRead;
GcServerRecordFile s_serverRecord;
// Open for reading from GcAuthOpenConfigBlob until the CRC is first asked for or the blob is
// released; null otherwise.
File::CFileHandle* s_blobFile;
bool s_blobCrcKept;
uint32_t s_blobCrc;

// The whole stream, or false when the local archive holds none.
bool GcLocalRead(uint32_t fileId, uint8_t stream, TFArray<uint8_t>* bytes) {
    // Emptied first, so that after a failure the callers' checks of Count() see 0 and not old
    // content.
    bytes->Free();
    if (!FileArchiveGetDefault() || !FileArchiveHasFile(nullptr, fileId, stream))
        return false;
    unsigned error = 0;
    File::CFileHandle* handle = FileArchiveOpenStream(nullptr, fileId, stream, FILE_OPEN_READ, &error);
    if (!handle)
        return false;
    uint32_t count = 0;
    const void* data = FileGetData(handle, &count);
    if (data)
        bytes->Set(static_cast<const uint8_t*>(data), count);
    FileReleaseData(handle, data);
    HandleRelease(handle);
    return data != nullptr;
}

void GcLocalWrite(uint32_t fileId, uint8_t stream, const void* data, uint32_t bytes) {
    if (!FileArchiveGetDefault())
        return;
    unsigned error = 0;
    File::CFileHandle* handle = FileArchiveOpenStream(nullptr, fileId, stream, FILE_OPEN_WRITE, &error);
    if (!handle) {
        LogMsg(LOG_SEVERITY_ERROR, "Local file %u:%u not written (%u)", fileId, unsigned(stream), error);
        return;
    }
    FileWrite(handle, data, bytes, 0);
    HandleRelease(handle);
}

uint32_t GcComputerNameHash() {
    char16_t name[GC_AUTH_NAME_CHARS] = {};
    EnvGetComputerName(GC_AUTH_NAME_CHARS, name);
    return StrHashI(name);
}

}  // namespace

// The stored id is reused while the computer name's hash matches. A new name makes a new id, but
// only until the counter passes 2: the first id is written with 1, two renames raise it to 2 and
// 3, and from then on the id stays whatever the name.
void GcGetMachineId(uint8_t id[16]) {
    if (!s_machineIdMade) {
        s_machineIdMade = true;
        TFArray<uint8_t> bytes;
        GcMachineIdRecord stored{};
        const uint32_t hash = GcComputerNameHash();
        if (GcLocalRead(GC_LOCAL_FILE_IDS, GC_LOCAL_STREAM_MACHINE_ID, &bytes) &&
            bytes.Count() == sizeof(stored))
            std::memcpy(&stored, bytes.Ptr(), sizeof(stored));
        else
            stored.regenerations = 0;
        if (bytes.Count() == sizeof(stored) && (stored.nameHash == hash || stored.regenerations > 2)) {
            std::memcpy(s_machineId, stored.id, 16);
        } else {
            Guid guid;
            static_assert(sizeof(Guid) == 16);
            if (GuidCreate(&guid)) {
                GcMachineIdRecord fresh{};
                std::memcpy(fresh.id, &guid, 16);
                fresh.regenerations = (bytes.Count() == sizeof(stored) ? stored.regenerations : 0) + 1;
                fresh.nameHash = hash;
                GcLocalWrite(GC_LOCAL_FILE_IDS, GC_LOCAL_STREAM_MACHINE_ID, &fresh, sizeof(fresh));
                std::memcpy(s_machineId, fresh.id, 16);
            } else {
                // Nothing is written here, so the next process tries again; this one keeps the
                // result, since s_machineIdMade is already set.
                std::memset(s_machineId, 0, 16);
            }
        }
    }
    std::memcpy(id, s_machineId, 16);
}

void GcResetMachineIdForTest() {
    s_machineIdMade = false;
}

uint32_t GcReadServerRecord(GcServerRecord* record) {
    if (!s_serverRecordRead) {
        s_serverRecordRead = true;
        s_serverRecord = GcServerRecordFile{};
        TFArray<uint8_t> bytes;
        GcServerRecordFile stored{};
        if (GcLocalRead(GC_LOCAL_FILE_IDS, GC_LOCAL_STREAM_SERVER, &bytes) &&
            bytes.Count() == sizeof(stored)) {
            std::memcpy(&stored, bytes.Ptr(), sizeof(stored));
            // An index outside 1 to 3 rejects the whole record, and the function then reports 0.
            if (stored.index >= 1 && stored.index <= 3) {
                s_serverRecord.index = stored.index;
                s_serverRecord.seconds = stored.seconds;
                const uint32_t now = TimeFileTimeToSeconds(TimeGetFileTime());
                // Unsigned, so a time stored ahead of the clock wraps to a huge age. Stored at
                // 1000, the address is used up to 87399 and dropped at 87400; the index is kept
                // either way, with a zeroed address.
                if (now - stored.seconds <= kServerRecordMaxAge)
                    s_serverRecord.address = stored.address;
            }
        }
    }
    record->address = s_serverRecord.address;
    record->index = s_serverRecord.index;
    return s_serverRecord.index ? 1 : 0;
}

void GcWriteServerRecord(const GcServerRecord& record) {
    GcServerRecord kept{};
    // Also loads the statics, so a later read cannot overwrite what is set below. An equal record
    // returns early without renewing its time; once its address has aged out in a read, the same
    // record differs and is written again.
    GcReadServerRecord(&kept);
    if (!std::memcmp(&kept, &record, sizeof(record)))
        return;
    s_serverRecord.address = record.address;
    s_serverRecord.index = record.index;
    s_serverRecord.seconds = TimeFileTimeToSeconds(TimeGetFileTime());
    GcLocalWrite(GC_LOCAL_FILE_IDS, GC_LOCAL_STREAM_SERVER, &s_serverRecord, sizeof(s_serverRecord));
}

void GcResetServerRecordForTest() {
    s_serverRecordRead = false;
}

void GcAuthOpenConfigBlob() {
    s_blobCrcKept = false;
    s_blobCrc = 0;
    unsigned error = 0;
    if (FileArchiveGetDefault() && FileArchiveHasFile(nullptr, GC_LOCAL_FILE_CONFIG_BLOB, 0))
        s_blobFile = FileArchiveOpenStream(nullptr, GC_LOCAL_FILE_CONFIG_BLOB, 0, FILE_OPEN_READ, &error);
}

void GcAuthReleaseConfigBlob() {
    if (s_blobFile)
        HandleRelease(s_blobFile);
    s_blobFile = nullptr;
}

// The flag is set before reading, so a missing or unreadable file gives 0 once and is not tried
// again. The handle is released after this one read.
uint32_t GcAuthConfigBlobCrc() {
    if (s_blobCrcKept)
        return s_blobCrc;
    s_blobCrcKept = true;
    if (s_blobFile) {
        uint32_t bytes = 0;
        const void* data = FileGetData(s_blobFile, &bytes);
        s_blobCrc = data ? CrcCompute(0, data, bytes) : 0;
        FileReleaseData(s_blobFile, data);
        GcAuthReleaseConfigBlob();
    }
    return s_blobCrc;
}

bool GcAuthApplyConfigBlob(const uint8_t* data, uint32_t bytes) {
    uint32_t size = 0;
    uint32_t crc = 0;
    if (bytes < 8)
        return false;
    std::memcpy(&size, data, 4);
    std::memcpy(&crc, data + 4, 4);
    // Checked before allocating, since size comes from the server's message.
    if (size > GC_CONFIG_BLOB_MAX_DATA)
        return false;
    TFArray<uint8_t> plain;
    plain.SetCount(size);
    // The compressed data follows the 8 header bytes: a blob of 108 bytes has 100 to decompress.
    // Size 0 skips this step but must still pass the CRC check.
    if (size && !CmpDecompress(plain.Ptr(), size, data + 8, bytes - 8, nullptr, 0))
        return false;
    if (CrcCompute(0, plain.Ptr(), size) != crc)
        return false;
    // Called for its side effects: it closes the read handle before the file is deleted or
    // rewritten, and marks the CRC as kept so that the value set below is not replaced by a later
    // read.
    GcAuthConfigBlobCrc();
    if (!size) {
        if (FileArchiveGetDefault())
            FileArchiveDeleteFile(nullptr, GC_LOCAL_FILE_CONFIG_BLOB);
    } else {
        GcLocalWrite(GC_LOCAL_FILE_CONFIG_BLOB, 0, plain.Ptr(), size);
    }
    s_blobCrc = crc;
    return true;
}
