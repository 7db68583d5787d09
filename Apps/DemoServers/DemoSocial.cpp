/*
 * Plays the portal's presence and channel services for one signed-in account.
 * DemoSocialReadRequest turns a path, an address header and an XML body into a checked request,
 * and Serve hands it to the handler for its kind. A handler either refuses before it changes
 * anything or updates the contacts, channels or status and returns the reply with notices that
 * show the new state. What scripted players say or accept goes through Later into a queue, and the
 * caller collects it with TakeDue after waiting as long as GetWaitMilliseconds tells. Only names
 * and ids are queued for an acceptance, never pointers, since channels and members can go in the
 * meantime.
 */
#include "Apps/DemoServers/DemoSocial.h"

#include "Apps/DemoServers/DemoGuildPortal.h"
#include "Apps/DemoServers/DemoScripted.h"
#include "Apps/DemoServers/DemoSts.h"
#include "Apps/DemoServers/DemoLog.h"
#include "Core/Basics/GuidText.h"
#include "Core/Basics/Str.h"
#include "Services/InetMsg/InetHeader.h"
#include "Services/PortalHelpers/PortalHelpers.h"
#include "Services/RapidXml/XBuilder.h"
#include "Services/RapidXml/XParser.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

// Put before user names and channel names alike, so lookups by channel name have to include it.
constexpr char kDemoSocialScope[] = "kx2:";
// Join compares a new channel's type with this whole text, so a type that differs in one character
// makes no channel.
constexpr char kDemoSocialPartyType[] = "kx2:Party.Ui?";
constexpr char kDemoSocialLeader[] = "admin";
constexpr char kDemoSocialMember[] = "member";
// Set by Invite alone: Join and SetRole refuse it as a requested role. Accept relies on it to tell
// a standing invitation from a membership.
constexpr char kDemoSocialInvited[] = "invited";
// In SetRole this role, like an empty one, takes the member out of the channel; it is never
// stored.
constexpr char kDemoSocialNone[] = "none";

struct DemoSocialPath {
    const char* path;
    EDemoSocialKind kind;
};
// Paths are matched whole and by case. A new kind of request needs its entry here and its case in
// CDemoSocial::Serve.
constexpr DemoSocialPath kDemoSocialPaths[] = {
    {"Presence/GetUserInfo", EDemoSocialKind::GET_USER_INFO},
    {"Presence/SetStatus", EDemoSocialKind::SET_STATUS},
    {"Presence/SetContactRelation", EDemoSocialKind::SET_CONTACT_RELATION},
    {"Presence/SetContactData", EDemoSocialKind::SET_CONTACT_DATA},
    {"Presence/Whisper", EDemoSocialKind::WHISPER},
    {"Channel/Join", EDemoSocialKind::CHANNEL_JOIN},
    {"Channel/JoinExisting", EDemoSocialKind::CHANNEL_JOIN_EXISTING},
    {"Channel/Invite", EDemoSocialKind::CHANNEL_INVITE},
    {"Channel/SetRole", EDemoSocialKind::CHANNEL_SET_ROLE},
    {"Channel/Talk", EDemoSocialKind::CHANNEL_TALK},
};

// Group paths share one static entry whose path is just "Group", so the path actually asked for
// has to be kept by the caller. The pointers lead to static data and stay valid.
const DemoSocialPath* DemoSocialFindPath(const std::string& path) {
    static constexpr DemoSocialPath kGroup = {"Group", EDemoSocialKind::GROUP};
    for (const DemoSocialPath& entry : kDemoSocialPaths) {
        if (path == entry.path)
            return &entry;
    }
    return DemoGuildPortalIsRequest(path) ? &kGroup : nullptr;
}

bool DemoSocialIsUtf8(const std::string& text) {
    for (size_t at = 0; at < text.size();) {
        char32_t codePoint = 0;
        const unsigned used = StrUtf8DecodeChar(text.data() + at, unsigned(text.size() - at), &codePoint);
        // A decode that uses no bytes must end the loop, because at would not advance. An empty
        // text never enters the loop and passes.
        if (!used || codePoint == STR_INVALID_CHAR)
            return false;
        at += used;
    }
    return true;
}

// A child's text; false with the reason when it is longer than maxBytes or
// not UTF-8. A missing child is empty.
bool DemoSocialReadText(const RapidXml::IXElem* request, const char* name, size_t maxBytes, std::string* text,
                        std::string* reason) {
    unsigned bytes = 0;
    const char* value = request->ChildValue(name, -1, &bytes);
    *text = value ? std::string(value, bytes) : std::string();
    // The limit counts bytes, not characters, and a text of exactly maxBytes passes. The text has
    // been stored by now even when the check fails, so callers must go by the return value.
    if (text->size() > maxBytes || !DemoSocialIsUtf8(*text)) {
        *reason = std::string(name) + " is longer than " + std::to_string(maxBytes) + " bytes or not UTF-8";
        return false;
    }
    return true;
}

