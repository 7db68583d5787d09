/*
 * Holds the account state that server replies fill and the rest of the client reads: login name,
 * selection, characters, account records, configuration data and shard statistics. Everything
 * lives in file-level variables without locking, so it belongs to one thread. Shard statistics are
 * gathered in a staging table and become visible together on publishing. Configuration data count
 * as unknown until GcAccountReceiveConfigData runs, and GcSetConfigData refuses changes while they
 * are pending.
 */
#include "Game/Net/GcTransInt.h"

#include "Core/Common/Assert.h"
#include "Engine/Event/Evt.h"

#include <cstring>

namespace {

// Any fixed value: the login name is never kept in the clear.
constexpr uint32_t kLoginMask = 0x5A3C96E1;

GcAccountState s_account;
TFArray<GcAccountRecord> s_records;
TFArray<GcCharacter> s_characters;
GcShardInfo s_shards[GC_SHARDS];
// Presence is kept apart from the numbers, so a shard whose figures are all zero still differs
// from one that was not reported.
bool s_shardPresent[GC_SHARDS];
GcShardInfo s_stagingShards[GC_SHARDS];
bool s_stagingPresent[GC_SHARDS];

// Unit i of a name that may point into a received message, at any address.
char16_t GcNameUnit(const char16_t* name, unsigned i) {
    char16_t unit;
    // Copying bytes avoids loading a char16_t from a misaligned address, which the language leaves
    // undefined.
    std::memcpy(&unit, reinterpret_cast<const uint8_t*>(name) + i * sizeof(unit), sizeof(unit));
    return unit;
}

}  // namespace

// These accessors hand out the live objects, not copies: a write through the reference changes the
// state kept here.
GcAccountState& GcAccount() {
    return s_account;
}
TFArray<GcAccountRecord>& GcAccountRecords() {
    return s_records;
}
TFArray<GcCharacter>& GcCharacters() {
    return s_characters;
}

// Either name may point into a received message: both are read unit by unit.
bool GcNameEquals(const char16_t* a, const char16_t* b) {
    // Units after a shared terminator are ignored, and names without one are equal when the full
    // length matches. Neither name may be null.
    for (unsigned i = 0; i < GC_CHAR_NAME_CHARS; ++i) {
        const char16_t unit = GcNameUnit(a, i);
        if (unit != GcNameUnit(b, i))
            return false;
        if (!unit)
            return true;
    }
    return true;
}

// The source may point into a received message, at any address: it is read
// unit by unit.
void GcNameCopy(char16_t* dest, const char16_t* source) {
    unsigned i = 0;
    // At most 19 of the 20 units are taken, and a null source gives an empty name.
    for (; source && i + 1 < GC_CHAR_NAME_CHARS; ++i) {
        const char16_t unit = GcNameUnit(source, i);
        if (!unit)
            break;
        dest[i] = unit;
    }
    // Clears the whole remainder, so the name is terminated and no old units linger in records
    // that are copied or posted whole.
    std::memset(dest + i, 0, (GC_CHAR_NAME_CHARS - i) * sizeof(char16_t));
}

void GcAccountClearSelection() {
    std::memset(s_account.selectedName, 0, sizeof(s_account.selectedName));
    std::memset(s_account.selectedId, 0, sizeof(s_account.selectedId));
}

// Drops what belongs to the signed-in account but keeps the login name, the character list and the
// configuration bytes. Those bytes are merely marked pending again, so GcSetConfigData returns 0
// until new ones arrive.
void GcAccountClear() {
    GcAccountClearSelection();
    std::memset(s_account.accountKey, 0, sizeof(s_account.accountKey));
    s_records.Free();
    s_account.configDataError = GC_NET_PENDING;
}

void GcAccountReset() {
    s_account = GcAccountState{};
    s_account.lastSignedIn = 3;
    s_account.configDataError = GC_NET_PENDING;
    // The name must be stored through the mask: words that were simply zeroed would unmask to the
    // bytes of kLoginMask instead of an empty name.
    GcAccountMaskLoginName(u"");
    s_records.Free();
    s_characters.Free();
    // Both shard tables: an empty staging table published.
    GcShardStagingClear();
    GcShardStagingPublish();
}

