/*
 * Checks the conversions in both directions: values are written to messages or XML, compared with
 * exact texts, and mostly read back through the matching readers. Small helpers build references,
 * write elements into a "Request" and parse XML texts, so that most tests are tables of cases run
 * by one loop. Catchers for asserts and log lines tell a silent default from a reported one. The
 * expected numbers, limits and assertion texts are often literals, so a renumbered enum or a
 * reworded assertion shows up as a failure. The converter test changes a registry shared by the
 * whole process and must leave it empty.
 */
#include "Services/PortalHelpers/PortalHelpers.h"

#include "Core/Basics/GuidText.h"
#include "Core/Basics/Str.h"
#include "Services/InetMsg/InetMsg.h"
#include "Services/InetMsg/InetMsgOut.h"
#include "Services/RapidXml/XBuilder.h"
#include "Services/RapidXml/XParser.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <cctype>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using RapidXml::IXBuilder;
using RapidXml::IXElem;

// The text form takes the first three fields as numbers and the last eight bytes in order, split
// two and six: FEDC, then BA9876543210. The bytes all differ, so a swapped order would show.
const Guid kPhTestGuid{0x01234567, 0x89AB, 0xCDEF, {0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10}};
const char kPhTestGuidText[] = "01234567-89AB-CDEF-FEDC-BA9876543210";

// The XML that write puts inside a "Request" element, without the line
// breaks between elements.
std::string PhTestWrite(const std::function<void(IXBuilder*)>& write) {
    TFArray<uint8_t> bytes;
    RapidXml::CXArrayBuilder builder(&bytes);
    builder.BeginElement("Request");
    write(&builder);
    builder.EndElement();
    std::string xml(reinterpret_cast<const char*>(bytes.Ptr()), bytes.Count());
    // The builder ends elements with line breaks, as the whole-request test shows. Removing them
    // keeps the expected texts on one line, but it would also remove a line break inside a value.
    std::erase(xml, '\n');
    return xml;
}

// A parsed copy of an XML text; the parser is also the readers' heap.
class CPhTestDoc {
public:
    // Parse takes a mutable text, so the document parses its own copy and keeps it as long as the
    // parser. m_text is declared before m_parser and is therefore destroyed after it.
    explicit CPhTestDoc(const std::string& xml) : m_text(xml), m_parser(4096, 4096) {
        m_root = m_parser.Parse(m_text.data());
        // This does not stop the test: after a failed parse the root stays null, and the readers
        // then treat it as an empty element.
        EXPECT_NE(m_root, nullptr) << xml;
    }
    const IXElem* Root() const { return m_root; }
    ITempHeap* Heap() { return &m_parser; }

private:
    std::string m_text;
    RapidXml::CXParser m_parser;
    IXElem* m_root = nullptr;
};

std::string PhTestMessage(CInetMsgOut& out) {
    std::string text(out.Bytes(), '\0');
    // The buffer has exactly the size that Bytes() reports, so a message that comes out shorter
    // fails here.
    EXPECT_EQ(out.ReadAllMessage(text.data(), unsigned(text.size())), text.size());
    return text;
}

PortalUserRefUtf8 PhTestUser(const char* name, const Guid& id) {
    // Zero initialisation matters: an empty name with a zero GUID must give a reference with
    // nothing set.
    PortalUserRefUtf8 user{};
    StrCopy(user.name, name, sizeof(user.name));
    user.userId = id;
    return user;
}

PortalChannelRefUtf8 PhTestChannel(const char* channelName, const char* userName, const Guid& id) {
    // The reference starts with an empty channel name, so passing "" as channelName keeps the
    // user's private channel.
    PortalChannelRefUtf8 channel = PhMakeChannelRef(PhTestUser(userName, id));
    StrCopy(channel.channelName, channelName, sizeof(channel.channelName));
    return channel;
}

struct PhTestToken {
    const char* text;
    int number;
};

// ---- Services and methods ----

TEST(PortalHelpers, ServiceNamesRoundTripAndUnknownsGiveTheirDefaults) {
    // The numbers are written out rather than taken from the enum, so that reordering the enum is
    // noticed. The texts do not always follow the enum names: 7 is "Game.kx2.Guild", not "Guild".
    const PhTestToken services[] = {
        {"Auth", 1},     {"Auth2f", 2}, {"Channel", 3},          {"Gate", 4},
        {"Game", 5},     {"Group", 6},  {"Game.kx2.Guild", 7},   {"Presence", 8},
        {"Game.kx2.Pitching", 9},       {"Game.kx2.Econ", 10},
    };
    for (const PhTestToken& service : services) {
        EXPECT_STREQ(PhServiceToStr(service.number), service.text);
        EXPECT_EQ(PhServiceFromStr(service.text), service.number);
        std::string upper = service.text;
        for (char& ch : upper)
            ch = char(std::toupper(static_cast<unsigned char>(ch)));
        // Names are matched without regard to case, though they are written in one fixed spelling.
        EXPECT_EQ(PhServiceFromStr(upper.c_str()), service.number) << upper;
    }
    EXPECT_EQ(PhServiceFromStr("Session"), PORTAL_SERVICE_UNKNOWN);
    EXPECT_EQ(PhServiceFromStr(""), PORTAL_SERVICE_UNKNOWN);
    EXPECT_EQ(PhServiceFromStr(nullptr), PORTAL_SERVICE_UNKNOWN);
    // 0 lies below the first service, and PORTAL_SERVICE_UNKNOWN is the number given for unknown
    // text; neither has a name to write.
    EXPECT_STREQ(PhServiceToStr(0), "Invalid");
    EXPECT_STREQ(PhServiceToStr(PORTAL_SERVICE_UNKNOWN), "Invalid");
}

struct PhTestMethodTable {
    const char* service;
    void (*start)(CInetMsgOut*, int);
    int (*fromStr)(const char*);  // null for the tables that are only written
    std::vector<PhTestToken> rows;
};