// A role's name, rank and flags of Group/SetRoleData.
bool DemoSocialReadRoleData(const RapidXml::IXElem* request, DemoSocialRequest* out, std::string* reason) {
    std::string rank;
    if (!DemoSocialReadText(request, "Name", DEMO_SOCIAL_TOKEN_BYTES, &out->roleName, reason) ||
        !DemoSocialReadText(request, "Rank", DEMO_SOCIAL_TOKEN_BYTES, &rank, reason))
        return false;
    char* end = nullptr;
    const unsigned long value = rank.empty() ? 0 : std::strtoul(rank.c_str(), &end, 10);
    // With an empty rank end stays null, hence the emptiness test before it is dereferenced. "12x"
    // leaves end on the x and is refused, and a number too large for strtoul comes back as its
    // maximum and fails the range test.
    if (!rank.empty() && (*end || value > DEMO_GUILD_ROLES_MAX)) {
        *reason = "Rank is no rank of the guild";
        return false;
    }
    out->roleRank = unsigned(value);
    // Kept apart from the flags themselves, so a request without a Flags child can be told from
    // one whose flags are all off.
    out->hasRoleFlags = request->FirstChild("Flags") != nullptr;
    out->roleFlags = PhReadGroupFlags(request);
    return true;
}

// Longer text is turned away before parsing; 40 is also the buffer size DemoSocialGuidText formats
// into.
bool DemoSocialReadGuid(const std::string& text, Guid* guid) {
    return text.size() < 40 && GuidFromStr(text.c_str(), guid);
}

std::string DemoSocialGuidText(const Guid& guid) {
    char text[40];
    GuidFormat(text, sizeof(text), guid);
    return text;
}

std::string DemoSocialReplyBody(const std::function<void(RapidXml::IXBuilder*)>& write) {
    return DemoSocialXml([&](RapidXml::IXBuilder* out) {
        out->BeginElement("Reply");
        write(out);
        out->EndElement();
    });
}

// Whispers and channel lines share this body. Who speaks, and in which channel, travels in the
// notice's headers instead.
std::string DemoSocialTextBody(const std::string& text) {
    return DemoSocialXml([&](RapidXml::IXBuilder* out) {
        out->BeginElement("Message");
        out->ElementText("Text", text.c_str());
        out->EndElement();
    });
}

// Client text as one field of a log line.
std::string DemoSocialQuoted(const std::string& text) {
    return DemoLogField(text);
}

// A refusal has an empty body and no notices, so its reason appears only in the result text.
DemoSocialAnswer DemoSocialRefuse(int32_t code, const std::string& result) {
    return DemoSocialAnswer{code, std::string(), result, {}};
}

}  // namespace

std::string DemoSocialXml(const std::function<void(RapidXml::IXBuilder*)>& write) {
    TFArray<uint8_t> bytes;
    RapidXml::CXArrayBuilder builder(&bytes);
    write(&builder);
    // The text is copied by its byte count, as the array has no terminator to rely on and ends
    // with this function.
    return std::string(reinterpret_cast<const char*>(bytes.Ptr()), bytes.Count());
}

bool DemoSocialIsRequest(const std::string& path) {
    return DemoSocialFindPath(path) != nullptr;
}

// Reads the address header in one of two forms. A user is "@name" or "$guid;name"; a channel
// request takes "$channel", or a user address after "@user:". On failure the address may be partly
// filled and must not be used.
bool DemoSocialReadAddress(const std::string& text, bool channel, DemoSocialAddress* address) {
    *address = DemoSocialAddress{};
    // No address is valid and leaves all fields empty. A Channel/Join without one finds no channel
    // and so asks for a new one.
    if (text.empty())
        return true;
    if (text.size() > DEMO_SOCIAL_ADDRESS_BYTES || !DemoSocialIsUtf8(text))
        return false;
    const std::string rest = text.substr(1);
    if (channel) {
        const std::string user = "@user:";
        // The rest is read as a user address, so "@user:@kx2:Name" gives the user name "kx2:Name".
        // The call passes channel as false, so it goes one level deep at most.
        if (text.compare(0, user.size(), user) == 0)
            return DemoSocialReadAddress(text.substr(user.size()), false, address);
        // Scoped ("$kx2:Party-1") or not.
        if (text[0] != '$' || rest.empty() || !PhIsChannelNameAllowed(rest.c_str()))
            return false;
        address->channel = rest;
        return true;
    }
    if (text[0] == '@') {
        address->userName = rest;
        // A lone "@" names nobody and is refused.
        return !rest.empty();
    }
    if (text[0] != '$')
        return false;
    // Only the first semicolon splits, so a name may hold more of them. Without one the whole rest
    // is the GUID and the name stays empty. A zero GUID is refused, since it would identify
    // nobody.
    const size_t semicolon = rest.find(';');
    address->userName = semicolon == std::string::npos ? std::string() : rest.substr(semicolon + 1);
    return DemoSocialReadGuid(rest.substr(0, semicolon), &address->userId) && !DemoGuidIsZero(address->userId);
}

