#pragma once
// The demo portal's social side for one signed-in account: its presence
// (status), its contacts (the world's friends), the channels it makes and
// joins (a party it leads: the scripted player it invites stands invited at
// once and accepts a second later) and its whispers, which the scripted
// player answers a second later. Channel names are scoped ("kx2:Party-1").
// Requests are read from the client's STS requests (the "t" header and the
// XML body); every count and length of them is checked. Answers are XML
// reply bodies, refusals STS error codes, and what the portal sends on its
// own are one-way messages, some of them due later.

#include "Apps/DemoServers/DemoWorld.h"

#include "Services/RapidXml/XBuilder.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

enum : uint32_t {
    // What a request may hold, in bytes.
    DEMO_SOCIAL_BODY_BYTES = 16384,
    DEMO_SOCIAL_ADDRESS_BYTES = 400,
    DEMO_SOCIAL_NAME_BYTES = 256,
    DEMO_SOCIAL_TEXT_BYTES = 2048,
    DEMO_SOCIAL_TOKEN_BYTES = 32,
    // Channels one account may hold, members of one channel, contacts,
    // messages waiting to be sent.
    DEMO_SOCIAL_CHANNELS = 8,
    DEMO_SOCIAL_MEMBERS = 16,
    DEMO_SOCIAL_CONTACTS = 64,
    DEMO_SOCIAL_PENDING_MAX = 16,
    DEMO_SOCIAL_ANSWER_DELAY_MS = 1000,
    // The refusals: a user the portal does not know or who is offline, a
    // channel it does not know, a request it does not serve.
    DEMO_SOCIAL_ERR_UNKNOWN_USER = 3002,
    DEMO_SOCIAL_ERR_UNKNOWN_CHANNEL = 3004,
    DEMO_SOCIAL_ERR_NOT_SERVED = 3,
    DEMO_SOCIAL_ERR_BAD_REQUEST = 2,
};

enum class EDemoSocialKind {
    GET_USER_INFO,
    SET_STATUS,
    SET_CONTACT_RELATION,
    SET_CONTACT_DATA,
    WHISPER,
    CHANNEL_JOIN,
    CHANNEL_JOIN_EXISTING,
    CHANNEL_INVITE,
    CHANNEL_SET_ROLE,
    CHANNEL_TALK,
    GROUP,
};

// A user or channel address of a "t" header: "$<id>;<name>", "$<id>",
// "@<name>"; a channel's "$<name>" or "@user:<user address>".
struct DemoSocialAddress {
    Guid userId{};
    std::string userName;
    std::string channel;
};

struct DemoSocialRequest {
    EDemoSocialKind kind = EDemoSocialKind::GROUP;
    std::string path;  // "<service>/<method>"
    DemoSocialAddress to;
    // The body's elements the request has (empty or zero when missing).
    Guid userId{};
    std::string userName;
    std::string status;
    unsigned relation = 0;
    std::string nickname;
    std::string text;
    std::string type;
    std::string role;
    // A group request's parts (PORTAL_PART_*) and the event lists it names
    // (EDemoGuildList, DemoGuildPortal.h).
    unsigned parts = 0;
    std::vector<uint8_t> eventLists;
    // A role's data (Group/SetRoleData): its name, the rank (0 keeps it)
    // and, when the request has them, its flags (PORTAL_GROUP_FLAG_*).
    std::string roleName;
    unsigned roleRank = 0;
    bool hasRoleFlags = false;
    unsigned roleFlags = 0;
};

// Whether the portal reads the path ("Presence/Whisper") as a social request.
bool DemoSocialIsRequest(const std::string& path);
// Reads the request; false with the reason (which holds no text of the
// request) when the path is not one, the address does not parse, the body
// is no <Request> element or a field is too long or not UTF-8.
bool DemoSocialReadRequest(const std::string& path, const std::string& toHeader, const uint8_t* body, size_t bytes,
                           DemoSocialRequest* request, std::string* reason);
bool DemoSocialReadAddress(const std::string& text, bool channel, DemoSocialAddress* address);

