#include "Services/PortalHelpers/PortalHelpers.h"

#include "Core/Basics/GuidText.h"
#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Common/Assert.h"
#include "Core/Common/CoreTypes.h"
#include "Services/InetMsg/InetHeader.h"
#include "Services/InetMsg/InetMsgOut.h"
#include "Services/PortalHelpers/PortalTokens.h"
#include "Services/RapidXml/XBuilder.h"

#include <cstdarg>
#include <cstring>

namespace {

constexpr TTokenPair<char> kPhServicePairs[] = {
    {"Auth", PORTAL_SERVICE_AUTH},
    {"Auth2f", PORTAL_SERVICE_AUTH2F},
    {"Channel", PORTAL_SERVICE_CHANNEL},
    {"Gate", PORTAL_SERVICE_GATE},
    {"Game", PORTAL_SERVICE_GAME},
    {"Group", PORTAL_SERVICE_GROUP},
    {"Game.kx2.Guild", PORTAL_SERVICE_GUILD},
    {"Presence", PORTAL_SERVICE_PRESENCE},
    {"Game.kx2.Pitching", PORTAL_SERVICE_PITCHING},
    {"Game.kx2.Econ", PORTAL_SERVICE_ECON},
};

constexpr TTokenPair<char> kPhAuthPairs[] = {
    {"Invalid", PH_AUTH_INVALID},
    {"LoginFinish", PH_AUTH_LOGIN_FINISH},
    {"LogoutMyClient", PH_AUTH_LOGOUT_MY_CLIENT},
    {"StartTls", PH_AUTH_START_TLS},
};

constexpr TTokenPair<char> kPhAuth2fPairs[] = {
    {"Invalid", PH_AUTH2F_INVALID},
    {"WaitForAuthz", PH_AUTH2F_WAIT_FOR_AUTHZ},
};

constexpr TTokenPair<char> kPhGroupMethodPairs[] = {
    {"GetGroupInfo", PH_GROUP_GET_GROUP_INFO},
    {"Invite", PH_GROUP_INVITE},
    {"Join", PH_GROUP_JOIN},
    {"SetRole", PH_GROUP_SET_ROLE},
    {"SetRoleData", PH_GROUP_SET_ROLE_DATA},
    {"SetWatch", PH_GROUP_SET_WATCH},
};

constexpr TTokenPair<char> kPhGroupNotifyPairs[] = {
    {"GroupInfo", PH_GROUP_NOTIFY_GROUP_INFO},
    {"GetGroupInfo", PH_GROUP_NOTIFY_GET_GROUP_INFO},
};

constexpr TTokenPair<char> kPhChannelMethodPairs[] = {
    {"GetChannelInfo", PH_CHANNEL_GET_CHANNEL_INFO},
    {"Invite", PH_CHANNEL_INVITE},
    {"Join", PH_CHANNEL_JOIN},
    {"JoinExisting", PH_CHANNEL_JOIN_EXISTING},
    {"SetChannelData", PH_CHANNEL_SET_CHANNEL_DATA},
    {"SetRole", PH_CHANNEL_SET_ROLE},
    {"Talk", PH_CHANNEL_TALK},
    {"SetWatch", PH_CHANNEL_SET_WATCH},
};

constexpr TTokenPair<char> kPhChannelNotifyPairs[] = {
    {"ChannelInfo", PH_CHANNEL_NOTIFY_CHANNEL_INFO},
    {"Talk", PH_CHANNEL_NOTIFY_TALK},
};

constexpr TTokenPair<char> kPhPresenceMethodPairs[] = {
    {"GetUserInfo", PH_PRESENCE_GET_USER_INFO},
    {"SetContactData", PH_PRESENCE_SET_CONTACT_DATA},
    {"SetContactRelation", PH_PRESENCE_SET_CONTACT_RELATION},
    {"SetUserData", PH_PRESENCE_SET_USER_DATA},
    {"SetStatus", PH_PRESENCE_SET_STATUS},
    {"SetWatch", PH_PRESENCE_SET_WATCH},
    {"Whisper", PH_PRESENCE_WHISPER},
};

constexpr TTokenPair<char> kPhPresenceNotifyPairs[] = {
    {"Broadcast", PH_PRESENCE_NOTIFY_BROADCAST},
    {"UserInfo", PH_PRESENCE_NOTIFY_USER_INFO},
    {"Whisper", PH_PRESENCE_NOTIFY_WHISPER},
};

constexpr TTokenPair<char> kPhAuthTypePairs[] = {
    {"None", PORTAL_AUTH_TYPE_NONE},
    {"SMS", PORTAL_AUTH_TYPE_SMS},
    {"Smartphone", PORTAL_AUTH_TYPE_SMARTPHONE},
    {"Vasco", PORTAL_AUTH_TYPE_VASCO},
};

constexpr TTokenPair<char> kPhGroupTypePairs[] = {
    {"kx2:Guild", PORTAL_GROUP_TYPE_GUILD},
};

constexpr TTokenPair<char> kPhChannelTypePairs[] = {
    {"kx2:All", PORTAL_CHANNEL_TYPE_ALL},
    {"grp:Member", PORTAL_CHANNEL_TYPE_GUILD},
    {"kx2:Party.Ui?", PORTAL_CHANNEL_TYPE_PARTY},
    {"kx2:Pvp.Ui?", PORTAL_CHANNEL_TYPE_PARTY},
    {"kx2:Squad?", PORTAL_CHANNEL_TYPE_SQUAD},
    {"kx2:Team?", PORTAL_CHANNEL_TYPE_TEAM},
    {"kx2:Wvw?", PORTAL_CHANNEL_TYPE_WVW},
};

constexpr TTokenPair<char> kPhChannelRolePairs[] = {
    {"none", PORTAL_CHANNEL_ROLE_NONE},
    {"requested", PORTAL_CHANNEL_ROLE_REQUESTED},
    {"invited", PORTAL_CHANNEL_ROLE_INVITED},
    {"member", PORTAL_CHANNEL_ROLE_MEMBER},
    {"admin", PORTAL_CHANNEL_ROLE_ADMIN},
};

constexpr TTokenPair<char> kPhStatusPairs[] = {
    {"online", PORTAL_STATUS_ONLINE},
    {"offline", PORTAL_STATUS_OFFLINE},
    {"away", PORTAL_STATUS_AWAY},
};


constexpr PhFlagName kPhPartNames[] = {
    {PORTAL_PART_APP_DATA, "AppData"},
    {PORTAL_PART_MEMBERS, "Members"},
    {PORTAL_PART_RULES, "Rules"},
};

constexpr PhFlagName kPhPresencePartNames[] = {
    {PORTAL_PRESENCE_PART_STATUS, "Status"},     {PORTAL_PRESENCE_PART_ALIASES, "Aliases"},
    {PORTAL_PRESENCE_PART_APP_DATA, "AppData"},  {PORTAL_PRESENCE_PART_CONTACTS, "Contacts"},
    {PORTAL_PRESENCE_PART_CHANNELS, "Channels"}, {PORTAL_PRESENCE_PART_GROUPS, "Groups"},
    {PORTAL_PRESENCE_PART_TALK, "Talk"},         {PORTAL_PRESENCE_PART_WHISPER, "Whisper"},
};

const char kPhInvalidText[] = "Invalid";
const char kPhScopeBase[] = "kx2";

// A number out of range of a token table asserts and writes an empty text.
const char* PhTokenToStrChecked(const CPhTokens& tokens, int value, int count,
                                const char* rangeText) {
    if (value < 0 || value >= count) {
        ASSERT_ALWAYS(rangeText);
        return "";
    }
    const char* text = tokens.ToStr(value, nullptr);
    ASSERTMSG(text, rangeText);
    return text ? text : "";
}

void PhStartRequest(CInetMsgOut* out, int service, const char* method) {
    out->SetRequest(method, PhServiceToStr(service));
}

// Empties out (when it has room) and answers false.
bool PhRefuseAddress(char* out, unsigned size) {
    if (size)
        out[0] = 0;
    return false;
}

// Formats into out; false, with an empty text, when it does not fit.
bool PhFormatBounded(char* out, unsigned size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int length = StrVsnprintf(out, size, format, args);
    va_end(args);
    if (length >= 0 && unsigned(length) < size)
        return true;
    return PhRefuseAddress(out, size);
}

unsigned PhBoundedLength(const char* text, unsigned size) {
    const void* end = std::memchr(text, 0, size);
    return end ? unsigned(static_cast<const char*>(end) - text) : size;
}

enum : unsigned { PH_GUID_TEXT_BYTES = 37 };

bool PhWriteAddressHeader(CInetMsgOut* out, char id, const char* address, bool formed) {
    if (formed)
        out->AddHeader(id, address);
    return formed;
}

bool PhWriteUserHeader(CInetMsgOut* out, char id, const PortalUserRefUtf8& userRef) {
    char address[PH_ADDRESS_BYTES];
    return PhWriteAddressHeader(out, id, address, PhFormatUserAddress(address, userRef, sizeof(address)));
}

}  // namespace

