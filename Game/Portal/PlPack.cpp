/*
 * Turns the named children of an XML element into one PortalUserDataRecord and serialises it.
 * PortalUserDataPack looks each child name up in a table, has the text decoded into its field, and
 * marks the field present only when that worked. Names the table lacks are gathered and copied
 * into the scratch heap together with the decoded texts. The record merely points at those texts
 * and names, so scratch must stay alive until the buffer has packed it.
 */
#include "Game/Portal/PlPack.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Common/Guid.h"
#include "Services/Msg/MsgPackBuffer.h"
#include "Services/RapidXml/XParser.h"

#include <charconv>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace PortalCommon {

namespace {

// The id placeholder of records packed for the portal glue's events.
constexpr uint32_t PORTAL_PACK_RECORD_ID = 0xFFFF;

// Describes one PortalUserDataName, the element type of the array that closes g_portalUserDataDef.
MsgFieldDef s_portalUserDataNameDef[] = {MsgFieldMake(MP_CSTRING, PORTAL_USER_DATA_UNKNOWN_NAME_BYTES),
                                         MsgFieldMake(MP_END)};

enum EUserDataKind : uint8_t { KIND_U16, KIND_U32, KIND_PAIR, KIND_GUID, KIND_TEXT, KIND_BIT };

struct UserDataElement {
    const char* name;
    EUserDataKind kind;
    uint32_t param;  // text: characters with the end; bit: the bit
    uint32_t flag;
};

// PortalUserDataDecode switches on the flag, so each entry needs a flag of its own and a case
// there. An entry without a case falls to the default, is refused and never becomes present.
const UserDataElement s_userDataElements[] = {
    {"IE", KIND_U16, 0, PORTAL_USER_DATA_IE},
    {"_IM", KIND_U16, 0, PORTAL_USER_DATA_IM},
    {"_IG", KIND_GUID, 0, PORTAL_USER_DATA_IG},
    {"x_TRN", KIND_GUID, 0, PORTAL_USER_DATA_TRN},
    {"_QI", KIND_U16, 0, PORTAL_USER_DATA_QI},
    {"GG", KIND_TEXT, PORTAL_USER_DATA_GG_CHARS, PORTAL_USER_DATA_GG},
    {"CN", KIND_TEXT, PORTAL_USER_DATA_CN_CHARS, PORTAL_USER_DATA_CN},
    {"CS", KIND_TEXT, PORTAL_USER_DATA_CS_CHARS, PORTAL_USER_DATA_CS},
    {"M", KIND_U16, 0, PORTAL_USER_DATA_M},
    {"S", KIND_U16, 0, PORTAL_USER_DATA_S},
    {"P", KIND_PAIR, 0, PORTAL_USER_DATA_P},
    {"LFG", KIND_BIT, 1, PORTAL_USER_DATA_LFG},
    {"HS", KIND_U32, 0, PORTAL_USER_DATA_HS},
};

// The match is exact and case-sensitive: "IE" is found, "ie" gives null and is treated as an
// unknown name.
const UserDataElement* PortalUserDataElementFind(std::string_view name) {
    for (const UserDataElement& element : s_userDataElements) {
        if (name == element.name)
            return &element;
    }
    return nullptr;
}

// A decimal number of nothing but digits, at most max.
bool PortalParseDecimal(std::string_view text, uint32_t max, uint32_t* out) {
    // front() needs a nonempty text, so emptiness is tested first. A sign or a leading space is
    // refused here too.
    if (text.empty() || text.front() < '0' || text.front() > '9')
        return false;
    // Held in 64 bits so the limit is checked before narrowing: 65536 against a max of 65535 is
    // refused, not wrapped to 0. A number too large even for 64 bits comes back as an error.
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Parsing must have consumed the whole text; "12x" stops at the x and fails.
    if (error != std::errc() || end != text.data() + text.size() || value > max)
        return false;
    *out = uint32_t(value);
    return true;
}

// Splits at the first comma, so "3,4," leaves "4," as the second half, which fails as a number.
// out[0] may already be written when the second half is refused; callers must not use out after
// false.
bool PortalParsePair(std::string_view text, uint32_t out[2]) {
    const size_t comma = text.find(',');
    return comma != std::string_view::npos && PortalParseDecimal(text.substr(0, comma), UINT32_MAX, &out[0]) &&
           PortalParseDecimal(text.substr(comma + 1), UINT32_MAX, &out[1]);
}

// An empty text succeeds and writes a zeroed id, so an empty element still counts as present. Text
// that is not a guid leaves out untouched.
bool PortalParseGuid(std::string_view text, uint8_t out[16]) {
    Guid id{};
    if (!text.empty() && !GuidFromStr(&id, std::string(text).c_str()))
        return false;
    std::memcpy(out, &id, sizeof(id));
    return true;
}

// chars counts UTF-16 units with the end, so 25 asks for 50 bytes. The source length is passed
// along because the view need not end in a NUL. Null means the heap gave nothing.
const char16_t* PortalScratchText(std::string_view text, uint32_t chars, ITempHeap* scratch) {
    auto* out = static_cast<char16_t*>(scratch->Alloc(chars * unsigned(sizeof(char16_t)), true, alignof(char16_t)));
    if (out)
        StrUtf8ToUnicode(out, text.data(), chars, unsigned(text.size()));
    return out;
}

// The text's value into its field; false when it does not parse.
bool PortalUserDataDecode(const UserDataElement& element, std::string_view text, ITempHeap* scratch,
                          PortalUserDataRecord* record) {
    uint32_t value = 0;
    switch (element.flag) {
    case PORTAL_USER_DATA_IE:
    case PORTAL_USER_DATA_IM:
    case PORTAL_USER_DATA_QI:
    case PORTAL_USER_DATA_M:
    case PORTAL_USER_DATA_S: {
        // The record is packed: its fields are assigned, never pointed at.
        if (!PortalParseDecimal(text, UINT16_MAX, &value))
            return false;
        const uint16_t number = uint16_t(value);
        switch (element.flag) {
        case PORTAL_USER_DATA_IE: record->ie = number; break;
        case PORTAL_USER_DATA_IM: record->im = number; break;
        case PORTAL_USER_DATA_QI: record->qi = number; break;
        case PORTAL_USER_DATA_M: record->m = number; break;
        default: record->s = number; break;
        }
        return true;
    }
    case PORTAL_USER_DATA_HS: {
        if (!PortalParseDecimal(text, UINT32_MAX, &value))
            return false;
        record->hs = value;
        return true;
    }
    // Parsed into a local pair first, so a bad second number leaves the record's earlier values
    // whole.
    case PORTAL_USER_DATA_P: {
        uint32_t pair[2];
        if (!PortalParsePair(text, pair))
            return false;
        std::memcpy(record->p, pair, sizeof(pair));
        return true;
    }
    case PORTAL_USER_DATA_IG: return PortalParseGuid(text, record->ig);
    case PORTAL_USER_DATA_TRN: return PortalParseGuid(text, record->trn);
    case PORTAL_USER_DATA_GG:
    case PORTAL_USER_DATA_CN:
    case PORTAL_USER_DATA_CS: {
        // param is the field's bound from the table, the same constant g_portalUserDataDef uses
        // for that string; the two must change together.
        const char16_t* decoded = PortalScratchText(text, element.param, scratch);
        if (!decoded)
            return false;
        (element.flag == PORTAL_USER_DATA_GG ? record->gg : element.flag == PORTAL_USER_DATA_CN ? record->cn
                                                                                                 : record->cs) =
            decoded;
        return true;
    }
    case PORTAL_USER_DATA_LFG:
        // The mask tells that the bit was stated, the value what it was. Empty text gives mask 1
        // and value 0; any other text, even "0", gives mask 1 and value 1. Both count as decoded.
        record->lfgMask |= uint8_t(element.param);
        if (text.empty())
            record->lfgValue &= uint8_t(~element.param);
        else
            record->lfgValue |= uint8_t(element.param);
        return true;
    default: return false;
    }
}

// Collected into scratch: the name cut to its bound.
const PortalUserDataName* PortalUnknownNames(const std::vector<std::string_view>& names, ITempHeap* scratch) {
    if (names.empty())
        return nullptr;
    auto* list = static_cast<PortalUserDataName*>(
        scratch->Alloc(unsigned(names.size() * sizeof(PortalUserDataName)), true, alignof(PortalUserDataName)));
    for (size_t i = 0; list && i < names.size(); ++i) {
        const size_t bytes = std::min<size_t>(names[i].size(), PORTAL_USER_DATA_UNKNOWN_NAME_BYTES - 1);
        auto* name = static_cast<char*>(scratch->Alloc(unsigned(bytes + 1), true, 1));
        // One failed allocation gives up the whole list, so no entry is left without its name.
        if (!name)
            return nullptr;
        std::memcpy(name, names[i].data(), bytes);
        list[i].name = name;
    }
    return list;
}

// The length comes from the node, not from a terminator; a null name becomes an empty view.
std::string_view PortalXmlName(const RapidXml::IXBase* node) {
    const char* name = node->Name();
    return name ? std::string_view(name, node->NameLength()) : std::string_view();
}

std::string_view PortalXmlValue(const RapidXml::IXBase* node) {
    const char* value = node->Value();
    return value ? std::string_view(value, node->ValueLength()) : std::string_view();
}

}  // namespace

