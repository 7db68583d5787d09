#pragma once
// Conversions between the client's portal values and the texts, headers and
// XML elements of the portal protocol: service and method names, addresses
// of users, groups and channels, the tokens of channel types, roles,
// statuses and authentication types, flag sets, and the element writers and
// readers of requests and notifications.
//
// Readers take wire data: they never assert on it. A missing element gives
// the reader's "none" value; a malformed one gives the same value (null for
// a text) and an error line in the log.

#include "Core/Basics/String.h"
#include "Core/Common/Guid.h"
#include "Services/PortalHelpers/PortalRef.h"

#include <cstdint>

class CInetMsgOut;
class ITempHeap;
namespace RapidXml {
class IXBuilder;
class IXElem;
}  // namespace RapidXml

// ---- Services and methods ----

enum EPortalService : int {
    PORTAL_SERVICE_AUTH = 1,
    PORTAL_SERVICE_AUTH2F,
    PORTAL_SERVICE_CHANNEL,
    PORTAL_SERVICE_GATE,
    PORTAL_SERVICE_GAME,
    PORTAL_SERVICE_GROUP,
    PORTAL_SERVICE_GUILD,
    PORTAL_SERVICE_PRESENCE,
    PORTAL_SERVICE_PITCHING,
    PORTAL_SERVICE_ECON,
    PORTAL_SERVICE_UNKNOWN,
};

enum EPhAuthRequest : int {
    PH_AUTH_INVALID,
    PH_AUTH_LOGIN_FINISH,
    PH_AUTH_LOGOUT_MY_CLIENT,
    PH_AUTH_START_TLS,
};

enum EPhAuth2fRequest : int {
    PH_AUTH2F_INVALID,
    PH_AUTH2F_WAIT_FOR_AUTHZ,
};

// 0 in every method table: unknown.
enum EPhGroupMethod : int {
    PH_GROUP_GET_GROUP_INFO = 1,
    PH_GROUP_INVITE,
    PH_GROUP_JOIN,
    PH_GROUP_SET_ROLE,
    PH_GROUP_SET_ROLE_DATA,
    PH_GROUP_SET_WATCH,
};

enum EPhGroupNotify : int {
    PH_GROUP_NOTIFY_GROUP_INFO = 1,
    PH_GROUP_NOTIFY_GET_GROUP_INFO,
};

enum EPhChannelMethod : int {
    PH_CHANNEL_GET_CHANNEL_INFO = 1,
    PH_CHANNEL_INVITE,
    PH_CHANNEL_JOIN,
    PH_CHANNEL_JOIN_EXISTING,
    PH_CHANNEL_SET_CHANNEL_DATA,
    PH_CHANNEL_SET_ROLE,
    PH_CHANNEL_SET_WATCH,
    PH_CHANNEL_TALK,
};

enum EPhChannelNotify : int {
    PH_CHANNEL_NOTIFY_CHANNEL_INFO = 1,
    PH_CHANNEL_NOTIFY_TALK,
};

enum EPhPresenceMethod : int {
    PH_PRESENCE_GET_USER_INFO = 1,
    PH_PRESENCE_SET_CONTACT_DATA,
    PH_PRESENCE_SET_CONTACT_RELATION,
    PH_PRESENCE_SET_STATUS,
    PH_PRESENCE_SET_USER_DATA,
    PH_PRESENCE_SET_WATCH,
    PH_PRESENCE_WHISPER,
};

enum EPhPresenceNotify : int {
    PH_PRESENCE_NOTIFY_BROADCAST = 1,
    PH_PRESENCE_NOTIFY_USER_INFO,
    PH_PRESENCE_NOTIFY_WHISPER,
};

// Second-factor types of a sign-in challenge.
enum EPortalAuthType : int {
    PORTAL_AUTH_TYPE_NONE,
    PORTAL_AUTH_TYPE_SMS,
    PORTAL_AUTH_TYPE_SMARTPHONE,
    PORTAL_AUTH_TYPE_VASCO,
    PORTAL_AUTH_TYPE_UNKNOWN,
};