const PhFlagName kPhGroupFlagNames[8] = {
    {PORTAL_GROUP_FLAG_ADMIN, "Admin"},     {PORTAL_GROUP_FLAG_APPLIED, "Applied"},
    {PORTAL_GROUP_FLAG_DESIGN, "Design"},   {PORTAL_GROUP_FLAG_INVITED, "Invited"},
    {PORTAL_GROUP_FLAG_JOIN, "Join"},       {PORTAL_GROUP_FLAG_LISTEN, "Listen"},
    {PORTAL_GROUP_FLAG_PEER_ADMIN, "PeerAdmin"}, {PORTAL_GROUP_FLAG_TALK, "Talk"},
};

const PhFlagName kPhRelationNames[7] = {
    {PORTAL_RELATION_KEEP, "Keep"},         {PORTAL_RELATION_IGNORE, "Ignore"},
    {PORTAL_RELATION_BLOCK, "Block"},       {PORTAL_RELATION_FOLLOW, "Follow"},
    {PORTAL_RELATION_INVITE, "Invite"},     {PORTAL_RELATION_FOLLOWER, "Follower"},
    {PORTAL_RELATION_INVITER, "Inviter"},
};

const CPhTokens& PhChannelTypeTokens() {
    return PhTokens<kPhChannelTypePairs>();
}

