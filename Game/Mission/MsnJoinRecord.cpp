// The join record: the last join of an instance map, kept in file 11 of the
// local archive so that a client whose connection was lost can join the
// same game again within ten minutes. It holds the game server's address
// and the join key, so it is never logged.

#include "Game/Mission/MsnState.h"

#include "Core/Common/Build.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"
#include "Game/Content/ContentContext.h"
#include "Services/Crc/Crc.h"
#include "Services/File3/File.h"

#include <cstddef>
#include <cstring>

namespace {

#pragma pack(push, 1)
// Packs the context's join data and a checksum into a fixed 77-byte block, writes it to the
// archive, and hands it back only while it passes its checks. The load, address and character
// queries go through MsnJoinRecordLoadValid, which reads the file, runs MsnJoinRecordCheck and
// then copies. Nothing is cached between calls, so a record can pass in one query and be too old
// in the next. The struct is the file format, so packing and field order must match the offsets
// asserted below.
struct MsnJoinRecordFile {
    uint8_t zero;
    uint32_t buildId;
    uint32_t mapRequested;
    uint32_t joinKey;
    uint32_t mapId;
    NetAddress address;
    uint32_t joinValue;
    uint32_t joinExtra;
    uint8_t characterId[16];
    uint32_t minutes;  // since 2001-01-01 00:00 UTC
    uint32_t crc;      // of the bytes before it, seed 0
};
#pragma pack(pop)
static_assert(sizeof(MsnJoinRecordFile) == MSN_JOIN_RECORD_BYTES);
static_assert(offsetof(MsnJoinRecordFile, buildId) == 1);
static_assert(offsetof(MsnJoinRecordFile, mapRequested) == 5);
static_assert(offsetof(MsnJoinRecordFile, joinKey) == 9);
static_assert(offsetof(MsnJoinRecordFile, mapId) == 13);
static_assert(offsetof(MsnJoinRecordFile, address) == 17);
// The address takes 28 bytes, 17 + 28 = 45, so a change in the size of NetAddress stops the build
// here.
static_assert(offsetof(MsnJoinRecordFile, joinValue) == 45);
static_assert(offsetof(MsnJoinRecordFile, joinExtra) == 49);
static_assert(offsetof(MsnJoinRecordFile, characterId) == 53);
static_assert(offsetof(MsnJoinRecordFile, minutes) == 69);
static_assert(offsetof(MsnJoinRecordFile, crc) == 73);

constexpr uint32_t MSN_JOIN_RECORD_CRC_BYTES = offsetof(MsnJoinRecordFile, crc);

uint32_t MsnJoinRecordNow() {
    return TimeFileTimeToMinutes(TimeGetFileTime());
}

// The file's bytes (at most a record's and one more, so a longer file
// fails the size check); false without a file.
bool MsnJoinRecordRead(uint8_t out[MSN_JOIN_RECORD_BYTES + 1], uint32_t* count) {
    *count = 0;
    if (!FileArchiveGetDefault() || !FileArchiveHasFile(nullptr, MSN_JOIN_RECORD_FILE_ID, 0))
        return false;
    unsigned error = 0;
    File::CFileHandle* handle = FileArchiveOpenFile(MSN_JOIN_RECORD_FILE_ID, FILE_OPEN_READ, &error);
    if (!handle)
        return false;
    uint32_t bytes = 0;
    const void* data = FileGetData(handle, &bytes);
    if (data) {
        *count = bytes;
        // count keeps the file's real size while the copy is capped: a 100-byte file gives count
        // 100 and 78 copied bytes. A shorter file leaves the tail of out unset, so callers must
        // look at count before the bytes.
        memcpy(out, data, bytes < MSN_JOIN_RECORD_BYTES + 1 ? bytes : MSN_JOIN_RECORD_BYTES + 1);
    }
    FileReleaseData(handle, data);
    HandleRelease(handle);
    return data != nullptr;
}

// The valid record of the file, or false.
bool MsnJoinRecordLoadValid(MsnJoinRecordFile* record) {
    uint8_t bytes[MSN_JOIN_RECORD_BYTES + 1];
    uint32_t count = 0;
    if (!MsnJoinRecordRead(bytes, &count) || !MsnJoinRecordCheck(bytes, count, BuildGetId(), MsnJoinRecordNow()))
        return false;
    memcpy(record, bytes, sizeof(*record));
    return true;
}

// An id without a map definition counts as no instance, so saving for it deletes the record.
bool MsnJoinRecordIsInstance(uint32_t mapId) {
    const Content::IMapDef* map = MsnGetMapSource()->GetMapDef(mapId);
    return map && map->GetMapType() == MSN_MAP_TYPE_INSTANCE;
}

}  // namespace

