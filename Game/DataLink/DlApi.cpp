/*
 * Converts between link strings and link objects. DataLinkDecode hands a string to the installed
 * decoder, by default DataLinkDecodeRecord, which undoes the Base64, picks a reader by the type
 * byte and gives it the payload. The reader checks the payload and fills a new CDataLink, or
 * answers null. Encoding runs the other way: a byte record is built and DataLinkWrite turns it
 * into text. Integers and characters are stored low byte first, so the put and read helpers must
 * change together. The decoder pointer is the state kept here between calls; decoding an item can
 * also set string keys in the text system.
 */
#include "Game/DataLink/DlApi.h"

#include "Core/Common/Assert.h"
#include "Core/Common/Guid.h"
#include "Engine/Text/Text.h"
#include "Game/Chat/ChatConst.h"
#include "Game/Content/ContentContext.h"
#include "Game/Item/ConstItem.h"
#include "Game/Portal/Cli/PlCliContext.h"
#include "Services/Base64/Base64.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// "[%str1%]"
constexpr uint32_t DATA_LINK_TEXT_LITERAL = 49017;
// The text DataLinkFormat answers with when it refuses a string.
constexpr uint32_t DATA_LINK_TEXT_EMPTY = 49789;
// "%str1%": a literal piece.
constexpr uint32_t DATA_LINK_TEXT_PIECE = 49787;
// A template's name.
constexpr uint32_t DATA_LINK_TEXT_TEMPLATE = 19868;

constexpr uint32_t DATA_LINK_COLOR_COINS = 0xFFF2C20D;
constexpr uint32_t DATA_LINK_COLOR_DEFINITION = 0xFFF8C56E;
// The top bit of an item record's id word, saying that text keys may follow. The reader masks it
// off, which leaves 31 bits for the definition id.
constexpr uint32_t DATA_LINK_ITEM_KEYS_FLAG = 0x80000000u;
// Must equal sizeof(Guid): GetUser compares the stored byte count with that size before it
// rebuilds the id.
constexpr size_t DATA_LINK_USER_ID_BYTES = 16;
// Counted without the terminator. DataLinkReadUser cuts a longer name to this length instead of
// refusing the link.
constexpr size_t DATA_LINK_USER_NAME_CHARS = 72;
// Longer strings name no link: chat lines are far shorter.
constexpr size_t DATA_LINK_STRING_CHARS_MAX = 4096;

// Null is a legal value and makes DataLinkDecode answer null. Direct calls of DataLinkDecodeRecord
// do not look at this pointer.
FDataLinkDecode s_dataLinkDecoder = DataLinkDecodeRecord;

using Bytes = std::vector<uint8_t>;

// Built byte by byte, so neither the alignment of pos nor the machine's byte order matters. The
// caller has checked that four bytes are there. Bytes 39 30 00 00 (hex) give 0x3039, which is
// 12345.
uint32_t DataLinkReadU32(const uint8_t* pos) {
    return uint32_t(pos[0]) | uint32_t(pos[1]) << 8 | uint32_t(pos[2]) << 16 | uint32_t(pos[3]) << 24;
}

uint64_t DataLinkReadU64(const uint8_t* pos) {
    return uint64_t(DataLinkReadU32(pos)) | uint64_t(DataLinkReadU32(pos + 4)) << 32;
}

// Appends the low byte first, the order DataLinkReadU32 expects: 0x030201 becomes 01 02 03 00.
void DataLinkPutU32(Bytes* record, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        record->push_back(uint8_t(value >> shift));
}

void DataLinkPutU64(Bytes* record, uint64_t value) {
    DataLinkPutU32(record, uint32_t(value));
    DataLinkPutU32(record, uint32_t(value >> 32));
}

void DataLinkPutText(Bytes* record, const char16_t* text) {
    for (const char16_t* pos = text;; ++pos) {
        record->push_back(uint8_t(*pos));
        record->push_back(uint8_t(*pos >> 8));
        // The test comes after the two pushes so that the terminator is written too;
        // DataLinkReadText refuses a text without it. An empty text therefore takes two bytes.
        if (!*pos)
            break;
    }
}

