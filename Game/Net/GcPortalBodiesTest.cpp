// The portal bodies as records: each conversion's records unpacked with the
// same definitions and checked field by field, and what becomes of missing,
// malformed and over-long elements.

#include "Game/Guild/GldPack.h"
#include "Game/Net/GcPortalTestUtil.h"

#include "Services/PortalHelpers/PortalHelpers.h"
#include "Services/RapidXml/XParser.h"
#include "Tests/LogCatcher.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using RapidXml::IXElem;

// Feeds small XML bodies to the portal's post functions and compares the event codes and packed
// bytes that come out with what each body should give. The usual path is Parse, then a post
// function that packs through m_packer into a recording poster, then Unpack of one post by its
// index. Elements live only until the next Parse, so each body is posted before another is parsed.
// Group posts carry a plain head in front of the packed record, which the reading side has to
// skip. Packers for app data and event lists are registered globally, so tests that put in their
// own take them out again.
constexpr const char* kGcBodyTestUser = "01234567-89AB-CDEF-0123-456789ABCDEF";
// The ids differ from each other in every group of digits, so an id that lands in the wrong field
// fails its comparison. They are compared as text, so the upper case letters matter.
constexpr const char* kGcBodyTestOther = "11111111-2222-3333-4444-555555555555";
constexpr const char* kGcBodyTestGroup = "AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE";

// The text goes in as it is, without escaping. That lets calls nest, as for the Vote element that
// holds a UserId, but a text with markup characters would change the structure.
std::string GcBodyTestTag(const std::string& name, const std::string& text) {
    return "<" + name + ">" + text + "</" + name + ">";
}

// Zero times gives an empty string. The tests use it to build lists exactly at a record's limit
// and one past it.
std::string GcBodyTestRepeat(const std::string& text, unsigned times) {
    std::string out;
    for (unsigned i = 0; i < times; ++i)
        out += text;
    return out;
}

// Each test gets fresh buffers, an empty list of posts and its own log catcher, so post indexes
// start at 0 in every test.
class GcPortalBodiesTest : public ::testing::Test {
protected:
    // The body's root; the text lives until the next Parse.
    const IXElem* Parse(const std::string& xml) {
        // The parser takes a writable, null-terminated buffer, so the xml is copied and the
        // terminator added before data() is taken; a later push_back could move the buffer under
        // the elements.
        m_text.assign(xml.begin(), xml.end());
        m_text.push_back(0);
        // Replacing the parser destroys the one before it, and with it the elements of the earlier
        // body. Pointers from an earlier Parse must not be used after this.
        m_parser = std::make_unique<RapidXml::CXParser>(1024, 4096);
        const IXElem* root = m_parser->Parse(m_text.data());
        // EXPECT and not ASSERT, because ASSERT can only be used in functions returning void. A
        // body that fails to parse is reported here, and the null root still goes back to the
        // caller.
        EXPECT_NE(root, nullptr) << xml;
        return root;
    }
    // Reads the post at index as a T by way of def, starting skip bytes into its data; group posts
    // pass the size of their head. Callers check the result with ASSERT_NE before they use it.
    template <class T>
    const T* Unpack(MsgFieldDef* def, size_t index, size_t skip = 0) {
        // EXPECT_LT only records the failure and carries on, so the same condition is tested again
        // below to keep Posts() from being indexed past its end.
        EXPECT_LT(index, m_posts.Posts().size());
        if (index >= m_posts.Posts().size())
            return nullptr;
        return GcPortalTestUnpack<T>(&m_reader, def, m_posts.Posts()[index].data, skip);
    }

    // Backs the parsed elements, so it has to stay unchanged for as long as they are in use.
    std::vector<char> m_text;
    std::unique_ptr<RapidXml::CXParser> m_parser;
    CMsgPackBuffer m_packer;
    // Separate from m_packer, so reading a record back does not disturb the buffer the post
    // functions pack into. The tests finish with one record before they unpack the next into this
    // buffer.
    CMsgPackBuffer m_reader;
    CGcPortalTestPoster m_posts;
    CLogCatcher m_logged;
};

