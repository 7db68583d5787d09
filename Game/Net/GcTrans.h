#pragma once
// Transactions with the authentication and game servers: each waits for its
// protocol's connection, sends its request, waits for the reply and posts its
// result as an EVENT_QUEUED record to the client context. They run one at a
// time in the order they were made. Also the account state the replies fill.
// Client context thread only.

#include "Game/Net/GcAuth.h"

#include "Core/Collections/Array.h"
#include "Core/Collections/List.h"
#include "Core/Common/Guid.h"

#include <cstdint>

// Kind-word bits.
inline constexpr uint32_t GC_TRANS_KIND_MASK       = 0xFFFF;
inline constexpr uint32_t GC_TRANS_ANY             = 0x80000000;
inline constexpr uint32_t GC_TRANS_GAME            = 0x40000000;
inline constexpr uint32_t GC_TRANS_CLOSE_GAME      = 0x20000000;  // cancel masks only
inline constexpr uint32_t GC_TRANS_UPDATE_SIGNED_IN = 0x10000000;

enum : uint32_t {
    GC_TRANS_NEW        = 0,
    GC_TRANS_DONE       = 1,
    GC_TRANS_CONNECTING = 2,
    GC_TRANS_WAITING    = 3,
};

enum : uint32_t {
    GC_KIND_ACCOUNT_LOGIN    = 7,
    GC_KIND_SET_CONFIG_DATA  = 11,
    GC_KIND_SET_SHARD        = 12,
    GC_KIND_TRANSFER_SHARD   = 14,
    GC_KIND_CHARACTER_DELETE = 16,
    GC_KIND_GAME_REDIRECT    = 19,
    GC_KIND_GAME_JOIN        = 20,
    GC_KIND_CHARACTER_SELECT = 21,
};

// Result codes (EVENT_QUEUED, source 0).
enum : uint32_t {
    GC_EVENT_LOGIN            = 14,
    GC_EVENT_CONFIG_DATA      = 21,
    GC_EVENT_ACCOUNT_RECORDS  = 26,
    GC_EVENT_REDIRECT         = 29,
    GC_EVENT_JOIN             = 30,
    GC_EVENT_CHARACTER_DELETE = 33,
    GC_EVENT_CHARACTER_SELECT = 35,
    GC_EVENT_SIGNED_IN        = 43,
    GC_EVENT_CONFIG_BLOB      = 51,
    GC_EVENT_SHARD            = 181,
};

// Cancel masks.
inline constexpr uint32_t GC_CANCEL_ALL_KEEP_GAME = 0xDFFFFFFF;
inline constexpr uint32_t GC_CANCEL_GAME          = 0x40000000;
inline constexpr uint32_t GC_CANCEL_GAME_CLOSE    = 0x60000000;
inline constexpr uint32_t GC_CANCEL_EVERYTHING    = 0xFFFFFFFF;

// The most account configuration data.
enum : uint32_t { GC_CONFIG_DATA_MAX_BYTES = 1024 };

#pragma pack(push, 1)
struct GcAccountRecord {
    uint16_t key;
    uint16_t value;
    uint32_t data[3];
};
static_assert(sizeof(GcAccountRecord) == 16);

struct GcCharacter {
    uint32_t timerSeconds;
    uint32_t dataBytes;
    uint8_t id[16];
    char16_t name[GC_CHAR_NAME_CHARS];
    uint8_t data[GC_CHAR_DATA_BYTES];
    uint32_t value;
};
static_assert(sizeof(GcCharacter) == 580);

struct GcLoginResult {
    StsErrorPacked error;
    char16_t loginName[GC_LOGIN_NAME_CHARS];
    char16_t characterName[GC_CHAR_NAME_CHARS];
    NetAddress serverAddress;
    uint32_t shardId;
    uint32_t serverValue;
    uint8_t reserved0[4];
    uint32_t accountKind;
    uint8_t accountKey[16];
    uint8_t characterId[16];
    uint8_t reserved1[20];
    uint8_t termsVersion;
    uint8_t reserved2[3];
    uint32_t extraValues[2];
    uint8_t serverData[32];
    uint8_t serverData2[32];
    uint8_t reserved3[4];
};
static_assert(sizeof(GcLoginResult) == 352);

