#pragma once
// Character creation on the demo game server: the client's creation
// request (110) as the game channel unpacks it, the checks a new character
// must pass (the client's own name rules, a name free on the world, race,
// sex, profession, level and every appearance value in range, a free slot
// on the account) and the character it becomes: its summary fields built
// from the request, added to the account in the world description. The
// request is outside input: nothing of it is trusted before these checks.

#include "Apps/DemoServers/DemoCharacter.h"
#include "Game/Mission/MsnMsg.h"
#include "Services/Msg/MsgDef.h"

#include <cstdint>
#include <string>
#include <vector>

struct DemoWorld;
struct DemoAccount;

enum : uint32_t {
    // The refusal's record: the game server and its creation module.
    DEMO_CREATE_MODULE = 4,
    // The player professions a new character may take (1 to 8: none and
    // the monster profession are refused).
    DEMO_CREATE_PROFESSION_FIRST = 1,
    DEMO_CREATE_PROFESSION_LAST = 8,
    DEMO_CREATE_RACES = 5,
    // Male and female; the "none" sex is refused.
    DEMO_CREATE_SEXES = 2,
    // An appearance value never set.
    DEMO_CREATE_APPEARANCE_UNSET = 255,
    // The starting outfit a new character wears in its summary: the demo
    // content's recruit coat, dyed with the request's coat dyes (its
    // first four values, equipment slot 2), and the traveller's cape.
    DEMO_CREATE_ITEM_COAT = 100,
    DEMO_CREATE_ITEM_CAPE = 102,
    // The most a dye id can be: the summary keeps 16 bits of each.
    DEMO_CREATE_DYE_MAX = 0xFFFF,
};

// The result codes of a refused creation (the record's code).
enum EDemoCreateResult : int16_t {
    DEMO_CREATE_OK = 0,
    DEMO_CREATE_ERR_NAME_RULES = 200,    // the client's name rules refuse the name
    DEMO_CREATE_ERR_NAME_TAKEN = 201,    // a character of the world has the name
    DEMO_CREATE_ERR_RACE = 202,
    DEMO_CREATE_ERR_SEX = 203,
    DEMO_CREATE_ERR_PROFESSION = 204,
    DEMO_CREATE_ERR_APPEARANCE = 205,    // a value unset or beyond its range
    DEMO_CREATE_ERR_LEVEL = 206,
    DEMO_CREATE_ERR_NO_SLOT = 207,       // the account holds all it may
    DEMO_CREATE_ERR_NOT_STORED = 208,    // the description's file refused the change
    DEMO_CREATE_ERR_NOT_CREATING = 209,  // the connection did not join for a creation
    DEMO_CREATE_ERR_DYE = 210,           // a dye value beyond DEMO_CREATE_DYE_MAX
};

// A creation request, copied out of the unpacked record.
struct DemoCreateRequest {
    std::u16string name;
    uint8_t appearance[MSN_MSG_APPEARANCE_BYTES] = {};
    uint8_t profession = 0;
    uint8_t level = 0;
    uint32_t demoFlags = 0;
    std::vector<uint8_t> answerIds;
    uint32_t values[MSN_MSG_CREATE_VALUES] = {};
};

// The request's definition as the client's send table packs it (prepared
// once with DemoGamePrepareTables).
MsgFieldDef* DemoCreateDef();
// Copies an unpacked 110 record (the message layer's packed form).
DemoCreateRequest DemoCreateFromRecord(const uint8_t* record);

// Whether the request may become a character of the account: DEMO_CREATE_OK
// or the first check it fails, in the order of EDemoCreateResult.
EDemoCreateResult DemoCreateCheck(const DemoWorld& world, const DemoAccount& account,
                                  const DemoCreateRequest& request);
// The new character: race and sex from the appearance, the level and
// profession, the demo's map and the starting outfit.
DemoCharacter DemoCreateCharacter(const DemoCreateRequest& request);

// The log text of a result ("accepted", or "refused <code> <reason>").
std::string DemoCreateResultText(EDemoCreateResult result);
