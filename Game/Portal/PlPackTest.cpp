/*
 * Checks the user-data decoder through a full round trip: XML text is parsed, packed by
 * PortalUserDataPack and unpacked with the same definition. The tests therefore cover the field
 * definition as well as the decoding. They look at number limits, ids, text cutting, the LFG bit
 * and the list of unknown names.
 */
#include "Game/Portal/PlPack.h"

#include "Core/Common/Guid.h"
#include "Game/Portal/PlGroup.h"
#include "Services/Msg/MsgPackBuffer.h"
#include "Services/RapidXml/XParser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace PortalCommon {
namespace {

// The published-data element decoded, packed and unpacked again.
class PlPackTest : public ::testing::Test {
protected:
    // Wraps the children in a root element and returns the unpacked record, or null when parsing
    // or packing fails. Use a record only until the next Decode, which replaces the text, parser
    // and packed bytes behind it.
    const PortalUserDataRecord* Decode(const std::string& children) {
        const std::string xml = "<AppData>" + children + "</AppData>";
        // The parser gets a writable, NUL-terminated copy, kept in a member so that nodes can go
        // on referring to it.
        m_text.assign(xml.begin(), xml.end());
        m_text.push_back(0);
        m_parser = std::make_unique<RapidXml::CXParser>(1024, 4096);
        const RapidXml::IXElem* root = m_parser->Parse(m_text.data());
        EXPECT_NE(root, nullptr) << xml;
        unsigned bytes = 0;
        // The parser also serves as the scratch heap, so decoded texts live as long as it does.
        const uint8_t* packed = root ? PortalUserDataPack(0, root, &m_packer, m_parser.get(), &bytes) : nullptr;
        if (!packed)
            return nullptr;
        m_packed.assign(packed, packed + bytes);
        return static_cast<const PortalUserDataRecord*>(
            m_reader.Unpack(g_portalUserDataDef, m_packed.data(), unsigned(m_packed.size())));
    }