// "Invalid" for an unknown number; PORTAL_SERVICE_UNKNOWN for unknown text.
const char* PhServiceToStr(int service);
int PhServiceFromStr(const char* text);

// Method names to numbers, without regard to case; 0 for unknown or null
// text.
int PhGroupMethodFromStr(const char* text);
int PhGroupNotifyFromStr(const char* text);
int PhChannelMethodFromStr(const char* text);
int PhChannelNotifyFromStr(const char* text);
int PhPresenceMethodFromStr(const char* text);
int PhPresenceNotifyFromStr(const char* text);
// PORTAL_AUTH_TYPE_UNKNOWN for unknown or null text.
int PhAuthTypeFromStr(const char* text);

// ---- Tokens of types, roles and statuses ----

enum EPortalGroupType : int {
    PORTAL_GROUP_TYPE_GUILD,
    NET_PORTAL_GROUP_TYPES,
};

enum EPortalChannelType : int {
    PORTAL_CHANNEL_TYPE_ALL,
    PORTAL_CHANNEL_TYPE_GUILD,
    PORTAL_CHANNEL_TYPE_PARTY,
    PORTAL_CHANNEL_TYPE_COMPETITIVE,  // has no text
    PORTAL_CHANNEL_TYPE_SQUAD,
    PORTAL_CHANNEL_TYPE_TEAM,
    PORTAL_CHANNEL_TYPE_WVW,
    NET_PORTAL_CHANNEL_TYPES,
};

enum EPortalChannelRole : int {
    PORTAL_CHANNEL_ROLE_NONE,
    PORTAL_CHANNEL_ROLE_REQUESTED,
    PORTAL_CHANNEL_ROLE_INVITED,
    PORTAL_CHANNEL_ROLE_MEMBER,
    PORTAL_CHANNEL_ROLE_ADMIN,
    NET_PORTAL_CHANNEL_ROLES,
};

enum EPortalStatus : int {
    PORTAL_STATUS_ONLINE,
    PORTAL_STATUS_OFFLINE,
    PORTAL_STATUS_AWAY,
    NET_PORTAL_STATUSES,
};

// Number to text. A number out of range (or a channel type without text)
// asserts and gives an empty text.
const char* PhGroupTypeToStr(int type);
const char* PhChannelTypeToStr(int type);
const char* PhChannelRoleToStr(int role);
const char* PhStatusToStr(int status);

// ---- Flag sets ----

enum EPortalGroupFlag : unsigned {
    PORTAL_GROUP_FLAG_ADMIN = 0x01,
    PORTAL_GROUP_FLAG_APPLIED = 0x02,
    PORTAL_GROUP_FLAG_DESIGN = 0x04,
    PORTAL_GROUP_FLAG_INVITED = 0x08,
    PORTAL_GROUP_FLAG_JOIN = 0x10,
    PORTAL_GROUP_FLAG_LISTEN = 0x20,
    PORTAL_GROUP_FLAG_PEER_ADMIN = 0x40,
    PORTAL_GROUP_FLAG_TALK = 0x80,
};

// Parts of groups and channels.
enum EPortalPart : unsigned {
    PORTAL_PART_APP_DATA = 0x01,
    PORTAL_PART_MEMBERS = 0x02,
    PORTAL_PART_RULES = 0x04,
};

enum EPortalPresencePart : unsigned {
    PORTAL_PRESENCE_PART_STATUS = 0x001,
    PORTAL_PRESENCE_PART_ALIASES = 0x002,
    PORTAL_PRESENCE_PART_APP_DATA = 0x004,
    PORTAL_PRESENCE_PART_CONTACTS = 0x008,
    PORTAL_PRESENCE_PART_CHANNELS = 0x010,
    PORTAL_PRESENCE_PART_GROUPS = 0x020,
    PORTAL_PRESENCE_PART_TALK = 0x080,
    PORTAL_PRESENCE_PART_WHISPER = 0x100,
};