// A terminated UTF-16 text filling the payload exactly: the first zero
// character is the last one.
bool DataLinkReadText(const uint8_t* pos, const uint8_t* end, std::u16string* text) {
    // The shortest text is the terminator alone, two bytes. An odd count cannot be whole
    // characters, and ruling it out here lets the loop below step by two without passing the end.
    if ((end - pos) < 2 || (end - pos) % 2)
        return false;
    text->clear();
    // Stops before the last pair, which must be the terminator. A zero pair met earlier means that
    // bytes follow the end of the text, so the payload is refused; *text may then hold the
    // characters read so far.
    for (; pos + 2 < end; pos += 2) {
        const char16_t c = char16_t(pos[0] | pos[1] << 8);
        if (!c)
            return false;
        text->push_back(c);
    }
    return pos[0] == 0 && pos[1] == 0;
}

// The coded text "[" + coded + "]", each bracket a literal piece.
std::u16string DataLinkBracketCoded(const char16_t* coded) {
    // The pieces are chained through the text functions, and the result is copied into a string of
    // the caller's own on return.
    const char16_t* text = TextFormat(DATA_LINK_TEXT_PIECE, TEXT_PARAM_LITERAL1, u"[", TEXT_PARAM_END);
    text = TextConcatCoded(text, coded);
    text = TextConcat(text, DATA_LINK_TEXT_PIECE, TEXT_PARAM_LITERAL1, u"]", TEXT_PARAM_END);
    ASSERTMSG(TextValidateCoded(text), "TextValidateCoded(codedLink)");
    return text;
}

std::u16string DataLinkBracketId(uint32_t textId) {
    return DataLinkBracketCoded(TextGetCoded(textId));
}

// Packs alpha, red, green and blue from the top byte down: FF, F8, C5, 6E would give 0xFFF8C56E.
uint32_t DataLinkRarityColor(uint32_t rarity) {
    const ConstItem::RarityColor& c = ItemConstGetRarityColor(rarity);
    return uint32_t(c.alpha) << 24 | uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue;
}

// A decoded link: its type, its payload, and the name and colour it shows.
class CDataLink final : public IDataLink {
public:
    explicit CDataLink(EDataLinkType type) : m_type(type) {}

    // The count starts at 1 and nothing in this class raises it, so the first Release deletes the
    // object. Pointers got from GetName, GetUserId or GetUserName point into the link and end with
    // it.
    void Release() override {
        ASSERTMSG(m_refCount, "m_refCount.count");
        if (m_refCount && --m_refCount == 0)
            delete this;
    }
    EDataLinkType GetType() const override { return m_type; }
    const char16_t* GetName() const override { return m_name.c_str(); }
    uint32_t GetColor() const override { return m_color; }
    // An item link knows a definition and no item instance, so GetItemDef is the call that answers
    // for it.
    ItemClient::IItem* GetItem() const override { return nullptr; }
    const Content::IPointOfInterestDef* GetPointOfInterest() const override { return m_poi; }
    const Content::ISkillDef* GetSkill() const override { return m_skill; }
    const Content::ITraitDef* GetTrait() const override { return m_trait; }
    // Reads up to eight payload bytes as two numbers, with zeros for the missing ones: 01 00 00 00
    // 02 gives 1 and 2. The values are written for other link types as well, so a caller has to go
    // by the returned bool.
    bool GetTemplate(uint32_t values[2]) const override {
        uint8_t first[8] = {};
        std::memcpy(first, m_bytes.data(), std::min(m_bytes.size(), sizeof(first)));
        values[0] = DataLinkReadU32(first);
        values[1] = DataLinkReadU32(first + 4);
        return m_type == DATA_LINK_TYPE_TEMPLATE;
    }
    // A user link's user as the portal context knows it.
    PortalClient::IUser* GetUser() const override {
        // The size test keeps the copy below within m_bytes.
        if (m_type != DATA_LINK_TYPE_USER || m_bytes.size() != sizeof(Guid))
            return nullptr;
        Guid id;
        std::memcpy(&id, m_bytes.data(), sizeof(id));
        // Looked up anew on each call and not kept, so the answer follows what the portal context
        // knows at that moment.
        return PlCliContextGet()->FindUser(id);
    }
    uint32_t GetCoins() const override { return m_type == DATA_LINK_TYPE_COINS ? m_value : 0; }
    uint32_t GetChannel() const override { return m_type == DATA_LINK_TYPE_CHANNEL ? m_value : 0; }
    const Content::IItemDef* GetItemDef() const override { return m_item; }
    const uint8_t* GetUserId() const override {
        return m_type == DATA_LINK_TYPE_USER ? m_bytes.data() : nullptr;
    }
    const char16_t* GetUserName() const override {
        return m_type == DATA_LINK_TYPE_USER ? m_text.c_str() : nullptr;
    }