    std::vector<char> m_text;
    std::unique_ptr<RapidXml::CXParser> m_parser;
    CMsgPackBuffer m_packer;
    CMsgPackBuffer m_reader;
    std::vector<uint8_t> m_packed;
};

// Copies a field out of the packed record. The gtest macros take their arguments by reference,
// which must not be bound to a possibly unaligned member.
template <class T>
T PlPackValue(T value) {
    return value;
}

// Each element's kind: what parses is present, what does not is absent.
TEST_F(PlPackTest, EachElementIsPresentOnlyWhenItsTextParses) {
    struct Case {
        const char* xml;
        uint32_t flags;
        uint32_t value;  // the field's number (or the first of the pair)
    };
    // Pairs sit on either side of each limit: 65535 and 65536 for 16 bits, 4294967295 and
    // 4294967296 for 32. Refused texts expect flags 0 and value 0. The lower-case "ie" ends up
    // among the unknown names, so it sets no flag either.
    const Case cases[] = {
        {"<IE>7</IE>", PORTAL_USER_DATA_IE, 7},
        {"<IE>65535</IE>", PORTAL_USER_DATA_IE, 65535},
        {"<IE>65536</IE>", 0, 0},
        {"<IE>-1</IE>", 0, 0},
        {"<IE>12x</IE>", 0, 0},
        {"<IE></IE>", 0, 0},
        {"<IE> 3</IE>", 0, 0},
        {"<_IM>9</_IM>", PORTAL_USER_DATA_IM, 9},
        {"<_QI>4</_QI>", PORTAL_USER_DATA_QI, 4},
        {"<M>2</M>", PORTAL_USER_DATA_M, 2},
        {"<S>3</S>", PORTAL_USER_DATA_S, 3},
        {"<HS>4294967295</HS>", PORTAL_USER_DATA_HS, 4294967295u},
        {"<HS>4294967296</HS>", 0, 0},
        {"<P>3,4</P>", PORTAL_USER_DATA_P, 3},
        {"<P>3,4,</P>", 0, 0},
        {"<P>3</P>", 0, 0},
        {"<P>,4</P>", 0, 0},
        {"<ie>7</ie>", 0, 0},
    };
    for (const Case& c : cases) {
        const PortalUserDataRecord* record = Decode(c.xml);
        // Stops the test before a null record is read.
        ASSERT_NE(record, nullptr) << c.xml;
        EXPECT_EQ(PlPackValue(record->flags), c.flags) << c.xml;
        // Stays 0 when no flag is expected, which matches the 0 in those rows.
        uint32_t value = 0;
        switch (c.flags) {
        case PORTAL_USER_DATA_IE: value = PlPackValue(record->ie); break;
        case PORTAL_USER_DATA_IM: value = PlPackValue(record->im); break;
        case PORTAL_USER_DATA_QI: value = PlPackValue(record->qi); break;
        case PORTAL_USER_DATA_M: value = PlPackValue(record->m); break;
        case PORTAL_USER_DATA_S: value = PlPackValue(record->s); break;
        case PORTAL_USER_DATA_HS: value = PlPackValue(record->hs); break;
        // Copied bytewise because p may be unaligned; only the first number of the pair is
        // compared.
        case PORTAL_USER_DATA_P: std::memcpy(&value, &record->p[0], sizeof(value)); break;
        default: break;
        }
        EXPECT_EQ(value, c.value) << c.xml;
    }
}

TEST_F(PlPackTest, IdsTextsAndTheLookingForGroupBit) {
    const PortalUserDataRecord* record =
        Decode("<_IG>01020304-0506-0708-090a-0b0c0d0e0f10</_IG><x_TRN></x_TRN><CN>\xC3\x84rn</CN>"
               "<CS>1,5,6,7,3,100,4,200</CS><GG>0123456789012345678901234567890</GG><LFG>yes</LFG>");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(PlPackValue(record->flags), PORTAL_USER_DATA_IG | PORTAL_USER_DATA_TRN | PORTAL_USER_DATA_CN |
                                              PORTAL_USER_DATA_CS | PORTAL_USER_DATA_GG | PORTAL_USER_DATA_LFG);
    Guid ig{};
    std::memcpy(&ig, record->ig, sizeof(ig));
    // The first group of the text lands in data1 and its last byte in data4[7], which pins the
    // byte order at both ends.
    EXPECT_EQ(ig.data1, 0x01020304u);
    EXPECT_EQ(ig.data4[7], 0x10);
    EXPECT_EQ(PortalRecordGuid(record->trn).data1, 0u);
    EXPECT_EQ(PortalRecordText(record->cn, PORTAL_USER_DATA_CN_CHARS), u"\u00C4rn");
    EXPECT_EQ(PortalRecordText(record->cs, PORTAL_USER_DATA_CS_CHARS), u"1,5,6,7,3,100,4,200");
    EXPECT_EQ(PortalRecordText(record->gg, PORTAL_USER_DATA_GG_CHARS), u"012345678901234567890123") << "cut to fit";
    EXPECT_EQ(PlPackValue(record->lfgValue), 1);
    EXPECT_EQ(PlPackValue(record->lfgMask), 1);

    record = Decode("<LFG/><_IG>not a guid</_IG>");
    ASSERT_NE(record, nullptr);
    // LFG alone is flagged: the bad guid leaves its flag out without spoiling the rest of the
    // record.
    EXPECT_EQ(PlPackValue(record->flags), PORTAL_USER_DATA_LFG) << "an empty flag clears the bit";
    EXPECT_EQ(PlPackValue(record->lfgValue), 0);
    EXPECT_EQ(PlPackValue(record->lfgMask), 1);
}

TEST_F(PlPackTest, UnknownNamesWithTextAreListed) {
    const PortalUserDataRecord* record = Decode("<Zed>1</Zed><Empty/><IE>2</IE><Yon>x</Yon>");
    ASSERT_NE(record, nullptr);
    // Asserted before names is indexed. Empty has no text and IE is known, so two names remain, in
    // document order.
    ASSERT_EQ(PlPackValue(record->unknownCount), 2);
    const PortalUserDataName* names = PlPackValue(record->unknown);
    EXPECT_STREQ(PlPackValue(names[0].name), "Zed");
    EXPECT_STREQ(PlPackValue(names[1].name), "Yon");

    std::string many;
    // 300 distinct names exceed the 255 the list can hold; the surplus must be dropped, not wrap
    // the one-byte count to 44.
    for (int i = 0; i < 300; ++i)
        many += "<U" + std::to_string(i) + ">1</U" + std::to_string(i) + ">";
    record = Decode(many);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(PlPackValue(record->unknownCount), 255) << "the count saturates";
}

}  // namespace
}  // namespace PortalCommon