// Checks run from cheap to costly: the path, the address, the body's size, and only then the XML.
// On false, reason holds the text to log and the request may be partly filled.
bool DemoSocialReadRequest(const std::string& path, const std::string& toHeader, const uint8_t* body, size_t bytes,
                           DemoSocialRequest* request, std::string* reason) {
    *request = DemoSocialRequest{};
    const DemoSocialPath* known = DemoSocialFindPath(path);
    if (!known) {
        *reason = "not a social request";
        return false;
    }
    request->kind = known->kind;
    request->path = path;
    // Eight is the length of "Channel/". The prefix alone decides which address form applies, so
    // Presence and Group paths both take user addresses.
    const bool channel = path.compare(0, 8, "Channel/") == 0;
    if (!DemoSocialReadAddress(toHeader, channel, &request->to)) {
        *reason = "the address is malformed or too long";
        return false;
    }
    // Tested before parsing, so the parser never works on a body over the limit.
    if (bytes > DEMO_SOCIAL_BODY_BYTES) {
        *reason = "a body of more than " + std::to_string(DEMO_SOCIAL_BODY_BYTES) + " bytes";
        return false;
    }
    std::string text;
    // The elements read below come from this parser, so it has to live until the last child has
    // been read.
    RapidXml::CXParser parser(4096, 4096);
    const RapidXml::IXElem* root = DemoStsRequestBody(body, bytes, &parser, &text, reason);
    if (!root)
        return false;
    std::string userId;
    // Every field is read whatever the kind, and those the body lacks stay empty, so a handler
    // must check what it needs. The chain stops at the first bad field, which leaves that field's
    // reason in place.
    if (!DemoSocialReadText(root, "UserId", DEMO_SOCIAL_TOKEN_BYTES + 8, &userId, reason) ||
        !DemoSocialReadText(root, "UserName", DEMO_SOCIAL_NAME_BYTES, &request->userName, reason) ||
        !DemoSocialReadText(root, "Status", DEMO_SOCIAL_TOKEN_BYTES, &request->status, reason) ||
        !DemoSocialReadText(root, "Nickname", DEMO_SOCIAL_NAME_BYTES, &request->nickname, reason) ||
        !DemoSocialReadText(root, "Text", DEMO_SOCIAL_TEXT_BYTES, &request->text, reason) ||
        !DemoSocialReadText(root, "Type", DEMO_SOCIAL_TOKEN_BYTES, &request->type, reason) ||
        !DemoSocialReadText(root, "UserRole", DEMO_SOCIAL_TOKEN_BYTES, &request->role, reason))
        return false;
    // A missing UserId is no error: the id stays as reset above, and handlers that look users up
    // can go by UserName.
    if (!userId.empty() && !DemoSocialReadGuid(userId, &request->userId)) {
        *reason = "UserId is no GUID";
        return false;
    }
    request->relation = PhReadRelation(root);
    if (path == "Group/SetRoleData" && !DemoSocialReadRoleData(root, request, reason))
        return false;
    // Requests of other kinds are complete here. Group requests have further parts, whose reader
    // decides whether they pass.
    return request->kind != EDemoSocialKind::GROUP || DemoGuildPortalReadParts(root, path, request, reason);
}

// The guilds may be null; UserInfo then writes its groups from an empty list.
CDemoSocial::CDemoSocial(const DemoWorld& world, const DemoAccount& account, const CDemoGuilds* guilds)
    : m_world(world), m_guilds(guilds) {
    // The own user has to be filled before the friends, because FindUser compares ids with
    // m_own.id to decide who is online.
    FindUser(account.userId, std::string(), &m_own);
    m_own.online = true;
    for (const std::string& name : account.friends) {
        const DemoAccount* other = m_world.Find(name);
        Contact contact;
        // Friends the world does not know are skipped, and those beyond DEMO_SOCIAL_CONTACTS are
        // dropped in the order of the account's list.
        if (other && m_contacts.size() < DEMO_SOCIAL_CONTACTS && FindUser(other->userId, std::string(), &contact.user)) {
            // Both directions are set, so a friend counts as following and as followed from the
            // start.
            contact.relation = PORTAL_RELATION_FOLLOW | PORTAL_RELATION_FOLLOWER;
            m_contacts.push_back(contact);
        }
    }
}