bool MsnJoinRecordCheck(const uint8_t* bytes, uint32_t count, uint32_t buildId, uint32_t nowMinutes) {
    // The size test must come first: the copy and the checksum below read a full record from
    // bytes.
    if (count != MSN_JOIN_RECORD_BYTES)
        return false;
    MsnJoinRecordFile record;
    memcpy(&record, bytes, sizeof(record));
    if (record.zero != 0 || record.buildId != buildId)
        return false;
    if (CrcCompute(0, bytes, MSN_JOIN_RECORD_CRC_BYTES) != record.crc)
        return false;
    // Signed 64-bit, so a record stamped ahead of the clock gets a negative age: now 100 and stamp
    // 103 give -3, which is refused. An age equal to the limit still passes.
    const int64_t age = int64_t(nowMinutes) - int64_t(record.minutes);
    return age >= 0 && age <= MSN_JOIN_RECORD_MAX_MINUTES;
}

void MsCliSaveJoinRecord() {
    const MissionClient::CContext* context = MsCliContextGet();
    if (!context || !MsnJoinRecordIsInstance(context->m_join.mapId)) {
        // Leaving the old record in place here would let a later query offer a game that is no
        // longer the last join.
        MsCliDeleteJoinRecord();
        return;
    }
    if (!FileArchiveGetDefault())
        return;
    // Zero-filling also sets the leading zero byte that MsnJoinRecordCheck demands.
    MsnJoinRecordFile record{};
    record.buildId = BuildGetId();
    record.mapRequested = context->m_join.mapRequested;
    record.joinKey = context->m_join.joinKey;
    record.mapId = context->m_join.mapId;
    memcpy(&record.address, &context->m_join.address, sizeof(record.address));
    record.joinValue = context->m_join.joinValue;
    record.joinExtra = context->m_join.joinExtra;
    memcpy(record.characterId, context->m_characterId, sizeof(record.characterId));
    record.minutes = MsnJoinRecordNow();
    uint8_t bytes[MSN_JOIN_RECORD_BYTES];
    memcpy(bytes, &record, sizeof(bytes));
    // The checksum is taken over the packed bytes, just as the check does it, and then patched in
    // behind them. Fields must be set before the copy into bytes, or they are neither written nor
    // covered.
    record.crc = CrcCompute(0, bytes, MSN_JOIN_RECORD_CRC_BYTES);
    memcpy(bytes + MSN_JOIN_RECORD_CRC_BYTES, &record.crc, sizeof(record.crc));
    unsigned error = 0;
    File::CFileHandle* handle = FileArchiveOpenFile(MSN_JOIN_RECORD_FILE_ID, FILE_OPEN_WRITE, &error);
    if (!handle) {
        // The file id only: the record's contents stay out of the log.
        LogMsg(LOG_SEVERITY_ERROR, "Mission: local file %u not written (%u)", unsigned(MSN_JOIN_RECORD_FILE_ID), error);
        return;
    }
    FileWrite(handle, bytes, MSN_JOIN_RECORD_BYTES, 0);
    HandleRelease(handle);
    memset(bytes, 0, sizeof(bytes));
}

uint32_t MsCliLoadJoinRecord(uint8_t out[MSN_JOIN_RECORD_BYTES]) {
    MsnJoinRecordFile record;
    if (!MsnJoinRecordLoadValid(&record)) {
        memset(out, 0, MSN_JOIN_RECORD_BYTES);
        return 0;
    }
    memcpy(out, &record, MSN_JOIN_RECORD_BYTES);
    return 1;
}

void MsCliDeleteJoinRecord() {
    if (FileArchiveGetDefault() && FileArchiveHasFile(nullptr, MSN_JOIN_RECORD_FILE_ID, 0))
        FileArchiveDeleteFile(nullptr, MSN_JOIN_RECORD_FILE_ID);
}

void MsCliGetJoinRecordAddress(NetAddress* out) {
    MsnJoinRecordFile record;
    *out = NetAddress{};
    // out was cleared above, so a missing, expired or damaged record yields an empty address.
    if (MsnJoinRecordLoadValid(&record))
        memcpy(out, &record.address, sizeof(*out));
}

bool MsCliIsJoinRecordFor(const uint8_t characterId[16]) {
    MsnJoinRecordFile record;
    // The load must succeed before the comparison, because a failed one leaves record
    // uninitialised.
    return MsnJoinRecordLoadValid(&record) && !memcmp(record.characterId, characterId, sizeof(record.characterId));
}
