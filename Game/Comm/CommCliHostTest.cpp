// The program's command host answers from the thread's contexts: a static
// chat channel's lines and name from the chat context, the party requests,
// the party channel's leave, the debug command and the removability of
// users, channels and groups from the portal context.

#include "Game/Comm/CommCli.h"
#include "Game/Comm/CommCliHost.h"

#include "Game/Chat/Cli/CtCliTestUtil.h"
#include "Game/Comm/CommCliTestUtil.h"
#include "Game/Portal/Cli/PlCliChannel.h"
#include "Game/Portal/Cli/PlCliTestUtil.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// The chat context's static channels: those a test fills.
class CCommHostTestChat final : public ChatClient::CTestContextStandIn {
public:
    // A number that no test filled gives null, which drives the host's branches for a missing
    // channel.
    ChatClient::IChannel* GetStaticChannel(uint32_t channel) const override {
        const auto found = channels.find(channel);
        return found != channels.end() ? found->second.get() : nullptr;
    }

    std::map<uint32_t, std::unique_ptr<ChatClient::CTestChannelStandIn>> channels;
};

// Objects of the portal context answer IsRemovable as the test says: keep
// null is removable, else keep is the reasons text.
bool CommHostTestRemovable(const char16_t* keep, char16_t* reasons, uint32_t chars) {
    if (!keep)
        return true;
    // copy writes no terminating zero. The text ends properly because CommEnumRemovable clears its
    // buffer before each object. chars must be at least 1, or chars - 1 would wrap around.
    std::u16string(keep).copy(reasons, chars - 1);
    return false;
}

class CCommHostTestUser final : public PortalClient::CTestUser {
public:
    // The pointer is kept, not the text, so keep must outlive the object; the tests pass literals.
    explicit CCommHostTestUser(const char16_t* keep) : m_keep(keep) {}
    bool IsRemovable(char16_t* reasons, uint32_t chars) override { return CommHostTestRemovable(m_keep, reasons, chars); }

private:
    const char16_t* m_keep;
};

class CCommHostTestGroup final : public PortalClient::CTestGroup {
public:
    explicit CCommHostTestGroup(const char16_t* keep) : m_keep(keep) {}
    bool IsRemovable(char16_t* reasons, uint32_t chars) override {
        return CommHostTestRemovable(m_keep, reasons, chars);
    }

private:
    const char16_t* m_keep;
};

// A portal channel: its removability and the leave requests it got.
class CCommHostTestPortalChannel final : public PortalClient::IChannel {
public:
    // Without an argument the channel is removable, which suits a party channel used just for its
    // leave count.
    explicit CCommHostTestPortalChannel(const char16_t* keep = nullptr) : m_keep(keep) {}
    TRefLink<PortalClient::IPortalObject>* GetRefList() override { return m_refs; }
    void SetRefList(TRefLink<PortalClient::IPortalObject>* head) override { m_refs = head; }
    // CCommCliHost calls only IsRemovable and Leave on a portal channel, so the other queries from
    // here on can return null, zero or some fixed answer.
    void ClearPendingWatch() override {}
    uint32_t GetWatchFlags() override { return 0; }
    void AddWatch(uint32_t, const char*) override {}
    void RemoveWatch(uint32_t, const char*) override {}
    PortalClient::IUser* EnumMembers(uint32_t*) override { return nullptr; }
    PortalClient::IUser* EnumInvitees(uint32_t*) override { return nullptr; }
    PortalClient::IUser* EnumMemberRanks(uint32_t*) override { return nullptr; }
    const Guid& GetGroupId() override { return m_id; }
    uint32_t CountInvitees() override { return 0; }
    uint32_t CountMemberRanks() override { return 0; }
    PortalClient::IUser* GetLeader() override { return nullptr; }
    uint32_t GetSerial() override { return 0; }
    const char16_t* GetName() override { return u"kx2:party"; }
    uint32_t GetType() override { return PortalClient::PORTAL_CHANNEL_TYPE_PARTY; }
    bool IsClientInvited() override { return false; }
    bool IsClientMember() override { return true; }
    bool IsRemovable(char16_t* reasons, uint32_t chars) override {
        return CommHostTestRemovable(m_keep, reasons, chars);
    }
    uint32_t GetLinkCount() override { return 0; }
    bool GetLink(uint32_t, PortalClient::PortalChannelLink*) override { return false; }
    uint32_t GetPartCount() override { return 0; }
    const PortalCommon::PortalChannelPart* GetPart(uint32_t) override { return nullptr; }
    uint32_t SetRole(PortalClient::IUser*, uint32_t) override { return 0; }
    uint32_t Invite() override { return 0; }
    uint32_t Leave() override {
        ++leaves;
        return 1;
    }
    void Talk(const char16_t*) override {}
    uint32_t GetMemberCount() override { return 0; }
    PortalClient::IUser* GetMember(uint32_t) override { return nullptr; }
    void RemoveMember(PortalClient::IUser*) override {}