// Looks a user up by id and name and copies what the social messages need. When nobody is found,
// user is left untouched.
bool CDemoSocial::FindUser(const Guid& id, const std::string& name, User* user) const {
    const DemoAccount* account = DemoWorldFindPortalUser(m_world, id, name);
    if (!account)
        return false;
    // Written before the online test below, which matters when the constructor passes m_own
    // itself: by then m_own.id already holds the account's id and the test matches.
    user->id = account->userId;
    user->name = kDemoSocialScope + DemoWorldPortalName(*account);
    // The first character stands for the whole account. Without one the name is empty, and
    // UserInfo leaves out the character data.
    user->character = account->characters.empty() ? std::string() : DemoScriptedUtf8(account->characters[0].name);
    if (!account->characters.empty()) {
        user->profession = account->characters[0].fields.m_profession;
        user->level = account->characters[0].fields.m_level;
    }
    user->scripted = account->scripted;
    // The signed-in account is online; the others only when scripted.
    user->online = account->scripted || DemoGuidEqual(account->userId, m_own.id);
    return true;
}

// The pointer leads into m_channels and is good only until a channel is added or erased.
CDemoSocial::Channel* CDemoSocial::FindChannel(const std::string& name) {
    for (Channel& channel : m_channels) {
        if (channel.name == name)
            return &channel;
    }
    return nullptr;
}

// A user's information as the presence service tells it: whole, so that
// the client starts its status, contacts, channels and groups afresh.
std::string CDemoSocial::UserInfo(const User& user, bool own) const {
    return DemoSocialXml([&](RapidXml::IXBuilder* out) {
        out->BeginElement("UserInfo");
        out->ElementGuid("UserId", user.id);
        out->ElementText("UserName", user.name.c_str());
        out->Element("NewBeginning");
        // The own status is the one set by SetStatus, so it can read "away" or "offline" although
        // m_own.online stays true. Others are just online or offline.
        out->ElementText("Status", own ? m_status.c_str() : user.online ? "online" : "offline");
        if (!own && !user.character.empty()) {
            out->BeginElement("AppData");
            out->ElementText("CN", user.character.c_str());
            // The craft values: their version (1), the profession and the
            // level, as party rows and contact tool tips show them.
            const std::string crafts = "1," + std::to_string(user.profession) + "," + std::to_string(user.level);
            // A level 25 character of profession 1 gives "1,1,25".
            out->ElementText("CS", crafts.c_str());
            out->EndElement();
        }
        out->BeginElement("Contacts");
        // Contacts are listed for the own account only; for others the element is still written,
        // but empty.
        for (const Contact& contact : own ? m_contacts : std::vector<Contact>()) {
            out->BeginElement("User");
            out->ElementGuid("UserId", contact.user.id);
            out->ElementText("UserName", contact.user.name.c_str());
            PhWriteRelation(out, contact.relation);
            PhWriteText(out, "Nickname", contact.nickname.c_str());
            out->EndElement();
        }
        out->EndElement();
        out->BeginElement("Channels");
        // Lists the channels in which this user has a member entry, with the role stored there. An
        // invitee's record therefore shows the channel as "invited" until Accept changes the role.
        for (const Channel& channel : m_channels) {
            for (const Member& member : channel.members) {
                if (!DemoGuidEqual(member.user.id, user.id))
                    continue;
                out->BeginElement("Channel");
                out->ElementText("Name", channel.name.c_str());
                out->ElementText("Type", channel.type.c_str());
                out->ElementText("Role", member.role.c_str());
                out->EndElement();
            }
        }
        out->EndElement();
        DemoGuildPortalWriteGroups(out, m_guilds ? m_guilds->GuildsOf(user.id) : std::vector<DemoGuild>(), user.id);
        out->EndElement();
    });
}

// The body is a snapshot taken at the call, so handlers must change the status, contacts or
// channels first and ask for the notice afterwards.
DemoSocialNotice CDemoSocial::OwnNotice(const std::string& result) const {
    return DemoSocialNotice{"Presence", "UserInfo", {}, UserInfo(m_own, true), result};
}