    // The coin amount or the channel number, depending on the type; the getters check the type
    // before they give it out.
    uint32_t m_value = 0;
    // Stays 0 for NPC and user links, whose readers set no colour.
    uint32_t m_color = 0;
    std::u16string m_name;  // coded
    std::u16string m_text;  // the user's raw name
    Bytes m_bytes;          // a template's bytes, a user's id
    // This and the three pointers below refer to definitions found through the content context;
    // the link does not delete them. At most one is set, by the reader of its type.
    const Content::IItemDef* m_item = nullptr;
    const Content::IPointOfInterestDef* m_poi = nullptr;
    const Content::ISkillDef* m_skill = nullptr;
    const Content::ITraitDef* m_trait = nullptr;

private:
    // Private, so that a link can end only through Release and cannot be made as a local variable.
    ~CDataLink() = default;

    EDataLinkType m_type;
    uint32_t m_refCount = 1;
};

CDataLink* DataLinkReadChannel(const uint8_t* pos, const uint8_t* end) {
    // The payload is exactly one byte. The range test stands before the lookup, so the chat tables
    // are asked about known channel numbers only.
    if (end - pos != 1 || *pos >= CHAT_CHANNELS || !ConstChatChannelCanClientSend(*pos))
        return nullptr;
    auto* link = new CDataLink(DATA_LINK_TYPE_CHANNEL);
    link->m_value = *pos;
    link->m_color = ConstChatChannelGetColor(*pos);
    link->m_name = TextGetCoded(ConstChatChannelGetTag(*pos));
    return link;
}

CDataLink* DataLinkReadCoins(const uint8_t* pos, const uint8_t* end) {
    // Needs at least four bytes and ignores those after them: a payload of six bytes still decodes
    // to the amount in the first four.
    if (end - pos < 4)
        return nullptr;
    auto* link = new CDataLink(DATA_LINK_TYPE_COINS);
    link->m_value = DataLinkReadU32(pos);
    link->m_color = DATA_LINK_COLOR_COINS;
    link->m_name = ItemConstGetCoinsText(link->m_value);
    return link;
}

// Stores each key present and not 0 for its text.
void DataLinkStoreItemKeys(const Content::IItemDef* def, const uint8_t* pos, const uint8_t* end) {
    // The order is part of the record format: name key first, description key second. A payload
    // with one key sets the name's key and leaves the description's alone.
    const uint32_t texts[] = {def->GetTextName(), def->GetTextDescription()};
    for (uint32_t textId : texts) {
        if (end - pos < 8)
            return;
        const uint64_t key = DataLinkReadU64(pos);
        // A zero marks a key the sender did not have. Skipping it keeps the key that may already
        // be stored for that text.
        if (key)
            TextSetStringKey(textId, key);
        pos += 8;
    }
}