    int leaves = 0;

private:
    const char16_t* m_keep;
    Guid m_id{};
    TRefLink<PortalClient::IPortalObject>* m_refs = nullptr;
};

// Each object list walked as the context's enumerations walk it.
template <class T, class TList>
T* CommHostTestNext(const TList& list, T* prev) {
    // A null prev starts the walk; an empty list ends it at once.
    if (!prev)
        return list.empty() ? nullptr : list.front().get();
    // Stops one short of the end: the last object has no successor and falls through to null, as
    // does a prev that is not in the list. With three objects, prev at index 1 gives the one at 2,
    // and prev at 2 gives null. Writing i + 1 < size keeps an empty list from wrapping around.
    for (size_t i = 0; i + 1 < list.size(); ++i) {
        if (list[i].get() == prev)
            return list[i + 1].get();
    }
    return nullptr;
}

// The portal context: the requests it got as lines, its objects.
class CCommHostTestPortal final : public PortalClient::CTestContext {
public:
    // Installs itself as the portal context the host will fetch, and takes itself out again when
    // it goes, so that no later test meets a dead pointer. Use one instance at a time: a second
    // would replace the first, and its end would leave no context set.
    CCommHostTestPortal() { PlCliContextSet(this); }
    ~CCommHostTestPortal() { PlCliContextSet(nullptr); }

    void DebugCommand(const char16_t* text, char16_t* out, uint32_t chars) override {
        calls.push_back("debug " + CommTestNarrow(text));
        // Copies seven characters and no zero, so the caller's buffer must supply the end. chars
        // must not be 0; CCommCliHost returns before this call in that case.
        std::u16string(u"3 users").copy(out, chars - 1);
    }
    uint32_t InviteToParty(const char16_t* userName) override { return Call("invite " + CommTestNarrow(userName)); }
    // Just data1 is logged, so ids that a test wants to tell apart must differ there.
    uint32_t InviteToParty(const Guid& userId) override { return Call("invite id " + std::to_string(userId.data1)); }
    uint32_t JoinParty(const char16_t* userName) override { return Call("join " + CommTestNarrow(userName)); }
    uint32_t JoinParty(const Guid& userId) override { return Call("join id " + std::to_string(userId.data1)); }
    PortalClient::IChannel* GetPartyChannel() override { return party; }
    PortalClient::IUser* EnumUsers(PortalClient::IUser* prev) override {
        return CommHostTestNext<PortalClient::IUser>(users, prev);
    }
    PortalClient::IChannel* EnumChannels(PortalClient::IChannel* prev) override {
        return CommHostTestNext<PortalClient::IChannel>(channels, prev);
    }
    PortalClient::IGroup* EnumGroups(PortalClient::IGroup* prev) override {
        return CommHostTestNext<PortalClient::IGroup>(groups, prev);
    }

    Lines calls;
    // Borrowed from the test that sets it. Null, the default, is the state without a party.
    PortalClient::IChannel* party = nullptr;
    // The lists own their objects; the enumerations hand out plain pointers, which also serve as
    // cursors for the next step.
    std::vector<std::unique_ptr<CCommHostTestUser>> users;
    std::vector<std::unique_ptr<CCommHostTestPortalChannel>> channels;
    std::vector<std::unique_ptr<CCommHostTestGroup>> groups;

private:
    // Logs the request in order of arrival and returns the 1 that the four party overrides pass
    // back; the host drops it.
    uint32_t Call(std::string call) {
        calls.push_back(std::move(call));
        return 1;
    }
};

class CommCliHostTest : public CTestPropContext {
protected:
    // This fixture sets no test host, so the answer is the program's own host, working on the two
    // contexts below.
    ICommCliHost* Host() { return CommCliHostGet(); }

    CCommHostTestChat m_chat;
    CCommHostTestPortal m_portal;
};