TEST(PortalHelpers, StartLinesWriteEveryMethodAndReadBackItsNumber) {
    // The two sign-in tables list 0 as "Invalid" because their enums have that value. The other
    // tables start at 1, since 0 is what their readers give for an unknown method.
    const PhTestMethodTable tables[] = {
        {"Auth", PhAuthStart, nullptr, {{"Invalid", 0}, {"LoginFinish", 1}, {"LogoutMyClient", 2}, {"StartTls", 3}}},
        {"Auth2f", PhAuth2fStart, nullptr, {{"Invalid", 0}, {"WaitForAuthz", 1}}},
        {"Group",
         PhGroupStart,
         PhGroupMethodFromStr,
         {{"GetGroupInfo", 1}, {"Invite", 2}, {"Join", 3}, {"SetRole", 4}, {"SetRoleData", 5}, {"SetWatch", 6}}},
        {"Channel",
         PhChannelStart,
         PhChannelMethodFromStr,
         {{"GetChannelInfo", 1},
          {"Invite", 2},
          {"Join", 3},
          {"JoinExisting", 4},
          {"SetChannelData", 5},
          {"SetRole", 6},
          {"SetWatch", 7},
          {"Talk", 8}}},
        {"Presence",
         PhPresenceStart,
         PhPresenceMethodFromStr,
         {{"GetUserInfo", 1},
          {"SetContactData", 2},
          {"SetContactRelation", 3},
          {"SetStatus", 4},
          {"SetUserData", 5},
          {"SetWatch", 6},
          {"Whisper", 7}}},
    };
    for (const PhTestMethodTable& table : tables) {
        for (const PhTestToken& row : table.rows) {
            CInetMsgOut out;
            table.start(&out, row.number);
            // The head must be ended before the message is read; without a body this adds the
            // length header "l:0" and the blank line.
            out.EndHead();
            std::string text = PhTestMessage(out);
            EXPECT_EQ(text, std::string("P /") + table.service + "/" + row.text + " STS/1.0\r\nl:0\r\n\r\n");
            CInetMsg parsed;
            bool complete = false;
            unsigned used = 0;
            // The parse must succeed before the start line's parts can be compared, so a failure
            // here stops the test.
            ASSERT_TRUE(parsed.Parse(&complete, &used, reinterpret_cast<uint8_t*>(text.data()), unsigned(text.size())));
            ASSERT_TRUE(complete);
            // The parser names the parts the other way round from the path: in "/Group/Join" the
            // protocol is "Group" and the command is "Join". Both sides are compared as numbers.
            EXPECT_EQ(PhServiceFromStr(parsed.GetProtocol()), PhServiceFromStr(table.service));
            if (table.fromStr) {
                EXPECT_EQ(table.fromStr(parsed.GetCommand()), row.number) << row.text;
            }
        }
        // 99 lies beyond every method table. The writer must still give a complete start line,
        // with "Invalid" as the method.
        CInetMsgOut unknown;
        table.start(&unknown, 99);
        unknown.EndHead();
        EXPECT_EQ(PhTestMessage(unknown), std::string("P /") + table.service + "/Invalid STS/1.0\r\nl:0\r\n\r\n");
        if (table.fromStr) {
            EXPECT_EQ(table.fromStr("NoSuchMethod"), 0);
            EXPECT_EQ(table.fromStr(nullptr), 0);
        }
    }
}

// Covers the tables that are only read. They have no start line to round-trip through, so the
// texts are given directly in mixed case.
TEST(PortalHelpers, IncomingMethodsAndAuthTypesReadWithoutCase) {
    const struct {
        int (*fromStr)(const char*);
        int unknown;
        std::vector<PhTestToken> rows;
    } tables[] = {
        {PhGroupNotifyFromStr, 0, {{"GroupInfo", 1}, {"getgroupinfo", 2}}},
        {PhChannelNotifyFromStr, 0, {{"ChannelInfo", 1}, {"TALK", 2}}},
        {PhPresenceNotifyFromStr, 0, {{"Broadcast", 1}, {"userinfo", 2}, {"Whisper", 3}}},
        {PhAuthTypeFromStr, PORTAL_AUTH_TYPE_UNKNOWN, {{"None", 0}, {"sms", 1}, {"Smartphone", 2}, {"VASCO", 3}}},
    };
    for (const auto& table : tables) {
        for (const PhTestToken& row : table.rows)
            EXPECT_EQ(table.fromStr(row.text), row.number) << row.text;
        // "Status" is a presence part and an element name but stands in none of these tables.
        // Authentication types have their own unknown value because 0 there means "None".
        EXPECT_EQ(table.fromStr("Status"), table.unknown);
        EXPECT_EQ(table.fromStr(nullptr), table.unknown);
    }
}

// ---- Tokens of types, roles and statuses ----

struct PhTestTokenTable {
    // One row per token element: its name, the writer of its text and the reader that must undo
    // it.
    const char* element;
    const char* (*toStr)(int);
    int (*read)(const IXElem*);
    int count;
    std::vector<PhTestToken> rows;
};

// Type 3 (PORTAL_CHANNEL_TYPE_COMPETITIVE) is left out because it has no text. Guild and party
// channels have texts that do not follow their enum names, "grp:Member" and "kx2:Party.Ui?", so
// they cannot be derived from the names.
const PhTestTokenTable kPhTestTokenTables[] = {
    {"Type",
     PhChannelTypeToStr,
     PhReadChannelType,
     NET_PORTAL_CHANNEL_TYPES,
     {{"kx2:All", 0}, {"grp:Member", 1}, {"kx2:Party.Ui?", 2}, {"kx2:Squad?", 4}, {"kx2:Team?", 5}, {"kx2:Wvw?", 6}}},
    {"Role",
     PhChannelRoleToStr,
     PhReadRole,
     NET_PORTAL_CHANNEL_ROLES,
     {{"none", 0}, {"requested", 1}, {"invited", 2}, {"member", 3}, {"admin", 4}}},
    {"UserRole",
     PhChannelRoleToStr,
     PhReadUserRole,
     NET_PORTAL_CHANNEL_ROLES,
     {{"none", 0}, {"requested", 1}, {"invited", 2}, {"member", 3}, {"admin", 4}}},
    {"Status", PhStatusToStr, PhReadStatus, NET_PORTAL_STATUSES, {{"online", 0}, {"offline", 1}, {"away", 2}}},
};

