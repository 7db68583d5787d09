#pragma once
// The portal service's XML bodies as flat records for the client context
// thread: each conversion reads a body (and the headers of its message),
// packs records with the definitions below and hands them to a poster, on
// the portal client's thread. The receiving contexts unpack them with the
// same definitions. Game modules add the application data of groups, roles,
// event lists and users through packer slots.
//
// Bodies come from the network: a missing element gives an empty text or a
// zero id, and a record whose text or list is longer than its definition
// allows, or whose element the element reader refused (over the reader's
// limit, not UTF-8), is posted with no bytes.

#include "Core/Common/Guid.h"
#include "Services/Msg/MsgDef.h"
#include "Services/StsLib/StsError.h"

#include <cstdint>
#include <string_view>

class CMsgPackBuffer;
class ITempHeap;
namespace RapidXml {
class IXElem;
}

// Event-30 codes of the conversions (source 0).
enum : uint32_t {
    GC_PORTAL_EVENT_BROADCAST = 42,
    GC_PORTAL_EVENT_WHISPER_RESULT = 46,
    GC_PORTAL_EVENT_USER_INFO = 49,
    GC_PORTAL_EVENT_CHANNEL_TALK = 55,
    GC_PORTAL_EVENT_WHISPER = 62,
    GC_PORTAL_EVENT_GROUP_INFO = 70,
    GC_PORTAL_EVENT_GROUP_APP_DATA = 104,
    GC_PORTAL_EVENT_GROUP_EVENT_LIST = 105,
    GC_PORTAL_EVENT_ROLE_APP_DATA = 106,
    GC_PORTAL_EVENT_GROUP_END = 108,
    GC_PORTAL_EVENT_CHANNEL_INFO = 128,
    GC_PORTAL_EVENT_USER_CHANNEL = 145,
    GC_PORTAL_EVENT_LOGIN_KEY = 169,
    GC_PORTAL_EVENT_USER_CONTACT = 190,
    GC_PORTAL_EVENT_USER_GROUP = 191,
    GC_PORTAL_EVENT_USER_END = 194,
    GC_PORTAL_EVENT_TALK_RESULT = 212,
};

// Limits of the records, in characters with the NUL or in entries.
enum : unsigned {
    GC_PORTAL_CHANNEL_CHARS = 128,
    GC_PORTAL_USER_NAME_CHARS = 64,
    GC_PORTAL_SENDER_CHARS = 72,
    GC_PORTAL_TEXT_CHARS = 512,
    GC_PORTAL_CONTACT_TEXT_CHARS = 500,
    GC_PORTAL_GROUP_NAME_CHARS = 120,
    GC_PORTAL_USER_GROUP_NAME_CHARS = 158,
    GC_PORTAL_USER_GROUP_NAME_KEPT = 111,
    GC_PORTAL_ROLE_CHARS = 16,
    GC_PORTAL_W_NAME_CHARS = 20,
    GC_PORTAL_W_ENTRIES = 32,
    GC_PORTAL_CHANNEL_MEMBERS = 1000,
    GC_PORTAL_GROUP_MEMBERS = 255,
    GC_PORTAL_GROUP_ROLES = 255,
    GC_PORTAL_AWAY_CHARS = 256,
    GC_PORTAL_CREDENTIAL_CHARS = 512,
};

// Fresh-start bits of channels and groups, and of users.
enum : uint32_t {
    GC_PORTAL_FRESH_APP_DATA = 0x01,
    GC_PORTAL_FRESH_MEMBERS = 0x02,
    GC_PORTAL_FRESH_RULES = 0x04,
    GC_PORTAL_FRESH_USER_STATUS = 0x01,
    GC_PORTAL_FRESH_USER_APP_DATA = 0x04,
    GC_PORTAL_FRESH_USER_CONTACTS = 0x08,
    GC_PORTAL_FRESH_USER_CHANNELS = 0x10,
    GC_PORTAL_FRESH_USER_GROUPS = 0x20,
};

// ---- Records: the in-memory form of each definition ----

#pragma pack(push, 1)
// 19 bytes: the voting user's id, its role and two zero bytes.
struct GcPortalVote {
    uint8_t userId[16];
    uint8_t role;
    uint8_t zero[2];
};
static_assert(sizeof(GcPortalVote) == 19);

struct GcPortalWEntry {
    const char16_t* name;
    uint32_t value0;
    uint32_t value1;
    uint8_t value2;
};

struct GcPortalChannelMember {
    uint8_t userId[16];
    const char16_t* userName;
    uint8_t role;
    GcPortalVote* vote;
};

struct GcPortalChannelInfo {
    uint16_t id;
    const char16_t* channel;
    uint8_t type;
    uint8_t groupId[16];
    uint8_t hasW;
    uint8_t wCount;
    GcPortalWEntry* w;
    uint16_t memberCount;
    GcPortalChannelMember* members;
    uint8_t freshStart;
};

