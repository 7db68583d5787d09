#pragma once
// Chat links: the bracketed tokens ("[" + link string + "]") that chat,
// mail and guild texts carry for an item, a skill, a trait, a point of
// interest, an NPC, a template, coins, a channel or a user. A link string
// is the Base64 text of a record: one type byte, then the payload. The
// decoder turns a link string into a link object; the encoders make link
// strings. Client context thread only.

#include <cstddef>
#include <cstdint>
#include <string>

struct Guid;

namespace Content {
class IItemDef;
class IPointOfInterestDef;
class ISkillDef;
class ITraitDef;
}  // namespace Content

namespace ItemClient {
class IItem;
}

namespace PortalClient {
class IUser;
}

// What a link stands for.
enum EDataLinkType : uint32_t {
    DATA_LINK_TYPE_CHANNEL = 0,
    DATA_LINK_TYPE_COINS = 1,
    DATA_LINK_TYPE_ITEM = 2,
    DATA_LINK_TYPE_NPC = 3,
    DATA_LINK_TYPE_POINT_OF_INTEREST = 4,
    DATA_LINK_TYPE_SKILL = 5,
    DATA_LINK_TYPE_TEMPLATE = 6,
    DATA_LINK_TYPE_TRAIT = 7,
    DATA_LINK_TYPE_USER = 8,
    DATA_LINK_TYPES = 9,
};

// A decoded link, reference-counted: each holder releases its reference.
// The typed data answers null (or false) for a link of another type.
class IDataLink {
public:
    virtual void Release() = 0;
    virtual EDataLinkType GetType() const = 0;
    // The name to show, a coded text (from outside: the caller validates it).
    virtual const char16_t* GetName() const = 0;
    virtual uint32_t GetColor() const = 0;  // ARGB
    virtual ItemClient::IItem* GetItem() const = 0;
    virtual const Content::IPointOfInterestDef* GetPointOfInterest() const = 0;
    virtual const Content::ISkillDef* GetSkill() const = 0;
    virtual const Content::ITraitDef* GetTrait() const = 0;
    virtual bool GetTemplate(uint32_t values[2]) const = 0;
    virtual PortalClient::IUser* GetUser() const = 0;
    // The payload of the other types; 0 or null for a link of another type.
    virtual uint32_t GetCoins() const { return 0; }
    virtual uint32_t GetChannel() const { return 0; }
    virtual const Content::IItemDef* GetItemDef() const { return nullptr; }
    // A user link's portal user id (16 bytes) and raw user name.
    virtual const uint8_t* GetUserId() const { return nullptr; }
    virtual const char16_t* GetUserName() const { return nullptr; }

protected:
    ~IDataLink() = default;
};

// Decodes a link string (a bracket token's text, without the brackets);
// null when it names no link. The caller owns one reference of the answer.
IDataLink* DataLinkDecode(const char16_t* linkString);

// The decoder that DataLinkDecode asks: DataLinkDecodeRecord by default
// (tests give links of their own); null: none, every string names no link.
// Answers the decoder it replaces.
using FDataLinkDecode = IDataLink* (*)(const char16_t* linkString);
FDataLinkDecode DataLinkSetDecoder(FDataLinkDecode decoder);
// The link records' own decoder, the default of DataLinkSetDecoder.
IDataLink* DataLinkDecodeRecord(const char16_t* linkString);

// The coded text of a token shown as it stands: "[" + the link string + "]"
// as literal text. A string that is no valid literal asserts and gives the
// empty text.
const char16_t* DataLinkFormat(const char16_t* linkString);
inline const char16_t* DataLinkLiteral(const char16_t* linkString) {
    return DataLinkFormat(linkString);
}

// The encoders write the link string of a record into *linkString,
// replacing its contents, and answer true; on false they write nothing.
bool DataLinkEncodeCoins(uint32_t amount, std::u16string* linkString);
// False when the id names no item definition. The record carries the
// item's text keys when the text system knows either.
bool DataLinkEncodeItem(uint32_t itemDefId, std::u16string* linkString);
// False for a name that is no valid coded text.
bool DataLinkEncodeName(const char16_t* codedName, std::u16string* linkString);
bool DataLinkEncodePoi(uint32_t poiId, std::u16string* linkString);
bool DataLinkEncodeSkill(uint32_t skillId, std::u16string* linkString);
// False for a name that is no valid literal or an all-zero user id.
bool DataLinkEncodeUser(const char16_t* rawUserName, const Guid& portalUserId, std::u16string* linkString);

// "[" + text + "]" into buffer (chars characters with the terminator),
// cut to fit; answers the characters written.
size_t DataLinkFormatBracketed(const char16_t* text, char16_t* buffer, size_t chars);