TEST(PortalHelpers, TokensOfTypesRolesAndStatusesRoundTripThroughElements) {
    for (const PhTestTokenTable& table : kPhTestTokenTables) {
        for (const PhTestToken& row : table.rows) {
            EXPECT_STREQ(table.toStr(row.number), row.text);
            // The path is number to text, text to element, and element back to number; comparing
            // the XML in between keeps two matching errors from cancelling out.
            const std::string xml =
                PhTestWrite([&](IXBuilder* out) { PhWriteTextAlways(out, table.element, table.toStr(row.number)); });
            EXPECT_EQ(xml, std::string("<Request><") + table.element + ">" + row.text + "</" + table.element +
                               "></Request>");
            CPhTestDoc doc(xml);
            EXPECT_EQ(table.read(doc.Root()), row.number) << row.text;
        }
    }
}

TEST(PortalHelpers, TokenReadersIgnoreCaseAndGiveTheCountForMissingOrUnknownText) {
    // "kx2:Pvp.Ui?" is a second text that reads as the party type, though writing that type gives
    // "kx2:Party.Ui?". "kx2:Guild" belongs to the group types and is unknown here. An empty "Type"
    // is logged, a missing one is not. "Role" read as "UserRole" counts as missing.
    const struct {
        const char* xml;
        int (*read)(const IXElem*);
        int expected;
        bool logged;
    } cases[] = {
        {"<R><Type>KX2:ALL</Type></R>", PhReadChannelType, PORTAL_CHANNEL_TYPE_ALL, false},
        {"<R><Type>kx2:Pvp.Ui?</Type></R>", PhReadChannelType, PORTAL_CHANNEL_TYPE_PARTY, false},
        {"<R><Type>kx2:Guild</Type></R>", PhReadChannelType, NET_PORTAL_CHANNEL_TYPES, true},
        {"<R><Type/></R>", PhReadChannelType, NET_PORTAL_CHANNEL_TYPES, true},
        {"<R/>", PhReadChannelType, NET_PORTAL_CHANNEL_TYPES, false},
        {"<R><Role>ADMIN</Role></R>", PhReadRole, PORTAL_CHANNEL_ROLE_ADMIN, false},
        {"<R><Role>leader</Role></R>", PhReadRole, NET_PORTAL_CHANNEL_ROLES, true},
        {"<R><Role>member</Role></R>", PhReadUserRole, NET_PORTAL_CHANNEL_ROLES, false},
        {"<R><Status>busy</Status></R>", PhReadStatus, NET_PORTAL_STATUSES, true},
        {"<R><Status>Away</Status></R>", PhReadStatus, PORTAL_STATUS_AWAY, false},
    };
    for (const auto& test : cases) {
        // A new catcher for each case, so the count holds only the lines of this read.
        CLogCatcher log;
        CPhTestDoc doc(test.xml);
        EXPECT_EQ(test.read(doc.Root()), test.expected) << test.xml;
        EXPECT_EQ(log.Count() != 0, test.logged) << test.xml;
    }
    EXPECT_EQ(PhReadChannelType(nullptr), NET_PORTAL_CHANNEL_TYPES);
    EXPECT_EQ(PhReadStatus(nullptr), NET_PORTAL_STATUSES);
}

TEST(PortalHelpers, WritingANumberWithoutTextAssertsAndGivesAnEmptyText) {
    // The assertion texts are part of the expectation, so rewording a condition in the writers
    // also needs a change here. For the type -1 the expected text names only the upper bound.
    const struct {
        const char* (*toStr)(int);
        int number;
        const char* assertion;
    } cases[] = {
        {PhChannelTypeToStr, NET_PORTAL_CHANNEL_TYPES, "type < NET_PORTAL_CHANNEL_TYPES"},
        {PhChannelTypeToStr, PORTAL_CHANNEL_TYPE_COMPETITIVE, "type < NET_PORTAL_CHANNEL_TYPES"},
        {PhChannelTypeToStr, -1, "type < NET_PORTAL_CHANNEL_TYPES"},
        {PhChannelRoleToStr, NET_PORTAL_CHANNEL_ROLES, "role < NET_PORTAL_CHANNEL_ROLES"},
        {PhStatusToStr, NET_PORTAL_STATUSES, "status < NET_PORTAL_STATUSES"},
        {PhGroupTypeToStr, NET_PORTAL_GROUP_TYPES, "0 <= type && type < NET_PORTAL_GROUP_TYPES"},
    };
    for (const auto& test : cases) {
        CAssertCatcher asserts;
        // The writer must carry on after the assertion and return an empty text, never null, since
        // callers pass the result straight on.
        EXPECT_STREQ(test.toStr(test.number), "");
        EXPECT_TRUE(asserts.Saw(test.assertion)) << test.assertion;
    }
    EXPECT_STREQ(PhGroupTypeToStr(PORTAL_GROUP_TYPE_GUILD), "kx2:Guild");
}

// ---- Flag sets ----

TEST(PortalHelpers, FlagSetsWriteOneElementPerSetBitAndReadBack) {
    // The order of the elements is fixed as well. Presence bit 0x40 has no element, so 0x1FF gives
    // eight elements from nine bits and 0x40 alone gives an empty "Parts". 0x0A is 0x02 and 0x08:
    // Ignore and Follow. With no bits, "Flags" is still written but "Relation" is left out.
    const struct {
        void (*write)(IXBuilder*, unsigned);
        unsigned flags;
        const char* xml;
    } cases[] = {
        {PhWriteGroupFlags, 0xFF,
         "<Flags><Admin/><Applied/><Design/><Invited/><Join/><Listen/><PeerAdmin/><Talk/></Flags>"},
        {PhWriteGroupFlags, 0, "<Flags/>"},
        {PhWriteParts, 0x07, "<Parts><AppData/><Members/><Rules/></Parts>"},
        {PhWriteParts, 0x02, "<Parts><Members/></Parts>"},
        {PhWritePartElements, 0x05, "<AppData/><Rules/>"},
        {PhWritePresenceParts, 0x1FF,
         "<Parts><Status/><Aliases/><AppData/><Contacts/><Channels/><Groups/><Talk/><Whisper/></Parts>"},
        {PhWritePresenceParts, 0x40, "<Parts/>"},
        {PhWriteRelation, 0x7F,
         "<Relation><Keep/><Ignore/><Block/><Follow/><Invite/><Follower/><Inviter/></Relation>"},
        {PhWriteRelation, 0x0A, "<Relation><Ignore/><Follow/></Relation>"},
        {PhWriteRelation, 0, ""},
    };
    for (const auto& test : cases) {
        const std::string xml = PhTestWrite([&](IXBuilder* out) { test.write(out, test.flags); });
        // An empty expected text means that nothing was written, and the builder then closes
        // "Request" as an empty element.
        EXPECT_EQ(xml, test.xml[0] ? std::string("<Request>") + test.xml + "</Request>" : "<Request/>");
    }
}