// One body with nearly every part filled in, next to a second member that has only a name, so that
// filled and missing fields are seen in the same record.
TEST_F(GcPortalBodiesTest, ChannelInformationFieldByField) {
    const std::string vote = GcBodyTestTag("Vote", GcBodyTestTag("UserId", kGcBodyTestOther) +
                                                       GcBodyTestTag("UserRole", "admin"));
    // The _W text is in the V2 form: a name and three hex values, so 1F, a0 and 7 come out as 31,
    // 160 and 7. The empty second Members element must not reset the list: the count stays at the
    // 2 of the first.
    const IXElem* body = Parse(
        "<Channel><Channel>lfg</Channel><Type>kx2:Squad?</Type>"
        "<AppData><GroupId>" + std::string(kGcBodyTestGroup) + "</GroupId><_W>V2north,1F,a0,7</_W></AppData>"
        "<Members><User>" + GcBodyTestTag("UserId", kGcBodyTestUser) + "<UserName>Ann</UserName>"
        "<UserRole>member</UserRole>" + vote + "</User><User><UserName>Bob</UserName></User></Members>"
        "<NewBeginning/><Members/></Channel>");
    GcPortalPostChannelInfo(body, &m_packer, &m_posts);
    ASSERT_EQ(m_posts.Codes(), std::vector<uint32_t>{GC_PORTAL_EVENT_CHANNEL_INFO});
    const auto* record = Unpack<GcPortalChannelInfo>(g_gcPortalChannelInfoDef, 0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(GcPortalTestValue(record->id), 0);
    EXPECT_EQ(GcPortalTestText(record->channel), u"lfg");
    EXPECT_EQ(GcPortalTestValue(record->type), PORTAL_CHANNEL_TYPE_SQUAD);
    EXPECT_EQ(GcPortalTestGuid(record->groupId), kGcBodyTestGroup);
    EXPECT_EQ(GcPortalTestValue(record->hasW), 1);
    ASSERT_EQ(GcPortalTestValue(record->wCount), 1);
    EXPECT_EQ(GcPortalTestText(record->w[0].name), u"north");
    EXPECT_EQ(GcPortalTestValue(record->w[0].value0), 0x1Fu);
    EXPECT_EQ(GcPortalTestValue(record->w[0].value1), 0xA0u);
    EXPECT_EQ(GcPortalTestValue(record->w[0].value2), 7);
    ASSERT_EQ(GcPortalTestValue(record->memberCount), 2);
    const GcPortalChannelMember* ann = &record->members[0];
    EXPECT_EQ(GcPortalTestGuid(ann->userId), kGcBodyTestUser);
    EXPECT_EQ(GcPortalTestText(ann->userName), u"Ann");
    EXPECT_EQ(GcPortalTestValue(ann->role), PORTAL_CHANNEL_ROLE_MEMBER);
    // A Vote element becomes an optional part behind a pointer: Ann has one, so it is set, and Bob
    // has none, so his is null. The ASSERT keeps the next lines from following a null pointer.
    ASSERT_NE(GcPortalTestValue(ann->vote), nullptr);
    EXPECT_EQ(GcPortalTestGuid(ann->vote->userId), kGcBodyTestOther);
    EXPECT_EQ(GcPortalTestValue(ann->vote->role), PORTAL_CHANNEL_ROLE_ADMIN);
    // The two values are joined with OR, so one check shows that both are zero.
    EXPECT_EQ(ann->vote->zero[0] | ann->vote->zero[1], 0);
    const GcPortalChannelMember* bob = &record->members[1];
    EXPECT_EQ(GcPortalTestGuid(bob->userId), "00000000-0000-0000-0000-000000000000");
    // A missing role is not taken for one of the real roles: it reads as NET_PORTAL_CHANNEL_ROLES.
    // The missing type in the next test is handled the same way with NET_PORTAL_CHANNEL_TYPES.
    EXPECT_EQ(GcPortalTestValue(bob->role), NET_PORTAL_CHANNEL_ROLES);
    EXPECT_EQ(GcPortalTestValue(bob->vote), nullptr);
    // NewBeginning sets these bits. The empty body in the next test has no such element and gets
    // 0.
    EXPECT_EQ(GcPortalTestValue(record->freshStart), GC_PORTAL_FRESH_APP_DATA | GC_PORTAL_FRESH_MEMBERS);
}

TEST_F(GcPortalBodiesTest, ChannelInformationOfAnEmptyBodyAndOfTooManyMembers) {
    GcPortalPostChannelInfo(Parse("<Channel/>"), &m_packer, &m_posts);
    const auto* record = Unpack<GcPortalChannelInfo>(g_gcPortalChannelInfoDef, 0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(GcPortalTestText(record->channel), u"");
    EXPECT_EQ(GcPortalTestValue(record->type), NET_PORTAL_CHANNEL_TYPES) << "missing type";
    EXPECT_EQ(record->hasW | record->wCount | record->memberCount | record->freshStart, 0);

    // The first pass is exactly at the limit and must come through whole; the second is one over.
    // Both entries have to be unsigned, as a braced list in a range for needs a single type.
    for (unsigned members : {unsigned(GC_PORTAL_CHANNEL_MEMBERS), GC_PORTAL_CHANNEL_MEMBERS + 1u}) {
        // A poster for each pass, so that index 0 is the post of this pass and not of the one
        // before.
        CGcPortalTestPoster posts;
        GcPortalPostChannelInfo(Parse("<Channel><Members>" + GcBodyTestRepeat("<User/>", members) +
                                      "</Members></Channel>"),
                                &m_packer, &posts);
        ASSERT_EQ(posts.Codes(), std::vector<uint32_t>{GC_PORTAL_EVENT_CHANNEL_INFO}) << members;
        // This runs in the oversized pass too, where the data is empty; the result is looked at
        // only in the branch for a list that fits.
        const auto* full = GcPortalTestUnpack<GcPortalChannelInfo>(&m_reader, g_gcPortalChannelInfoDef,
                                                                   posts.Posts()[0].data);
        if (members > GC_PORTAL_CHANNEL_MEMBERS) {
            EXPECT_TRUE(posts.Posts()[0].data.empty()) << "more members than the record holds";
        } else {
            ASSERT_NE(full, nullptr);
            EXPECT_EQ(GcPortalTestValue(full->memberCount), members);
        }
    }
}

// names.size() is also the number of entries the parser should keep, and values must hold exactly
// three numbers for each name, since the test steps through it by threes.
struct GcBodyWCase {
    const char* text;
    std::vector<std::u16string> names;
    std::vector<uint32_t> values;  // three per entry
};

TEST_F(GcPortalBodiesTest, WEntriesInTheirTwoForms) {
    // This name and the 33 entries below are meant to go over the limits. If GC_PORTAL_W_ENTRIES
    // grew beyond 33, or GC_PORTAL_W_NAME_CHARS beyond 26, the checks at the end of the test would
    // fail until these are made longer.
    const std::string longName(25, 'n');
    std::string many;
    for (int i = 0; i < 33; ++i)
        many += "e,1,2,";
    // With V2 in front an entry is a name and three hex values, without it a name and two, and the
    // third value is 0. An entry that breaks off is dropped while those before it stay:
    // "V2one,1,2,3,two,4" keeps only "one". Letters count in either case, and a trailing comma
    // adds no entry. Empty fields still count, so ",,," is one entry with no name and zeros. Of
    // 123456789 only the low 32 bits remain, 0x23456789, and zz reads as 0.
    const GcBodyWCase cases[] = {
        {"V2one,a,B,c", {u"one"}, {0xA, 0xB, 0xC}},
        {"one,ff,10", {u"one"}, {0xFF, 0x10, 0}},
        {"one,ff", {}, {}},
        {"V2one,1", {}, {}},
        {"V2one,1,2,3,two,4", {u"one"}, {1, 2, 3}},
        {"a,1,2,b,3,4,", {u"a", u"b"}, {1, 2, 0, 3, 4, 0}},
        {"", {}, {}},
        {",,,", {u""}, {0, 0, 0}},
        {"x,123456789,zz", {u"x"}, {0x23456789, 0, 0}},
    };
    for (const GcBodyWCase& c : cases) {
        RapidXml::CXParser heap(1024, 4096);
        GcPortalWEntry entries[GC_PORTAL_W_ENTRIES] = {};
        const unsigned kept = GcPortalParseWEntries(c.text, &heap, entries);
        // Has to be an ASSERT: the loop below indexes names and values by kept, so a wrong count
        // would read past their ends.
        ASSERT_EQ(kept, c.names.size()) << c.text;
        for (unsigned i = 0; i < kept; ++i) {
            EXPECT_EQ(GcPortalTestText(entries[i].name), c.names[i]) << c.text;
            // The extra parentheses keep the commas of the braced list from being read as
            // separators of macro arguments.
            EXPECT_EQ((std::vector<uint32_t>{entries[i].value0, entries[i].value1, entries[i].value2}),
                      std::vector<uint32_t>(c.values.begin() + 3 * i, c.values.begin() + 3 * i + 3))
                << c.text;
        }
    }
    RapidXml::CXParser heap(1024, 4096);
    GcPortalWEntry entries[GC_PORTAL_W_ENTRIES] = {};
    // Surplus entries are left off and the full array is returned; the list as a whole is not
    // refused.
    EXPECT_EQ(GcPortalParseWEntries(many, &heap, entries), GC_PORTAL_W_ENTRIES);
    ASSERT_EQ(GcPortalParseWEntries(longName + ",1,2", &heap, entries), 1u);
    // A long name is cut to leave room for the terminator, and its entry is still kept. Texts over
    // the limit in the posted records are treated differently, as the tests further down show.
    EXPECT_EQ(GcPortalTestText(entries[0].name), std::u16string(GC_PORTAL_W_NAME_CHARS - 1, u'n'));
}

// id and name are checked for refused headers too, so those rows hold the zero id and an empty
// name.
struct GcBodyFromCase {
    const char* from;
    bool parses;
    const char* id;
    const char* name;
};

TEST_F(GcPortalBodiesTest, SenderHeaders) {
    // The first row keeps a pointer into this string, so it has to be a named variable that
    // outlives the table.
    const std::string full = std::string("$") + kGcBodyTestUser + ";Ann.1234";
    // A header needs a $ and, after it, a semicolon; the id stands between them and the name
    // follows. Text before the $ is skipped. An id that can't be read does not refuse the header:
    // "x$bad;Bob" gives the zero id and the name Bob. "$;" passes with both parts empty, while
    // "$id-without-end" fails for want of the semicolon.
    const GcBodyFromCase cases[] = {
        {full.c_str(), true, kGcBodyTestUser, "Ann.1234"},
        {"x$bad;Bob", true, "00000000-0000-0000-0000-000000000000", "Bob"},
        {"$;", true, "00000000-0000-0000-0000-000000000000", ""},
        {"no marks", false, "00000000-0000-0000-0000-000000000000", ""},
        {"$id-without-end", false, "00000000-0000-0000-0000-000000000000", ""},
        {"", false, "00000000-0000-0000-0000-000000000000", ""},
    };
    for (const GcBodyFromCase& c : cases) {
        Guid id;
        std::string_view name;
        EXPECT_EQ(GcPortalParseFrom(c.from, &id, &name), c.parses) << c.from;
        uint8_t bytes[16];
        // The id is copied out as raw bytes because GcPortalTestGuid prints it from a byte array,
        // the form it has in the records.
        std::memcpy(bytes, &id, sizeof(bytes));
        EXPECT_EQ(GcPortalTestGuid(bytes), c.id) << c.from;
        EXPECT_EQ(name, c.name) << c.from;
    }
    std::string_view game;
    // The name part may stand anywhere in the header and runs up to its semicolon. Without that
    // semicolon the header is refused, even where the name is the last part, as in "name=Ann".
    EXPECT_TRUE(GcPortalParseFromGame("id=3;name=Ann Smith;x=1", &game));
    EXPECT_EQ(game, "Ann Smith");
    EXPECT_FALSE(GcPortalParseFromGame("name=Ann", &game));
    EXPECT_FALSE(GcPortalParseFromGame("", &game));
}

TEST_F(GcPortalBodiesTest, MessagesFromUsers) {
    const std::string from = std::string("$") + kGcBodyTestUser + ";Ann.1234";
    const IXElem* body = Parse("<Message><Text>hello</Text></Message>");
    // The three calls share one body and one packer, and their order fixes the indexes used in the
    // checks below.
    GcPortalPostChannelTalk("lfg", from, "name=Ann;", body, &m_packer, &m_posts);
    GcPortalPostBroadcast(from, body, &m_packer, &m_posts);
    // The empty game header is accepted here and leaves gameName empty. A header that is filled
    // but has no name part is another matter: the next test shows it dropping a talk.
    GcPortalPostWhisper(from, "", body, &m_packer, &m_posts);
    ASSERT_EQ(m_posts.Codes(), (std::vector<uint32_t>{GC_PORTAL_EVENT_CHANNEL_TALK, GC_PORTAL_EVENT_BROADCAST,
                                                      GC_PORTAL_EVENT_WHISPER}));
    const auto* talk = Unpack<GcPortalChannelMessage>(g_gcPortalChannelMessageDef, 0);
    ASSERT_NE(talk, nullptr);
    EXPECT_EQ(GcPortalTestText(talk->via), u"lfg");
    EXPECT_EQ(GcPortalTestGuid(talk->senderId), kGcBodyTestUser);
    EXPECT_EQ(GcPortalTestText(talk->senderName), u"Ann.1234");
    EXPECT_EQ(GcPortalTestText(talk->gameName), u"Ann");
    EXPECT_EQ(GcPortalTestText(talk->text), u"hello");
    const auto* broadcast = Unpack<GcPortalBroadcast>(g_gcPortalBroadcastDef, 1);
    ASSERT_NE(broadcast, nullptr);
    EXPECT_EQ(GcPortalTestGuid(broadcast->senderId), kGcBodyTestUser);
    EXPECT_EQ(GcPortalTestText(broadcast->senderName), u"Ann.1234");
    EXPECT_EQ(GcPortalTestText(broadcast->text), u"hello");
    const auto* whisper = Unpack<GcPortalWhisper>(g_gcPortalWhisperDef, 2);
    ASSERT_NE(whisper, nullptr);
    EXPECT_EQ(GcPortalTestText(whisper->senderName), u"Ann.1234");
    EXPECT_EQ(GcPortalTestText(whisper->gameName), u"") << "no game header";
    EXPECT_EQ(GcPortalTestText(whisper->text), u"hello");
}

// The first two calls have a bad sender header. The third has a good one but a bad game header,
// which is enough to drop the talk as well. Only the broadcast goes out, with the zero id and an
// empty name in place of the sender.
TEST_F(GcPortalBodiesTest, ASenderWithoutItsMarksDropsAWhisperAndATalkButNotABroadcast) {
    const IXElem* body = Parse("<Message><Text>hi</Text></Message>");
    const std::string from = std::string("$") + kGcBodyTestUser + ";Ann";
    GcPortalPostWhisper("Ann", "name=Ann;", body, &m_packer, &m_posts);
    GcPortalPostChannelTalk("lfg", "Ann", "name=Ann;", body, &m_packer, &m_posts);
    GcPortalPostChannelTalk("lfg", from, "Ann", body, &m_packer, &m_posts);
    GcPortalPostBroadcast("Ann", body, &m_packer, &m_posts);
    // The dropped messages leave no post at all, not even an empty one, so the broadcast is at
    // index 0.
    ASSERT_EQ(m_posts.Codes(), std::vector<uint32_t>{GC_PORTAL_EVENT_BROADCAST});
    const auto* broadcast = Unpack<GcPortalBroadcast>(g_gcPortalBroadcastDef, 0);
    ASSERT_NE(broadcast, nullptr);
    EXPECT_EQ(GcPortalTestGuid(broadcast->senderId), "00000000-0000-0000-0000-000000000000");
    EXPECT_EQ(GcPortalTestText(broadcast->senderName), u"");
    EXPECT_EQ(GcPortalTestText(broadcast->text), u"hi");
}

// An over-long text does not hold back the event. The post still goes out with its code but
// without data, and an error is logged.
TEST_F(GcPortalBodiesTest, TextsLongerThanTheirFieldsLeaveTheRecordWithoutBytes) {
    // The limits count the terminator, so a text of exactly that many characters is already one
    // too long.
    const std::string from = std::string("$") + kGcBodyTestUser + ";" + std::string(GC_PORTAL_USER_NAME_CHARS, 'n');
    const IXElem* longText = Parse("<M><Text>" + std::string(GC_PORTAL_TEXT_CHARS, 't') + "</Text></M>");
    // The broadcast has to come before the next Parse, which frees longText. Its empty sender
    // header does no harm, so the text alone is what empties the record.
    GcPortalPostBroadcast("", longText, &m_packer, &m_posts);
    const IXElem* shortText = Parse("<M><Text>ok</Text></M>");
    GcPortalPostWhisper(from, "", shortText, &m_packer, &m_posts);
    GcPortalPostUserInfo(Parse("<User><UserName>" + std::string(GC_PORTAL_USER_NAME_CHARS, 'u') +
                               "</UserName></User>"),
                         &m_packer, &m_posts);
    ASSERT_EQ(m_posts.Codes(), (std::vector<uint32_t>{GC_PORTAL_EVENT_BROADCAST, GC_PORTAL_EVENT_WHISPER,
                                                      GC_PORTAL_EVENT_USER_INFO, GC_PORTAL_EVENT_USER_END}));
    // The loop takes in the USER_END post too: when the user's own name is refused, the closing
    // event also arrives without bytes.
    for (const GcPortalTestPost& post : m_posts.Posts())
        EXPECT_TRUE(post.data.empty()) << post.code;
    EXPECT_FALSE(m_logged.Texts(LOG_SEVERITY_ERROR).empty());
}

// A text the element reader refuses (72 characters or more) refuses its
// whole record, as a text over its field's limit does; one character less
// goes out whole.
struct GcBodyReaderLimitCase {
    const char* what;
    // Wraps the text under test in a body that puts it into the one field this row is about.
    std::string (*body)(const std::string& text);
    uint32_t code;
    // Index of the post to look at. The contact row uses 1, because the user's own USER_INFO post
    // comes first.
    size_t post;
    // Unpacks the bytes and returns the field, or null if there is no record, so that the test can
    // tell a missing record from a wrong text.
    const char16_t* (*field)(CMsgPackBuffer* reader, const std::vector<uint8_t>& bytes);
    unsigned fieldLimit;  // characters with the terminator
};

// The lambdas capture nothing, which is what lets them convert to the plain function pointers of
// the struct.
const GcBodyReaderLimitCase kGcBodyReaderLimitCases[] = {
    {"contact text",
     [](const std::string& text) { return "<User><Contacts><User><Text>" + text + "</Text></User></Contacts></User>"; },
     GC_PORTAL_EVENT_USER_CONTACT, 1,
     [](CMsgPackBuffer* reader, const std::vector<uint8_t>& bytes) {
         const auto* record = GcPortalTestUnpack<GcPortalUserContact>(reader, g_gcPortalUserContactDef, bytes);
         return record ? record->text : nullptr;
     },
     PH_TEXT_CHARS},
    {"channel member name",
     [](const std::string& text) {
         return "<Channel><Members><User><UserName>" + text + "</UserName></User></Members></Channel>";
     },
     GC_PORTAL_EVENT_CHANNEL_INFO, 0,
     [](CMsgPackBuffer* reader, const std::vector<uint8_t>& bytes) {
         const auto* record = GcPortalTestUnpack<GcPortalChannelInfo>(reader, g_gcPortalChannelInfoDef, bytes);
         // members[0] is only filled if the count says so, hence the check of memberCount before
         // it is read.
         return record && record->memberCount ? record->members[0].userName : nullptr;
     },
     GC_PORTAL_USER_NAME_CHARS},
    {"own name",
     [](const std::string& text) { return "<User><UserName>" + text + "</UserName></User>"; },
     GC_PORTAL_EVENT_USER_INFO, 0,
     [](CMsgPackBuffer* reader, const std::vector<uint8_t>& bytes) {
         const auto* record = GcPortalTestUnpack<GcPortalUserInfo>(reader, g_gcPortalUserInfoDef, bytes);
         return record ? record->userName : nullptr;
     },
     GC_PORTAL_USER_NAME_CHARS},
};

TEST_F(GcPortalBodiesTest, ATextTheReaderRefusesRefusesItsRecord) {
    for (const GcBodyReaderLimitCase& test : kGcBodyReaderLimitCases) {
        // The first length is the longest that fits with its terminator. Which outcome is expected
        // depends on the comparison with fieldLimit below and not on the pass, so a row with a
        // fieldLimit above PH_USER_NAME_CHARS would expect both lengths to go through.
        for (const unsigned chars : {test.fieldLimit - 1, unsigned(PH_USER_NAME_CHARS)}) {
            CGcPortalTestPoster posts;
            // A catcher for each pass, so that the error logged for a refused text does not count
            // against the next row.
            CLogCatcher logged;
            const IXElem* body = Parse(test.body(std::string(chars, 'x')));
            // Only these two post functions are known here; a new row with any other code would be
            // sent to GcPortalPostUserInfo.
            if (test.code == GC_PORTAL_EVENT_CHANNEL_INFO)
                GcPortalPostChannelInfo(body, &m_packer, &posts);
            else
                GcPortalPostUserInfo(body, &m_packer, &posts);
            ASSERT_LT(test.post, posts.Posts().size()) << test.what;
            const GcPortalTestPost& post = posts.Posts()[test.post];
            EXPECT_EQ(post.code, test.code) << test.what;
            if (chars < test.fieldLimit) {
                const char16_t* text = test.field(&m_reader, post.data);
                ASSERT_NE(text, nullptr) << test.what;
                EXPECT_EQ(GcPortalTestText(text), std::u16string(chars, u'x')) << test.what;
                EXPECT_TRUE(logged.Texts(LOG_SEVERITY_ERROR).empty()) << test.what;
            } else {
                EXPECT_TRUE(post.data.empty()) << test.what << ", " << chars;
                EXPECT_FALSE(logged.Texts(LOG_SEVERITY_ERROR).empty()) << test.what;
            }
        }
    }
}

// ---- Groups ----

uint8_t s_gcBodyTestPacked[3];

// Stands in for both the group and the role packer. Byte 0 is the low byte of the change id and
// byte 1 the first letter of the element's name, so the test can see which element was packed and
// with what id. The result points into a static buffer that the next call overwrites.
const uint8_t* GcBodyTestGroupPacker(uint32_t changeId, const IXElem* element, CMsgPackBuffer*, unsigned* bytes) {
    s_gcBodyTestPacked[0] = uint8_t(changeId);
    s_gcBodyTestPacked[1] = uint8_t(element->Name()[0]);
    *bytes = element->Name()[0] == 'e' ? 0 : 2;  // "empty" yields nothing
    return s_gcBodyTestPacked;
}

// Puts the fresh start value in byte 0 and the element's number in byte 1, so <Events>6</Events>
// after a new beginning gives 1, 6. It shares its static buffer with the packer above.
const uint8_t* GcBodyTestEventListPacker(const IXElem* element, uint32_t freshStart, CMsgPackBuffer*,
                                         unsigned* bytes) {
    s_gcBodyTestPacked[0] = uint8_t(freshStart);
    s_gcBodyTestPacked[1] = uint8_t(element->ValueInt());
    *bytes = 2;
    return s_gcBodyTestPacked;
}

// The guild's own packers step aside while the test's are in place.
class CGcBodyTestPackers {
public:
    // The guild's packers are taken out first, as the test's are registered for the same group
    // type.
    CGcBodyTestPackers() {
        GuildCommon::GldPackUnregister();
        GcPortalRegisterGroupAppDataPacker(PORTAL_GROUP_TYPE_GUILD, GcBodyTestGroupPacker);
        GcPortalRegisterGroupRoleAppDataPacker(PORTAL_GROUP_TYPE_GUILD, GcBodyTestGroupPacker);
        GcPortalRegisterGroupEventListPacker(PORTAL_GROUP_TYPE_GUILD, GcBodyTestEventListPacker);
    }
    // Works backwards from the constructor, taking out the same functions it registered before the
    // guild's come back. Being a destructor, it also runs when an ASSERT leaves the test early.
    ~CGcBodyTestPackers() {
        GcPortalUnregisterGroupAppDataPacker(PORTAL_GROUP_TYPE_GUILD, GcBodyTestGroupPacker);
        GcPortalUnregisterGroupRoleAppDataPacker(PORTAL_GROUP_TYPE_GUILD, GcBodyTestGroupPacker);
        GcPortalUnregisterGroupEventListPacker(PORTAL_GROUP_TYPE_GUILD, GcBodyTestEventListPacker);
        GuildCommon::GldPackRegister();
    }
};

// Data too short for a head gives a head of zeros, so the checks on id or size fail without
// reading past the end. The copy also avoids relying on the alignment of the byte vector.
GcPortalGroupHead GcBodyTestHead(const GcPortalTestPost& post) {
    GcPortalGroupHead head{};
    if (post.data.size() >= sizeof(head))
        std::memcpy(&head, post.data.data(), sizeof(head));
    return head;
}

TEST_F(GcPortalBodiesTest, AGuildBodyGivesItsRecordsInOrder) {
    CGcBodyTestPackers packers;
    // Only two of the three flags are known, and Unknown is skipped. The role's app data has two
    // children, but the test packer reports zero bytes for "empty", so a single ROLE_APP_DATA post
    // is expected.
    const std::string role = "<Role><Name>Officer</Name><Rank>3</Rank><Flags><admin/><Talk/><Unknown/></Flags>"
                             "<AppData><a/><empty/></AppData></Role>";
    // The type is written KX2:guild here and kx2:Guild in a later test, and both are taken for a
    // guild, so case does not matter. ChangeId is in hex and reaches the packer as 0x2A, which is
    // 42.
    const IXElem* body = Parse(
        "<Group><Type>KX2:guild</Type>" + GcBodyTestTag("GroupId", kGcBodyTestGroup) +
        "<GroupName>Knights</GroupName><FullMembers>12</FullMembers><ChangeId>0x2A</ChangeId>"
        "<Members><User>" + GcBodyTestTag("UserId", kGcBodyTestUser) +
        "<UserName>Ann</UserName><UserRole>Leader</UserRole></User></Members>"
        "<Rules><Name>Rules</Name><MaxFullMembers>500</MaxFullMembers><MinMembers>x</MinMembers>"
        "<Roles>" + role + "</Roles></Rules>"
        "<AppData><b/><c/></AppData><Events>5</Events><Events>6</Events><NewBeginning/></Group>");
    GcPortalPostGroupInfo(body, &m_packer, &m_posts);
    // Each child of AppData and each Events element has a post of its own, always between the
    // group's record and its end. The fixed indexes below depend on this order.
    ASSERT_EQ(m_posts.Codes(),
              (std::vector<uint32_t>{GC_PORTAL_EVENT_GROUP_INFO, GC_PORTAL_EVENT_ROLE_APP_DATA,
                                     GC_PORTAL_EVENT_GROUP_APP_DATA, GC_PORTAL_EVENT_GROUP_APP_DATA,
                                     GC_PORTAL_EVENT_GROUP_EVENT_LIST, GC_PORTAL_EVENT_GROUP_EVENT_LIST,
                                     GC_PORTAL_EVENT_GROUP_END}));
    for (const GcPortalTestPost& post : m_posts.Posts()) {
        // Role posts start with a GcPortalRoleHead instead, which is checked on its own further
        // down.
        if (post.code != GC_PORTAL_EVENT_ROLE_APP_DATA) {
            EXPECT_EQ(GcPortalTestGuid(GcBodyTestHead(post).groupId), kGcBodyTestGroup) << post.code;
        }
    }

    const GcPortalGroupHead head = GcBodyTestHead(m_posts.Posts()[0]);
    // The head's bytes field counts what follows the head, not the whole post.
    EXPECT_EQ(GcPortalTestValue(head.bytes), m_posts.Posts()[0].data.size() - sizeof(head));
    const auto* group = Unpack<GcPortalGroupInfo>(g_gcPortalGroupInfoDef, 0, sizeof(head));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(GcPortalTestText(group->groupName), u"Knights");
    EXPECT_EQ(GcPortalTestValue(group->groupType), 0);
    EXPECT_EQ(GcPortalTestValue(group->fullMembers), 12);
    ASSERT_EQ(GcPortalTestValue(group->memberCount), 1);
    EXPECT_EQ(GcPortalTestGuid(group->members[0].userId), kGcBodyTestUser);
    EXPECT_EQ(GcPortalTestText(group->members[0].userName), u"Ann");
    EXPECT_EQ(GcPortalTestText(group->members[0].role), u"Leader");
    ASSERT_NE(GcPortalTestValue(group->rules), nullptr);
    EXPECT_EQ(GcPortalTestText(group->rules->name), u"Rules");
    EXPECT_EQ(GcPortalTestValue(group->rules->maxFullMembers), 500u);
    EXPECT_EQ(GcPortalTestValue(group->rules->minMembers), 0u) << "not a number";
    ASSERT_EQ(GcPortalTestValue(group->rules->roleCount), 1);
    EXPECT_EQ(GcPortalTestValue(group->rules->roles[0].flags), PORTAL_GROUP_FLAG_ADMIN | PORTAL_GROUP_FLAG_TALK);
    EXPECT_EQ(GcPortalTestText(group->rules->roles[0].name), u"Officer");
    EXPECT_EQ(GcPortalTestValue(group->rules->roles[0].rank), 3);
    EXPECT_EQ(GcPortalTestValue(group->freshStart), GC_PORTAL_FRESH_APP_DATA | GC_PORTAL_FRESH_MEMBERS | GC_PORTAL_FRESH_RULES);

    GcPortalRoleHead roleHead;
    const std::vector<uint8_t>& roleData = m_posts.Posts()[1].data;
    // An ASSERT, because the memcpy and the two indexed reads after it need the data to be at
    // least this long. The 2 is what the test packer reports.
    ASSERT_EQ(roleData.size(), sizeof(roleHead) + 2);
    std::memcpy(&roleHead, roleData.data(), sizeof(roleHead));
    EXPECT_EQ(GcPortalTestGuid(roleHead.groupId), kGcBodyTestGroup);
    EXPECT_EQ(GcPortalTestText(roleHead.roleName), u"Officer");
    EXPECT_EQ(GcPortalTestValue(roleHead.bytes), 2u);
    EXPECT_EQ(roleData[sizeof(roleHead)], 0) << "role packers get change id 0";
    EXPECT_EQ(roleData[sizeof(roleHead) + 1], 'a');
    const std::vector<uint8_t>& appData = m_posts.Posts()[2].data;
    ASSERT_EQ(appData.size(), sizeof(head) + 2);
    EXPECT_EQ(appData[sizeof(head)], 0x2A) << "change id";
    EXPECT_EQ(appData[sizeof(head) + 1], 'b');
    // Posts 4 and 5 are the event lists for 5 and 6, so this one is the second.
    const std::vector<uint8_t>& events = m_posts.Posts()[5].data;
    ASSERT_EQ(events.size(), sizeof(head) + 2);
    EXPECT_EQ(events[sizeof(head)], 1) << "fresh start";
    EXPECT_EQ(events[sizeof(head) + 1], 6);
    // The end post is a head with nothing behind it.
    EXPECT_EQ(GcBodyTestHead(m_posts.Posts()[6]).bytes, 0u);
    EXPECT_EQ(m_posts.Posts()[6].data.size(), sizeof(head));
}

// The bodies have app data and the packers are in place, so a body wrongly accepted would show up
// as posts. "kx2:Gui" checks that the start of the guild type is not enough, and the last case has
// no type at all.
TEST_F(GcPortalBodiesTest, OtherGroupBodiesPostNothing) {
    CGcBodyTestPackers packers;
    for (const char* type : {"<Type>kx2:Party</Type>", "<Type>kx2:Gui</Type>", ""}) {
        GcPortalPostGroupInfo(Parse(std::string("<Group>") + type + "<AppData><b/></AppData></Group>"), &m_packer,
                              &m_posts);
        EXPECT_TRUE(m_posts.Posts().empty()) << type;
    }
}

TEST_F(GcPortalBodiesTest, AGuildWithoutPackersOrRulesAndWithTooManyMembers) {
    // An unreadable GroupId does not refuse the group; it goes out under the zero id. Missing
    // rules come out as a null pointer, and neither the app data nor the Events element leads to a
    // post here.
    GcPortalPostGroupInfo(Parse("<Group><Type>kx2:Guild</Type><GroupId>bad</GroupId><AppData><b/></AppData>"
                                "<Events/></Group>"),
                          &m_packer, &m_posts);
    ASSERT_EQ(m_posts.Codes(), (std::vector<uint32_t>{GC_PORTAL_EVENT_GROUP_INFO, GC_PORTAL_EVENT_GROUP_END}));
    EXPECT_EQ(GcPortalTestGuid(GcBodyTestHead(m_posts.Posts()[0]).groupId), "00000000-0000-0000-0000-000000000000");
    const auto* group = Unpack<GcPortalGroupInfo>(g_gcPortalGroupInfoDef, 0, sizeof(GcPortalGroupHead));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(GcPortalTestValue(group->rules), nullptr);
    EXPECT_EQ(GcPortalTestValue(group->freshStart), 0) << "no fresh start";

    // A poster of its own, so that the codes are compared without the two posts from the first
    // half.
    CGcPortalTestPoster posts;
    GcPortalPostGroupInfo(Parse("<Group><Type>kx2:Guild</Type><Members>" +
                                GcBodyTestRepeat("<User/>", GC_PORTAL_GROUP_MEMBERS + 1) + "</Members></Group>"),
                          &m_packer, &posts);
    ASSERT_EQ(posts.Codes(), (std::vector<uint32_t>{GC_PORTAL_EVENT_GROUP_INFO, GC_PORTAL_EVENT_GROUP_END}));
    // One member too many costs the whole record: the info post is cut down to its head with a
    // byte count of 0, and the end still follows. Channel posts in the same case have no data at
    // all, since they have no head.
    EXPECT_EQ(GcBodyTestHead(posts.Posts()[0]).bytes, 0u);
    EXPECT_EQ(posts.Posts()[0].data.size(), sizeof(GcPortalGroupHead));
}

// ---- Users ----

uint8_t s_gcBodyTestAppData[4] = {9, 8, 7, 6};

// Reports as many bytes as the Bytes child of the element says, or 0 without one. The array behind
// it has four, so a body must not ask for more than 4.
const uint8_t* GcBodyTestUserPacker(uint32_t, const IXElem* element, CMsgPackBuffer*, ITempHeap*, unsigned* bytes) {
    *bytes = unsigned(element->ChildInt("Bytes", 0));
    return s_gcBodyTestAppData;
}

// Follows one body through its posts: user, channels, contacts, groups, end. Entries of unknown or
// missing type are left out along the way.
TEST_F(GcPortalBodiesTest, UserInformationInItsOrder) {
    GcPortalRegisterUserAppDataPacker(GcBodyTestUserPacker);
    const std::string contact = "<User>" + GcBodyTestTag("UserId", kGcBodyTestOther) +
                                "<UserName>Bob</UserName><DataCenter>2</DataCenter><Relation><Keep/><Block/>"
                                "</Relation><Nickname>bobby</Nickname><Text>hi there</Text></User>";
    // Of the three channels only lfg has a known type, so one is posted. Of the three groups the
    // party is dropped and the two guilds stay. A group name holds its id between $ and the
    // semicolon, and the name follows the first colon after that: "kx2:Knights:Two" gives
    // "Knights:Two".
    const IXElem* body = Parse(
        "<User>" + GcBodyTestTag("UserId", kGcBodyTestUser) + "<UserName>Ann</UserName><Status>away</Status>"
        "<AppData><Bytes>4</Bytes></AppData><NewBeginning/>"
        "<Channels><Channel><Name>lfg</Name><Type>kx2:Team?</Type><Role>admin</Role>"
        "<Vote><UserRole>member</UserRole></Vote></Channel>"
        "<Channel><Name>odd</Name><Type>kx2:Unknown</Type></Channel><Channel><Name>none</Name></Channel></Channels>"
        "<Contacts>" + contact + "</Contacts>"
        "<Groups><Group><Type>kx2:Guild</Type><Name>$" + kGcBodyTestGroup + ";kx2:Knights:Two</Name>"
        "<Role>Leader</Role></Group><Group><Type>kx2:Party</Type><Name>p</Name></Group>"
        "<Group><Type>kx2:guild</Type><Name>plain</Name></Group></Groups></User>");
    GcPortalPostUserInfo(body, &m_packer, &m_posts);
    // Done before the first ASSERT, since a failing one would leave the function with the test's
    // packer still registered for the tests that follow.
    GcPortalUnregisterUserAppDataPacker(GcBodyTestUserPacker);
    ASSERT_EQ(m_posts.Codes(),
              (std::vector<uint32_t>{GC_PORTAL_EVENT_USER_INFO, GC_PORTAL_EVENT_USER_CHANNEL,
                                     GC_PORTAL_EVENT_USER_CONTACT, GC_PORTAL_EVENT_USER_GROUP,
                                     GC_PORTAL_EVENT_USER_GROUP, GC_PORTAL_EVENT_USER_END}));

    const auto* user = Unpack<GcPortalUserInfo>(g_gcPortalUserInfoDef, 0);
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(GcPortalTestGuid(user->userId), kGcBodyTestUser);
    EXPECT_EQ(GcPortalTestText(user->userName), u"Ann");
    EXPECT_EQ(GcPortalTestValue(user->status), PORTAL_STATUS_AWAY);
    ASSERT_EQ(GcPortalTestValue(user->appDataBytes), 4);
    EXPECT_EQ(std::vector<uint8_t>(user->appData, user->appData + 4), std::vector<uint8_t>({9, 8, 7, 6}));
    EXPECT_EQ(GcPortalTestValue(user->freshStart), GC_PORTAL_FRESH_USER_STATUS | GC_PORTAL_FRESH_USER_APP_DATA |
                                    GC_PORTAL_FRESH_USER_CONTACTS | GC_PORTAL_FRESH_USER_CHANNELS |
                                    GC_PORTAL_FRESH_USER_GROUPS);

    const auto* channel = Unpack<GcPortalUserChannel>(g_gcPortalUserChannelDef, 1);
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(GcPortalTestText(channel->userName), u"Ann");
    EXPECT_EQ(GcPortalTestText(channel->channel), u"lfg");
    EXPECT_EQ(GcPortalTestValue(channel->type), PORTAL_CHANNEL_TYPE_TEAM);
    EXPECT_EQ(GcPortalTestValue(channel->role), PORTAL_CHANNEL_ROLE_ADMIN);
    ASSERT_NE(GcPortalTestValue(channel->vote), nullptr);
    EXPECT_EQ(GcPortalTestValue(channel->vote->role), PORTAL_CHANNEL_ROLE_MEMBER);

    const auto* contactRecord = Unpack<GcPortalUserContact>(g_gcPortalUserContactDef, 2);
    ASSERT_NE(contactRecord, nullptr);
    // The record carries both sides: the id of the user whose body this is, and the contact's own
    // id.
    EXPECT_EQ(GcPortalTestGuid(contactRecord->userId), kGcBodyTestUser);
    EXPECT_EQ(GcPortalTestGuid(contactRecord->contactId), kGcBodyTestOther);
    EXPECT_EQ(GcPortalTestText(contactRecord->contactName), u"Bob");
    EXPECT_EQ(GcPortalTestValue(contactRecord->dataCenter), 2u);
    EXPECT_EQ(GcPortalTestValue(contactRecord->relation), PORTAL_RELATION_KEEP | PORTAL_RELATION_BLOCK);
    EXPECT_EQ(GcPortalTestText(contactRecord->nickname), u"bobby");
    EXPECT_EQ(GcPortalTestText(contactRecord->text), u"hi there");

    const auto* guild = Unpack<GcPortalUserGroup>(g_gcPortalUserGroupDef, 3);
    ASSERT_NE(guild, nullptr);
    EXPECT_EQ(GcPortalTestGuid(guild->groupId), kGcBodyTestGroup);
    EXPECT_EQ(GcPortalTestText(guild->groupName), u"Knights:Two");
    EXPECT_EQ(GcPortalTestText(guild->role), u"Leader");
    EXPECT_EQ(GcPortalTestValue(guild->groupType), 0);
    // The name "plain" has neither an id nor a colon. The group is still posted, with the zero id
    // and an empty name.
    const auto* plain = Unpack<GcPortalUserGroup>(g_gcPortalUserGroupDef, 4);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(GcPortalTestGuid(plain->groupId), "00000000-0000-0000-0000-000000000000");
    EXPECT_EQ(GcPortalTestText(plain->groupName), u"");

    const auto* end = Unpack<GcPortalUserEnd>(g_gcPortalUserEndDef, 5);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(GcPortalTestGuid(end->userId), kGcBodyTestUser);
    EXPECT_EQ(GcPortalTestValue(end->zero), 0u);
}

// Unlike the user name, which empties its record when it is too long, a group name is shortened.
// The part up to the colon does not count towards what is kept; 120 has to stay above the limit
// for the cut to show.
TEST_F(GcPortalBodiesTest, AUserGroupNameIsCutToItsLimit) {
    GcPortalPostUserInfo(Parse("<User><Groups><Group><Type>kx2:Guild</Type><Name>g:" + std::string(120, 'k') +
                               "</Name></Group></Groups></User>"),
                         &m_packer, &m_posts);
    const auto* guild = Unpack<GcPortalUserGroup>(g_gcPortalUserGroupDef, 1);
    ASSERT_NE(guild, nullptr);
    EXPECT_EQ(GcPortalTestText(guild->groupName), std::u16string(GC_PORTAL_USER_GROUP_NAME_KEPT, u'k'));
}

// ---- Request results ----

TEST_F(GcPortalBodiesTest, WhisperResults) {
    // Four different numbers, so that a mix-up of the error's parts would show: 5 comes back as
    // the code and 77 as the line.
    const StsErrorPacked failure{5, 3, 12, 77};
    // There is no reply to a failed request, so the id and channel stay empty, while the name and
    // text come from the arguments.
    GcPortalPostWhisperResult(failure, u"Bob", u"psst", nullptr, &m_packer, &m_posts);
    const IXElem* reply = Parse("<Reply>" + GcBodyTestTag("UserId", kGcBodyTestOther) +
                                GcBodyTestTag("UserCenter", kGcBodyTestGroup) +
                                "<Channel>home</Channel><Away>out</Away></Reply>");
    GcPortalPostWhisperResult(StsErrorPacked{}, u"Bob", u"psst", reply, &m_packer, &m_posts);
    ASSERT_EQ(m_posts.Codes(),
              (std::vector<uint32_t>{GC_PORTAL_EVENT_WHISPER_RESULT, GC_PORTAL_EVENT_WHISPER_RESULT}));
    const auto* failed = Unpack<GcPortalWhisperResult>(g_gcPortalWhisperResultDef, 0);
    ASSERT_NE(failed, nullptr);
    StsErrorPacked result;
    const uint64_t failedResult = failed->result;
    // The record holds the error as a 64-bit word. Copying its bytes back into the struct gives
    // access to the separate parts.
    std::memcpy(&result, &failedResult, sizeof(result));
    EXPECT_EQ(GcPortalTestValue(result.code), 5);
    EXPECT_EQ(GcPortalTestValue(result.line), 77);
    EXPECT_EQ(GcPortalTestGuid(failed->userId), "00000000-0000-0000-0000-000000000000");
    EXPECT_EQ(GcPortalTestText(failed->userName), u"Bob");
    EXPECT_EQ(GcPortalTestText(failed->text), u"psst");
    EXPECT_EQ(GcPortalTestText(failed->channel), u"");
    const auto* passed = Unpack<GcPortalWhisperResult>(g_gcPortalWhisperResultDef, 1);
    ASSERT_NE(passed, nullptr);
    EXPECT_EQ(GcPortalTestValue(passed->result), 0u);
    EXPECT_EQ(GcPortalTestValue(passed->zero), 0u);
    EXPECT_EQ(GcPortalTestGuid(passed->userId), kGcBodyTestOther);
    EXPECT_EQ(GcPortalTestGuid(passed->userCenter), kGcBodyTestGroup);
    EXPECT_EQ(GcPortalTestText(passed->channel), u"home");
    EXPECT_EQ(GcPortalTestText(passed->away), u"out");
}

// Where each posted piece lay, to be read again after the post.
class CGcBodyTestWhere final : public IGcPortalPost {
public:
    // Keeps only the addresses and sizes. A copy taken here would show the bytes as they were
    // during the post, not what is left of them afterwards.
    void Post(uint32_t, uint32_t count, const uint32_t bytes[], const void* const data[]) override {
        for (uint32_t i = 0; i < count; ++i)
            pieces.emplace_back(static_cast<const uint8_t*>(data[i]), bytes[i]);
    }
    std::vector<std::pair<const uint8_t*, uint32_t>> pieces;
};

// The pieces point into m_packer's memory, which lasts as long as the fixture. After the post
// function returns, every byte it had packed there must read as zero.
TEST_F(GcPortalBodiesTest, TheCredentialLeavesNoCopyInThePacker) {
    const uint8_t credential[] = {0xFB, 0xFF, 0x01};
    CGcBodyTestWhere where;
    GcPortalPostLoginKey(3, credential, sizeof(credential), &m_packer, &where);
    ASSERT_EQ(where.pieces.size(), 1u);
    const auto [packed, bytes] = where.pieces[0];
    // Without this a piece of zero bytes would pass the comparison below and prove nothing.
    ASSERT_GT(bytes, 0u);
    EXPECT_EQ(std::vector<uint8_t>(packed, packed + bytes), std::vector<uint8_t>(bytes, 0));
}

TEST_F(GcPortalBodiesTest, CredentialAndTalkResults) {
    // In Base64 these three bytes split into 62, 63, 60 and 1, which is "+/8B". They bring out
    // both signs of the alphabet, + and /, and three bytes need no padding.
    const uint8_t credential[] = {0xFB, 0xFF, 0x01};
    GcPortalPostLoginKey(3, credential, sizeof(credential), &m_packer, &m_posts);
    // A null credential of size 0 still posts an event, with an empty text.
    GcPortalPostLoginKey(2, nullptr, 0, &m_packer, &m_posts);
    GcPortalPostTalkResult(u"lfg", StsErrorPacked{0, 3, 0, 0}, &m_packer, &m_posts);
    const auto* key = Unpack<GcPortalLoginKey>(g_gcPortalLoginKeyDef, 0);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(GcPortalTestValue(key->srpVersion), 3u);
    EXPECT_EQ(GcPortalTestText(key->credential), u"+/8B");
    const auto* none = Unpack<GcPortalLoginKey>(g_gcPortalLoginKeyDef, 1);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(GcPortalTestText(none->credential), u"");
    const auto* talk = Unpack<GcPortalTalkResult>(g_gcPortalTalkResultDef, 2);
    ASSERT_NE(talk, nullptr);
    EXPECT_EQ(GcPortalTestText(talk->channel), u"lfg");
    const StsErrorPacked expected{0, 3, 0, 0};
    uint64_t expectedWord;
    // The expected error is turned into the same 64-bit form as the record's field, so all its
    // parts are compared at once, including the 3 that goes with a code of 0.
    std::memcpy(&expectedWord, &expected, sizeof(expected));
    EXPECT_EQ(GcPortalTestValue(talk->result), expectedWord);
}

}  // namespace