CDataLink* DataLinkReadItem(const uint8_t* pos, const uint8_t* end) {
    if (end - pos < 4)
        return nullptr;
    const uint32_t raw = DataLinkReadU32(pos);
    const ptrdiff_t extra = end - pos - 4;
    const bool keys = raw & DATA_LINK_ITEM_KEYS_FLAG;
    // With the flag, no key, one key or two keys may follow the id; without it, nothing may. So
    // 0x80000001 with 8 more bytes is item 1 with one key, while 4 more bytes are refused.
    if (keys ? (extra != 8 && extra != 16 && extra != 0) : extra != 0)
        return nullptr;
    const Content::IItemDef* def = CnContextGet()->GetItem(raw & ~DATA_LINK_ITEM_KEYS_FLAG);
    if (!def || ItemDefIsBundle(def))
        return nullptr;
    // Done once the definition has been found and accepted, so a refused record changes no key.
    DataLinkStoreItemKeys(def, pos + 4, end);
    auto* link = new CDataLink(DATA_LINK_TYPE_ITEM);
    link->m_item = def;
    link->m_color = DataLinkRarityColor(def->GetRarity());
    link->m_name = DataLinkBracketId(def->GetTextName());
    return link;
}

CDataLink* DataLinkReadNpc(const uint8_t* pos, const uint8_t* end) {
    std::u16string name;
    // The payload is already coded text and is shown as it came, without brackets, so it has to
    // pass validation before it becomes a name.
    if (!DataLinkReadText(pos, end, &name) || !TextValidateCoded(name.c_str()))
        return nullptr;
    auto* link = new CDataLink(DATA_LINK_TYPE_NPC);
    link->m_name = std::move(name);
    return link;
}

// The id of a 4-byte payload; false for another size.
bool DataLinkReadId(const uint8_t* pos, const uint8_t* end, uint32_t* id) {
    if (end - pos != 4)
        return false;
    *id = DataLinkReadU32(pos);
    return true;
}

// Shared by the definition links and by templates, which differ in the name text and in what the
// caller stores afterwards.
CDataLink* DataLinkNewDefinition(EDataLinkType type, uint32_t nameTextId) {
    auto* link = new CDataLink(type);
    link->m_color = DATA_LINK_COLOR_DEFINITION;
    link->m_name = DataLinkBracketId(nameTextId);
    return link;
}

// A definition of a 4-byte id that the content knows, kept in the member.
template <class TDef>
CDataLink* DataLinkReadDefinition(const uint8_t* pos, const uint8_t* end, EDataLinkType type,
                                  const TDef* (Content::CContext::*lookup)(uint32_t) const,
                                  const TDef* CDataLink::*member) {
    uint32_t id = 0;
    // The lookup runs only when the payload had the right size. A wrong size and an unknown id
    // both end as null, and no link has been created by then.
    const TDef* def = DataLinkReadId(pos, end, &id) ? (CnContextGet()->*lookup)(id) : nullptr;
    if (!def)
        return nullptr;
    CDataLink* link = DataLinkNewDefinition(type, def->GetTextName());
    link->*member = def;
    return link;
}

CDataLink* DataLinkReadPoi(const uint8_t* pos, const uint8_t* end) {
    return DataLinkReadDefinition(pos, end, DATA_LINK_TYPE_POINT_OF_INTEREST, &Content::CContext::GetPointOfInterest,
                                  &CDataLink::m_poi);
}

CDataLink* DataLinkReadSkill(const uint8_t* pos, const uint8_t* end) {
    return DataLinkReadDefinition(pos, end, DATA_LINK_TYPE_SKILL, &Content::CContext::GetSkill, &CDataLink::m_skill);
}

CDataLink* DataLinkReadTrait(const uint8_t* pos, const uint8_t* end) {
    return DataLinkReadDefinition(pos, end, DATA_LINK_TYPE_TRAIT, &Content::CContext::GetTrait, &CDataLink::m_trait);
}

CDataLink* DataLinkReadTemplate(const uint8_t* pos, const uint8_t* end) {
    CDataLink* link = DataLinkNewDefinition(DATA_LINK_TYPE_TEMPLATE, DATA_LINK_TEXT_TEMPLATE);
    // Accepts a payload of any length and keeps a copy; GetTemplate makes sense of the first eight
    // bytes.
    link->m_bytes.assign(pos, end);
    return link;
}