TEST(PortalHelpers, RelationAndFlagReadersSetAndClearBits) {
    // 0 writes no element at all, so it also checks that a missing "Relation" reads as 0. 0x15
    // mixes Keep, Block and Invite.
    for (unsigned bits : {0u, 1u, 0x15u, 0x40u, 0x7Fu}) {
        CPhTestDoc doc(PhTestWrite([&](IXBuilder* out) { PhWriteRelation(out, bits); }));
        EXPECT_EQ(PhReadRelation(doc.Root()), bits);
    }
    // Unlike the relation, 0 is written here as an empty "Flags" element, which must read as 0
    // too.
    for (unsigned bits : {0u, 0x01u, 0x81u, 0xFFu}) {
        CPhTestDoc groupDoc(PhTestWrite([&](IXBuilder* out) { PhWriteGroupFlags(out, bits); }));
        EXPECT_EQ(PhReadGroupFlags(groupDoc.Root()), bits);
    }
    // "Friend" is no relation name and must be ignored without spoiling "Block". "Admin" and
    // "Talk" are group flag names, but they stand outside a "Flags" element.
    CPhTestDoc doc("<R><Relation><Block/><Friend/></Relation><Admin/><Talk/></R>");
    EXPECT_EQ(PhReadRelation(doc.Root()), unsigned(PORTAL_RELATION_BLOCK));
    EXPECT_EQ(PhReadRelation(nullptr), 0u);
    // Flags named outside their set are not the set's.
    EXPECT_EQ(PhReadGroupFlags(doc.Root()), 0u);
    EXPECT_EQ(PhReadGroupFlags(nullptr), 0u);

    // From 0x82, "Admin" exists and sets 0x01, "Join" is missing and clears 0x02, and 0x80 is left
    // alone: 0x81.
    uint8_t flags8 = 0x82;
    PhReadFlag8(doc.Root(), "Admin", &flags8, 0x01);
    PhReadFlag8(doc.Root(), "Join", &flags8, 0x02);
    EXPECT_EQ(flags8, 0x81);
    // "Talk" gives 0x8100, then the missing "Whisper" clears 0x0100 and leaves 0x8000.
    uint16_t flags16 = 0x0100;
    PhReadFlag16(doc.Root(), "Talk", &flags16, 0x8000);
    PhReadFlag16(doc.Root(), "Whisper", &flags16, 0x0100);
    EXPECT_EQ(flags16, 0x8000);
    // A null node acts like a missing child and clears the bit.
    PhReadFlag16(nullptr, "Talk", &flags16, 0x8000);
    EXPECT_EQ(flags16, 0);
}

// ---- Addresses ----

TEST(PortalHelpers, UserAndChannelAddresses) {
    const Guid zero{};
    // With both a name and an id the user address holds both. A channel name takes precedence over
    // the user in the channel address, and the user address appears after "@user:" only without
    // one.
    const struct {
        PortalChannelRefUtf8 channel;
        const char* userAddress;  // of the channel's user; null when invalid
        const char* channelAddress;
    } cases[] = {
        {PhTestChannel("", "Alice", zero), "@Alice", "@user:@Alice"},
        {PhTestChannel("", "", kPhTestGuid), "$01234567-89AB-CDEF-FEDC-BA9876543210",
         "@user:$01234567-89AB-CDEF-FEDC-BA9876543210"},
        {PhTestChannel("", "Bob.1234", kPhTestGuid), "$01234567-89AB-CDEF-FEDC-BA9876543210;Bob.1234",
         "@user:$01234567-89AB-CDEF-FEDC-BA9876543210;Bob.1234"},
        {PhTestChannel("", "Bob", zero), "@Bob", "@user:@Bob"},
        {PhTestChannel("lfg", "", zero), nullptr, "$lfg"},
        {PhTestChannel("lfg", "Bob", kPhTestGuid), "$01234567-89AB-CDEF-FEDC-BA9876543210;Bob", "$lfg"},
        {PhTestChannel("Zoë", "Zoë", zero), "@Zoë", "$Zoë"},
    };
    for (const auto& test : cases) {
        char address[PH_ADDRESS_BYTES];
        // The user of "lfg" has nothing set, and formatting it would assert, so the case is marked
        // with a null address.
        if (test.userAddress) {
            EXPECT_TRUE(PhFormatUserAddress(address, test.channel.user, sizeof(address)));
            EXPECT_STREQ(address, test.userAddress);
        }
        EXPECT_TRUE(PhFormatChannelAddress(address, test.channel, sizeof(address)));
        EXPECT_STREQ(address, test.channelAddress);
    }
    char group[PH_GROUP_ADDRESS_BYTES];
    EXPECT_TRUE(PhFormatGroupAddress(group, kPhTestGuid, sizeof(group)));
    EXPECT_EQ(std::string(group), std::string("$") + kPhTestGuidText);
}