struct GcPortalGroupMember {
    uint8_t userId[16];
    const char16_t* userName;
    const char16_t* role;
};

struct GcPortalGroupRole {
    uint16_t flags;
    const char16_t* name;
    uint8_t rank;
};

struct GcPortalGroupRules {
    uint16_t zero;
    const char16_t* name;
    uint32_t maxFullMembers;
    uint32_t minMembers;
    uint8_t roleCount;
    GcPortalGroupRole* roles;
};

struct GcPortalGroupInfo {
    uint16_t id;
    const char16_t* groupName;
    uint8_t groupType;
    uint16_t fullMembers;
    uint8_t memberCount;
    GcPortalGroupMember* members;
    GcPortalGroupRules* rules;
    uint8_t freshStart;
};

struct GcPortalUserInfo {
    uint16_t id;
    uint8_t userId[16];
    const char16_t* userName;
    uint8_t status;
    uint16_t appDataBytes;
    const uint8_t* appData;
    uint16_t freshStart;
};

struct GcPortalUserChannel {
    uint16_t id;
    uint8_t userId[16];
    const char16_t* userName;
    const char16_t* channel;
    uint8_t type;
    uint8_t role;
    GcPortalVote* vote;
};

struct GcPortalUserContact {
    uint16_t id;
    uint8_t userId[16];
    const char16_t* userName;
    uint8_t contactId[16];
    const char16_t* contactName;
    uint32_t dataCenter;
    uint32_t relation;
    const char16_t* nickname;
    const char16_t* text;
};

struct GcPortalUserGroup {
    uint16_t id;
    uint8_t userId[16];
    const char16_t* userName;
    uint8_t groupId[16];
    const char16_t* groupName;
    const char16_t* role;
    uint8_t groupType;
};

struct GcPortalUserEnd {
    uint16_t id;
    uint8_t userId[16];
    const char16_t* userName;
    uint32_t zero;
};

struct GcPortalChannelMessage {
    uint16_t id;
    const char16_t* via;
    uint8_t senderId[16];
    const char16_t* senderName;
    const char16_t* gameName;
    const char16_t* text;
};

struct GcPortalBroadcast {
    uint16_t id;
    uint8_t senderId[16];
    const char16_t* senderName;
    const char16_t* text;
};

struct GcPortalWhisper {
    uint16_t id;
    uint8_t senderId[16];
    const char16_t* senderName;
    const char16_t* gameName;
    const char16_t* text;
};

struct GcPortalWhisperResult {
    uint16_t id;
    uint32_t zero;
    uint64_t result;  // the request's StsErrorPacked
    uint8_t userId[16];
    uint8_t userCenter[16];
    const char16_t* userName;
    const char16_t* text;
    const char16_t* channel;
    const char16_t* away;
};

struct GcPortalLoginKey {
    uint16_t id;
    uint32_t srpVersion;
    const char16_t* credential;  // Base64 text
};

struct GcPortalTalkResult {
    uint16_t id;
    const char16_t* channel;
    uint64_t result;  // the request's StsErrorPacked
};

// Heads of the gathered group records; the packed bytes follow.
struct GcPortalGroupHead {
    uint8_t groupId[16];
    uint32_t bytes;
};
struct GcPortalRoleHead {
    uint8_t groupId[16];
    char16_t roleName[GC_PORTAL_ROLE_CHARS];
    uint32_t bytes;
};
#pragma pack(pop)

// The definitions, one per record. Their sizes are computed on first use
// of any conversion (GcPortalBodiesPrepare), before they are shared.
extern MsgFieldDef g_gcPortalChannelInfoDef[];
extern MsgFieldDef g_gcPortalGroupInfoDef[];
extern MsgFieldDef g_gcPortalUserInfoDef[];
extern MsgFieldDef g_gcPortalUserChannelDef[];
extern MsgFieldDef g_gcPortalUserContactDef[];
extern MsgFieldDef g_gcPortalUserGroupDef[];
extern MsgFieldDef g_gcPortalUserEndDef[];
extern MsgFieldDef g_gcPortalChannelMessageDef[];
extern MsgFieldDef g_gcPortalBroadcastDef[];
extern MsgFieldDef g_gcPortalWhisperDef[];
extern MsgFieldDef g_gcPortalWhisperResultDef[];
extern MsgFieldDef g_gcPortalLoginKeyDef[];
extern MsgFieldDef g_gcPortalTalkResultDef[];
void GcPortalBodiesPrepare();

// ---- Where the records go ----

class IGcPortalPost {
public:
    virtual ~IGcPortalPost() = default;
    // One record of code: the count pieces one after the other.
    virtual void Post(uint32_t code, uint32_t count, const uint32_t bytes[], const void* const data[]) = 0;
};