const CPhTokens& PhChannelRoleTokens() {
    return PhTokens<kPhChannelRolePairs>();
}

const CPhTokens& PhStatusTokens() {
    return PhTokens<kPhStatusPairs>();
}

namespace {

FPhGroupEventConverter s_groupHistoryListConverters[NET_PORTAL_GROUP_TYPES];

}  // namespace

// ---- Tokens ----

const char* PhServiceToStr(int service) {
    return PhTokens<kPhServicePairs>().ToStr(service, kPhInvalidText);
}

int PhServiceFromStr(const char* text) {
    return PhTokens<kPhServicePairs>().FromStr(text, PORTAL_SERVICE_UNKNOWN);
}

int PhGroupMethodFromStr(const char* text) {
    return PhTokens<kPhGroupMethodPairs>().FromStr(text, 0);
}

int PhGroupNotifyFromStr(const char* text) {
    return PhTokens<kPhGroupNotifyPairs>().FromStr(text, 0);
}

int PhChannelMethodFromStr(const char* text) {
    return PhTokens<kPhChannelMethodPairs>().FromStr(text, 0);
}

int PhChannelNotifyFromStr(const char* text) {
    return PhTokens<kPhChannelNotifyPairs>().FromStr(text, 0);
}

int PhPresenceMethodFromStr(const char* text) {
    return PhTokens<kPhPresenceMethodPairs>().FromStr(text, 0);
}

int PhPresenceNotifyFromStr(const char* text) {
    return PhTokens<kPhPresenceNotifyPairs>().FromStr(text, 0);
}

int PhAuthTypeFromStr(const char* text) {
    return PhTokens<kPhAuthTypePairs>().FromStr(text, PORTAL_AUTH_TYPE_UNKNOWN);
}

const char* PhGroupTypeToStr(int type) {
    return PhTokenToStrChecked(PhTokens<kPhGroupTypePairs>(), type, NET_PORTAL_GROUP_TYPES,
                               "0 <= type && type < NET_PORTAL_GROUP_TYPES");
}

const char* PhChannelTypeToStr(int type) {
    return PhTokenToStrChecked(PhChannelTypeTokens(), type, NET_PORTAL_CHANNEL_TYPES,
                               "type < NET_PORTAL_CHANNEL_TYPES");
}

const char* PhChannelRoleToStr(int role) {
    return PhTokenToStrChecked(PhChannelRoleTokens(), role, NET_PORTAL_CHANNEL_ROLES,
                               "role < NET_PORTAL_CHANNEL_ROLES");
}

const char* PhStatusToStr(int status) {
    return PhTokenToStrChecked(PhStatusTokens(), status, NET_PORTAL_STATUSES,
                               "status < NET_PORTAL_STATUSES");
}

// ---- Start lines ----

void PhAuthStart(CInetMsgOut* out, int request) {
    PhStartRequest(out, PORTAL_SERVICE_AUTH, PhTokens<kPhAuthPairs>().ToStr(request, kPhInvalidText));
}