TEST(PortalHelpers, ChannelNamesThatCouldAddressAnotherTargetAreRefused) {
    // Each name holds at least one refused character. "user:x@y" is refused for its '@', not for
    // the ':', which is allowed in scopes.
    for (const char* name : {"abc$def", "$lfg", "@Bob", "a;b", "user:x@y"}) {
        CLogCatcher log;
        // The buffer starts with a text, so the empty result below proves that a refusal clears
        // it.
        char address[PH_ADDRESS_BYTES] = "left";
        EXPECT_FALSE(PhIsChannelNameAllowed(name)) << name;
        EXPECT_FALSE(PhFormatChannelAddress(address, PhTestChannel(name, "Bob", kPhTestGuid), sizeof(address)));
        EXPECT_STREQ(address, "");
        // Counted before the header writer runs, because that refusal may log as well.
        EXPECT_EQ(log.Count(), 1u) << name;
        CInetMsgOut out;
        out.SetRequest("Talk", "Channel");
        // The id makes the reference valid, so only the name can cause the refusal. The message
        // must then go without the header rather than fall back to the user's address.
        EXPECT_FALSE(PhWriteToChannel(&out, PhTestChannel(name, "", kPhTestGuid)));
        EXPECT_FALSE(out.HasHeader(INET_TO));
    }
    EXPECT_TRUE(PhIsChannelNameAllowed("Guild Chat.1-2_3?"));
    // An empty name means the private channel and holds no refused character.
    EXPECT_TRUE(PhIsChannelNameAllowed(""));
}

TEST(PortalHelpers, ScopedChannelNamesAreAddressedWithTheirScope) {
    char address[PH_ADDRESS_BYTES];
    // The user id is set but does not appear in the address, since the channel name decides.
    EXPECT_TRUE(PhFormatChannelAddress(address, PhTestChannel("kx2:Party-1", "", kPhTestGuid), sizeof(address)));
    EXPECT_STREQ(address, "$kx2:Party-1");
}

TEST(PortalHelpers, AddressesThatDoNotFitAreRefusedNotCut) {
    const PortalUserRefUtf8 user = PhTestUser("Alice", kPhTestGuid);
    // The full address has 1 + 36 + 1 + 5 = 43 characters, so 44 bytes are enough and 43 are not:
    // the terminator needs its own byte.
    const std::string full = std::string("$") + kPhTestGuidText + ";Alice";
    char address[PH_ADDRESS_BYTES];
    EXPECT_TRUE(PhFormatUserAddress(address, user, unsigned(full.size() + 1)));
    EXPECT_EQ(address, full);
    EXPECT_FALSE(PhFormatUserAddress(address, user, unsigned(full.size())));
    EXPECT_STREQ(address, "");
    // "@user:" adds 6 characters, 49 in all, so a size of 49 lacks room for the terminator only.
    EXPECT_FALSE(PhFormatChannelAddress(address, PhMakeChannelRef(user), unsigned(full.size()) + 6));
    EXPECT_STREQ(address, "");
    // A group address has 37 characters and needs 38 bytes.
    EXPECT_FALSE(PhFormatGroupAddress(address, kPhTestGuid, 37));
    // With a size of 0 not even the empty text has room, so only the result is checked.
    EXPECT_FALSE(PhFormatUserAddress(address, user, 0));

    // The longest names of both forms still give their whole address.
    PortalChannelRefUtf8 longest{};
    longest.user.userId = kPhTestGuid;
    // Each character takes three bytes in UTF-8, the most that one UTF-16 unit can need. The loop
    // leaves the end of the zeroed field untouched, so the name stays terminated.
    for (unsigned i = 0; i < PORTAL_USER_NAME_CHARS - 1; ++i)
        std::memcpy(longest.user.name + 3 * i, "\xE2\x82\xAC", 3);
    EXPECT_TRUE(PhFormatChannelAddress(address, longest, sizeof(address)));
    // 6 for "@user:", 38 for '$', the 36 characters of the id and ';', then the name.
    EXPECT_EQ(std::strlen(address), 6 + 38 + 3 * (PORTAL_USER_NAME_CHARS - 1));
    // Without a terminator the formatter must stop at the end of the field; the length below shows
    // that it uses the whole field and nothing after it.
    std::memset(longest.channelName, 'c', sizeof(longest.channelName));  // unterminated
    EXPECT_TRUE(PhFormatChannelAddress(address, longest, sizeof(address)));
    EXPECT_EQ(std::strlen(address), 1 + sizeof(longest.channelName));
}

TEST(PortalHelpers, InvalidReferencesAssertAndFormatNothing) {
    // The catcher takes the asserts so that the code after them runs and the refusals can be
    // checked.
    CAssertCatcher asserts;
    char address[PH_ADDRESS_BYTES] = "left";
    EXPECT_FALSE(PhFormatUserAddress(address, g_portalEmptyUserRefUtf8, sizeof(address)));
    EXPECT_TRUE(asserts.Saw("userRef.IsValid()"));
    EXPECT_STREQ(address, "");
    EXPECT_FALSE(PhFormatChannelAddress(address, g_portalEmptyChannelRefUtf8, sizeof(address)));
    EXPECT_TRUE(asserts.Saw("channelRef.IsValid()"));

    CInetMsgOut out;
    // The request is set first, as headers belong to a started message.
    out.SetRequest("Whisper", "Presence");
    EXPECT_FALSE(PhWriteToUser(&out, g_portalEmptyUserRefUtf8));
    EXPECT_FALSE(PhWriteFromUser(&out, g_portalEmptyUserRefUtf8));
    // A channel reference with nothing set is a legal way to write no target, so this call must
    // return true and add no assert, unlike the user writers above.
    const size_t asserted = asserts.Count();
    EXPECT_TRUE(PhWriteToChannel(&out, g_portalEmptyChannelRefUtf8));  // nothing set: nothing written
    EXPECT_EQ(asserts.Count(), asserted);
    EXPECT_FALSE(out.HasHeader(INET_TO));
    EXPECT_FALSE(out.HasHeader(INET_FROM));
}

TEST(PortalHelpers, ScopeTexts) {
    TString<char> scope;
    PhFormatScope(0, &scope);
    EXPECT_STREQ(scope.Str(), "kx2");
    PhFormatScope(12, &scope);
    EXPECT_STREQ(scope.Str(), "kx2.12");
    // The largest value shows that the number is written as unsigned.
    PhFormatScope(4294967295u, &scope);
    EXPECT_STREQ(scope.Str(), "kx2.4294967295");
    CAssertCatcher asserts;
    // Scope 1 with no target string must be caught by the assertion on the pointer.
    PhFormatScope(1, nullptr);
    EXPECT_TRUE(asserts.Saw("out"));
}

