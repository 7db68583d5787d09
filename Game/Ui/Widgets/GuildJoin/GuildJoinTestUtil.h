/*
 * Builds a small guild world in memory for the page to query through the portal, guild and
 * character interfaces. AddGuild links a group, a guild and the client user's role by raw
 * pointers; the fixture owns the objects and the fakes only refer to them. A test changes the
 * state first and then sends the membership event through Tell, because changing a role alone
 * notifies nobody. Requests gather as strings until Take empties them. Frames must go before the
 * fakes they use, which TearDown sees to.
 */
#pragma once
// The join page's tests: the dialog fixture on the recording device (the
// edit lines and insets take their looks when they are made) with a
// controlled player, a portal context whose client user belongs to the
// groups a test gives it (each with a role) and that writes down every
// request ("represent 2", "role 2 u1 none"), and a guild context that
// knows the guilds a test adds. Group n is guild n's group: guild ids and
// group ids share their first byte.

#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Guild/Cli/GldCliTestUtil.h"
#include "Game/Portal/Cli/PlCliTestUtil.h"
#include "Game/Ui/Controls/CtlDialogTestUtil.h"
#include "Game/Ui/Services/Error/ErrorTestUtil.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Only data1 is set, so two ids are equal exactly when their n are. The request strings print
// data1 back: id 2 reads as "represent 2".
inline Guid GuildJoinTestId(uint8_t n) {
    Guid id{};
    id.data1 = n;
    return id;
}