// Also a snapshot: it lists everyone with an entry at the time of the call, invited users
// included, and copies the channel's name, so the channel may be erased afterwards.
DemoSocialNotice CDemoSocial::ChannelInfoNotice(const Channel& channel) const {
    const std::string body = DemoSocialXml([&](RapidXml::IXBuilder* out) {
        out->BeginElement("ChannelInfo");
        out->ElementText("Channel", channel.name.c_str());
        out->ElementText("Type", channel.type.c_str());
        out->Element("NewBeginning");
        out->BeginElement("Members");
        for (const Member& member : channel.members) {
            out->BeginElement("User");
            out->ElementGuid("UserId", member.user.id);
            out->ElementText("UserName", member.user.name.c_str());
            out->ElementText("UserRole", member.role.c_str());
            out->EndElement();
        }
        out->EndElement();
        out->EndElement();
    });
    return DemoSocialNotice{"Channel", "ChannelInfo", {}, body,
                            "channel " + channel.name + " of " + std::to_string(channel.members.size()) + " members"};
}

// The own record, which names all contacts, goes first; one record per contact follows and tells
// whether that contact is online.
std::vector<DemoSocialNotice> CDemoSocial::SignInNotices() const {
    std::vector<DemoSocialNotice> notices = {OwnNotice("user " + m_own.name + " " + m_status + ", " +
                                                           std::to_string(m_contacts.size()) + " contacts")};
    for (const Contact& contact : m_contacts)
        notices.push_back({"Presence", "UserInfo", {}, UserInfo(contact.user, false),
                           "user " + contact.user.name + (contact.user.online ? " online" : " offline")});
    return notices;
}

// Queues either a notice or, when acceptChannel is not empty, an invitee's acceptance; TakeDue
// then ignores the notice. With DEMO_SOCIAL_PENDING_MAX entries waiting, a new one is dropped
// without a word. The delay is the same for all, which keeps the queue sorted by due time as long
// as now does not run backwards.
void CDemoSocial::Later(std::chrono::steady_clock::time_point now, DemoSocialNotice notice, std::string acceptChannel,
                        const Guid& acceptUser) {
    if (m_pending.size() < DEMO_SOCIAL_PENDING_MAX)
        m_pending.push_back({now + std::chrono::milliseconds(DEMO_SOCIAL_ANSWER_DELAY_MS), std::move(notice),
                             std::move(acceptChannel), acceptUser});
}

// The time is passed on only to the handlers that may queue something for later.
DemoSocialAnswer CDemoSocial::Serve(const DemoSocialRequest& request, std::chrono::steady_clock::time_point now) {
    switch (request.kind) {
        case EDemoSocialKind::GET_USER_INFO:
            return GetUserInfo(request);
        case EDemoSocialKind::SET_STATUS:
            return SetStatus(request);
        case EDemoSocialKind::SET_CONTACT_RELATION:
        case EDemoSocialKind::SET_CONTACT_DATA:
            return SetContact(request);
        case EDemoSocialKind::WHISPER:
            return Whisper(request, now);
        case EDemoSocialKind::CHANNEL_JOIN:
        case EDemoSocialKind::CHANNEL_JOIN_EXISTING:
            return Join(request);
        case EDemoSocialKind::CHANNEL_INVITE:
            return Invite(request, now);
        case EDemoSocialKind::CHANNEL_SET_ROLE:
            return SetRole(request);
        case EDemoSocialKind::CHANNEL_TALK:
            return Talk(request, now);
        // Group requests have no handler here and end in the refusal after the switch.
        case EDemoSocialKind::GROUP:
            break;
    }
    return DemoSocialRefuse(DEMO_SOCIAL_ERR_NOT_SERVED, "not served: the account is in no group");
}

DemoSocialAnswer CDemoSocial::GetUserInfo(const DemoSocialRequest& request) const {
    User user;
    if (!FindUser(request.to.userId, request.to.userName, &user))
        return DemoSocialRefuse(DEMO_SOCIAL_ERR_UNKNOWN_USER, "no such user " + DemoSocialQuoted(request.to.userName));
    const bool own = DemoGuidEqual(user.id, m_own.id);
    std::string info = UserInfo(user, own);
    // The reply's body is the user's information itself.
    info.replace(0, std::strlen("<UserInfo>"), "<Reply>");
    // Both replacements work from the ends of the text, so UserInfo must write nothing before its
    // opening tag or after its closing one. The size is read again here because the first
    // replacement shortened the text by three characters.
    info.replace(info.size() - std::strlen("</UserInfo>"), std::strlen("</UserInfo>"), "</Reply>");
    return DemoSocialAnswer{0, info, "user " + user.name + (own || user.online ? " online" : " offline"), {}};
}

DemoSocialAnswer CDemoSocial::SetStatus(const DemoSocialRequest& request) {
    if (request.status != "online" && request.status != "away" && request.status != "offline")
        return DemoSocialRefuse(DEMO_SOCIAL_ERR_BAD_REQUEST, "no status of the portal's");
    m_status = request.status;
    return DemoSocialAnswer{0, std::string(), "status " + m_status, {OwnNotice("user " + m_own.name + " " + m_status)}};
}