// ---- References ----

TEST(PortalHelpers, ReferencesConvertToUtf8WholeAndTellValidity) {
    PortalChannelRef wide{};
    EXPECT_FALSE(wide.IsValid());
    EXPECT_FALSE(g_portalEmptyChannelRef.IsValid());
    EXPECT_FALSE(g_portalEmptyUserRef.IsValid());
    // One unit less than the field holds, so the zero from the initialisation ends the name. Each
    // unit becomes three bytes.
    std::u16string name(PORTAL_USER_NAME_CHARS - 1, u'\x20AC');
    std::memcpy(wide.user.name, name.data(), name.size() * sizeof(char16_t));
    // This fills the field to its last unit. The conversion must take only the units before the
    // last, and each of them becomes two bytes.
    std::u16string channel(PORTAL_CHANNEL_NAME_CHARS, u'\xFF');  // unterminated
    std::memcpy(wide.channelName, channel.data(), sizeof(wide.channelName));
    wide.user.userId = kPhTestGuid;
    EXPECT_TRUE(wide.IsValid());

    PortalChannelRefUtf8 narrow;
    // The fill makes the target hold no zero bytes, so the lengths below are right only if the
    // conversion writes its own terminators.
    std::memset(&narrow, 0x55, sizeof(narrow));
    PortalChannelRefToUtf8(wide, &narrow);
    EXPECT_EQ(std::string(narrow.user.name).size(), 3 * name.size());
    EXPECT_EQ(std::string(narrow.channelName).size(), 2 * (PORTAL_CHANNEL_NAME_CHARS - 1));
    EXPECT_EQ(std::memcmp(&narrow.user.userId, &kPhTestGuid, sizeof(Guid)), 0);

    // The last id differs from zero in its final byte only, so the zero test must look at the
    // whole GUID.
    const struct {
        const char* name;
        Guid id;
        bool valid;
    } users[] = {{"", {}, false}, {"a", {}, true}, {"", {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}}, true}};
    for (const auto& test : users) {
        PortalChannelRefUtf8 ref = PhMakeChannelRef(PhTestUser(test.name, test.id));
        EXPECT_EQ(ref.user.IsValid(), test.valid);
        // Without a channel name, the channel reference is valid exactly when its user is.
        EXPECT_EQ(ref.IsValid(), test.valid);
        EXPECT_STREQ(ref.channelName, "");
        StrCopy(ref.channelName, "c", sizeof(ref.channelName));
        // A channel name is enough by itself, even when the user has nothing set.
        EXPECT_TRUE(ref.IsValid());
    }
}

// ---- Writers ----

TEST(PortalHelpers, ElementWritersLeaveOutEmptyValues) {
    const Guid zero{};
    // The attribute cases work because the test writer has just opened "Request" and nothing has
    // closed its start tag yet. For the flag, 4 & 3 is 0 and writes nothing, while 4 & 6 is 4 and
    // writes the element.
    const struct {
        std::function<void(IXBuilder*)> write;
        const char* xml;
    } cases[] = {
        {[](IXBuilder* out) { PhWriteText(out, "Text", "a<b&c"); }, "<Request><Text>a&lt;b&amp;c</Text></Request>"},
        {[](IXBuilder* out) { PhWriteText(out, "Text", ""); }, "<Request/>"},
        {[](IXBuilder* out) { PhWriteText(out, "Text", nullptr); }, "<Request/>"},
        {[](IXBuilder* out) { PhWriteTextAlways(out, "Nickname", ""); }, "<Request><Nickname/></Request>"},
        {[](IXBuilder* out) { PhWriteUInt(out, "DataCenter", 0); }, "<Request/>"},
        {[](IXBuilder* out) { PhWriteUInt(out, "Rank", 4294967295u); }, "<Request><Rank>4294967295</Rank></Request>"},
        {[](IXBuilder* out) { PhWriteAttr(out, "scope", ""); }, "<Request/>"},
        {[](IXBuilder* out) { PhWriteAttr(out, "scope", "kx2.3"); }, "<Request scope=\"kx2.3\"/>"},
        {[](IXBuilder* out) { PhWriteAttrAlways(out, "type", ""); }, "<Request type=\"\"/>"},
        {[&](IXBuilder* out) { PhWriteGuid(out, "UserId", zero); }, "<Request/>"},
        {[](IXBuilder* out) { PhWriteGuid(out, "UserId", kPhTestGuid); },
         "<Request><UserId>01234567-89AB-CDEF-FEDC-BA9876543210</UserId></Request>"},
        {[](IXBuilder* out) { PhWriteFlag(out, 4, 3, "Rules"); }, "<Request/>"},
        {[](IXBuilder* out) { PhWriteFlag(out, 4, 6, "Rules"); }, "<Request><Rules/></Request>"},
    };
    for (const auto& test : cases)
        EXPECT_EQ(PhTestWrite(test.write), test.xml);
}

TEST(PortalHelpers, WritersAssertOnMissingValues) {
    const Guid zero{};
    CAssertCatcher asserts;
    // After the assertion a null text still gives a well-formed empty element.
    EXPECT_EQ(PhTestWrite([](IXBuilder* out) { PhWriteTextAlways(out, "Text", nullptr); }),
              "<Request><Text/></Request>");
    EXPECT_TRUE(asserts.Saw("value != NULL"));
    // The next writer asserts with the same text, so the earlier entry must go or it would satisfy
    // the check.
    asserts.Clear();
    PhTestWrite([](IXBuilder* out) { PhWriteAttrAlways(out, "type", nullptr); });
    EXPECT_TRUE(asserts.Saw("value != NULL"));
    PhTestWrite([&](IXBuilder* out) { PhWriteGuidAlways(out, "GroupId", zero); });
    EXPECT_TRUE(asserts.Saw("!value.IsZero()"));
    asserts.Clear();
    PhWriteGroupFlags(nullptr, 1);
    EXPECT_TRUE(asserts.Saw("out"));
}