void GcAccountMaskLoginName(const char16_t* name) {
    // The buffer starts zeroed and takes at most 63 of its 64 units, so a terminator always
    // remains. A null name is stored as an empty one.
    char16_t plain[GC_LOGIN_NAME_CHARS] = {};
    for (unsigned i = 0; name && i + 1 < GC_LOGIN_NAME_CHARS && name[i]; ++i)
        plain[i] = name[i];
    std::memcpy(s_account.maskedLogin, plain, sizeof(plain));
    // The padding is masked along with the name. XOR with the same word undoes itself, which is
    // how GcGetLoginName gets the text back.
    for (uint32_t& word : s_account.maskedLogin)
        word ^= kLoginMask;
}

// Unlike GcAccountClearSelection this keeps the selected name, so GcFindCharacter with a null name
// can still find that character.
void GcAccountClearKeyAndCharacterId() {
    std::memset(s_account.accountKey, 0, sizeof(s_account.accountKey));
    std::memset(s_account.selectedId, 0, sizeof(s_account.selectedId));
}

uint32_t GcGetShardId() {
    return s_account.shardId;
}
uint32_t GcGetAccountKind() {
    return s_account.accountKind;
}

void GcGetLoginName(char16_t* buffer, unsigned chars) {
    ASSERTMSG(buffer, "buffer");
    if (!buffer || !chars)
        return;
    uint32_t words[GC_LOGIN_NAME_CHARS / 2];
    for (unsigned i = 0; i < GC_LOGIN_NAME_CHARS / 2; ++i)
        words[i] = s_account.maskedLogin[i] ^ kLoginMask;
    char16_t plain[GC_LOGIN_NAME_CHARS];
    std::memcpy(plain, words, sizeof(plain));
    unsigned i = 0;
    // One unit is reserved for the terminator: with chars 4, a stored "Archer" comes back as
    // "Arc". With chars 1 only the terminator is written.
    for (; i + 1 < chars && i < GC_LOGIN_NAME_CHARS && plain[i]; ++i)
        buffer[i] = plain[i];
    buffer[i] = 0;
    std::memset(plain, 0, sizeof(plain));
}

void GcGetSelectedCharacterId(uint8_t id[16]) {
    std::memcpy(id, s_account.selectedId, 16);
}
void GcGetSelectedCharacterName(char16_t name[GC_CHAR_NAME_CHARS]) {
    std::memcpy(name, s_account.selectedName, sizeof(s_account.selectedName));
}

uint32_t GcGetCharacterCount() {
    return s_characters.Count();
}

uint32_t GcGetCharacter(uint32_t index, GcCharacter* out) {
    if (index >= s_characters.Count()) {
        // The output is cleared on failure, so a caller that ignores the result sees an empty
        // character and no stale data.
        std::memset(out, 0, sizeof(*out));
        return 0;
    }
    *out = s_characters[index];
    return 1;
}

// The result points into s_characters and should not be kept across changes to that array.
static GcCharacter* GcCharacterFind(const char16_t* name) {
    for (GcCharacter& entry : s_characters) {
        if (GcNameEquals(entry.name, name))
            return &entry;
    }
    return nullptr;
}

GcCharacter* GcCharacterFindOrAdd(const char16_t* name) {
    if (GcCharacter* found = GcCharacterFind(name))
        return found;
    // A new entry starts zeroed apart from its name; GcAccountStoreCharacter fills in the rest.
    GcCharacter entry{};
    GcNameCopy(entry.name, name);
    return &s_characters[s_characters.Add(entry)];
}

uint32_t GcFindCharacter(const char16_t* name, GcCharacter* out) {
    // A null name stands for the selected character.
    const GcCharacter* found = GcCharacterFind(name ? name : s_account.selectedName);
    if (!found) {
        std::memset(out, 0, sizeof(*out));
        return 0;
    }
    *out = *found;
    return 1;
}

void GcSetCharacter(const char16_t* name, const uint8_t characterId[16], uint32_t bytes,
                    const void* data) {
    // The value passed is 0, so setting a character this way also resets the value stored by an
    // earlier reply.
    GcAccountStoreCharacter(name, characterId, 0, static_cast<const uint8_t*>(data), bytes);
}

void GcAccountStoreCharacter(const char16_t* name, const uint8_t id[16], uint32_t value,
                             const uint8_t* data, uint32_t bytes) {
    ASSERT(bytes <= GC_CHAR_DATA_BYTES);
    if (bytes > GC_CHAR_DATA_BYTES)
        bytes = GC_CHAR_DATA_BYTES;
    GcCharacter* entry = GcCharacterFindOrAdd(name);
    std::memcpy(entry->id, id, 16);
    entry->dataBytes = bytes;
    // Cleared first so that shorter data leave no tail of the previous ones: 100 bytes stored over
    // 300 are followed by zeros. The entry's timerSeconds is not touched.
    std::memset(entry->data, 0, sizeof(entry->data));
    if (bytes)
        std::memcpy(entry->data, data, bytes);
    entry->value = value;
}