CDataLink* DataLinkReadUser(const uint8_t* pos, const uint8_t* end) {
    std::u16string name;
    // The length is tested first, so that the text's start, 16 bytes in, does not lie beyond the
    // end.
    if (size_t(end - pos) < DATA_LINK_USER_ID_BYTES ||
        !DataLinkReadText(pos + DATA_LINK_USER_ID_BYTES, end, &name))
        return nullptr;
    // Cut before validation, so that the text checked is exactly the text kept.
    name.resize(std::min(name.size(), DATA_LINK_USER_NAME_CHARS));
    if (!TextValidateLiteral(name.c_str()))
        return nullptr;
    auto* link = new CDataLink(DATA_LINK_TYPE_USER);
    link->m_bytes.assign(pos, pos + DATA_LINK_USER_ID_BYTES);
    link->m_name = TextFormat(DATA_LINK_TEXT_PIECE, TEXT_PARAM_LITERAL1, name.c_str(), TEXT_PARAM_END);
    // Moved last, because the line above still reads the name.
    link->m_text = std::move(name);
    return link;
}

using FDataLinkRead = CDataLink* (*)(const uint8_t* pos, const uint8_t* end);

// The readers by type byte.
constexpr FDataLinkRead DATA_LINK_READERS[DATA_LINK_TYPES] = {
    DataLinkReadChannel, DataLinkReadCoins, DataLinkReadItem,     DataLinkReadNpc,  DataLinkReadPoi,
    DataLinkReadSkill,   DataLinkReadTemplate, DataLinkReadTrait, DataLinkReadUser,
};

// The Base64 text of the record into *linkString.
bool DataLinkWrite(const Bytes& record, std::u16string* linkString) {
    TFArray<char16_t> text;
    Base64EncodeToArray(record.data(), unsigned(record.size()), &text);
    // An empty result counts as failure and leaves *linkString as it was. Otherwise the count
    // includes the terminator, which is dropped below.
    if (!text.Count())
        return false;
    linkString->assign(text.Ptr(), text.Count() - 1);
    return true;
}

// Does not look the id up: an unknown skill or point still gets a string, which then decodes to
// null. Coins with amount 1 become the bytes 01 01 00 00 00 and the text "AQEAAAA=".
bool DataLinkWriteId(EDataLinkType type, uint32_t id, std::u16string* linkString) {
    Bytes record = {uint8_t(type)};
    DataLinkPutU32(&record, id);
    return DataLinkWrite(record, linkString);
}

}  // namespace

IDataLink* DataLinkDecode(const char16_t* linkString) {
    // A null string stops here, so an installed decoder is not called with one.
    if (!linkString || !s_dataLinkDecoder)
        return nullptr;
    return s_dataLinkDecoder(linkString);
}

FDataLinkDecode DataLinkSetDecoder(FDataLinkDecode decoder) {
    const FDataLinkDecode previous = s_dataLinkDecoder;
    s_dataLinkDecoder = decoder;
    return previous;
}

IDataLink* DataLinkDecodeRecord(const char16_t* linkString) {
    // Null counts as length 0, so null and empty strings take the same way out.
    const size_t chars = linkString ? std::char_traits<char16_t>::length(linkString) : 0;
    if (!chars || chars > DATA_LINK_STRING_CHARS_MAX)
        return nullptr;
    for (size_t i = 0; i < chars; ++i)
        if (!Base64IsChar(linkString[i]))
            return nullptr;
    TFArray<uint8_t> bytes;
    Base64DecodeWToArray(linkString, int(chars), &bytes);
    // A record needs its type byte and at least one byte of payload. The type must be in range
    // before it is used as an index below.
    if (bytes.Count() < 2 || bytes[0] >= DATA_LINK_TYPES)
        return nullptr;
    const uint8_t* start = bytes.Ptr();
    // The table is indexed by the type byte, so its order has to follow EDataLinkType: byte 5
    // reaches DataLinkReadSkill. The decoded bytes are local to this call, which is why the
    // readers copy what they keep.
    return DATA_LINK_READERS[start[0]](start + 1, start + bytes.Count());
}

