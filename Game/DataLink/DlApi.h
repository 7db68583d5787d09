#pragma once
// Chat links: the bracketed tokens ("[" + link string + "]") that chat,
// mail and guild texts carry for an item, a skill, a trait, a point of
// interest, an NPC, a template, coins, a channel or a user. The decoder
// turns a link string into a link object; until the chat client decodes
// links, it knows none and every token stays plain text. Client context
// thread only.

#include <cstdint>

namespace Content {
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

protected:
    ~IDataLink() = default;
};

// Decodes a link string (a bracket token's text); null when it names no
// link. The caller owns one reference of the answer.
IDataLink* DataLinkDecode(const char16_t* linkString);

// The decoder that DataLinkDecode asks (tests give links of their own);
// null: none, every string names no link.
using FDataLinkDecode = IDataLink* (*)(const char16_t* linkString);
void DataLinkSetDecoder(FDataLinkDecode decoder);

// The coded text of a token shown as it stands: "[" + the link string + "]"
// as literal text. A string that is no valid literal asserts and gives the
// empty text.
const char16_t* DataLinkLiteral(const char16_t* linkString);
