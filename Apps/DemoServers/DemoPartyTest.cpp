// The demo portal's party records read by the client's own portal context:
// the records go through the client's conversion into the context's
// record handling, and the requests the context makes are answered as the
// client writes them, so a party invitation of the scripted player ends
// with him a member of the client's party channel.

#include "Apps/DemoServers/DemoSocial.h"

#include "Game/Portal/Cli/PlCliGroupTestUtil.h"
#include "Services/RapidXml/XParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace PortalClient {
namespace {

// The account is the client's user 1 (the recorder's account), the
// scripted player user 2.
DemoWorld DemoPartyWorld() {
    DemoWorld world;
    std::string error;
    // The client's account comes first because the fixture builds its CDemoSocial from
    // accounts[0]. The other one is marked scripted, which is what lets the server accept an
    // invitation on its behalf.
    EXPECT_TRUE(DemoWorldParse("[account demo@example.com]\n"
                               "user-id = 00000001-0000-0000-0000-000000000000\n"
                               "salt = 00\nverifier = 02\n"
                               "friend = brannoc@example.com\n"
                               "character = Alda\n"
                               "[account brannoc@example.com]\n"
                               "user-id = 00000002-0000-0000-0000-000000000000\n"
                               "portal-name = Brannoc.4821\n"
                               "scripted = yes\n"
                               "character = Brannoc\n",
                               &world, &error))
        << error;
    return world;
}

DemoSocialRequest DemoPartyRequest(const std::string& path, const std::string& to, const std::string& body) {
    DemoSocialRequest request;
    std::string reason;
    // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns
    // a value; a request that fails to read is reported with its reason and still returned.
    EXPECT_TRUE(DemoSocialReadRequest(path, to, reinterpret_cast<const uint8_t*>(body.data()), body.size(), &request,
                                      &reason))
        << reason;
    return request;
}

// Hands each record the conversion posts to the context, its pieces joined.
class CDemoPartyPoster final : public IGcPortalPost {
public:
    // The context is borrowed and must outlive the poster; Feed makes a new poster for each notice
    // around the fixture's own context.
    explicit CDemoPartyPoster(CContext* context) : m_context(context) {}
    void Post(uint32_t code, uint32_t count, const uint32_t bytes[], const void* const data[]) override {
        std::vector<uint8_t> record;
        // Pieces of 4 and 6 bytes reach the context as one record of 10, in the order they were
        // posted.
        for (uint32_t i = 0; i < count; ++i) {
            const auto* at = static_cast<const uint8_t*>(data[i]);
            record.insert(record.end(), at, at + bytes[i]);
        }
        m_context->HandleRecord(code, record.data(), uint32_t(record.size()));
    }

private:
    CContext* m_context;
};

// A fixed time handed to Serve and TakeDue, so the one-second delay is tested by adding to it and
// no test has to sleep.
const auto kDemoPartyNow = std::chrono::steady_clock::time_point() + std::chrono::hours(1);

// Joins the two ends without a network: m_social plays the server, and the context from the base
// class plays the client. Feed carries the server's notices to the context, while the tests write
// the client's requests out by hand and compare what the context asked for through m_requests and
// m_notify.
class DemoPartyTest : public PlCliGroupTestBase {
protected:
    // The notices as the glue takes them off the portal's connection.
    void Feed(const std::vector<DemoSocialNotice>& notices) {
        for (const DemoSocialNotice& notice : notices) {
            // The parser takes a writable buffer and the notice is const, so it gets a copy, which
            // lives until the record has been posted.
            std::string text = notice.body;
            RapidXml::CXParser parser(4096, 4096);
            const RapidXml::IXElem* root = parser.Parse(text.data());
            // A fatal failure here leaves only Feed; the calling test runs on and fails at its own
            // checks.
            ASSERT_TRUE(root) << notice.body;
            CMsgPackBuffer buffer;
            CDemoPartyPoster poster(&m_context);
            // Protocol and command together choose the conversion. Any other pair is reported as a
            // failure, so a new kind of notice cannot slip by unread.
            const std::string path = notice.protocol + "/" + notice.command;
            if (path == "Presence/UserInfo")
                GcPortalPostUserInfo(root, &buffer, &poster);
            else if (path == "Channel/ChannelInfo")
                GcPortalPostChannelInfo(root, &buffer, &poster);
            else
                ADD_FAILURE() << "not a record of the party: " << path;
        }
    }
    bool Has(const std::vector<std::string>& lines, const std::string& line) {
        // Compares whole lines, so the expected text must include the trailing numbers.
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    // Declared before m_social, whose initializer reads it; members are built in the order of
    // their declaration.
    const DemoWorld m_world = DemoPartyWorld();
    CDemoSocial m_social{m_world, m_world.accounts[0]};
};

TEST_F(DemoPartyTest, TheInvitedScriptedPlayerJoinsTheClientsPartyASecondLater) {
    Feed(m_social.SignInNotices());
    m_context.SetClientUser();
    ASSERT_NE(m_context.GetClientUser(), nullptr);
    // User 2 is the scripted player. The context has no party at this point, so the invitation is
    // held back until the join below has been answered and fed.
    m_context.InviteToParty(PlGroupTestGuid(2));
    // Taking the requests also empties the list, which lets the later check count only what the
    // join set off.
    EXPECT_TRUE(Has(m_requests.Take(), "ChannelJoin")) << "no party yet: the context makes one first";

    // The join as the context's channel join writes it.
    const DemoSocialAnswer join = m_social.Serve(
        DemoPartyRequest("Channel/Join", "",
                         "<Request><UserId>00000001-0000-0000-0000-000000000000</UserId><UserRole>admin</UserRole>"
                         "<Type>kx2:Party.Ui?</Type></Request>"),
        kDemoPartyNow);
    ASSERT_EQ(join.code, 0) << join.result;
    Feed(join.notices);
    IChannel* party = m_context.GetPartyChannel();
    ASSERT_NE(party, nullptr) << "the own membership record names a channel the client takes";
    EXPECT_EQ(PlGroupTestText(party->GetName()), "kx2:Party-1");
    EXPECT_EQ(m_context.GetPartyRole(), uint32_t(PORTAL_CHANNEL_ROLE_LEADER));
    // The held invitation goes out once the client is in its party.
    const std::vector<std::string> requests = m_requests.Take();
    ASSERT_EQ(requests.size(), 1u);
    // rfind from position 0 tests for a prefix, so whatever follows the type in the line is left
    // open.
    EXPECT_EQ(requests[0].rfind("ChannelInvite #2 kx2:Party-1 type 2", 0), 0u) << requests[0];
    // Drops the notifications of the join, so that the next check sees only those of the
    // invitation.
    m_notify.Take();

    const DemoSocialAnswer invite = m_social.Serve(
        DemoPartyRequest("Channel/Invite", "$kx2:Party-1",
                         "<Request><UserId>00000002-0000-0000-0000-000000000000</UserId>"
                         "<Type>kx2:Party.Ui?</Type></Request>"),
        kDemoPartyNow);
    ASSERT_EQ(invite.code, 0) << invite.result;
    Feed(invite.notices);
    EXPECT_TRUE(Has(m_notify.Take(), "pending kx2:Party-1 u2 2")) << "invited at once";
    // One millisecond short of the delay nothing is due; at the full second below the acceptance
    // appears.
    EXPECT_TRUE(m_social.TakeDue(kDemoPartyNow + std::chrono::milliseconds(999)).empty());

    const std::vector<DemoSocialNotice> accepted = m_social.TakeDue(kDemoPartyNow + std::chrono::seconds(1));
    // Fatal on a wrong count, because the next line reads the first element.
    ASSERT_EQ(accepted.size(), 2u);
    EXPECT_EQ(accepted[0].result, "user kx2:Brannoc.4821 accepts, member of kx2:Party-1");
    Feed(accepted);
    EXPECT_TRUE(Has(m_notify.Take(), "joined kx2:Party-1 u2 3"));
    EXPECT_EQ(User(2)->GetChannelRole(party), uint32_t(PORTAL_CHANNEL_ROLE_MEMBER));

    // The kick takes him out of the client's party.
    const DemoSocialAnswer kick = m_social.Serve(
        DemoPartyRequest("Channel/SetRole", "$kx2:Party-1",
                         "<Request><UserId>00000002-0000-0000-0000-000000000000</UserId><UserRole>none</UserRole>"
                         "</Request>"),
        kDemoPartyNow);
    ASSERT_EQ(kick.code, 0) << kick.result;
    Feed(kick.notices);
    EXPECT_TRUE(Has(m_notify.Take(), "left kx2:Party-1 u2 3"));
    // Compares with the pointer taken after the join: the channel must still be the same object,
    // not one made anew.
    EXPECT_EQ(m_context.GetPartyChannel(), party) << "the client stays in its party";
}

// A kick before the acceptance leaves nothing to accept.
TEST_F(DemoPartyTest, AnInvitationWithdrawnBeforeItsAcceptanceIsNotAccepted) {
    // This test feeds nothing to the context; only the server's own list of pending acceptances is
    // under test.
    const DemoSocialAnswer join = m_social.Serve(
        DemoPartyRequest("Channel/Join", "", "<Request><UserRole>admin</UserRole><Type>kx2:Party.Ui?</Type></Request>"),
        kDemoPartyNow);
    ASSERT_EQ(join.code, 0) << join.result;
    const std::string brannoc = "<UserId>00000002-0000-0000-0000-000000000000</UserId>";
    ASSERT_EQ(m_social.Serve(DemoPartyRequest("Channel/Invite", "$kx2:Party-1", "<Request>" + brannoc + "</Request>"),
                             kDemoPartyNow)
                  .code,
              0);
    // The kick is served at the same time as the invitation, so it falls before the acceptance is
    // due.
    ASSERT_EQ(m_social
                  .Serve(DemoPartyRequest("Channel/SetRole", "$kx2:Party-1",
                                          "<Request>" + brannoc + "<UserRole>none</UserRole></Request>"),
                         kDemoPartyNow)
                  .code,
              0);
    // Two seconds is well past the one-second delay, so an invitation still standing would have
    // been accepted by now.
    EXPECT_TRUE(m_social.TakeDue(kDemoPartyNow + std::chrono::seconds(2)).empty());
}

}  // namespace
}  // namespace PortalClient