TEST(PortalHelpers, AppDataIsCopiedOrWrapped) {
    // The whole name is compared, so "AppDataX" is wrapped although it begins with "AppData".
    // Attributes, nested elements and escaped characters must survive the copy, and "&amp;" is
    // escaped again when written.
    const struct {
        const char* source;
        const char* xml;
    } cases[] = {
        {"<AppData k=\"1\"><Motd>hi &amp; bye</Motd></AppData>",
         "<Request><AppData k=\"1\"><Motd>hi &amp; bye</Motd></AppData></Request>"},
        {"<Guild rank=\"2\">x</Guild>", "<Request><AppData><Guild rank=\"2\">x</Guild></AppData></Request>"},
        {"<AppDataX/>", "<Request><AppData><AppDataX/></AppData></Request>"},
    };
    for (const auto& test : cases) {
        CPhTestDoc doc(test.source);
        EXPECT_EQ(PhTestWrite([&](IXBuilder* out) { PhWriteAppData(out, doc.Root()); }), test.xml);
    }
    // A null node writes nothing, not even an empty "AppData".
    EXPECT_EQ(PhTestWrite([](IXBuilder* out) { PhWriteAppData(out, nullptr); }), "<Request/>");
}

TEST(PortalHelpers, WholeRequestWithHeadersAndBody) {
    // Follows the order a message needs: start line, headers, body, end. The same object takes the
    // headers and then serves as the builder of the body.
    CInetMsgOut out;
    PhPresenceStart(&out, PH_PRESENCE_SET_CONTACT_RELATION);
    // Stream 0 writes no header, so the message below has a single "m" line.
    PhWriteStream(&out, 0);
    PhWriteStream(&out, 7);
    EXPECT_TRUE(PhWriteToUser(&out, PhTestUser("Me", {})));
    EXPECT_TRUE(PhWriteFromUser(&out, PhTestUser("", kPhTestGuid)));
    // The three targets are added one after another without replacing each other, so "t" appears
    // three times, in the order of the calls.
    EXPECT_TRUE(PhWriteToChannel(&out, PhTestChannel("lfg", "", {})));
    EXPECT_TRUE(PhWriteToGroup(&out, kPhTestGuid));
    PhBeginRequest(&out);
    PhWriteGuid(&out, "UserId", kPhTestGuid);
    PhWriteUInt(&out, "DataCenter", 2);
    PhWriteRelation(&out, PORTAL_RELATION_KEEP);
    // Ending the request closes the element and ends the message; the length header must then
    // match the body's size in bytes.
    PhEndRequest(&out);
    // The line breaks are kept here, since they are part of the body and count towards its length.
    const std::string body =
        "<Request>\n<UserId>01234567-89AB-CDEF-FEDC-BA9876543210</UserId>\n<DataCenter>2</DataCenter>\n"
        "<Relation>\n<Keep/>\n</Relation>\n</Request>\n";
    EXPECT_EQ(PhTestMessage(out), std::string("P /Presence/SetContactRelation STS/1.0\r\n"
                                              "m:7\r\n"
                                              "t:@Me\r\n"
                                              "f:$01234567-89AB-CDEF-FEDC-BA9876543210\r\n"
                                              "t:$lfg\r\n"
                                              "t:$01234567-89AB-CDEF-FEDC-BA9876543210\r\n"
                                              "l:") +
                                      std::to_string(body.size()) + "\r\n\r\n" + body);
}

// ---- Readers ----

TEST(PortalHelpers, GuidAndNumberReaders) {
    const Guid zero{};
    // GUID text may be in lower case. 4294967295 is the largest number accepted and 4294967296 the
    // first one refused; the 23-digit number must be refused and not wrap round to a small value.
    // In the case with two empty elements the error line comes from "GroupId", as an empty
    // "DataCenter" reads as 0 silently.
    const struct {
        const char* xml;
        Guid groupId;
        Guid userId;
        unsigned dataCenter;
        bool logged;
    } cases[] = {
        {"<R><GroupId>01234567-89ab-cdef-fedc-ba9876543210</GroupId><DataCenter>12</DataCenter></R>", kPhTestGuid,
         zero, 12, false},
        {"<R><UserId>01234567-89AB-CDEF-FEDC-BA9876543210</UserId><DataCenter>4294967295</DataCenter></R>", zero,
         kPhTestGuid, 4294967295u, false},
        {"<R><UserId>not a guid</UserId></R>", zero, zero, 0, true},
        {"<R><GroupId/><DataCenter/></R>", zero, zero, 0, true},
        {"<R><DataCenter>4294967296</DataCenter></R>", zero, zero, 0, true},
        {"<R><DataCenter>-1</DataCenter></R>", zero, zero, 0, true},
        {"<R><DataCenter>0x10</DataCenter></R>", zero, zero, 0, true},
        {"<R><DataCenter>99999999999999999999999</DataCenter></R>", zero, zero, 0, true},
        {"<R/>", zero, zero, 0, false},
    };
    for (const auto& test : cases) {
        CLogCatcher log;
        CPhTestDoc doc(test.xml);
        // All three readers run on every document, so a child of one kind must not be taken for
        // another.
        const Guid groupId = PhReadGroupId(doc.Root());
        const Guid userId = PhReadUserId(doc.Root());
        EXPECT_EQ(std::memcmp(&groupId, &test.groupId, sizeof(Guid)), 0) << test.xml;
        EXPECT_EQ(std::memcmp(&userId, &test.userId, sizeof(Guid)), 0) << test.xml;
        EXPECT_EQ(PhReadDataCenter(doc.Root()), test.dataCenter) << test.xml;
        EXPECT_EQ(log.Count() != 0, test.logged) << test.xml;
    }
    EXPECT_TRUE(PortalGuidIsZero(PhReadUserId(nullptr)));
    EXPECT_EQ(PhReadDataCenter(nullptr), 0u);
}

using FPhTestTextReader = const char16_t* (*)(const IXElem*, ITempHeap*);

