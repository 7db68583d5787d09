#pragma once
// State shared by the transaction files: the account state the replies fill
// and the deferred game join.

#include "Game/Net/GcTrans.h"

struct GcDeferredJoin {
    bool pending;
    uint32_t values[2];
    NetAddress address;
    uint32_t moreValues[2];
};

struct GcAccountState {
    uint32_t shardId;
    uint32_t accountKind;
    uint8_t accountKey[16];
    char16_t selectedName[GC_CHAR_NAME_CHARS];
    uint8_t selectedId[16];
    uint32_t maskedLogin[GC_LOGIN_NAME_CHARS / 2];
    uint8_t portalUserId[16];
    uint32_t guest[3];
    uint32_t lastSignedIn;
    uint32_t relogin;
    int32_t configDataError;  // GC_NET_PENDING until the account's data arrived
    uint32_t configBytes;
    uint8_t configData[GC_CONFIG_DATA_MAX_BYTES];
    GcDeferredJoin deferredJoin;
};

GcAccountState& GcAccount();
TFArray<GcAccountRecord>& GcAccountRecords();
TFArray<GcCharacter>& GcCharacters();
void GcAccountClearSelection();
// Clears the selection, account key and records, and marks the
// configuration data awaited.
void GcAccountClear();
// Resets everything, including the masked login name and the shard tables.
void GcAccountReset();
void GcAccountMaskLoginName(const char16_t* name);
bool GcNameEquals(const char16_t* a, const char16_t* b);
void GcNameCopy(char16_t* dest, const char16_t* source);
GcCharacter* GcCharacterFindOrAdd(const char16_t* name);
void GcTransMakeConfigData(uint32_t bytes, const void* data);