void PhAuth2fStart(CInetMsgOut* out, int request) {
    PhStartRequest(out, PORTAL_SERVICE_AUTH2F, PhTokens<kPhAuth2fPairs>().ToStr(request, kPhInvalidText));
}

void PhGroupStart(CInetMsgOut* out, int method) {
    PhStartRequest(out, PORTAL_SERVICE_GROUP, PhTokens<kPhGroupMethodPairs>().ToStr(method, kPhInvalidText));
}

void PhChannelStart(CInetMsgOut* out, int method) {
    PhStartRequest(out, PORTAL_SERVICE_CHANNEL,
                   PhTokens<kPhChannelMethodPairs>().ToStr(method, kPhInvalidText));
}

void PhPresenceStart(CInetMsgOut* out, int method) {
    PhStartRequest(out, PORTAL_SERVICE_PRESENCE,
                   PhTokens<kPhPresenceMethodPairs>().ToStr(method, kPhInvalidText));
}

// ---- Addresses ----

bool PhIsChannelNameAllowed(const char* name) {
    return !name || !name[std::strcspn(name, "$@;")];
}

bool PhFormatUserAddress(char* out, const PortalUserRefUtf8& userRef, unsigned size) {
    if (!userRef.IsValid()) {
        ASSERT_ALWAYS("userRef.IsValid()");
        return PhRefuseAddress(out, size);
    }
    const int nameLength = int(PhBoundedLength(userRef.name, sizeof(userRef.name)));
    char guid[PH_GUID_TEXT_BYTES];
    GuidFormat(guid, sizeof(guid), userRef.userId);
    if (PortalGuidIsZero(userRef.userId))
        return PhFormatBounded(out, size, "@%.*s", nameLength, userRef.name);
    if (nameLength)
        return PhFormatBounded(out, size, "$%s;%.*s", guid, nameLength, userRef.name);
    return PhFormatBounded(out, size, "$%s", guid);
}

bool PhFormatChannelAddress(char* out, const PortalChannelRefUtf8& channelRef, unsigned size) {
    if (!channelRef.IsValid()) {
        ASSERT_ALWAYS("channelRef.IsValid()");
        return PhRefuseAddress(out, size);
    }
    char name[sizeof(channelRef.channelName) + 1];
    StrCopy(name, channelRef.channelName, PhBoundedLength(channelRef.channelName, sizeof(channelRef.channelName)) + 1);
    if (!PhIsChannelNameAllowed(name)) {
        LogMsg(LOG_SEVERITY_ERROR, "Portal: refused channel name '%s'", name);
        return PhRefuseAddress(out, size);
    }
    if (name[0])
        return PhFormatBounded(out, size, "$%s", name);
    char userAddress[PH_ADDRESS_BYTES];
    if (!PhFormatUserAddress(userAddress, channelRef.user, sizeof(userAddress)))
        return PhRefuseAddress(out, size);
    return PhFormatBounded(out, size, "@user:%s", userAddress);
}

bool PhFormatGroupAddress(char* out, const Guid& groupId, unsigned size) {
    char guid[PH_GUID_TEXT_BYTES];
    GuidFormat(guid, sizeof(guid), groupId);
    return PhFormatBounded(out, size, "$%s", guid);
}

void PhFormatScope(unsigned n, TString<char>* out) {
    ASSERT(out);
    if (!out)
        return;
    if (n)
        StrSetPrintf(*out, "%s.%u", kPhScopeBase, n);
    else
        out->Set(kPhScopeBase);
}

// ---- Headers and the request element ----

void PhWriteStream(CInetMsgOut* out, unsigned n) {
    if (!n)
        return;
    char text[16];
    StrPrintf(text, sizeof(text), "%u", n);
    out->AddHeader(INET_STREAM, text);
}

bool PhWriteToGroup(CInetMsgOut* out, const Guid& groupId) {
    char address[PH_GROUP_ADDRESS_BYTES];
    return PhWriteAddressHeader(out, INET_TO, address, PhFormatGroupAddress(address, groupId, sizeof(address)));
}

bool PhWriteToUser(CInetMsgOut* out, const PortalUserRefUtf8& userRef) {
    return PhWriteUserHeader(out, INET_TO, userRef);
}

bool PhWriteFromUser(CInetMsgOut* out, const PortalUserRefUtf8& userRef) {
    return PhWriteUserHeader(out, INET_FROM, userRef);
}

