/*
 * Tests the link encoders and decoder against a small content document, and against records built
 * byte by byte where no encoder would produce them. DataLinkTest loads that content before each
 * test and clears the sword's text keys afterwards, because the text system holds them outside the
 * links. Decoded links are mostly held in CDlTestHeld, which releases them, and coded names are
 * compared in rendered form. The last fixtures run without this content, to test the buffer
 * helper, the exchange of decoders and the answers when no definition is known.
 */
#include "Game/DataLink/DlApi.h"

#include "Core/Common/Guid.h"
#include "Engine/Text/Text.h"
#include "Game/Chat/ChatConst.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Item/ConstItem.h"
#include "Game/Portal/Cli/PlCliTestUtil.h"
#include "Game/Ui/Services/Error/ErrorTestUtil.h"
#include "Services/Base64/Base64.h"
#include "Tests/AssertCatcher.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// These ids repeat the DataId and text Id values in s_dlTestContent below, so the two have to
// change together.
constexpr uint32_t DL_TEST_SWORD = 1;
constexpr uint32_t DL_TEST_BUNDLE = 3;
constexpr uint32_t DL_TEST_GATE = 4;
constexpr uint32_t DL_TEST_STRIKE = 7;
constexpr uint32_t DL_TEST_KEEN = 8;
constexpr uint32_t DL_TEST_SWORD_NAME = 501;
constexpr uint32_t DL_TEST_SWORD_TEXT = 505;

// One definition for each kind of link that names one, with text ids 501 to 505 for their names
// and the sword's description. The bundle is a valid item definition that links must refuse, and
// the map is there for the point of interest to refer to.
const char* const s_dlTestContent =
    "<ItemDef Name='Sword' DataId='1' Type='Weapon' Rarity='Rare'>"
    "<TextName Id='501'/><TextDescription Id='505'/><Weapon Type='Sword' DamageType='Physical'/></ItemDef>"
    "<ItemDef Name='Bundle' DataId='3' Type='Weapon' Rarity='Basic'>"
    "<TextName Id='506'/><Weapon Type='BundleSmall' DamageType='Physical'/></ItemDef>"
    "<MapDef Name='Harbour' DataId='15' Type='Public'/>"
    "<PointOfInterestDef Name='Gate' DataId='4' Type='ResurrectionShrine' Map='Harbour'>"
    "<TextName Id='502'/></PointOfInterestDef>"
    "<SkillDef Name='Strike' Type='Ability' DataId='7'><TextName Id='503'/></SkillDef>"
    "<TraitDef Name='Keen' DataId='8' Line='AxeMastery' ProgressNotification='None' SlotType='Minor' Type='Display'>"
    "<TextName Id='504'/></TraitDef>";

using Bytes = std::vector<uint8_t>;

// Encodes the bytes unchecked, so a test can make records that the encoders refuse. The record
// must not be empty, since the terminator is taken off the count.
std::u16string DlTestString(const Bytes& record) {
    TFArray<char16_t> text;
    Base64EncodeToArray(record.data(), unsigned(record.size()), &text);
    return std::u16string(text.Ptr(), text.Count() - 1);
}