DemoSocialAnswer CDemoSocial::SetContact(const DemoSocialRequest& request) {
    User user;
    // The own account cannot be its own contact and is refused like an unknown user.
    if (!FindUser(request.userId, request.userName, &user) || DemoGuidEqual(user.id, m_own.id))
        return DemoSocialRefuse(DEMO_SOCIAL_ERR_UNKNOWN_USER, "no such contact " + DemoSocialQuoted(request.userName));
    auto contact = std::find_if(m_contacts.begin(), m_contacts.end(),
                                [&](const Contact& entry) { return DemoGuidEqual(entry.user.id, user.id); });
    const bool relation = request.kind == EDemoSocialKind::SET_CONTACT_RELATION;
    if (contact == m_contacts.end()) {
        // Only a relation other than zero makes a new contact. Removing a stranger or giving him a
        // nickname is refused.
        if (!relation || !request.relation)
            return DemoSocialRefuse(DEMO_SOCIAL_ERR_UNKNOWN_USER, "no contact " + user.name);
        if (m_contacts.size() >= DEMO_SOCIAL_CONTACTS)
            return DemoSocialRefuse(DEMO_SOCIAL_ERR_NOT_SERVED, "too many contacts");
        // The iterator has to be taken from insert, since growing the vector invalidates the old
        // one. The relation starts at zero and is set below in the same call.
        contact = m_contacts.insert(m_contacts.end(), Contact{user, 0, std::string()});
    }
    std::string result;
    if (relation && !request.relation) {
        result = "contact " + user.name + " removed";
        // The contact iterator is invalid from here on; the texts use user, which is a copy.
        m_contacts.erase(contact);
    } else if (relation) {
        contact->relation = request.relation;
        result = "contact " + user.name + " relation " + std::to_string(request.relation);
    } else {
        contact->nickname = request.nickname.substr(0, DEMO_SOCIAL_NAME_BYTES);
        result = "contact " + user.name + " nickname " + DemoSocialQuoted(contact->nickname);
    }
    // Relations have a reply body, contact data none.
    return DemoSocialAnswer{0, relation ? std::string("<Reply/>\n") : std::string(), result,
                            {OwnNotice("user " + m_own.name + " " + std::to_string(m_contacts.size()) + " contacts")}};
}

DemoSocialAnswer CDemoSocial::Whisper(const DemoSocialRequest& request, std::chrono::steady_clock::time_point now) {
    User user;
    if (!FindUser(request.to.userId, request.to.userName, &user) || !user.online || DemoGuidEqual(user.id, m_own.id))
        return DemoSocialRefuse(DEMO_SOCIAL_ERR_UNKNOWN_USER,
                                "no user online of the name " + DemoSocialQuoted(request.to.userName));
    if (user.scripted) {
        // The scripted answer may address the player, by the character's name or, without a
        // character, by the account's.
        const std::u16string listener = DemoScriptedWide(m_own.character.empty() ? m_own.name : m_own.character);
        const std::string answer = DemoScriptedUtf8(DemoScriptedAnswer(DemoScriptedWide(request.text), listener));
        // The answer waits in the queue, so the reply that confirms delivery goes out before it.
        Later(now, DemoSocialNotice{"Presence",
                                    "Whisper",
                                    {{INET_FROM, "$" + DemoSocialGuidText(user.id) + ";" + user.name},
                                     {INET_FROM_GAME, "name=" + user.character + ";"}},
                                    DemoSocialTextBody(answer),
                                    "from " + user.name + " text=" + DemoSocialQuoted(answer)});
    }
    return DemoSocialAnswer{0, DemoSocialReplyBody([&](RapidXml::IXBuilder* out) { out->ElementGuid("UserId", user.id); }),
                            "delivered to " + user.name + " text=" + DemoSocialQuoted(request.text),
                            {}};
}