bool PhWriteToChannel(CInetMsgOut* out, const PortalChannelRefUtf8& channelRef) {
    if (!channelRef.IsValid())
        return true;
    char address[PH_ADDRESS_BYTES];
    return PhWriteAddressHeader(out, INET_TO, address,
                                PhFormatChannelAddress(address, channelRef, sizeof(address)));
}

void PhBeginRequest(RapidXml::IXBuilder* out) {
    out->BeginElement("Request");
}

void PhEndRequest(CInetMsgOut* out) {
    out->EndElement();
    out->EndHead();
}

// ---- Element writers ----

void PhWriteText(RapidXml::IXBuilder* out, const char* name, const char* text) {
    if (text && text[0])
        PhWriteTextAlways(out, name, text);
}

void PhWriteTextAlways(RapidXml::IXBuilder* out, const char* name, const char* text) {
    ASSERTMSG(text, "value != NULL");
    out->BeginElement(name);
    if (text && text[0])
        out->AddText(text);
    out->EndElement();
}

void PhWriteUInt(RapidXml::IXBuilder* out, const char* name, unsigned n) {
    if (!n)
        return;
    char text[16];
    StrPrintf(text, sizeof(text), "%u", n);
    PhWriteTextAlways(out, name, text);
}

void PhWriteAttr(RapidXml::IXBuilder* out, const char* name, const char* text) {
    if (text && text[0])
        out->Attribute(name, text);
}

void PhWriteAttrAlways(RapidXml::IXBuilder* out, const char* name, const char* text) {
    ASSERTMSG(text, "value != NULL");
    out->Attribute(name, text ? text : "");
}

void PhWriteGuid(RapidXml::IXBuilder* out, const char* name, const Guid& guid) {
    if (!PortalGuidIsZero(guid))
        out->ElementGuid(name, guid);
}

void PhWriteGuidAlways(RapidXml::IXBuilder* out, const char* name, const Guid& guid) {
    ASSERTMSG(!PortalGuidIsZero(guid), "!value.IsZero()");
    out->ElementGuid(name, guid);
}

void PhWriteFlag(RapidXml::IXBuilder* out, unsigned bit, unsigned flags, const char* name) {
    if (bit & flags)
        out->Element(name);
}

void PhWriteAppData(RapidXml::IXBuilder* out, const RapidXml::IXElem* node) {
    if (!node)
        return;
    static const char s_appData[] = "AppData";
    const bool wrap = node->NameLength() != sizeof(s_appData) - 1 ||
                      std::memcmp(node->Name(), s_appData, sizeof(s_appData) - 1) != 0;
    if (wrap)
        out->BeginElement(s_appData);
    out->WriteElement(node);
    if (wrap)
        out->EndElement();
}

void PhWriteGroupFlags(RapidXml::IXBuilder* out, unsigned flags) {
    ASSERT(out);
    if (out)
        PhWriteFlagSet(out, "Flags", flags, kPhGroupFlagNames);
}

void PhWritePartElements(RapidXml::IXBuilder* out, unsigned parts) {
    PhWriteFlagElements(out, parts, kPhPartNames);
}

void PhWriteParts(RapidXml::IXBuilder* out, unsigned parts) {
    PhWriteFlagSet(out, "Parts", parts, kPhPartNames);
}

void PhWritePresenceParts(RapidXml::IXBuilder* out, unsigned parts) {
    PhWriteFlagSet(out, "Parts", parts, kPhPresencePartNames);
}

void PhWriteRelation(RapidXml::IXBuilder* out, unsigned bits) {
    if (bits)
        PhWriteFlagSet(out, "Relation", bits, kPhRelationNames);
}

// ---- Group-event converters ----

void PhRegisterGroupEventConverter(unsigned groupType, FPhGroupEventConverter converter) {
    ASSERT(converter);
    ASSERT(groupType < arrsize(s_groupHistoryListConverters));
    if (!converter || groupType >= arrsize(s_groupHistoryListConverters))
        return;
    ASSERT(!s_groupHistoryListConverters[groupType]);
    if (!s_groupHistoryListConverters[groupType])
        s_groupHistoryListConverters[groupType] = converter;
}

void PhUnregisterGroupEventConverter(unsigned groupType, FPhGroupEventConverter converter) {
    if (groupType < arrsize(s_groupHistoryListConverters) &&
        s_groupHistoryListConverters[groupType] == converter)
        s_groupHistoryListConverters[groupType] = nullptr;
}

FPhGroupEventConverter PhGetGroupEventConverter(unsigned groupType) {
    return groupType < arrsize(s_groupHistoryListConverters) ? s_groupHistoryListConverters[groupType]
                                                              : nullptr;
}
