#include "Services/TlsSessionTicket/TlsSessionTicket.h"
#include "Services/TlsSrp/TlsSrp.h"
#include "Services/TlsSrp/TlsSrpTestServer.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

const char kTlsStTestUser[] = "ticket.user";
const char kTlsStTestPassword[] = "ticket password";
constexpr unsigned kTlsStTestSuite = 0xC020;

// The SRP-6a server of the test user.
struct TlsStTestPeer {
    CTlsSrpTestExchange6a exchange;
    CTlsSrpTestServer server{kTlsStTestSuite, &exchange, 32};

    TlsStTestPeer() {
        const SrpTestBytes salt = SrpTestHex("5A17");
        exchange.server.salt = salt;
        exchange.server.verifier = SrpTestPowMod(
            CSrpTestNumber(2),
            SrpTestServer6a::PrivateKey(
                salt, SrpTestSha1(SrpTestText(std::string(kTlsStTestUser) + ":" +
                                              kTlsStTestPassword))),
            SrpTestPrime());
        exchange.server.serverPrivate = CSrpTestNumber::FromBe(SrpTestHex("0123456789"));
    }
};

// A password sign-in that asks for a ticket.
void TlsStTestSignIn(CTlsSrpTestLink& link, CTlsSrpTestTicketOwner& owner, TlsStTestPeer& peer) {
    TlsStClientSetup(link.Tls(), &owner, nullptr, 0, nullptr, 0);
    TlsSrpClientSetupPassword(link.Tls(), kTlsStTestUser, kTlsStTestPassword, CryptRandomFill);
    link.Tls()->StartHandshake();
    TlsSrpTestPump(link, peer.server);
}

// A connection that only resumes with the stored pair.
void TlsStTestResume(CTlsSrpTestLink& link, CTlsSrpTestTicketOwner& owner, TlsStTestPeer& peer,
                     const std::pair<TlsTestBytes, TlsTestBytes>& stored) {
    TlsStClientSetup(link.Tls(), &owner, stored.first.data(), unsigned(stored.first.size()),
                     stored.second.data(), unsigned(stored.second.size()));
    TlsSrpAddResumeSuites(link.Tls());
    link.Tls()->StartHandshake();
    TlsSrpTestPump(link, peer.server);
}

TEST(TlsSessionTicket, TicketFromSignInResumesTheSession) {
    const TlsTestBytes firstTicket = SrpTestHex("7E57 0001 CAFE");
    CTlsSrpTestTicketOwner owner;
    TlsStTestPeer peer;
    peer.server.ticketToIssue = firstTicket;
    {
        CTlsSrpTestLink link;
        TlsStTestSignIn(link, owner, peer);
        ASSERT_EQ(link.completions, std::vector<unsigned>{kTlsStTestSuite});
    }
    // The ticket came after the client's change-cipher-spec event and paired
    // with its master secret, once.
    ASSERT_EQ(owner.tickets.size(), 1u);
    EXPECT_EQ(owner.tickets[0].first, firstTicket);
    EXPECT_EQ(owner.tickets[0].second, peer.server.MasterSecret());

    // Resumption: the server echoes the session id; its new ticket arrives
    // before the client's event and pairs with the resumed master secret.
    TlsStTestPeer resumer;
    resumer.server.ticketAccepted = firstTicket;
    resumer.server.resumeMasterSecret = owner.tickets[0].second;
    resumer.server.ticketToIssue = SrpTestHex("7E57 0002");
    CTlsSrpTestLink link;
    TlsStTestResume(link, owner, resumer, owner.tickets[0]);
    EXPECT_TRUE(resumer.server.resumed);
    EXPECT_EQ(resumer.server.clientHelloSessionId.size(), size_t(TLS_SESSION_ID_LENGTH));
    ASSERT_EQ(link.completions, std::vector<unsigned>{kTlsStTestSuite});
    EXPECT_TRUE(resumer.server.clientFinishedChecked);
    ASSERT_EQ(owner.tickets.size(), 2u);
    EXPECT_EQ(owner.tickets[1].first, SrpTestHex("7E57 0002"));
    EXPECT_EQ(owner.tickets[1].second, owner.tickets[0].second);

    link.SendPlaintext(SrpTestText("resumed"));
    TlsSrpTestPump(link, resumer.server);
    EXPECT_EQ(link.plaintext, SrpTestText("resumed"));
}

TEST(TlsSessionTicket, ServerThatDoesNotResumeFails) {
    CTlsSrpTestTicketOwner owner;
    TlsStTestPeer peer;  // accepts no ticket: answers with a full handshake
    CTlsSrpTestLink link;
    TlsStTestResume(link, owner, peer,
                    {SrpTestHex("0102"), TlsTestBytes(TLS_MASTER_SECRET_LENGTH, 0x42)});
    EXPECT_TRUE(link.completions.empty());
    EXPECT_EQ(link.failures, (std::vector<CTlsSrpTestLink::Alert>{{2, 40}}));
    EXPECT_TRUE(owner.tickets.empty());
}

TEST(TlsSessionTicket, MalformedTicketIsUnexpected) {
    const struct {
        const char* name;
        TlsTestBytes body;
    } cases[] = {
        {"vector past the end", SrpTestHex("00001C20 0005 0102")},
        {"no vector", SrpTestHex("00001C20")},
        {"short lifetime", SrpTestHex("0000")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTlsSrpTestTicketOwner owner;
        TlsStTestPeer peer;
        peer.server.malformedTicketMessage = c.body;
        CTlsSrpTestLink link;
        TlsStTestSignIn(link, owner, peer);
        EXPECT_TRUE(link.completions.empty());
        EXPECT_EQ(link.failures, (std::vector<CTlsSrpTestLink::Alert>{{2, 10}}));
        EXPECT_TRUE(owner.tickets.empty());
    }
}

}  // namespace