uint32_t GcGetAccountRecordValue(uint16_t key) {
    // The first record with the key wins. An absent key gives 0, the same as a record whose value
    // is 0.
    for (const GcAccountRecord& record : s_records) {
        if (record.key == key)
            return record.value;
    }
    return 0;
}

void GcAccountSetRecords(const GcAccountRecord* records, uint32_t count) {
    // Replaces the whole list; records beyond the maximum are dropped.
    s_records.Set(records, count < GC_ACCOUNT_RECORDS_MAX ? count : GC_ACCOUNT_RECORDS_MAX);
}

void GcGetConfigData(TFArray<uint8_t>* data) {
    ASSERTMSG(data, "data");
    ASSERTMSG(s_account.configDataError != GC_NET_PENDING, "s_configDataError != NET_PENDING");
    if (data)
        data->Set(s_account.configData, s_account.configBytes);
}

void GcAccountStoreConfigData(const uint8_t* data, uint32_t bytes) {
    ASSERT(bytes <= GC_CONFIG_DATA_MAX_BYTES);
    if (bytes > GC_CONFIG_DATA_MAX_BYTES)
        bytes = 0;
    if (bytes)
        std::memcpy(s_account.configData, data, bytes);
    s_account.configBytes = bytes;
}

void GcAccountReceiveConfigData(const uint8_t* data, uint32_t bytes) {
    GcAccountStoreConfigData(data, bytes);
    // From here on GcSetConfigData accepts changes and GcGetConfigData may be called.
    s_account.configDataError = GC_NET_SUCCESS;
}

uint32_t GcSetConfigData(uint32_t bytes, const void* data) {
    ASSERTMSG(bytes <= GC_CONFIG_DATA_MAX_BYTES, "bytes <= sizeof(trans->m_configData)");
    if (bytes > GC_CONFIG_DATA_MAX_BYTES)
        return 0;
    // Equal data need no request. The length is compared first, and with zero bytes memcmp is
    // skipped, so data may then be null.
    if (s_account.configDataError == GC_NET_SUCCESS && bytes == s_account.configBytes &&
        (!bytes || !std::memcmp(data, s_account.configData, bytes)))
        return 1;
    if (s_account.configDataError == GC_NET_PENDING)
        return 0;
    // The local copy is updated at once, without waiting for the reply. Repeating the call with
    // the same data then finds them equal and queues no second request, as long as the status is
    // still success.
    GcTransMakeConfigData(bytes, data);
    GcAccountStoreConfigData(static_cast<const uint8_t*>(data), bytes);
    return 1;
}

void GcAccountSetGuestValues(uint32_t value0, uint32_t value1, uint32_t value2) {
    s_account.guest[0] = value0;
    s_account.guest[1] = value1;
    s_account.guest[2] = value2;
}

uint32_t GcGetGuestValue(uint32_t which) {
    return which < 3 ? s_account.guest[which] : 0;
}

void GcShardStagingClear() {
    std::memset(s_stagingShards, 0, sizeof(s_stagingShards));
    std::memset(s_stagingPresent, 0, sizeof(s_stagingPresent));
}

void GcShardStagingSet(uint32_t index, const GcShardInfo& info) {
    if (index >= GC_SHARDS)
        return;
    s_stagingShards[index] = info;
    s_stagingPresent[index] = true;
}

// Replaces both visible tables, so a shard not staged since the last GcShardStagingClear
// disappears. The staging table keeps its contents, and a new round must begin by clearing it.
void GcShardStagingPublish() {
    std::memcpy(s_shards, s_stagingShards, sizeof(s_shards));
    std::memcpy(s_shardPresent, s_stagingPresent, sizeof(s_shardPresent));
}

uint32_t GcGetShardInfo(uint32_t index, GcShardInfo* out) {
    // Index 0 is never reported, even if it was staged; valid ones run from 1 to GC_SHARDS - 1.
    if (!index || index >= GC_SHARDS || !s_shardPresent[index]) {
        std::memset(out, 0, sizeof(*out));
        return 0;
    }
    *out = s_shards[index];
    return 1;
}

void GcTransPost(uint32_t code, const void* data, uint32_t bytes) {
    // The target is the connection layer's current context, the one whose absence makes
    // GcPumpTransactions hold requests back.
    EvtPost(GcConnGetContext(), 0, code, data, bytes);
}