// A type byte and a number, low byte first: type 5 and value 7 give 5, 7, 0, 0, 0.
Bytes DlTestU32(uint8_t type, uint32_t value) {
    return {type, uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
}

// With terminate false the text ends without its zero character, a form DataLinkReadText has to
// refuse.
void DlTestAppendText(Bytes* record, const std::u16string& text, bool terminate = true) {
    for (char16_t c : text) {
        record->push_back(uint8_t(c));
        record->push_back(uint8_t(c >> 8));
    }
    if (terminate)
        record->insert(record->end(), {0, 0});
}

// The id is the bytes 1 to 16, so it is not the all-zero id, and a byte out of place would show.
Bytes DlTestUser(const std::u16string& name, bool terminate = true) {
    Bytes record = {DATA_LINK_TYPE_USER};
    for (uint8_t i = 1; i <= 16; ++i)
        record.push_back(i);
    DlTestAppendText(&record, name, terminate);
    return record;
}

// A decoded link's reference, released at the end of the scope.
struct CDlTestHeld {
    // Takes over the reference that decoding gave. Use one holder for one link: a copy would
    // release the same reference a second time.
    explicit CDlTestHeld(IDataLink* link) : link(link) {}
    ~CDlTestHeld() {
        if (link)
            link->Release();
    }
    // Does not test for null, so the tests assert that link is set before they go through it.
    IDataLink* operator->() const { return link; }
    IDataLink* link;
};

// Packs the colour separately from the code under test, so that a change of byte order there would
// be noticed.
uint32_t DlTestRarityColor(uint32_t rarity) {
    const ConstItem::RarityColor& c = ItemConstGetRarityColor(rarity);
    return uint32_t(c.alpha) << 24 | uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue;
}

// The content the links name.
class DataLinkTest : public ::testing::Test {
protected:
    // The order matters: the document goes into the source, the source is written as packs, and
    // then the content is loaded from them. An ASSERT here stops the test before its body runs.
    void SetUp() override {
        ContentPackSource source = ContentTestSource();
        ContentTestSetDocument(&source, u"Kx2.Common", s_dlTestContent);
        m_packs.Write(source);
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
    }
    // Sets both keys back to 0. A key left behind would make the sword's record 21 bytes long
    // instead of 5 and fail the tests that compare its exact bytes.
    void TearDown() override {
        TextSetStringKey(DL_TEST_SWORD_NAME, 0);
        TextSetStringKey(DL_TEST_SWORD_TEXT, 0);
    }

    static std::string Name(const CDlTestHeld& link) { return ErrorTestRender(link->GetName()); }
    // "[" + the text + "]", the brackets literal pieces.
    static std::string Bracketed(uint32_t textId) {
        // For text 501 this is "49787(l1='[')+501+49787(l1=']')": three pieces, with the
        // definition's own text in the middle.
        return "49787(l1='[')+" + std::to_string(textId) + "+49787(l1=']')";
    }

    // Declared before the packs, so it is constructed first and destroyed last.
    CContentTestThreadContext m_thread;
    CContentTestPacks m_packs;
};

TEST_F(DataLinkTest, EachEncodedKindDecodesToItsValueNameAndColour) {
    std::u16string coins, item, poi, skill;
    ASSERT_TRUE(DataLinkEncodeCoins(12345, &coins));
    ASSERT_TRUE(DataLinkEncodeItem(DL_TEST_SWORD, &item));
    ASSERT_TRUE(DataLinkEncodePoi(DL_TEST_GATE, &poi));
    ASSERT_TRUE(DataLinkEncodeSkill(DL_TEST_STRIKE, &skill));

    CDlTestHeld coinsLink(DataLinkDecodeRecord(coins.c_str()));
    ASSERT_NE(coinsLink.link, nullptr);
    EXPECT_EQ(coinsLink->GetType(), DATA_LINK_TYPE_COINS);
    EXPECT_EQ(coinsLink->GetCoins(), 12345u);
    EXPECT_EQ(coinsLink->GetColor(), 0xFFF2C20Du);
    // Coins show the text for their amount without added brackets, so the expected name is not
    // made with Bracketed.
    EXPECT_EQ(Name(coinsLink), ErrorTestRender(ItemConstGetCoinsText(12345)));

    CDlTestHeld itemLink(DataLinkDecodeRecord(item.c_str()));
    ASSERT_NE(itemLink.link, nullptr);
    EXPECT_EQ(itemLink->GetType(), DATA_LINK_TYPE_ITEM);
    EXPECT_EQ(itemLink->GetItemDef(), CnContextGet()->GetItem(DL_TEST_SWORD));
    // An item's colour comes from its rarity, while the point and the trait below share one fixed
    // colour.
    EXPECT_EQ(itemLink->GetColor(), DlTestRarityColor(itemLink->GetItemDef()->GetRarity()));
    EXPECT_EQ(Name(itemLink), Bracketed(DL_TEST_SWORD_NAME));

    CDlTestHeld poiLink(DataLinkDecodeRecord(poi.c_str()));
    ASSERT_NE(poiLink.link, nullptr);
    EXPECT_EQ(poiLink->GetPointOfInterest(), CnContextGet()->GetPointOfInterest(DL_TEST_GATE));
    EXPECT_EQ(poiLink->GetColor(), 0xFFF8C56Eu);
    EXPECT_EQ(Name(poiLink), Bracketed(502));

    CDlTestHeld skillLink(DataLinkDecodeRecord(skill.c_str()));
    ASSERT_NE(skillLink.link, nullptr);
    EXPECT_EQ(skillLink->GetSkill(), CnContextGet()->GetSkill(DL_TEST_STRIKE));
    EXPECT_EQ(Name(skillLink), Bracketed(503));

    // DlApi.h offers no encoder for traits, so this record is built by hand.
    CDlTestHeld traitLink(DataLinkDecodeRecord(DlTestString(DlTestU32(DATA_LINK_TYPE_TRAIT, DL_TEST_KEEN)).c_str()));
    ASSERT_NE(traitLink.link, nullptr);
    EXPECT_EQ(traitLink->GetTrait(), CnContextGet()->GetTrait(DL_TEST_KEEN));
    EXPECT_EQ(traitLink->GetColor(), 0xFFF8C56Eu);
    EXPECT_EQ(Name(traitLink), Bracketed(504));
}

TEST_F(DataLinkTest, NamesAndUsersKeepTheirTexts) {
    // A name has to be coded text already; plain characters are wrapped as a literal piece first.
    const std::u16string coded = TextFormat(49787, TEXT_PARAM_LITERAL1, u"Old Tam", TEXT_PARAM_END);
    std::u16string npc, user;
    ASSERT_TRUE(DataLinkEncodeName(coded.c_str(), &npc));
    Guid id = {};
    // One field other than zero is enough, since the encoder refuses an id only when all 16 bytes
    // are zero.
    id.data1 = 0x01020304;
    ASSERT_TRUE(DataLinkEncodeUser(u"Brannoc.4821", id, &user));

    CDlTestHeld npcLink(DataLinkDecodeRecord(npc.c_str()));
    ASSERT_NE(npcLink.link, nullptr);
    EXPECT_EQ(npcLink->GetType(), DATA_LINK_TYPE_NPC);
    // Compared character for character, because an NPC name is passed through and not built again.
    EXPECT_EQ(std::u16string(npcLink->GetName()), coded);
    EXPECT_EQ(npcLink->GetColor(), 0u);

    CDlTestHeld userLink(DataLinkDecodeRecord(user.c_str()));
    ASSERT_NE(userLink.link, nullptr);
    EXPECT_EQ(userLink->GetType(), DATA_LINK_TYPE_USER);
    // The raw name comes back as it was given, whereas GetName has it wrapped as a literal piece,
    // as checked below.
    EXPECT_EQ(std::u16string(userLink->GetUserName()), u"Brannoc.4821");
    EXPECT_EQ(std::memcmp(userLink->GetUserId(), &id, 16), 0);
    EXPECT_EQ(Name(userLink), ErrorTestRender(TextFormat(49787, TEXT_PARAM_LITERAL1, u"Brannoc.4821", TEXT_PARAM_END)));
    EXPECT_EQ(userLink->GetColor(), 0u);
}

// The portal context a user link asks for its user: the one user it knows.
class CDlTestPortal final : public PortalClient::CTestContext {
public:
    // Installs itself as the portal context for as long as it lives, so it must outlast the
    // GetUser calls of a test.
    CDlTestPortal() { PlCliContextSet(this); }
    ~CDlTestPortal() { PlCliContextSet(nullptr); }
    PortalClient::IUser* FindUser(const Guid& userId) override {
        // Noted before the comparison, so that a question about an unknown user is recorded as
        // well.
        asked.push_back(userId.data1);
        return PortalClient::PlGuidEquals(userId, known.m_id) ? &known : nullptr;
    }
    PortalClient::CTestUser known;
    std::vector<uint32_t> asked;
};

TEST_F(DataLinkTest, AUserLinksUserIsThePortalContextsUserOfItsId) {
    CDlTestPortal portal;
    // Set before encoding, since the link carries a copy of the id.
    portal.known.m_id.data1 = 0x01020304;
    Guid stranger = {};
    stranger.data1 = 9;
    std::u16string knownText, strangerText, coins;
    ASSERT_TRUE(DataLinkEncodeUser(u"Brannoc.4821", portal.known.m_id, &knownText));
    ASSERT_TRUE(DataLinkEncodeUser(u"Ann.1000", stranger, &strangerText));
    ASSERT_TRUE(DataLinkEncodeCoins(5, &coins));
    CDlTestHeld known(DataLinkDecodeRecord(knownText.c_str()));
    CDlTestHeld unknown(DataLinkDecodeRecord(strangerText.c_str()));
    CDlTestHeld other(DataLinkDecodeRecord(coins.c_str()));
    ASSERT_NE(known.link, nullptr);
    ASSERT_NE(unknown.link, nullptr);
    ASSERT_NE(other.link, nullptr);
    EXPECT_EQ(known->GetUser(), &portal.known);
    EXPECT_EQ(unknown->GetUser(), nullptr);
    EXPECT_EQ(other->GetUser(), nullptr);
    // Two entries for three GetUser calls: the coins link answers null from its type without
    // asking. The order is that of the calls above.
    EXPECT_EQ(portal.asked, (std::vector<uint32_t>{0x01020304u, 9u})) << "only user links ask";
}

TEST_F(DataLinkTest, RecordsAreTheTypeByteAndTheLittleEndianPayloadInBase64) {
    std::u16string text;
    ASSERT_TRUE(DataLinkEncodeCoins(1, &text));
    // The bytes 01 01 00 00 00: type 1, then the amount 1. Five bytes make eight Base64
    // characters, the last one padding.
    EXPECT_EQ(text, u"AQEAAAA=");
    ASSERT_TRUE(DataLinkEncodeSkill(0x030201, &text));
    // Type 5, then 0x030201 with its low byte first.
    EXPECT_EQ(text, DlTestString({5, 1, 2, 3, 0}));
    ASSERT_TRUE(DataLinkEncodePoi(DL_TEST_GATE, &text));
    EXPECT_EQ(text, DlTestString({4, 4, 0, 0, 0}));
    ASSERT_TRUE(DataLinkEncodeItem(DL_TEST_SWORD, &text));
    EXPECT_EQ(text, DlTestString({2, 1, 0, 0, 0}));
}

TEST_F(DataLinkTest, AnItemWithATextKeyCarriesBothKeys) {
    // Sets the description's key alone, so that the name's key has to appear as 0 in front of it.
    TextSetStringKey(DL_TEST_SWORD_TEXT, 0x1122334455667788ull);
    std::u16string text;
    ASSERT_TRUE(DataLinkEncodeItem(DL_TEST_SWORD, &text));
    // The type, then 0x80000001 as 1, 0, 0, 0x80, then eight zero bytes for the name's key and the
    // description's key from 0x88 down to 0x11.
    Bytes expected = {2, 1, 0, 0, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11};
    EXPECT_EQ(text, DlTestString(expected));
}

TEST_F(DataLinkTest, AnItemRecordStoresEachKeyItCarries) {
    Bytes oneKey = DlTestU32(DATA_LINK_TYPE_ITEM, DL_TEST_SWORD | 0x80000000u);
    // Eight bytes are one key, and the first key belongs to the name. The description's key
    // therefore stays 0, as checked below.
    oneKey.insert(oneKey.end(), {9, 0, 0, 0, 0, 0, 0, 0});
    CDlTestHeld link(DataLinkDecodeRecord(DlTestString(oneKey).c_str()));
    ASSERT_NE(link.link, nullptr);
    EXPECT_EQ(TextGetStringKey(DL_TEST_SWORD_NAME), 9u);
    EXPECT_EQ(TextGetStringKey(DL_TEST_SWORD_TEXT), 0u);
}

TEST_F(DataLinkTest, DecodingRejectsWhatNoRecordReaderAccepts) {
    // Coins ignore what follows the first four bytes, so this record is the one with surplus bytes
    // that still decodes.
    Bytes sixCoinBytes = DlTestU32(DATA_LINK_TYPE_COINS, 7);
    sixCoinBytes.insert(sixCoinBytes.end(), {1, 2});
    Bytes fiveSkillBytes = DlTestU32(DATA_LINK_TYPE_SKILL, DL_TEST_STRIKE);
    fiveSkillBytes.push_back(0);
    // The flag announces keys, but four bytes are half of one; the size check accepts 0, 8 or 16.
    Bytes itemFourMore = DlTestU32(DATA_LINK_TYPE_ITEM, DL_TEST_SWORD | 0x80000000u);
    itemFourMore.insert(itemFourMore.end(), {1, 0, 0, 0});
    // Without the flag, even a single further byte is refused.
    Bytes itemTrailing = DlTestU32(DATA_LINK_TYPE_ITEM, DL_TEST_SWORD);
    itemTrailing.push_back(0);
    Bytes userTrailing = DlTestUser(u"Brannoc");
    // The byte count stays even, so it is the zero character before the end that gives this record
    // away.
    userTrailing.insert(userTrailing.end(), {u'x', 0});
    Bytes npcUnterminated = {DATA_LINK_TYPE_NPC};
    // One character, stored as the bytes 5 and 1. The count is right for a text, but the last pair
    // is not the terminator.
    DlTestAppendText(&npcUnterminated, u"\x0105", false);
    // Three payload bytes, all zero: the odd count alone is enough to refuse them.
    Bytes npcOdd = {DATA_LINK_TYPE_NPC, 0, 0, 0};
    // Accepted and refused records stand together, so that a check made too strict fails here as
    // well as one made too loose. Types 9 and 255 lie at and far beyond DATA_LINK_TYPES and must
    // not reach the table of readers.
    const struct {
        const char* what;
        Bytes record;
        bool decodes;
    } cases[] = {
        {"coins with six payload bytes", sixCoinBytes, true},
        {"coins with three", {DATA_LINK_TYPE_COINS, 1, 2, 3}, false},
        {"a skill with five payload bytes", fiveSkillBytes, false},
        {"an unknown skill", DlTestU32(DATA_LINK_TYPE_SKILL, 99), false},
        {"an item with four more bytes", itemFourMore, false},
        {"an item without keys but a further byte", itemTrailing, false},
        {"a bundle weapon", DlTestU32(DATA_LINK_TYPE_ITEM, DL_TEST_BUNDLE), false},
        {"an unknown item", DlTestU32(DATA_LINK_TYPE_ITEM, 77), false},
        {"an unknown point", DlTestU32(DATA_LINK_TYPE_POINT_OF_INTEREST, 5), false},
        {"an unknown trait", DlTestU32(DATA_LINK_TYPE_TRAIT, 2), false},
        {"a channel the client cannot send to", {DATA_LINK_TYPE_CHANNEL, CHAT_CHANNEL_LOOT}, false},
        {"the whisper channel", {DATA_LINK_TYPE_CHANNEL, CHAT_CHANNEL_WHISPER}, true},
        {"channel 15", {DATA_LINK_TYPE_CHANNEL, 15}, false},
        {"a channel with a second byte", {DATA_LINK_TYPE_CHANNEL, CHAT_CHANNEL_SAY, 0}, false},
        {"a user", DlTestUser(u"Brannoc"), true},
        {"a user without a terminator", DlTestUser(u"Brannoc", false), false},
        {"a user with bytes after the terminator", userTrailing, false},
        {"a user id without a name", DlTestUser(u"", false), false},
        {"a name without a terminator", npcUnterminated, false},
        {"a name of an odd byte count", npcOdd, false},
        {"a template of any bytes", {DATA_LINK_TYPE_TEMPLATE, 1, 2, 3}, true},
        {"the type byte alone", {DATA_LINK_TYPE_COINS}, false},
        {"type 9", {9, 0, 0, 0, 0}, false},
        {"type 255", {255, 0, 0, 0, 0}, false},
    };
    for (const auto& c : cases) {
        CDlTestHeld link(DataLinkDecodeRecord(DlTestString(c.record).c_str()));
        // The description is printed on failure, since the loop gives all cases the same line.
        EXPECT_EQ(link.link != nullptr, c.decodes) << c.what;
    }
}

TEST_F(DataLinkTest, StringsThatAreNoBase64NameNoLink) {
    // Besides the empty string there are two too short to hold a type and a payload byte ("AQ=="
    // is the single byte 1), and three that contain a character outside Base64: a space, an
    // accented letter and brackets.
    for (const char16_t* text : {u"", u"A", u"AQ==", u"AQEA AAA=", u"AQEA\u00E9AAA=", u"[AQEAAAA=]"})
        EXPECT_EQ(DataLinkDecodeRecord(text), nullptr);
    EXPECT_EQ(DataLinkDecodeRecord(nullptr), nullptr);
    // Longer than the 4096 characters allowed, so it is refused before its characters are looked
    // at.
    EXPECT_EQ(DataLinkDecodeRecord(std::u16string(5000, u'A').c_str()), nullptr);
}

TEST_F(DataLinkTest, EachDecodeIsAnObjectOfItsOwnFreedByItsRelease) {
    IDataLink* link = DataLinkDecodeRecord(u"AQEAAAA=");
    ASSERT_NE(link, nullptr);
    link->Release();
    // Placed after the first release to watch the second link alone; Release asserts when the
    // count is already 0.
    CAssertCatcher asserts;
    // The decoder answers a fresh object each time.
    IDataLink* other = DataLinkDecodeRecord(u"AQEAAAA=");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->GetCoins(), 1u);
    other->Release();
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(DataLinkTest, TemplatesKeepTheirBytes) {
    // Five payload bytes: a whole first number and one byte of the second, whose other three bytes
    // are read as 0.
    CDlTestHeld link(DataLinkDecodeRecord(DlTestString({DATA_LINK_TYPE_TEMPLATE, 1, 0, 0, 0, 2}).c_str()));
    ASSERT_NE(link.link, nullptr);
    // Starting from 9 shows that both values are written.
    uint32_t values[2] = {9, 9};
    EXPECT_TRUE(link->GetTemplate(values));
    EXPECT_EQ(values[0], 1u);
    EXPECT_EQ(values[1], 2u);
    EXPECT_EQ(Name(link), Bracketed(19868));
}

TEST_F(DataLinkTest, EncodersRefuseWhatNamesNoRecord) {
    // The refusals below must leave this text alone, which the comparisons check.
    std::u16string text = u"kept";
    EXPECT_FALSE(DataLinkEncodeItem(77, &text));
    EXPECT_EQ(text, u"kept");
    CAssertCatcher asserts;
    // The name is valid here, so the zero id is the reason for the refusal; the next call turns
    // that round with a non-zero id and a bad name.
    EXPECT_FALSE(DataLinkEncodeUser(u"Brannoc", Guid{}, &text));
    EXPECT_TRUE(asserts.Saw("!portalUserId.IsZero()"));
    EXPECT_FALSE(DataLinkEncodeUser(u"bad\x0001", Guid{1, 0, 0, {}}, &text));
    EXPECT_TRUE(asserts.Saw("TextValidateLiteral(rawUserName)"));
    EXPECT_FALSE(DataLinkEncodeName(u"\x0001", &text));
    EXPECT_TRUE(asserts.Saw("TextValidateCoded(codedName)"));
    EXPECT_EQ(text, u"kept");
}

TEST(DataLinkFormatTest, BracketsATextCutToTheBuffer) {
    // Room for five characters and the terminator.
    char16_t buffer[6];
    EXPECT_EQ(DataLinkFormatBracketed(u"ab", buffer, 6), 4u);
    EXPECT_EQ(std::u16string(buffer), u"[ab]");
    // The text is cut and the closing bracket is lost with it. The answer, 5, counts what was
    // written and not the 8 characters of the full form.
    EXPECT_EQ(DataLinkFormatBracketed(u"abcdef", buffer, 6), 5u);
    EXPECT_EQ(std::u16string(buffer), u"[abcd");
    EXPECT_EQ(DataLinkFormatBracketed(u"ab", buffer, 0), 0u);
}

// Needs no content, since the string it decodes is a coins link.
class DataLinkDecoderTest : public CTestPropContext {};

TEST_F(DataLinkDecoderTest, DecodingAsksTheDecoderSet) {
    // Keeps the decoder that was set, to put it back at the end; the pointer is shared by the
    // whole process, so later tests would otherwise see the change.
    const FDataLinkDecode previous = DataLinkSetDecoder(nullptr);
    EXPECT_EQ(DataLinkDecode(u"AQEAAAA="), nullptr);
    // Null is the decoder being replaced here, set two lines above.
    EXPECT_EQ(DataLinkSetDecoder(DataLinkDecodeRecord), nullptr);
    IDataLink* link = DataLinkDecode(u"AQEAAAA=");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->GetCoins(), 1u);
    link->Release();
    EXPECT_EQ(DataLinkDecode(nullptr), nullptr);
    DataLinkSetDecoder(previous);
}

}  // namespace

namespace {

// Leaves out the content loading of DataLinkTest, so the definition lookups find nothing.
class DataLinkNoContentTest : public CTestPropContext {};

// Before the content is loaded, links to definitions name nothing.
TEST_F(DataLinkNoContentTest, DefinitionLinksNameNothingWithoutContent) {
    // The payloads have the right size, so it is the lookup that ends each of these as null.
    for (uint8_t type : {DATA_LINK_TYPE_ITEM, DATA_LINK_TYPE_POINT_OF_INTEREST, DATA_LINK_TYPE_SKILL,
                         DATA_LINK_TYPE_TRAIT})
        EXPECT_EQ(DataLinkDecodeRecord(DlTestString(DlTestU32(type, 1)).c_str()), nullptr) << int(type);
    std::u16string text = u"kept";
    // Encoding an item needs its definition for the text keys, so it is refused too, and the text
    // stays as it was.
    EXPECT_FALSE(DataLinkEncodeItem(1, &text));
    EXPECT_EQ(text, u"kept");
}

}  // namespace
