/*
 * Tests both directions of the Connect exchange. The builder's output is parsed back and compared
 * element by element, then read into a second info to show which fields swap sides. Handwritten
 * messages cover the checks on a Connect request, the header form and the plain HTTP client. The
 * helpers supply one standard outgoing info, build it into a string and wrap bodies in a request,
 * so that each test states only what differs.
 */
#include "Services/StsLib/StsInetConnect.h"

#include "Services/InetMsg/InetMsgTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A text that fails to parse marks the test as failed but does not stop it, as EXPECT is used.
NetAddress StsInetConnectTestAddress(const char* text) {
    NetAddress address;
    EXPECT_TRUE(AddressFromString(&address, text, 0)) << text;
    return address;
}

// The info of an outgoing socket as a manager fills it.
StsInetConnInfo StsInetConnectTestInfo() {
    // Zeroed first, so peer, remoteAddr, both flag fields and firstMsg are 0 or null unless a test
    // sets them.
    StsInetConnInfo info = {};
    info.process = 4321;
    info.localAddr = StsInetConnectTestAddress("10.1.2.3:6600");
    info.connType = 400;
    info.program = 101;
    info.build = 1002;
    info.productType = 5;
    strcpy(info.productName, "Client");
    info.appIndex = 1;
    // Left at 0 so that the standard info shows an optional element being dropped.
    info.deployment = 0;
    info.epoch = 770000000;
    return info;
}

std::string StsInetConnectTestBuild(const StsInetConnInfo& info, const StsAddress& target,
                                    bool typeByte = false) {
    TFArray<uint8_t> out;
    StsInetConnectBuild(info, target, typeByte, &out);
    // Copies by count, because the output is raw bytes with no terminator and may start with a
    // type byte.
    return std::string(reinterpret_cast<const char*>(out.Ptr()), out.Count());
}

// Names and values of the Connect body's children, in order.
std::vector<std::pair<std::string, std::string>> StsInetConnectTestElements(std::string text) {
    CInetMsg msg;
    // ASSERT needs a function returning void, so this helper uses EXPECT and has to return by
    // itself when there is no root.
    EXPECT_TRUE(InetFeedWhole(&msg, text).complete) << text;
    std::vector<std::pair<std::string, std::string>> elements;
    const RapidXml::IXElem* root = msg.GetXml();
    EXPECT_NE(root, nullptr) << text;
    if (!root)
        return elements;
    EXPECT_STREQ(root->Name(), "Connect");
    for (const RapidXml::IXElem* child = root->FirstChild(); child; child = child->NextSibling())
        elements.emplace_back(child->Name(), child->Value());
    return elements;
}

// Compares whole element lists, so a missing, extra or misplaced element fails the test. Two infos
// cover the two extremes: almost nothing optional, then nearly everything.
TEST(StsInetConnect, WritesOptionalElementsOnlyWhenSet) {
    using Elements = std::vector<std::pair<std::string, std::string>>;
    // Made from a network address alone, so its product type, index, deployment and epoch are
    // expected to be unset.
    const StsAddress plainTarget = StsAddressFromNet(StsInetConnectTestAddress("10.9.9.9:6600"));
    const std::string head = "P /Sts/Connect STS/1.0\r\n";
    const std::string bare = StsInetConnectTestBuild(StsInetConnectTestInfo(), plainTarget);
    EXPECT_EQ(bare.substr(0, head.size()), head);
    // Nine elements remain: the four "Conn" target elements, Deployment, NotifyFlags and
    // VersionFlags are all 0 and left out.
    EXPECT_EQ(StsInetConnectTestElements(bare),
              (Elements{{"ConnType", "400"}, {"Address", "10.1.2.3:6600"}, {"ProductType", "5"},
                        {"ProductName", "Client"}, {"AppIndex", "1"}, {"Epoch", "770000000"},
                        {"Program", "101"}, {"Build", "1002"}, {"Process", "4321"}}));

    StsInetConnInfo full = StsInetConnectTestInfo();
    // No port this time, so the Address element must come out without a colon and number.
    full.localAddr = StsInetConnectTestAddress("10.1.2.3");
    // An empty product name must drop the ProductName element altogether and not write an empty
    // one.
    full.productName[0] = 0;
    full.deployment = 3;
    full.notifyFlags = 0x10;
    // Above 2147483647, the largest signed 32-bit value, so formatting it as signed would show up
    // as a negative number.
    full.versionFlags = 4000000000u;
    StsAddress target = plainTarget;
    target.productType = 7;
    target.appIndex = 8;
    target.deployment = 9;
    target.epoch = 10;
    // Fifteen elements in wire order, with ProductName the one left out. The flags 0x10 appear in
    // decimal, as 16.
    EXPECT_EQ(StsInetConnectTestElements(StsInetConnectTestBuild(full, target)),
              (Elements{{"ConnType", "400"}, {"ConnProductType", "7"}, {"ConnAppIndex", "8"},
                        {"ConnDeployment", "9"}, {"ConnEpoch", "10"}, {"Address", "10.1.2.3"},
                        {"ProductType", "5"}, {"AppIndex", "1"}, {"Deployment", "3"},
                        {"Epoch", "770000000"}, {"Program", "101"}, {"Build", "1002"},
                        {"Process", "4321"}, {"NotifyFlags", "16"}, {"VersionFlags", "4000000000"}}));
}