TEST_F(CommCliHostTest, ChannelLinesAndNamesComeFromTheChatsStaticChannels) {
    // Slot 4 gets two lines, so 0 and 1 answer and 2 is the first index past the end.
    m_chat.channels[4] =
        std::make_unique<ChatClient::CTestChannelStandIn>(false, u"Feedback", std::vector<std::u16string>{u"a", u"b"});
    EXPECT_EQ(std::u16string(Host()->GetChannelLine(4, 0)), u"a");
    EXPECT_EQ(std::u16string(Host()->GetChannelLine(4, 1)), u"b");
    EXPECT_EQ(Host()->GetChannelLine(4, 2), nullptr) << "past the last line";
    EXPECT_EQ(std::u16string(Host()->GetChannelName(4)), u"Feedback");
    // An empty slot (a guild channel without a guild) has no lines and no name.
    EXPECT_EQ(Host()->GetChannelLine(6, 0), nullptr);
    EXPECT_EQ(std::u16string(Host()->GetChannelName(6)), u"");
}

TEST_F(CommCliHostTest, PartyCommandsReachThePortalContext) {
    EXPECT_EQ(CommCliProcess(u"/invite Brannoc"), 1u);
    EXPECT_EQ(CommCliProcess(u"/join Ann"), 1u);
    Guid id = {};
    id.data1 = 7;
    // The id forms are called on the host directly, since through a command they would need a
    // selected player.
    Host()->InviteToParty(id);
    Host()->JoinParty(id);
    EXPECT_EQ(m_portal.calls, (Lines{"invite Brannoc", "join Ann", "invite id 7", "join id 7"}));
    // Without a selected player the name-less forms ask nothing.
    EXPECT_EQ(CommCliProcess(u"/invite"), 1u);
    // Still the four requests from above, so neither the name nor the id overload was called.
    EXPECT_EQ(m_portal.calls.size(), 4u);
}

TEST_F(CommCliHostTest, LeaveTellsThePartyChannelWhenThereIsOne) {
    EXPECT_EQ(CommCliProcess(u"/leave"), 1u) << "no party: nothing to leave";
    CCommHostTestPortalChannel party;
    m_portal.party = &party;
    // The same command now finds a channel and must tell it exactly once.
    EXPECT_EQ(CommCliProcess(u"/leave"), 1u);
    EXPECT_EQ(party.leaves, 1);
}

TEST_F(CommCliHostTest, TheDebugCommandAnswersIntoTheCallersRoom) {
    // Filled beforehand so that a leftover would show. The other 14 characters are zero and end
    // the seven that the portal copies in.
    char16_t out[16] = {u'x', u'y'};
    Host()->DebugCommand(u"users 3", out, 16);
    EXPECT_EQ(m_portal.calls, Lines{"debug users 3"});
    EXPECT_EQ(std::u16string(out), u"3 users");
    Host()->DebugCommand(u"users", out, 0);
    EXPECT_EQ(m_portal.calls.size(), 1u) << "no room: nothing asked";
}

TEST_F(CommCliHostTest, RemovableObjectsAreReportedPerKind) {
    m_portal.users.push_back(std::make_unique<CCommHostTestUser>(nullptr));
    m_portal.users.push_back(std::make_unique<CCommHostTestUser>(u"Contact "));
    // Two users with the same reasons must both be reported; nothing is merged.
    m_portal.users.push_back(std::make_unique<CCommHostTestUser>(u"Contact "));
    m_portal.channels.push_back(std::make_unique<CCommHostTestPortalChannel>(u"DUser "));
    m_portal.groups.push_back(std::make_unique<CCommHostTestGroup>(nullptr));
    struct Seen {
        Lines lines;
    };
    const ICommCliHost::FRemovable visit = [](void* context, bool removable, const char16_t* reasons) {
        // The reasons are copied into a string here, because the host's buffer lasts for one
        // object only. The lambda captures nothing, as a plain function pointer requires, and
        // finds its list through context.
        static_cast<Seen*>(context)->lines.push_back(removable ? "removable" : CommTestNarrow(reasons));
    };
    // Indexed by kind: users, channels, groups, and an empty list for 3, which the host does not
    // know and answers with no visit.
    const std::vector<Lines> expected = {{"removable", "Contact ", "Contact "}, {"DUser "}, {"removable"}, {}};
    for (uint32_t kind = 0; kind < 4; ++kind) {
        Seen seen;
        Host()->EnumRemovable(kind, visit, &seen);
        EXPECT_EQ(seen.lines, expected[kind]) << kind;
    }
}

}  // namespace
