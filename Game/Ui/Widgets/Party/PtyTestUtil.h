/*
 * Lets the party widgets run against a portal the test controls. A membership is held as a role in
 * the user's own map; a channel keeps only its list of users and asks each one for its role. A
 * test changes state through the portal's SetRole and Leave, which update both sides and call the
 * listeners. What a widget asks for goes the other way: it is written to the shared log and
 * changes no role, so a test that wants a request granted makes the change itself.
 */
#pragma once
// The party widgets' tests: portal users and channels whose roles the test
// sets, a portal context that keeps its listeners and tells them what the
// test changes, and a fixture of the frame system with the UI material
// cache on the recording device. The stand-ins write the requests they get
// ("SetRole Cai 0", "Invite kx2:Party-1", "Kick Cai") into one log.

#include "Core/Common/Guid.h"
#include "Game/Portal/Cli/PlCliTestUtil.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/UiRootTestUtil.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using PartyTestLog = std::vector<std::string>;

// Each UTF-16 unit is cut to one char, so only ASCII names come through unchanged.
inline std::string PartyTestNarrow(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

// The log is borrowed and must outlive the user. A user has one role per channel, so it can be a
// member of one party and pending in another.
class CPartyTestUser final : public PortalClient::CTestUser {
public:
    CPartyTestUser(uint8_t idByte, std::u16string name, PartyTestLog* log, bool client = false)
        : m_name(std::move(name)), m_log(log), m_client(client) {
        // This byte is the only part of the id set here, so the users of one test need different
        // values.
        m_id.data4[7] = idByte;
    }
    bool IsClient() override { return m_client; }
    const char16_t* GetName() override { return m_name.c_str(); }
    const char16_t* GetDisplayName() override { return m_name.c_str(); }
    // Null, not an empty string, is the answer until a test sets m_characterName.
    const char16_t* GetCharacterName() override { return m_characterName.empty() ? nullptr : m_characterName.c_str(); }
    uint32_t GetChannelRole(PortalClient::IChannel* channel) override {
        const auto found = m_roles.find(channel);
        return found == m_roles.end() ? PortalClient::PORTAL_CHANNEL_ROLE_NONE : found->second;
    }
    PortalClient::IChannel* GetPartyChannel() override { return Exclusive(PortalClient::PORTAL_CHANNEL_TYPE_PARTY); }
    PortalClient::IChannel* GetTeamChannel() override { return Exclusive(PortalClient::PORTAL_CHANNEL_TYPE_TEAM); }
    // *index counts the pending entries already handed out, not places in the map. With one
    // membership and two pending roles, 0 gives the first pending channel and becomes 1, 1 gives
    // the second, and 2 answers false and leaves the outputs alone. The map is ordered by channel
    // address, so invites need not come in the order they were made.
    bool EnumChannelInvites(uint32_t* index, PortalClient::IChannel** channel, uint32_t* role) override {
        uint32_t at = 0;
        for (const auto& [held, heldRole] : m_roles) {
            // The pending test comes first and short-circuits, so a membership does not advance
            // the count.
            if (!IsPending(heldRole) || at++ < *index)
                continue;
            ++*index;
            *channel = held;
            *role = heldRole;
            return true;
        }
        return false;
    }
    // Looks at party channels only, while EnumChannelInvites also yields pending roles in channels
    // of other types.
    bool HasPartyInvite() override {
        return std::any_of(m_roles.begin(), m_roles.end(), [](const auto& entry) {
            return entry.first->GetType() == PortalClient::PORTAL_CHANNEL_TYPE_PARTY && IsPending(entry.second);
        });
    }
    CharClient::IPlayer* GetPlayer() override { return m_player; }
    uint32_t GetCraftValueA() override { return m_profession; }
    uint32_t GetCraftValueB() override { return m_level; }
    // Logged as Approve, which keeps it apart from the channel's Invite.
    uint32_t InviteToParty() override {
        m_log->push_back("Approve " + PartyTestNarrow(m_name));
        return 1;
    }
    uint32_t KickFromParty() override {
        m_log->push_back("Kick " + PartyTestNarrow(m_name));
        return 1;
    }

    // No role is both pending and member, and the none role is neither, so a user turns up in at
    // most one of a channel's two enumerations.
    static bool IsPending(uint32_t role) {
        return role == PortalClient::PORTAL_CHANNEL_ROLE_SELF_INVITEE || role == PortalClient::PORTAL_CHANNEL_ROLE_INVITEE;
    }
    static bool IsMember(uint32_t role) {
        return role == PortalClient::PORTAL_CHANNEL_ROLE_MEMBER || role == PortalClient::PORTAL_CHANNEL_ROLE_LEADER;
    }

    std::u16string m_name;
    std::u16string m_characterName;
    std::map<PortalClient::IChannel*, uint32_t> m_roles;
    uint32_t m_profession = 0, m_level = 0;
    CharClient::IPlayer* m_player = nullptr;

private:
    // A pending role does not count, so an invitation alone leaves GetPartyChannel null.
    PortalClient::IChannel* Exclusive(uint32_t type) {
        for (const auto& [channel, role] : m_roles) {
            if (channel->GetType() == type && IsMember(role))
                return channel;
        }
        return nullptr;
    }

    PartyTestLog* m_log;
    bool m_client;
};

class CPartyTestChannel final : public PortalClient::CTestChannel {
public:
    CPartyTestChannel(uint32_t type, const char16_t* name, PartyTestLog* log)
        : CTestChannel(type, name), m_log(log) {}

    PortalClient::IUser* EnumMemberRanks(uint32_t* index) override { return Next(index, true); }
    PortalClient::IUser* EnumInvitees(uint32_t* index) override { return Next(index, false); }
    // Uses the same test as EnumInvitees, so the count agrees with what that walk yields.
    uint32_t CountInvitees() override {
        return uint32_t(std::count_if(m_users.begin(), m_users.end(), [&](CPartyTestUser* user) {
            return CPartyTestUser::IsPending(user->GetChannelRole(this));
        }));
    }
    bool IsClientMember() override {
        return std::any_of(m_users.begin(), m_users.end(), [&](CPartyTestUser* user) {
            return user->IsClient() && CPartyTestUser::IsMember(user->GetChannelRole(this));
        });
    }
    // Only logs the request; the role changes when the test calls CPartyTestPortal::SetRole.
    uint32_t SetRole(PortalClient::IUser* user, uint32_t role) override {
        m_log->push_back("SetRole " + PartyTestNarrow(user->GetName()) + " " + std::to_string(role));
        return 1;
    }
    uint32_t Invite() override {
        m_log->push_back("Invite " + PartyTestNarrow(GetName()));
        return 1;
    }
    uint32_t Leave() override {
        m_log->push_back("Leave " + PartyTestNarrow(GetName()));
        return 1;
    }

    std::vector<CPartyTestUser*> m_users;

private:
    // Here *index is a place in m_users. With Ann leading, Bo invited and Cai a member, the member
    // walk gives Ann and leaves 1, then passes over Bo, gives Cai and leaves 3, then answers null.
    PortalClient::IUser* Next(uint32_t* index, bool members) {
        for (; *index < m_users.size(); ++*index) {
            CPartyTestUser* user = m_users[*index];
            const uint32_t role = user->GetChannelRole(this);
            if (members ? CPartyTestUser::IsMember(role) : CPartyTestUser::IsPending(role)) {
                // The return skips the loop's own increment, so without this step the next call
                // would give the same user again.
                ++*index;
                return user;
            }
        }
        return nullptr;
    }

    PartyTestLog* m_log;
};

class CPartyTestPortal final : public PortalClient::CTestContext {
public:
    // A listener added twice is kept once, so it hears each event once.
    void AddNotify(PortalClient::IContextNotify* notify) override {
        if (std::find(m_listeners.begin(), m_listeners.end(), notify) == m_listeners.end())
            m_listeners.push_back(notify);
    }
    void RemoveNotify(PortalClient::IContextNotify* notify) override { std::erase(m_listeners, notify); }
    PortalClient::IUser* GetClientUser() override { return m_client; }
    PortalClient::IChannel* GetPartyChannel() override { return m_client ? m_client->GetPartyChannel() : nullptr; }
    // A null prev starts the walk; the last channel, or one that is not listed, ends it with null.
    PortalClient::IChannel* EnumChannels(PortalClient::IChannel* prev) override {
        auto at = std::find(m_channels.begin(), m_channels.end(), prev);
        if (!prev)
            return m_channels.empty() ? nullptr : m_channels.front();
        return at == m_channels.end() || ++at == m_channels.end() ? nullptr : *at;
    }

    // The user takes the role in the channel, and the listeners hear of it
    // as the portal context tells it: pending roles, then joins.
    void SetRole(CPartyTestChannel* channel, CPartyTestUser* user, uint32_t role) {
        // The lists and the role are all in place before anyone is told, so a listener that
        // queries the portal sees the new state.
        if (std::find(channel->m_users.begin(), channel->m_users.end(), user) == channel->m_users.end())
            channel->m_users.push_back(user);
        if (std::find(m_channels.begin(), m_channels.end(), channel) == m_channels.end())
            m_channels.push_back(channel);
        user->m_roles[channel] = role;
        Tell([&](PortalClient::IContextNotify* notify) {
            if (CPartyTestUser::IsMember(role))
                notify->OnChannelMemberJoined(channel, user, role);
            else
                notify->OnChannelMemberPending(channel, user, role);
        });
        // The local user's own join is a second event, sent after the listeners have heard the
        // first.
        if (user->IsClient() && CPartyTestUser::IsMember(role))
            Tell([&](PortalClient::IContextNotify* notify) { notify->OnClientMembershipJoined(channel, user, role); });
    }
    // The user leaves: the listeners hear of it while the membership still
    // stands, as in the portal context; then it goes.
    void Leave(CPartyTestChannel* channel, CPartyTestUser* user) {
        // Read before the erase below, because both notices carry the role that is ending.
        const uint32_t role = user->GetChannelRole(channel);
        Tell([&](PortalClient::IContextNotify* notify) { notify->OnChannelMemberLeft(channel, user, role); });
        if (user->IsClient() && CPartyTestUser::IsMember(role))
            Tell([&](PortalClient::IContextNotify* notify) { notify->OnClientMembershipLeft(channel, role); });
        // The channel itself stays in m_channels, so EnumChannels still yields it after its last
        // user has gone.
        user->m_roles.erase(channel);
        std::erase(channel->m_users, user);
    }
    template <class F>
    void Tell(F&& call) {
        // Walks a copy, because a call may add or remove listeners. The second look at the live
        // list passes over one that an earlier call removed; one added meanwhile hears only the
        // next event.
        for (PortalClient::IContextNotify* notify : std::vector(m_listeners)) {
            if (std::find(m_listeners.begin(), m_listeners.end(), notify) != m_listeners.end())
                call(notify);
        }
    }

    PortalClient::IUser* m_client = nullptr;
    std::vector<PortalClient::IChannel*> m_channels;
    std::vector<PortalClient::IContextNotify*> m_listeners;
};

// The local player Ann, the members Bo and Cai, the party channel.
class CPartyTestBase : public CUiRootTestBase {
protected:
    void SetUp() override {
        if (!m_device.Open())
            GTEST_SKIP() << "no recording device";
        CUiRootTestBase::SetUp();
        UiMaterialCache()->Startup();
        PlCliContextSet(&m_portal);
        m_portal.m_client = &m_ann;
    }
    void TearDown() override {
        // The frames go first, while the portal, the material cache and the device are still there
        // for their teardown.
        FrameDestroyChildren(m_parent);
        PlCliContextSet(nullptr);
        CUiRootTestBase::TearDown();
        UiMaterialCache()->Shutdown();
        m_device.Close();
    }
    // Answers 0 when the frame could not be made. Advance runs in either case.
    uint32_t Make(FFrameProc proc, uint32_t style, void* createParam = nullptr, uint32_t childCode = 1) {
        const uint32_t id = FrameCreate(m_parent, style, childCode, proc, createParam);
        if (id)
            FrameSetPosAndSize(id, {100, 300}, {0, 0});
        Advance();
        return id;
    }
    // The local player and both others in the party, Ann leading.
    void FullParty() {
        // Listeners are told of each call, so widgets made earlier hear the joins one by one.
        m_portal.SetRole(&m_party, &m_ann, PortalClient::PORTAL_CHANNEL_ROLE_LEADER);
        m_portal.SetRole(&m_party, &m_bo, PortalClient::PORTAL_CHANNEL_ROLE_MEMBER);
        m_portal.SetRole(&m_party, &m_cai, PortalClient::PORTAL_CHANNEL_ROLE_MEMBER);
    }
    // Empties the log as it reads it, so each call gives only the requests made since the one
    // before.
    std::vector<std::string> Requests() { return std::exchange(m_log, {}); }

    // Declared ahead of the users and channels that hold its address, so it is destroyed after
    // them.
    PartyTestLog m_log;
    CPartyTestUser m_ann{1, u"Ann", &m_log, true};
    CPartyTestUser m_bo{2, u"Bo", &m_log};
    CPartyTestUser m_cai{3, u"Cai", &m_log};
    CPartyTestChannel m_party{PortalClient::PORTAL_CHANNEL_TYPE_PARTY, u"kx2:Party-1", &m_log};
    CPartyTestChannel m_otherParty{PortalClient::PORTAL_CHANNEL_TYPE_PARTY, u"kx2:Party-2", &m_log};
    CPartyTestPortal m_portal;
    CCtlDialogTestDevice m_device;
};