struct GcConfigDataResult {
    StsErrorPacked error;
};
struct GcShardResult {
    StsErrorPacked error;
    uint32_t shardId;
};
struct GcCharacterDeleteResult {
    StsErrorPacked error;
    char16_t name[GC_CHAR_NAME_CHARS];
};
static_assert(sizeof(GcCharacterDeleteResult) == 48);
struct GcRedirectResult {
    StsErrorPacked error;
    uint32_t values[4];
    uint32_t serverValue;
    uint8_t characterId[16];
    NetAddress address;
    uint32_t replyValue;
};
static_assert(sizeof(GcRedirectResult) == 76);
struct GcJoinResult {
    StsErrorPacked error;
    uint32_t values[2];
    NetAddress address;
    uint32_t moreValues[2];
};
static_assert(sizeof(GcJoinResult) == 52);
struct GcCharacterSelectResult {
    StsErrorPacked error;
    char16_t name[GC_CHAR_NAME_CHARS];
    uint8_t characterId[16];
    NetAddress address;
    uint32_t serverValue;
};
static_assert(sizeof(GcCharacterSelectResult) == 96);
struct GcShardInfo {
    uint32_t members, current, average, minimum, maximum;
};
static_assert(sizeof(GcShardInfo) == 20);
#pragma pack(pop)

namespace Gc {

class GcTrans {
public:
    GcTrans(uint32_t kindWord, uint32_t protocol);
    virtual ~GcTrans();
    // 0: ask again on the next advance.
    virtual uint32_t Begin();
    virtual void Send() = 0;
    virtual void Complete() = 0;
    virtual void Trace(const char16_t* text) {}
    virtual void SetServer(const NetAddress& address, uint32_t value) {}

    uint32_t Kind() const { return m_kindWord & GC_TRANS_KIND_MASK; }
    // Done with error (the reply arrived).
    void Finish(const StsErrorPacked& error);

    TLink<GcTrans> m_link;
    uint32_t m_kindWord;
    uint32_t m_protocol;
    uint32_t m_state = GC_TRANS_NEW;
    StsErrorPacked m_errInfo;
    uint32_t m_token = 0;
    uint32_t m_transId;
};

}  // namespace Gc

// ---- Queue (GcTrans.cpp) ----

// Advances the head of the queue until one waits.
void GcPumpTransactions();
void GcCancelTransactions(uint32_t mask);
void GcCancelKind(uint32_t kind);
// The queued transaction transId when it waits for its reply and (unless
// kind is 0) is of that kind; else null.
Gc::GcTrans* GcTransFindWaiting(uint32_t transId, uint32_t kind = 0);
// Any queued transaction by id, or null.
Gc::GcTrans* GcTransFind(uint32_t transId);
// Finishes the waiting transaction transId; false when none waits.
bool GcTransFinishWaiting(uint32_t transId, const StsErrorPacked& result);
// Registers the queue with the router and empties the account state.
void GcTransInitialize();
// Deletes every queued transaction without a result.
void GcTransShutdown();
uint32_t GcTransQueueCount();

// What the transactions ask of the portal client; null entries do nothing
// (a null userId reads as signed out).
struct GcPortalHooks {
    void (*requestGameToken)(uint32_t triedDatacenters);
    void (*logout)();
    // The signed-in portal user, zero when signed out.
    Guid (*userId)();
};
void GcTransSetPortalHooks(const GcPortalHooks& hooks);
// The signed-in portal user (zero when signed out), which the signed-in
// state follows.
void GcGetPortalUserId(uint8_t id[16]);
// The portal asks for a token of another game account: the authentication
// error is reset and the relogin flag set. Client context thread.
void GcTransAccountChanged();
// Unless one is pending, a timer that asks the portal for a new game token
// (requestGameToken(0)) in 2,000 ms; stopping drops a pending one.
void GcStartReloginTimer();
void GcStopReloginTimer();
// Set while the archive is shared: the server record is then not stored.
void GcTransSetShareArchive(bool shared);