// ---- Packer slots, filled by game modules at static initialisation ----

// Each returns the packed bytes (in buffer) and their count; null or 0
// bytes means there is nothing to post.
using FGcPortalGroupAppDataPacker = const uint8_t* (*)(uint32_t changeId, const RapidXml::IXElem* element,
                                                       CMsgPackBuffer* buffer, unsigned* bytes);
using FGcPortalGroupEventListPacker = const uint8_t* (*)(const RapidXml::IXElem* element, uint32_t freshStart,
                                                         CMsgPackBuffer* buffer, unsigned* bytes);
using FGcPortalUserAppDataPacker = const uint8_t* (*)(uint32_t zero, const RapidXml::IXElem* element,
                                                      CMsgPackBuffer* buffer, ITempHeap* scratch,
                                                      unsigned* bytes);

// The group type must be in range and its slot empty.
void GcPortalRegisterGroupAppDataPacker(unsigned groupType, FGcPortalGroupAppDataPacker packer);
// Called with change id 0.
void GcPortalRegisterGroupRoleAppDataPacker(unsigned groupType, FGcPortalGroupAppDataPacker packer);
void GcPortalRegisterGroupEventListPacker(unsigned groupType, FGcPortalGroupEventListPacker packer);
void GcPortalRegisterUserAppDataPacker(FGcPortalUserAppDataPacker packer);
// Each empties its slot when it holds that packer.
void GcPortalUnregisterGroupAppDataPacker(unsigned groupType, FGcPortalGroupAppDataPacker packer);
void GcPortalUnregisterGroupRoleAppDataPacker(unsigned groupType, FGcPortalGroupAppDataPacker packer);
void GcPortalUnregisterGroupEventListPacker(unsigned groupType, FGcPortalGroupEventListPacker packer);
void GcPortalUnregisterUserAppDataPacker(FGcPortalUserAppDataPacker packer);

// ---- Conversions ----

// Code 128.
void GcPortalPostChannelInfo(const RapidXml::IXElem* xbody, CMsgPackBuffer* msgBuffer, IGcPortalPost* callback);
// Codes 70, 106, 104, 105 and 108, for a guild body only.
void GcPortalPostGroupInfo(const RapidXml::IXElem* xbody, CMsgPackBuffer* msgBuffer, IGcPortalPost* callback);
// Codes 49, 145 (each channel of a known type), 190 (each contact), 191
// (each guild) and 194.
void GcPortalPostUserInfo(const RapidXml::IXElem* xbody, CMsgPackBuffer* msgBuffer, IGcPortalPost* callback);
// Headers are their values; an absent header is an empty view.
// Code 55, when From and X-From-Game parse.
void GcPortalPostChannelTalk(std::string_view via, std::string_view from, std::string_view fromGame,
                             const RapidXml::IXElem* xbody, CMsgPackBuffer* msgBuffer, IGcPortalPost* callback);
// Code 42.
void GcPortalPostBroadcast(std::string_view from, const RapidXml::IXElem* xbody, CMsgPackBuffer* msgBuffer,
                           IGcPortalPost* callback);
// Code 62, when From parses.
void GcPortalPostWhisper(std::string_view from, std::string_view fromGame, const RapidXml::IXElem* xbody,
                         CMsgPackBuffer* msgBuffer, IGcPortalPost* callback);
// Code 46: the request's result and, on success, the reply's body.
void GcPortalPostWhisperResult(const StsErrorPacked& result, const char16_t* userName, const char16_t* text,
                               const RapidXml::IXElem* bodyXml, CMsgPackBuffer* msgBuffer, IGcPortalPost* callback);
// Code 169.
void GcPortalPostLoginKey(unsigned srpVersion, const uint8_t* credential, unsigned credentialBytes,
                          CMsgPackBuffer* msgBuffer, IGcPortalPost* callback);
// Code 212.
void GcPortalPostTalkResult(const char16_t* channelName, const StsErrorPacked& result, CMsgPackBuffer* msgBuffer,
                            IGcPortalPost* callback);

// ---- Parts of the conversions, for their tests ----

// The entries of a "_W" text into out (room for GC_PORTAL_W_ENTRIES); the
// names go to the heap. Answers the entries kept.
unsigned GcPortalParseWEntries(std::string_view text, ITempHeap* heap, GcPortalWEntry* out);
// The sender of a From value: the id between the first "$" and the next
// ";", the name after it. False when the marks are missing.
bool GcPortalParseFrom(std::string_view value, Guid* senderId, std::string_view* senderName);
// The game name of an X-From-Game value: between "name=" and the next ";".
bool GcPortalParseFromGame(std::string_view value, std::string_view* gameName);