TEST(StsInetConnect, TypeByteComesFirst) {
    const StsAddress target = StsAddressFromNet(StsInetConnectTestAddress("10.9.9.9:6600"));
    const std::string withByte = StsInetConnectTestBuild(StsInetConnectTestInfo(), target, true);
    // Stops the test before the first byte is indexed if the output is too short.
    ASSERT_GT(withByte.size(), 2u);
    // Type 400 is 0x190, and its low byte is 0x90.
    EXPECT_EQ(uint8_t(withByte[0]), 0x90);
    // Apart from the extra first byte, both forms must be identical.
    EXPECT_EQ(withByte.substr(1), StsInetConnectTestBuild(StsInetConnectTestInfo(), target));

    CAssertCatcher asserts;
    StsInetConnInfo small = StsInetConnectTestInfo();
    // The highest type that is still refused; 256 would be the first to get its byte.
    small.connType = 255;
    const std::string refused = StsInetConnectTestBuild(small, target, true);
    EXPECT_TRUE(asserts.Saw("accept.connType > MAX_BYTE"));
    // The request starts at once with the "P" of its request line, so no type byte was written.
    EXPECT_EQ(refused[0], 'P');
}

// A round trip through builder and reader. The caller's and the target's values all differ
// (product type 5 against 21, index 1 against 22, and so on), so fields filled from the wrong side
// cannot go unnoticed.
TEST(StsInetConnect, ReadsWhatItBuilt) {
    StsInetConnInfo sent = StsInetConnectTestInfo();
    sent.deployment = 12;
    sent.notifyFlags = 2;
    sent.versionFlags = 3;
    StsAddress target = StsAddressFromNet(StsInetConnectTestAddress("10.9.9.9:6600"));
    target.productType = 21;
    target.appIndex = 22;
    target.deployment = 23;
    target.epoch = 24;
    std::string text = StsInetConnectTestBuild(sent, target);
    CInetMsg msg;
    ASSERT_TRUE(InetFeedWhole(&msg, text).complete);

    StsInetConnInfo read = {};
    // The own program, 77, must not show up in the result, since the request names program 101 and
    // not -1.
    ASSERT_TRUE(StsInetConnectRead(&msg, 77, &read));
    // The sender's local address becomes the reader's peer address, port included.
    EXPECT_TRUE(AddressMatch(read.peer.address, sent.localAddr));
    EXPECT_EQ(AddressGetPort(read.peer.address), 6600);
    EXPECT_EQ(read.peer.productType, 5u);
    EXPECT_EQ(read.peer.appIndex, 1u);
    EXPECT_EQ(read.peer.deployment, 12u);
    EXPECT_EQ(read.peer.epoch, 770000000u);
    EXPECT_STREQ(read.peerProductName, "Client");
    EXPECT_EQ(read.process, 4321u);
    EXPECT_EQ(read.connType, 400u);
    EXPECT_EQ(read.program, 101u);
    EXPECT_EQ(read.build, 1002u);
    // These four come from the target, which is the reader's own side of the connection.
    EXPECT_EQ(read.productType, 21u);
    EXPECT_EQ(read.appIndex, 22u);
    EXPECT_EQ(read.deployment, 23u);
    EXPECT_EQ(read.epoch, 24u);
    EXPECT_EQ(read.notifyFlags, 2u);
    EXPECT_EQ(read.versionFlags, 3u);
    // The info points at the very message that was read, not at a copy.
    EXPECT_EQ(read.firstMsg, &msg);
}