// A message the portal sends on its own: service, method, headers (compact
// letter and value), body, and its log line's result.
struct DemoSocialNotice {
    std::string protocol;
    std::string command;
    std::vector<std::pair<char, std::string>> headers;
    std::string body;
    std::string result;
};

// A request's answer: the reply body (code 0) or the refusal's code, the
// log line's result, and the notices that follow at once.
struct DemoSocialAnswer {
    int32_t code = 0;
    std::string body;
    std::string result;
    std::vector<DemoSocialNotice> notices;
};

// The XML of one element the writer fills.
std::string DemoSocialXml(const std::function<void(RapidXml::IXBuilder*)>& write);

class CDemoGuilds;

class CDemoSocial {
public:
    // The signed-in account in the world as it is now; its user
    // information names the guilds it is in (none without guilds).
    CDemoSocial(const DemoWorld& world, const DemoAccount& account, const CDemoGuilds* guilds = nullptr);

    // The own user's information as a notice with its log result, and the
    // own user's scoped name.
    DemoSocialNotice OwnNotice(const std::string& result) const;
    const std::string& GetOwnName() const { return m_own.name; }
    const DemoWorld& GetWorld() const { return m_world; }

    // The own user's information, then the contacts' (sent after the
    // sign-in).
    std::vector<DemoSocialNotice> SignInNotices() const;
    DemoSocialAnswer Serve(const DemoSocialRequest& request, std::chrono::steady_clock::time_point now);
    int GetWaitMilliseconds(std::chrono::steady_clock::time_point now) const;
    std::vector<DemoSocialNotice> TakeDue(std::chrono::steady_clock::time_point now);

private:
    struct User {
        Guid id{};
        std::string name;       // scoped: "kx2:<portal name>"
        std::string character;  // the first character's name, UTF-8
        unsigned profession = 0;  // the first character's, 0 without one
        unsigned level = 0;
        bool scripted = false;
        bool online = false;
    };
    struct Contact {
        User user;
        unsigned relation = 0;
        std::string nickname;
    };
    struct Member {
        User user;
        std::string role;
    };
    struct Channel {
        std::string name;
        std::string type;
        std::vector<Member> members;
    };
    // A notice due, or an invitee's acceptance (a channel named), whose
    // records are made when it is due.
    struct Pending {
        std::chrono::steady_clock::time_point at;
        DemoSocialNotice notice;
        std::string acceptChannel;
        Guid acceptUser{};
    };

    bool FindUser(const Guid& id, const std::string& name, User* user) const;
    Channel* FindChannel(const std::string& name);
    static Member* FindMember(Channel* channel, const Guid& userId);
    std::vector<DemoSocialNotice> Accept(const std::string& channelName, const Guid& userId);
    std::string UserInfo(const User& user, bool own) const;
    DemoSocialNotice ChannelInfoNotice(const Channel& channel) const;
    // A notice a second from now, or (a channel named) the user's acceptance.
    void Later(std::chrono::steady_clock::time_point now, DemoSocialNotice notice, std::string acceptChannel = {},
               const Guid& acceptUser = {});

    DemoSocialAnswer GetUserInfo(const DemoSocialRequest& request) const;
    DemoSocialAnswer SetStatus(const DemoSocialRequest& request);
    DemoSocialAnswer SetContact(const DemoSocialRequest& request);
    DemoSocialAnswer Whisper(const DemoSocialRequest& request, std::chrono::steady_clock::time_point now);
    DemoSocialAnswer Join(const DemoSocialRequest& request);
    DemoSocialAnswer Invite(const DemoSocialRequest& request, std::chrono::steady_clock::time_point now);
    DemoSocialAnswer SetRole(const DemoSocialRequest& request);
    DemoSocialAnswer Talk(const DemoSocialRequest& request, std::chrono::steady_clock::time_point now);

    DemoWorld m_world;
    const CDemoGuilds* m_guilds;
    User m_own;
    std::string m_status = "online";
    std::vector<Contact> m_contacts;
    std::vector<Channel> m_channels;
    unsigned m_nextChannel = 1;
    std::deque<Pending> m_pending;
};