DemoSocialAnswer CDemoSocial::Join(const DemoSocialRequest& request) {
    Channel* channel = FindChannel(request.to.channel);
    // JoinExisting never makes a channel, while a plain Join goes on and makes one when the name
    // is not found.
    if (request.kind == EDemoSocialKind::CHANNEL_JOIN_EXISTING && !channel)
        return DemoSocialRefuse(DEMO_SOCIAL_ERR_UNKNOWN_CHANNEL, "no such channel");
    // Checked before a channel is made, so a join with a bad role leaves no empty channel behind.
    if (request.role != kDemoSocialLeader && request.role != kDemoSocialMember)
        return DemoSocialRefuse(DEMO_SOCIAL_ERR_BAD_REQUEST, "a join needs the role member or admin");
    if (!channel) {
        if (request.type != kDemoSocialPartyType || m_channels.size() >= DEMO_SOCIAL_CHANNELS)
            return DemoSocialRefuse(DEMO_SOCIAL_ERR_NOT_SERVED, "the demo makes party channels only, at most 8");
        // Scoped, as the client's channel table names channels.
        m_channels.push_back(
            Channel{kDemoSocialScope + std::string("Party-") + std::to_string(m_nextChannel++), kDemoSocialPartyType, {}});
        // Taken after push_back, which may move the channels. The new name comes from the counter,
        // not from the request, so the client learns it from the notices.
        channel = &m_channels.back();
    }
    const bool member = FindMember(channel, m_own.id) != nullptr;
    // This can only stop a join to an existing channel, as a new one has no members yet. An
    // account already in the channel passes, gets no second entry and keeps its stored role.
    if (!member && channel->members.size() >= DEMO_SOCIAL_MEMBERS)
        return DemoSocialRefuse(DEMO_SOCIAL_ERR_NOT_SERVED, "the channel is full");
    if (!member)
        channel->members.push_back(Member{m_own, request.role});
    // The own user's membership first: the client makes the channel from
    // it and takes the channel's information only for a channel it has.
    return DemoSocialAnswer{0, "<Reply/>\n", "joined channel " + channel->name + " as " + request.role,
                            {OwnNotice("user " + m_own.name + " in " + channel->name), ChannelInfoNotice(*channel)}};
}

DemoSocialAnswer CDemoSocial::Invite(const DemoSocialRequest& request, std::chrono::steady_clock::time_point now) {
    Channel* channel = FindChannel(request.to.channel);
    if (!channel)
        return DemoSocialRefuse(DEMO_SOCIAL_ERR_UNKNOWN_CHANNEL, "no such channel");
    User invitee;
    if (!FindUser(request.userId, request.userName, &invitee) || !invitee.online ||
        DemoGuidEqual(invitee.id, m_own.id))
        return DemoSocialRefuse(DEMO_SOCIAL_ERR_UNKNOWN_USER, "no user online to invite " + DemoSocialQuoted(request.userName));
    DemoSocialAnswer answer{0, "<Reply/>\n", "invited " + invitee.name + " into " + channel->name, {}};
    // Inviting someone twice succeeds but sends no notice and queues no second acceptance. The
    // test comes before the one for a full channel, so it holds there too.
    if (FindMember(channel, invitee.id))
        return answer;
    if (channel->members.size() >= DEMO_SOCIAL_MEMBERS)
        return DemoSocialRefuse(DEMO_SOCIAL_ERR_NOT_SERVED, "the channel is full");
    // Invited at once; the scripted player accepts a second later.
    channel->members.push_back(Member{invitee, kDemoSocialInvited});
    answer.notices.push_back(ChannelInfoNotice(*channel));
    // The empty notice is only a filler: the channel name marks this entry as an acceptance. Name
    // and id are looked up again when it falls due.
    Later(now, DemoSocialNotice{}, channel->name, invitee.id);
    return answer;
}

// The invitee's acceptance, while the invitation stands: his membership
// record, then the channel's information.
std::vector<DemoSocialNotice> CDemoSocial::Accept(const std::string& channelName, const Guid& userId) {
    Channel* channel = FindChannel(channelName);
    Member* member = channel ? FindMember(channel, userId) : nullptr;
    // Nothing happens when the channel is gone, the invitee was removed, or SetRole gave him
    // another role in the meantime.
    if (!member || member->role != kDemoSocialInvited)
        return {};
    // Changed before the notices are built, so that both show him as a member.
    member->role = kDemoSocialMember;
    return {DemoSocialNotice{"Presence", "UserInfo", {}, UserInfo(member->user, false),
                             "user " + member->user.name + " accepts, member of " + channel->name},
            ChannelInfoNotice(*channel)};
}

// The pointer leads into channel->members and is good only until a member is added or erased.
CDemoSocial::Member* CDemoSocial::FindMember(Channel* channel, const Guid& userId) {
    for (Member& member : channel->members) {
        if (DemoGuidEqual(member.user.id, userId))
            return &member;
    }
    return nullptr;
}