enum EPortalRelation : unsigned {
    PORTAL_RELATION_KEEP = 0x01,
    PORTAL_RELATION_IGNORE = 0x02,
    PORTAL_RELATION_BLOCK = 0x04,
    PORTAL_RELATION_FOLLOW = 0x08,
    PORTAL_RELATION_INVITE = 0x10,
    PORTAL_RELATION_FOLLOWER = 0x20,
    PORTAL_RELATION_INVITER = 0x40,
};

// ---- Start lines: method "P", path "/" service "/" method, STS/1.0 ----

void PhAuthStart(CInetMsgOut* out, int request);
void PhAuth2fStart(CInetMsgOut* out, int request);
void PhGroupStart(CInetMsgOut* out, int method);
void PhChannelStart(CInetMsgOut* out, int method);
void PhPresenceStart(CInetMsgOut* out, int method);

// ---- Addresses ----

enum : unsigned {
    // Room for the longest address a reference can give, terminator
    // included.
    PH_ADDRESS_BYTES = 400,
    PH_GROUP_ADDRESS_BYTES = 128,
};

// Channel names may not hold the characters that address users or other
// services: '$', '@' and ';'. A scope's ':' stays ("kx2:Party-1" is
// addressed as "$kx2:Party-1").
bool PhIsChannelNameAllowed(const char* name);

// "$<id>;<name>", "@<name>" or "$<id>". The reference must be valid.
// False, with an empty text, when the reference is invalid or the address
// does not fit in size bytes.
bool PhFormatUserAddress(char* out, const PortalUserRefUtf8& userRef, unsigned size);
// "$<channel name>", or "@user:<user address>" for the private channel.
// False, with an empty text, for an invalid reference, a refused channel
// name or an address that does not fit.
bool PhFormatChannelAddress(char* out, const PortalChannelRefUtf8& channelRef, unsigned size);
// "$<id>"; false, with an empty text, when it does not fit.
bool PhFormatGroupAddress(char* out, const Guid& groupId, unsigned size);
// "kx2" for 0, else "kx2.<n>".
void PhFormatScope(unsigned n, TString<char>* out);

// ---- Headers and the request element ----

// Header "m" with n, when n is not 0.
void PhWriteStream(CInetMsgOut* out, unsigned n);
// Header "t" or "f" with an address; false, writing nothing, when the
// address cannot be formed (see the formatters).
bool PhWriteToGroup(CInetMsgOut* out, const Guid& groupId);
bool PhWriteToUser(CInetMsgOut* out, const PortalUserRefUtf8& userRef);
bool PhWriteFromUser(CInetMsgOut* out, const PortalUserRefUtf8& userRef);
// Nothing (and true) when the reference has nothing set.
bool PhWriteToChannel(CInetMsgOut* out, const PortalChannelRefUtf8& channelRef);

// Opens "Request"; PhEndRequest closes it and ends the message.
void PhBeginRequest(RapidXml::IXBuilder* out);
void PhEndRequest(CInetMsgOut* out);

// ---- Element writers, inside the open element ----

// When the text is present and not empty.
void PhWriteText(RapidXml::IXBuilder* out, const char* name, const char* text);
// The text must be present; an empty text gives an empty element.
void PhWriteTextAlways(RapidXml::IXBuilder* out, const char* name, const char* text);
// Unsigned decimal, when n is not 0.
void PhWriteUInt(RapidXml::IXBuilder* out, const char* name, unsigned n);
// Attributes, in the open start tag: the first when the text is present and
// not empty; the second asserts that it is present.
void PhWriteAttr(RapidXml::IXBuilder* out, const char* name, const char* text);
void PhWriteAttrAlways(RapidXml::IXBuilder* out, const char* name, const char* text);
// When the GUID is not zero; the second asserts that it is not.
void PhWriteGuid(RapidXml::IXBuilder* out, const char* name, const Guid& guid);
void PhWriteGuidAlways(RapidXml::IXBuilder* out, const char* name, const Guid& guid);
// An empty element when (bit & flags) is not 0.
void PhWriteFlag(RapidXml::IXBuilder* out, unsigned bit, unsigned flags, const char* name);
// A copy of the node; a node not named "AppData" goes inside a new
// "AppData". Nothing for a null node.
void PhWriteAppData(RapidXml::IXBuilder* out, const RapidXml::IXElem* node);
// "Flags" with the group flags.
void PhWriteGroupFlags(RapidXml::IXBuilder* out, unsigned flags);
// The group and channel parts as empty elements, in the open element.
void PhWritePartElements(RapidXml::IXBuilder* out, unsigned parts);
// "Parts" with the group and channel parts.
void PhWriteParts(RapidXml::IXBuilder* out, unsigned parts);
// "Parts" with the presence parts.
void PhWritePresenceParts(RapidXml::IXBuilder* out, unsigned parts);
// "Relation" with the relation bits, when bits is not 0.
void PhWriteRelation(RapidXml::IXBuilder* out, unsigned bits);