std::string StsInetConnectTestRequest(const std::string& body, const char* path = "/Sts/Connect") {
    // The "l" header gives the body's length in bytes: a body of "ConnType=400" and a line feed is
    // sent with l:13.
    return std::string("P ") + path + " STS/1.0\r\nl:" + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// One Connect request and its expected outcome; the name is printed when a check fails.
struct StsInetConnectReadCase {
    const char* name;
    std::string elements;  // children of the root
    const char* root;
    bool accepted;
    uint32_t program;  // when accepted
};

// Starts from a complete request and breaks one thing at a time, so each refusal can be traced to
// a single check.
TEST(StsInetConnect, ConnectRequestChecks) {
    // Lacks ConnType and Program on purpose, so that the cases can add, omit or zero them. The
    // order differs from the builder's, which does not matter because children are looked up by
    // name.
    const std::string fields = "<Address>10.0.0.5:6600</Address><Build>1002</Build><Process>9</Process>";
    const std::string typed = "<ConnType>400</ConnType>" + fields;
    const std::string named = typed + "<Program>101</Program>";
    // In the two address cases all four numbers are valid, so only the address can cause the
    // refusal. The "Hello" case has complete children, which leaves the root's name as the only
    // reason.
    const StsInetConnectReadCase cases[] = {
        {"complete", named, "Connect", true, 101},
        {"program -1 is the receiver's", typed + "<Program>-1</Program>", "Connect", true, 77},
        {"no ConnType", fields + "<Program>101</Program>", "Connect", false, 0},
        {"ConnType 0", "<ConnType>0</ConnType>" + fields + "<Program>101</Program>", "Connect", false, 0},
        {"no Program", typed, "Connect", false, 0},
        {"no Build", "<ConnType>400</ConnType><Address>10.0.0.5</Address><Process>9</Process><Program>1</Program>",
         "Connect", false, 0},
        {"no Process", "<ConnType>400</ConnType><Address>10.0.0.5</Address><Build>2</Build><Program>1</Program>",
         "Connect", false, 0},
        {"no Address", "<ConnType>400</ConnType><Build>2</Build><Process>9</Process><Program>1</Program>",
         "Connect", false, 0},
        {"Address not an address",
         "<ConnType>400</ConnType><Address>portal</Address><Build>2</Build><Process>9</Process><Program>1</Program>",
         "Connect", false, 0},
        {"unknown root", named, "Hello", false, 0},
    };
    for (const StsInetConnectReadCase& test : cases) {
        std::string text = StsInetConnectTestRequest(std::string("<") + test.root + ">" + test.elements + "</" +
                                                     test.root + ">\n");
        CInetMsg msg;
        ASSERT_TRUE(InetFeedWhole(&msg, text).complete) << test.name;
        // Zeroed anew for each case, so no value from an earlier case can satisfy a check.
        StsInetConnInfo info = {};
        EXPECT_EQ(StsInetConnectRead(&msg, 77, &info), test.accepted) << test.name;
        if (test.accepted) {
            EXPECT_EQ(info.program, test.program) << test.name;
        }
    }
    // A body that is no XML at all.
    std::string broken = StsInetConnectTestRequest("ConnType=400\n");
    // The message still completes, since its length is right; the refusal comes from the reader,
    // which finds no Connect root.
    CInetMsg msg;
    ASSERT_TRUE(InetFeedWhole(&msg, broken).complete);
    StsInetConnInfo info = {};
    EXPECT_FALSE(StsInetConnectRead(&msg, 77, &info));
}

// Also shows where the two names go: ProductName is the caller's and lands in peerProductName,
// ConnProductName lands in the info's own productName.
TEST(StsInetConnect, ProductNamesAreCut) {
    const std::string longName(40, 'n');
    std::string text = StsInetConnectTestRequest(
        "<Connect><ConnType>400</ConnType><Address>10.0.0.5</Address><ProductName>" + longName +
        "</ProductName><ConnProductName>Portal</ConnProductName><Program>1</Program><Build>2</Build>"
        "<Process>9</Process></Connect>\n");
    CInetMsg msg;
    ASSERT_TRUE(InetFeedWhole(&msg, text).complete);
    StsInetConnInfo info = {};
    ASSERT_TRUE(StsInetConnectRead(&msg, 77, &info));
    // The field holds 32 bytes with its terminator, so 31 of the 40 letters are kept.
    EXPECT_EQ(std::string(info.peerProductName), longName.substr(0, 31));
    EXPECT_STREQ(info.productName, "Portal");
    // An address sent without a port is accepted and reads as port 0.
    EXPECT_EQ(AddressGetPort(info.peer.address), 0);
}

// One value of the "X-Sts-Connect" header: the connection type as main token, then the parameters.
struct StsInetConnectHeaderCase {
    const char* name;
    const char* value;
    bool accepted;
};

TEST(StsInetConnect, ConnectHeaderParameters) {
    // The first case must stay the complete one, as it is used again below to check every field.
    // The refused ones each lack or spoil one required parameter, while "program -1" passes
    // without the optional ones.
    const StsInetConnectHeaderCase cases[] = {
        {"complete", "400;product=3;index=2;address=10.0.0.5:6600;deployment=7;epoch=99;notify=1;version=2;"
                     "process=1234;program=101;build=1002;productName=Portal",
         true},
        {"program -1", "400;address=10.0.0.5;process=1;program=-1;build=2", true},
        {"no address", "400;process=1;program=101;build=2", false},
        {"bad address", "400;address=nowhere;process=1;program=101;build=2", false},
        {"type 0", "0;address=10.0.0.5;process=1;program=101;build=2", false},
        {"no process", "400;address=10.0.0.5;program=101;build=2", false},
        {"no program", "400;address=10.0.0.5;process=1;build=2", false},
        {"no build", "400;address=10.0.0.5;process=1;program=101", false},
    };
    for (const StsInetConnectHeaderCase& test : cases) {
        // An ordinary GET, not a Connect request, so the header alone decides how it is read.
        std::string text = std::string("GET /index.html HTTP/1.1\r\nX-Sts-Connect: ") + test.value + "\r\n\r\n";
        CInetMsg msg;
        ASSERT_TRUE(InetFeedWhole(&msg, text).complete) << test.name;
        StsInetConnInfo info = {};
        EXPECT_EQ(StsInetConnectRead(&msg, 77, &info), test.accepted) << test.name;
        // Holds for accepted and refused cases alike: unlike a Connect request, a message with the
        // header is not kept in the info.
        EXPECT_EQ(info.firstMsg, nullptr) << test.name;
    }

    std::string text = std::string("GET / HTTP/1.1\r\nX-Sts-Connect: ") + cases[0].value + "\r\n\r\n";
    CInetMsg msg;
    ASSERT_TRUE(InetFeedWhole(&msg, text).complete);
    StsInetConnInfo info = {};
    ASSERT_TRUE(StsInetConnectRead(&msg, 77, &info));
    EXPECT_EQ(info.connType, 400u);
    EXPECT_TRUE(AddressMatch(info.peer.address, StsInetConnectTestAddress("10.0.0.5:6600")));
    EXPECT_EQ(info.peer.productType, 3u);
    EXPECT_EQ(info.peer.appIndex, 2u);
    EXPECT_EQ(info.peer.deployment, 7u);
    EXPECT_EQ(info.peer.epoch, 99u);
    EXPECT_EQ(info.notifyFlags, 1u);
    EXPECT_EQ(info.versionFlags, 2u);
    EXPECT_EQ(info.process, 1234u);
    EXPECT_EQ(info.program, 101u);
    EXPECT_EQ(info.build, 1002u);
    EXPECT_STREQ(info.peerProductName, "Portal");

    // Reads into the info used just before, whose program is 101, so finding 77 proves that -1 was
    // replaced by the receiver's own program.
    std::string self = "GET / HTTP/1.1\r\nX-Sts-Connect: 400;address=10.0.0.5;process=1;program=-1;build=2\r\n\r\n";
    CInetMsg selfMsg;
    ASSERT_TRUE(InetFeedWhole(&selfMsg, self).complete);
    ASSERT_TRUE(StsInetConnectRead(&selfMsg, 77, &info));
    EXPECT_EQ(info.program, 77u);
}

TEST(StsInetConnect, PlainHttpClient) {
    std::string text = "GET /status HTTP/1.1\r\nHost: example\r\n\r\n";
    CInetMsg msg;
    ASSERT_TRUE(InetFeedWhole(&msg, text).complete);
    StsInetConnInfo info = {};
    // Starts at a value other than 0, so the check below shows that the reader clears the flags
    // and does not merely leave them alone.
    info.notifyFlags = 5;
    ASSERT_TRUE(StsInetConnectRead(&msg, 77, &info));
    EXPECT_EQ(info.connType, uint32_t(STS_CONN_TYPE_HTTP));
    EXPECT_EQ(info.notifyFlags, 0u);
    EXPECT_EQ(info.firstMsg, nullptr);
}

}  // namespace