TEST(PortalHelpers, TextReadersDecodeWithinTheirLimitAndRefuseLongerTexts) {
    // The limits are repeated as numbers, so a change to a constant in the header has to be made
    // here as well.
    const struct {
        const char* element;
        FPhTestTextReader read;
        unsigned limit;
    } readers[] = {
        {"GroupName", PhReadGroupName, 120}, {"Name", PhReadName, 128},        {"Channel", PhReadChannel, 128},
        {"UserName", PhReadUserName, 72},    {"Text", PhReadText, 72},         {"Nickname", PhReadNickname, 72},
    };
    for (const auto& reader : readers) {
        const std::string tag = reader.element;
        const auto xml = [&](const std::string& text) { return "<R><" + tag + ">" + text + "</" + tag + "></R>"; };
        // One catcher spans all blocks of a reader: it must be empty after the accepted texts and
        // then count the refused ones.
        CLogCatcher log;
        {
            // The text decodes to 8 units: six single ones, with "&amp;" read as one '&', and a
            // surrogate pair for the last character. The zero fill is therefore checked from index
            // 8.
            CPhTestDoc doc(xml("Zo\xC3\xAB &amp; \xF0\x9F\x98\x80"));
            const char16_t* text = reader.read(doc.Root(), doc.Heap());
            ASSERT_NE(text, nullptr) << tag;
            EXPECT_EQ(std::u16string(text), u"Zo\u00EB & \U0001F600");
            // Zero-filled to the limit.
            for (unsigned i = 8; i < reader.limit; ++i)
                ASSERT_EQ(text[i], 0) << tag << " " << i;
            // Without a heap the result is null, with no error line.
            EXPECT_EQ(reader.read(doc.Root(), nullptr), nullptr);
        }
        {
            CPhTestDoc doc("<R/>");
            const char16_t* text = reader.read(doc.Root(), doc.Heap());
            ASSERT_NE(text, nullptr);
            // A missing element gives an allocated empty text, which callers can tell from the
            // null of a refused one.
            EXPECT_EQ(text[0], 0);
        }
        {
            // The longest accepted text leaves exactly one unit for the terminator.
            CPhTestDoc doc(xml(std::string(reader.limit - 1, 'x')));
            const char16_t* text = reader.read(doc.Root(), doc.Heap());
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(std::u16string(text).size(), reader.limit - 1);
        }
        EXPECT_EQ(log.Count(), 0u) << tag;
        // The first two texts need exactly limit units: the second has limit - 2 letters and a
        // pair. The third has a lead byte followed by a space instead of a continuation byte, and
        // 0xFF never occurs in UTF-8.
        const std::string refused[] = {
            std::string(reader.limit, 'x'),
            std::string(reader.limit - 2, 'x') + "\xF0\x9F\x98\x80",  // the pair needs one unit too many
            "bad \xC3 byte",
            "\xFF",
        };
        for (const std::string& text : refused) {
            CPhTestDoc doc(xml(text));
            EXPECT_EQ(reader.read(doc.Root(), doc.Heap()), nullptr) << tag << " " << text.size();
        }
        // One error line for each refused text, no more.
        EXPECT_EQ(log.Count(), std::size(refused)) << tag;
    }
}

// ---- Group-event converters ----

void PhTestConverter(unsigned eventListId, unsigned key, const char** outTag, TString<char>* outScope,
                     unsigned* outLimit) {
    *outTag = eventListId ? "Log" : "Roster";
    // The key becomes the scope number, so key 3 gives "kx2.3".
    PhFormatScope(key, outScope);
    *outLimit = 50;
}

// Used only for its address, to stand for a different converter; it writes none of its results.
void PhTestOtherConverter(unsigned, unsigned, const char**, TString<char>*, unsigned*) {}

TEST(PortalHelpers, GroupEventConvertersRegisterOncePerType) {
    CAssertCatcher asserts;
    // The registry outlives the test, so this relies on the slot being empty at the start.
    PhRegisterGroupEventConverter(PORTAL_GROUP_TYPE_GUILD, PhTestConverter);
    EXPECT_EQ(asserts.Count(), 0u);
    const FPhGroupEventConverter converter = PhGetGroupEventConverter(PORTAL_GROUP_TYPE_GUILD);
    ASSERT_EQ(converter, &PhTestConverter);
    const char* tag = nullptr;
    TString<char> scope;
    unsigned limit = 0;
    converter(1, 3, &tag, &scope, &limit);
    EXPECT_STREQ(tag, "Log");
    EXPECT_STREQ(scope.Str(), "kx2.3");

    // A second registration asserts and must leave the first converter in place.
    PhRegisterGroupEventConverter(PORTAL_GROUP_TYPE_GUILD, PhTestOtherConverter);
    EXPECT_TRUE(asserts.Saw("!s_groupHistoryListConverters[groupType]"));
    EXPECT_EQ(PhGetGroupEventConverter(PORTAL_GROUP_TYPE_GUILD), &PhTestConverter);
    // The count is the first type out of range; registering it asserts, while looking it up below
    // just gives null.
    PhRegisterGroupEventConverter(NET_PORTAL_GROUP_TYPES, PhTestOtherConverter);
    EXPECT_TRUE(asserts.Saw("groupType < arrsize(s_groupHistoryListConverters)"));
    PhRegisterGroupEventConverter(PORTAL_GROUP_TYPE_GUILD, nullptr);
    EXPECT_TRUE(asserts.Saw("converter"));
    EXPECT_EQ(PhGetGroupEventConverter(NET_PORTAL_GROUP_TYPES), nullptr);

    // Unregistering with another converter has no effect, so one owner cannot remove the converter
    // of another.
    PhUnregisterGroupEventConverter(PORTAL_GROUP_TYPE_GUILD, PhTestOtherConverter);
    EXPECT_EQ(PhGetGroupEventConverter(PORTAL_GROUP_TYPE_GUILD), &PhTestConverter);
    // Also empties the slot for whatever registers a converter later in the process.
    PhUnregisterGroupEventConverter(PORTAL_GROUP_TYPE_GUILD, PhTestConverter);
    EXPECT_EQ(PhGetGroupEventConverter(PORTAL_GROUP_TYPE_GUILD), nullptr);
}

}  // namespace