// ---- Element readers, on a parsed element (null reads as empty) ----

// Zero when missing or not GUID text.
Guid PhReadGroupId(const RapidXml::IXElem* node);
Guid PhReadUserId(const RapidXml::IXElem* node);
// Unsigned decimal; 0 when missing or malformed.
unsigned PhReadDataCenter(const RapidXml::IXElem* node);

// UTF-16 texts allocated from the heap, zero-filled to their limit of
// characters (terminator included). A missing element gives an empty text.
// Null without a heap, and for a text that is not UTF-8 or does not fit.
enum : unsigned {
    PH_GROUP_NAME_CHARS = 120,
    PH_NAME_CHARS = 128,
    PH_CHANNEL_CHARS = 128,
    PH_USER_NAME_CHARS = 72,
    PH_TEXT_CHARS = 72,
    PH_NICKNAME_CHARS = 72,
};
const char16_t* PhReadGroupName(const RapidXml::IXElem* node, ITempHeap* heap);
const char16_t* PhReadName(const RapidXml::IXElem* node, ITempHeap* heap);
const char16_t* PhReadChannel(const RapidXml::IXElem* node, ITempHeap* heap);
const char16_t* PhReadUserName(const RapidXml::IXElem* node, ITempHeap* heap);
const char16_t* PhReadText(const RapidXml::IXElem* node, ITempHeap* heap);
const char16_t* PhReadNickname(const RapidXml::IXElem* node, ITempHeap* heap);

// NET_PORTAL_CHANNEL_TYPES, NET_PORTAL_CHANNEL_ROLES or NET_PORTAL_STATUSES
// when missing or unknown; text compared without regard to case.
int PhReadChannelType(const RapidXml::IXElem* node);
int PhReadRole(const RapidXml::IXElem* node);
int PhReadUserRole(const RapidXml::IXElem* node);
int PhReadStatus(const RapidXml::IXElem* node);
// The relation bits of "Relation"; 0 when it is missing.
unsigned PhReadRelation(const RapidXml::IXElem* node);
// The group flags (PORTAL_GROUP_FLAG_*) of "Flags"; 0 when it is missing.
unsigned PhReadGroupFlags(const RapidXml::IXElem* node);
// Sets bit in *flags when the child element exists, clears it otherwise.
void PhReadFlag8(const RapidXml::IXElem* node, const char* name, uint8_t* flags, uint8_t bit);
void PhReadFlag16(const RapidXml::IXElem* node, const char* name, uint16_t* flags, uint16_t bit);

// ---- Group-event converters, one per group type ----

// Gives the tag text (a static text), the scope text and the limit of an
// event list for a key.
using FPhGroupEventConverter = void (*)(unsigned eventListId, unsigned key, const char** outTag,
                                        TString<char>* outScope, unsigned* outLimit);

// The converter must be present, the type in range and its slot empty.
void PhRegisterGroupEventConverter(unsigned groupType, FPhGroupEventConverter converter);
// Empties the slot when it holds that converter.
void PhUnregisterGroupEventConverter(unsigned groupType, FPhGroupEventConverter converter);
// Null for a type out of range or without a converter.
FPhGroupEventConverter PhGetGroupEventConverter(unsigned groupType);