const char16_t* DataLinkFormat(const char16_t* linkString) {
    const bool valid = linkString && TextValidateLiteral(linkString);
    ASSERTMSG(valid, "TextValidateLiteral(linkString)");
    // Tested apart from the assert, so that a refused string still gives a text when execution
    // goes on after it.
    if (!valid)
        return TextGetCoded(DATA_LINK_TEXT_EMPTY);
    return TextFormat(DATA_LINK_TEXT_LITERAL, TEXT_PARAM_LITERAL1, linkString, TEXT_PARAM_END);
}

bool DataLinkEncodeCoins(uint32_t amount, std::u16string* linkString) {
    return DataLinkWriteId(DATA_LINK_TYPE_COINS, amount, linkString);
}

bool DataLinkEncodeItem(uint32_t itemDefId, std::u16string* linkString) {
    const Content::IItemDef* def = CnContextGet()->GetItem(itemDefId);
    if (!def)
        return false;
    const uint64_t nameKey = TextGetStringKey(def->GetTextName());
    const uint64_t secondKey = TextGetStringKey(def->GetTextDescription());
    // If either key is known, both are written, a missing one as 0, so that the position tells
    // which text a key belongs to. The record is then 1 + 4 + 16 = 21 bytes, and 5 without keys.
    const bool keys = nameKey || secondKey;
    Bytes record = {uint8_t(DATA_LINK_TYPE_ITEM)};
    DataLinkPutU32(&record, keys ? itemDefId | DATA_LINK_ITEM_KEYS_FLAG : itemDefId);
    if (keys) {
        DataLinkPutU64(&record, nameKey);
        DataLinkPutU64(&record, secondKey);
    }
    return DataLinkWrite(record, linkString);
}

bool DataLinkEncodeName(const char16_t* codedName, std::u16string* linkString) {
    const bool valid = codedName && TextValidateCoded(codedName);
    ASSERTMSG(valid, "TextValidateCoded(codedName)");
    if (!valid)
        return false;
    Bytes record = {uint8_t(DATA_LINK_TYPE_NPC)};
    DataLinkPutText(&record, codedName);
    return DataLinkWrite(record, linkString);
}

bool DataLinkEncodePoi(uint32_t poiId, std::u16string* linkString) {
    return DataLinkWriteId(DATA_LINK_TYPE_POINT_OF_INTEREST, poiId, linkString);
}

bool DataLinkEncodeSkill(uint32_t skillId, std::u16string* linkString) {
    return DataLinkWriteId(DATA_LINK_TYPE_SKILL, skillId, linkString);
}

bool DataLinkEncodeUser(const char16_t* rawUserName, const Guid& portalUserId, std::u16string* linkString) {
    const bool literal = rawUserName && TextValidateLiteral(rawUserName);
    ASSERTMSG(literal, "TextValidateLiteral(rawUserName)");
    uint8_t id[DATA_LINK_USER_ID_BYTES];
    // The id travels as the Guid's bytes in memory; GetUser copies them back the same way.
    std::memcpy(id, &portalUserId, sizeof(id));
    const bool zero = std::all_of(std::begin(id), std::end(id), [](uint8_t b) { return b == 0; });
    ASSERTMSG(!zero, "!portalUserId.IsZero()");
    // Both conditions have been asserted by now, so a call that breaks both reports both before it
    // is refused.
    if (!literal || zero)
        return false;
    Bytes record = {uint8_t(DATA_LINK_TYPE_USER)};
    record.insert(record.end(), std::begin(id), std::end(id));
    DataLinkPutText(&record, rawUserName);
    return DataLinkWrite(record, linkString);
}

size_t DataLinkFormatBracketed(const char16_t* text, char16_t* buffer, size_t chars) {
    if (!buffer || !chars)
        return 0;
    // A null text gives "[]". With room for 6 characters, "abcdef" becomes "[abcd" and the answer
    // is 5.
    return StrPrintf(buffer, unsigned(chars), u"[%s]", text ? text : u"");
}