// The structure of the coded text a text control shows ("id(s1=[...])").
inline std::string GuildJoinTestCoded(uint32_t text) {
    TFArray<char16_t> coded;
    FrameSendMsg(text, CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
    return coded.Count() ? ErrorTestRender(coded.Ptr()) : std::string();
}

// AddGuild makes groups of type 0. The field is open so that a test can turn a group into another
// kind after adding it; the page tests use 1 for a kind the page must ignore.
class CGuildJoinTestGroup final : public PortalClient::CTestGroup {
public:
    explicit CGuildJoinTestGroup(uint8_t n, uint32_t type = 0) : type(type) { m_id = GuildJoinTestId(n); }
    uint32_t GetGroupType() override { return type; }

    uint32_t type;
};

class CGuildJoinTestUser final : public PortalClient::CTestUser {
public:
    explicit CGuildJoinTestUser(uint8_t n) { m_id = GuildJoinTestId(n); }
    // The caller starts with *index at 0 and calls until null. With two groups the calls return
    // the first and the second and leave the index at 2; the next returns null and moves nothing.
    PortalClient::IGroup* EnumGroups(uint32_t* index) override {
        return *index < groups.size() ? groups[(*index)++] : nullptr;
    }
    // A group without an entry gives an empty role, never null. The pointer leads into the map's
    // own string, so whoever needs the old role after a SetRole must copy it first.
    const char16_t* GetGroupRole(PortalClient::IGroup* group) override {
        const auto found = roles.find(group);
        return found == roles.end() ? u"" : found->second.c_str();
    }
    CharClient::IPlayer* GetPlayer() override { return player; }

    std::vector<PortalClient::IGroup*> groups;
    std::map<PortalClient::IGroup*, std::u16string> roles;
    CharClient::IPlayer* player = nullptr;
};

class CGuildJoinTestPortal final : public PortalClient::CTestContext {
public:
    // Stands as the portal context for its whole life; the destructor sets null so that nobody
    // finds a destroyed one.
    CGuildJoinTestPortal() { PlCliContextSet(this); }
    ~CGuildJoinTestPortal() { PlCliContextSet(nullptr); }

    PortalClient::IUser* GetClientUser() override { return clientUser; }
    // A listener added twice is kept once, so Tell calls it once and one removal is enough.
    void AddGroupNotify(PortalClient::IGroupNotify* notify) override {
        if (std::find(listeners.begin(), listeners.end(), notify) == listeners.end())
            listeners.push_back(notify);
    }
    void RemoveGroupNotify(PortalClient::IGroupNotify* notify) override { std::erase(listeners, notify); }
    void RepresentGroup(const Guid& groupId) override { requests.push_back("represent " + std::to_string(groupId.data1)); }
    // Only writes the request down: the user's roles stay as they are until the test changes them.
    // Any role but null reads as "role", without its name.
    void SetGroupMemberRole(const Guid& groupId, const Guid& userId, PortalClient::IRole* role) override {
        requests.push_back("role " + std::to_string(groupId.data1) + " u" + std::to_string(userId.data1) +
                           (role ? " role" : " none"));
    }

    // Goes over a copy, since a listener may add or remove listeners while it is told. The look
    // into the live list skips one removed earlier in the same round, which may be destroyed by
    // then; one added during the round is not called.
    template <class F>
    void Tell(F call) {
        for (PortalClient::IGroupNotify* notify : std::vector(listeners)) {
            if (std::find(listeners.begin(), listeners.end(), notify) != listeners.end())
                call(notify);
        }
    }
    // Empties the record as it returns it, so each check sees only the requests made since the
    // last one.
    std::vector<std::string> Take() { return std::exchange(requests, {}); }

    CGuildJoinTestUser own{1};
    PortalClient::IUser* clientUser = &own;
    std::vector<PortalClient::IGroupNotify*> listeners;
    std::vector<std::string> requests;
};

class CGuildJoinTestBase : public CCtlDialogTestBase {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp, so without a device nothing below is set up and the test
        // body does not run.
        if (!m_device.Open())
            GTEST_SKIP() << "no recording device";
        CCtlDialogTestBase::SetUp();
        UiMaterialCache()->Startup();
        CharClientContext()->SetControlledPlayer(&m_player);
        // The same player as the controlled one, so code that reaches him through the client user
        // sees the same represented guild.
        m_portal.own.player = &m_player;
    }
    void TearDown() override {
        // First of all, while the portal, the guilds and the player still exist: the page removes
        // its listeners and watches from them as it ends.
        FrameDestroyChildren(m_parent);
        CharClientContext()->SetControlledPlayer(nullptr);
        CCtlDialogTestBase::TearDown();
        UiMaterialCache()->Shutdown();
        m_device.Close();
    }

    // Guild n with its group; the client user belongs with the role.
    GuildClient::CGldCliTestGuild& AddGuild(uint8_t n, const char16_t* role, const char16_t* name = u"Guild",
                                            const char16_t* tag = u"TAG") {
        // The unique_ptr keeps the object's address steady as more are added, which the raw
        // pointers handed out below rely on. The group joins the user's groups whatever the role,
        // even "none"; a test that wants a guild he does not belong to yet takes it out again.
        auto& group = *m_groups.emplace_back(std::make_unique<CGuildJoinTestGroup>(n));
        auto& guild = *m_guilds.emplace_back(std::make_unique<GuildClient::CGldCliTestGuild>(n, name, tag));
        guild.group = &group;
        m_guildContext.Add(&guild);
        m_portal.own.groups.push_back(&group);
        m_portal.own.roles[&group] = role;
        return guild;
    }
    PortalClient::IGroup* Group(uint8_t n) const {
        for (const auto& group : m_groups) {
            if (group->GetId().data1 == n)
                return group.get();
        }
        return nullptr;
    }
    void SetRole(uint8_t n, const char16_t* role) { m_portal.own.roles[Group(n)] = role; }
    // The number goes into the first byte, where guild n's id has it too: Represent(3) matches
    // guild 3. The tests use 0 for a player who represents no guild.
    void Represent(uint8_t n) {
        CharClient::PlayerGuid guid{};
        guid.bytes[0] = n;
        m_player.SetGuildGuid(guid);
    }

    CCtlDialogTestDevice m_device;
    CContentTestThreadContext m_thread;
    CharClient::CPlayer m_player{9, u"Alda", CharClient::PlayerGuid{}.bytes};
    CGuildJoinTestPortal m_portal;
    GuildClient::CGldCliTestContext m_guildContext;
    // Declared after the context it points to, so it ends before it.
    GuildClient::CGldCliTestContextScope m_guildScope{&m_guildContext};
    // Members end in reverse order, so the guilds go first, then their groups, and only after them
    // the contexts that point to both.
    std::deque<std::unique_ptr<CGuildJoinTestGroup>> m_groups;
    std::deque<std::unique_ptr<GuildClient::CGldCliTestGuild>> m_guilds;
};