// ---- Requests (GcTransKinds.cpp) ----

void GcAccountLogin(const uint8_t portalUserId[16], const uint8_t gameToken[16],
                    const char16_t* loginName, uint32_t datacenterBits);
void GcSetShard(uint32_t shardId);
void GcTransferShard(uint32_t shardId);
void GcDeleteCharacter(const char16_t* name);
void GcSelectCharacter(const char16_t* name);
void GcGameRedirect(uint32_t value0, uint32_t value1, uint32_t value2, uint32_t value3,
                    const char16_t* characterName, const uint8_t characterId[16]);
void GcGameRedirectDefault();
void GcGameJoin(uint32_t value0, uint32_t value1, const NetAddress& address, uint32_t value2,
                uint32_t value3);
void GcLogout();
void GcUpdateSignedIn();

// Reply handlers' entry points (GcTransKinds.cpp).
void GcTransLoginReply(uint32_t transId, const uint8_t accountKey[16], const uint8_t characterId[16],
                       uint32_t accountKind, uint32_t termsVersion, uint32_t shardId,
                       uint32_t serverValue, const uint8_t* serverData,
                       const GcAccountRecord* records, uint32_t recordCount,
                       const uint8_t* serverData2);
void GcTransLoginValues(uint32_t transId, uint32_t value0, uint32_t value1);
void GcTransRedirectReply(uint32_t transId, const uint32_t values[3], const NetAddress& address,
                          uint32_t replyValue);

// ---- Account state (GcTransAccount.cpp) ----

uint32_t GcGetShardId();
uint32_t GcGetAccountKind();
void GcGetLoginName(char16_t* buffer, unsigned chars);
void GcGetSelectedCharacterId(uint8_t id[16]);
void GcGetSelectedCharacterName(char16_t name[GC_CHAR_NAME_CHARS]);
uint32_t GcGetCharacterCount();
uint32_t GcGetCharacter(uint32_t index, GcCharacter* out);
uint32_t GcFindCharacter(const char16_t* name, GcCharacter* out);
void GcSetCharacter(const char16_t* name, const uint8_t characterId[16], uint32_t bytes,
                    const void* data);
uint32_t GcGetAccountRecordValue(uint16_t key);
void GcGetConfigData(TFArray<uint8_t>* data);
// 1 when the data equal the stored data or a transaction now carries them;
// 0 while the account's data are still awaited.
uint32_t GcSetConfigData(uint32_t bytes, const void* data);
uint32_t GcGetShardInfo(uint32_t index, GcShardInfo* out);
uint32_t GcGetGuestValue(uint32_t which);

// Used by the reply handlers.
void GcAccountSetRecords(const GcAccountRecord* records, uint32_t count);
void GcAccountStoreConfigData(const uint8_t* data, uint32_t bytes);
// The account's data as the login brought them: present from now on.
void GcAccountReceiveConfigData(const uint8_t* data, uint32_t bytes);
// The server ended the sign-in.
void GcTransServerSignOff();
void GcAccountSetGuestValues(uint32_t value0, uint32_t value1, uint32_t value2);
void GcAccountStoreCharacter(const char16_t* name, const uint8_t id[16], uint32_t value,
                             const uint8_t* data, uint32_t bytes);
void GcShardStagingClear();
void GcShardStagingSet(uint32_t index, const GcShardInfo& info);
void GcShardStagingPublish();
void GcAccountClearKeyAndCharacterId();
// Posts an EVENT_QUEUED result (source 0) to the client context.
void GcTransPost(uint32_t code, const void* data, uint32_t bytes);