DemoSocialAnswer CDemoSocial::SetRole(const DemoSocialRequest& request) {
    Channel* channel = FindChannel(request.to.channel);
    if (!channel)
        return DemoSocialRefuse(DEMO_SOCIAL_ERR_UNKNOWN_CHANNEL, "no such channel");
    // Members are found by id alone; a UserName in the request has no effect here.
    Member* member = FindMember(channel, request.userId);
    if (!member)
        return DemoSocialRefuse(DEMO_SOCIAL_ERR_UNKNOWN_USER, "no such member");
    const bool leaves = request.role == kDemoSocialNone || request.role.empty();
    // Only roles the client reads: another would make it drop the channel's records.
    if (!leaves && request.role != kDemoSocialMember && request.role != kDemoSocialLeader)
        return DemoSocialRefuse(DEMO_SOCIAL_ERR_BAD_REQUEST, "a role is none, member or admin");
    // Copied because the member's entry may be erased below while its name is still needed for the
    // result.
    const std::string name = member->user.name;
    DemoSocialAnswer answer{0, "<Reply/>\n", name + " is " + request.role + " in " + channel->name, {}};
    if (leaves) {
        const bool self = DemoGuidEqual(request.userId, m_own.id);
        // The pointer's distance from data() is the member's index: the third member is at begin()
        // + 2. After this line member is invalid.
        channel->members.erase(channel->members.begin() + (member - channel->members.data()));
        // Built while the channel still exists, as the erase below invalidates the channel
        // pointer.
        answer.notices.push_back(ChannelInfoNotice(*channel));
        // A channel the account left is gone: the demo's channels are its own.
        if (self)
            m_channels.erase(m_channels.begin() + (channel - m_channels.data()));
        // Built after the erase, so that the own record no longer lists a channel the account has
        // left.
        answer.notices.push_back(OwnNotice("user " + m_own.name + " left a channel"));
        answer.result = name + " left";
        return answer;
    }
    member->role = request.role;
    answer.notices.push_back(ChannelInfoNotice(*channel));
    return answer;
}

DemoSocialAnswer CDemoSocial::Talk(const DemoSocialRequest& request, std::chrono::steady_clock::time_point now) {
    const Channel* channel = FindChannel(request.to.channel);
    if (!channel)
        return DemoSocialRefuse(DEMO_SOCIAL_ERR_UNKNOWN_CHANNEL, "no such channel");
    if (request.text.empty())
        return DemoSocialRefuse(DEMO_SOCIAL_ERR_BAD_REQUEST, "no text");
    // Makes the same kind of notice for the player's own line and for scripted answers, so the
    // client sees both alike. The texts are copied at once, so a queued line no longer depends on
    // the channel.
    const auto line = [&](const User& from, const std::string& text) {
        return DemoSocialNotice{"Channel",
                                "Talk",
                                {{INET_VIA, channel->name},
                                 {INET_FROM, "$" + DemoSocialGuidText(from.id) + ";" + from.name},
                                 {INET_FROM_GAME, "name=" + from.character + ";"}},
                                DemoSocialTextBody(text),
                                "in " + channel->name + " from " + from.name + " text=" + DemoSocialQuoted(text)};
    };
    // The player's own line comes back as an immediate notice, ahead of the queued answers.
    DemoSocialAnswer answer{0, std::string(), "said in " + channel->name, {line(m_own, request.text)}};
    for (const Member& member : channel->members) {
        if (member.user.scripted) {
            const std::u16string listener = DemoScriptedWide(m_own.character.empty() ? m_own.name : m_own.character);
            // Each scripted member queues an answer of its own, so two of them give two lines that
            // fall due together, in member order.
            Later(now, line(member.user, DemoScriptedUtf8(DemoScriptedAnswer(DemoScriptedWide(request.text), listener))));
        }
    }
    return answer;
}

// Gives -1 when nothing is queued and 0 when the first entry is due or overdue. Fractions are cut
// off, so 0.4 ms left also gives 0; TakeDue may then still return nothing and the caller has to
// ask again. Only the front matters, as the queue is sorted by due time.
int CDemoSocial::GetWaitMilliseconds(std::chrono::steady_clock::time_point now) const {
    if (m_pending.empty())
        return -1;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_pending.front().at - now).count();
    return left > 0 ? int(left) : 0;
}

std::vector<DemoSocialNotice> CDemoSocial::TakeDue(std::chrono::steady_clock::time_point now) {
    std::vector<DemoSocialNotice> due;
    while (!m_pending.empty() && m_pending.front().at <= now) {
        // Moved out before pop_front destroys the entry. An entry due exactly now is taken as
        // well.
        Pending pending = std::move(m_pending.front());
        m_pending.pop_front();
        if (pending.acceptChannel.empty()) {
            due.push_back(std::move(pending.notice));
            continue;
        }
        // The acceptance is carried out now, not when it was queued, so its notices show the
        // channel as it stands. It adds two notices, or none when the invitation no longer holds.
        for (DemoSocialNotice& notice : Accept(pending.acceptChannel, pending.acceptUser))
            due.push_back(std::move(notice));
    }
    return due;
}