// Must follow PortalUserDataRecord field by field, in order and width, since packing and unpacking
// both go by it. p takes two varints, and the last array entry covers both unknownCount and the
// unknown pointer. A field added to one side only would shift everything after it.
MsgFieldDef g_portalUserDataDef[] = {
    MsgFieldMake(MP_MSGID, PORTAL_PACK_RECORD_ID),
    MsgFieldMake(MP_VARINT),
    MsgFieldMake(MP_VARINT),
    MsgFieldMake(MP_WORD),
    MsgFieldMake(MP_BLOB16),
    MsgFieldMake(MP_WORD),
    MsgFieldMake(MP_BLOB16),
    MsgFieldMake(MP_WORD),
    MsgFieldMake(MP_STRING, PORTAL_USER_DATA_GG_CHARS),
    MsgFieldMake(MP_STRING, PORTAL_USER_DATA_CN_CHARS),
    MsgFieldMake(MP_STRING, PORTAL_USER_DATA_CS_CHARS),
    MsgFieldMake(MP_WORD),
    MsgFieldMake(MP_WORD),
    MsgFieldMake(MP_VARINT),
    MsgFieldMake(MP_VARINT),
    MsgFieldMake(MP_BYTE),
    MsgFieldMake(MP_BYTE),
    MsgFieldMake(MP_ARRAY_VAR_SMALL, PORTAL_USER_DATA_UNKNOWN_NAMES, s_portalUserDataNameDef),
    MsgFieldMake(MP_END),
};

const uint8_t* PortalUserDataPack(uint32_t changeId, const RapidXml::IXElem* element, CMsgPackBuffer* buffer,
                                  ITempHeap* scratch, unsigned* bytes) {
    *bytes = 0;
    ASSERTMSG(!changeId, "!changeId");
    ASSERTMSG(element, "xappData");
    // Repeats the asserted conditions so that a build that runs on past the asserts still returns
    // null with *bytes 0.
    if (changeId || !element)
        return nullptr;
    // Starts zeroed: a field that never decodes stays 0 or null, and only flags tells that apart
    // from a sent 0.
    PortalUserDataRecord record{};
    record.id = uint16_t(PORTAL_PACK_RECORD_ID);
    std::vector<std::string_view> unknown;
    for (const RapidXml::IXElem* child = element->FirstChild(); child; child = child->NextSibling()) {
        const std::string_view name = PortalXmlName(child), text = PortalXmlValue(child);
        if (const UserDataElement* known = PortalUserDataElementFind(name)) {
            // When a name occurs twice, the last text that parses wins; a later one that fails
            // leaves the earlier value and its flag in place.
            if (PortalUserDataDecode(*known, text, scratch, &record))
                record.flags |= known->flag;
        } else if (!text.empty() && unknown.size() < PORTAL_USER_DATA_UNKNOWN_NAMES) {
            // The cap of 255 keeps the count within the uint8_t unknownCount; further names are
            // dropped. These views still point at the parser's text until PortalUnknownNames
            // copies them.
            unknown.push_back(name);
        }
    }
    record.unknown = PortalUnknownNames(unknown, scratch);
    // Taken from the list pointer, so a list that could not be allocated is packed as empty rather
    // than as a count without entries.
    record.unknownCount = record.unknown ? uint8_t(unknown.size()) : 0;
    return buffer->Pack(g_portalUserDataDef, &record, sizeof(record), bytes);
}

}  // namespace PortalCommon
