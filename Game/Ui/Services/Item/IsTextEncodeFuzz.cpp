// A document's text into a pool of the content schema, then every item text
// of every item definition the pool holds, for characters of each
// profession at the level edges and with each equip restriction: content
// past the texts' tables is logged, never asserted, never read past a
// table, and every text built is a valid coded text.
#include "Core/Common/Prop.h"
#include "Engine/Text/Text.h"
#include "Game/Char/ConstChar.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentFuzzUtil.h"
#include "Game/Content/ContentParserFixture.h"
#include "Game/Ui/Services/Item/IsTextEncode.h"

#include <cstdlib>
#include <iterator>

using namespace Content;
using namespace ContentFixture;
using namespace ContentFuzz;

namespace {

// The content type passed to the pool's GetNext. The results are static_cast to IItemDef with no
// check, so this value must be the type whose definitions are items.
enum : uint32_t { IS_TEXT_FUZZ_ITEM = 16 };

// A character of the fuzzer's choice.
struct CIsTextFuzzCharacter final : IIsTextCharacter {
    uint32_t level = 1;
    uint32_t profession = CHAR_PROFESSION_WARRIOR;
    uint32_t restrictions = 0;

    uint32_t GetLevel() const override { return level; }
    uint32_t GetProfession() const override { return profession; }
    // Ignores the definition, so the flags can contradict the item's own data, for instance a
    // level restriction on an item that asks for no level.
    uint32_t GetEquipRestrictions(const IItemDef*) const override { return restrictions; }
    uint32_t GetDisciplineMask() const override { return 0xFF; }
    // Differs by discipline and may wrap: level 0xFFFFFFFF in discipline 2 gives 0xFFFFFFFE, and
    // discipline 0 is at level 0 whatever the character's level.
    uint32_t GetDisciplineLevel(uint32_t discipline) const override { return level * discipline; }
};

// The fuzzing thread's client context, once.
struct CIsTextFuzzSetup {
    // The member initialisers have run by now, so m_context exists when it is made current.
    CIsTextFuzzSetup() { PropContextSet(m_context); }
    ~CIsTextFuzzSetup() {
        // Unset first, so the thread is never left with a destroyed context as its current one.
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
    }
    CIsTextFuzzSetup(const CIsTextFuzzSetup&) = delete;
    CIsTextFuzzSetup& operator=(const CIsTextFuzzSetup&) = delete;

    // Declared before m_context, so it is set up before the context is created and torn down after
    // the context is destroyed.
    CContentFuzzSetup m_asserts;
    PropContext* m_context = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
};

// Null fails as well: a text with nothing to show must still be the empty text. Uses abort, not an
// assert, so a bad text ends the run in every build.
void IsTextFuzzValid(const char16_t* text) {
    if (!text || !TextValidateCoded(text))
        abort();
}

bool IsTextFuzzHasKind(uint32_t type) {
    switch (type) {
    case ITEM_TYPE_ARMOR:
    case ITEM_TYPE_BACK:
    case ITEM_TYPE_CONSUMABLE:
    case ITEM_TYPE_TRINKET:
    case ITEM_TYPE_TROPHY:
    case ITEM_TYPE_WEAPON:
        return true;
    default:
        return false;
    }
}

// Every text of one definition, with the pool's first item as its skin,
// upgrade, prefix and comparison.
void IsTextFuzzItem(const IItemDef* def, const IItemDef* other, const CIsTextFuzzCharacter& character) {
    // The edges of the count: 0 shows as 1, 1 shows no number, 2 is the first that shows, and the
    // last is the largest value. Only the pass with 2 also takes the name from a skin.
    for (uint32_t count : {0u, 1u, 2u, 0xFFFFFFFFu}) {
        IsTextFuzzValid(IsTextEncodeItemName(def, count == 2 ? other : nullptr, count));
        IsTextFuzzValid(IsTextEncodeItemNameAlt(def, nullptr, count));
    }
    IsTextNameOptions options;
    options.prefixDef = other;
    options.overrideLiteral = u"<c=#FF0000>[x]</c>";
    options.count = 3;
    IsTextFuzzValid(IsTextEncodeItemNameFull(def, nullptr, options));
    for (bool compare : {false, true}) {
        // Passes other even when compare is false, a case where the flag alone must keep the
        // comparison out. The next call compares the item with itself, or with null when the flag
        // is off.
        IsTextFuzzValid(IsTextEncodeItemTooltip(def, nullptr, nullptr, character, compare, other, nullptr));
        IsTextFuzzValid(IsTextEncodeItemTooltip(def, other, other, character, compare, compare ? def : nullptr,
                                                u"Override"));
        IsTextFuzzValid(IsTextEncodeDefense(def, character.level, compare, other));
        IsTextFuzzValid(IsTextEncodeStats(def, other, compare, other));
        IsTextFuzzValid(IsTextEncodeCraftingMaterials(def, &character, compare));
    }
    IsTextFuzzValid(IsTextEncodeRequirements(def, character));
    IsTextFuzzValid(IsTextEncodeWeaponProficiency(def, character.profession, character.level));
    // These two return a bool with nothing to validate; they run only for the table reads and
    // asserts inside them.
    IsTextEncodeMeetsProficiency(def, character.profession, character.level);
    IsTextEncodeCanEquip(character, def);
    IsTextFuzzValid(IsTextEncodeProfessionList(def->GetRestrictionFlags(), character.restrictions == 0));
    IsTextFuzzValid(IsTextEncodeRaceList(def->GetRestrictionFlags(), character.restrictions != 0));
    IsTextFuzzValid(IsTextEncodeRarityName(def->GetRarity()));
    if (IsTextFuzzHasKind(def->GetItemType())) {
        IsTextFuzzValid(IsTextEncodeItemKind(def));
        IsTextFuzzValid(IsTextEncodeTypeLine(def, other, character.restrictions != 0, character));
    }
    if (def->GetItemType() == ITEM_TYPE_WEAPON) {
        IsTextStrengthOptions strength;
        strength.level = character.level;
        strength.compareFlag = true;
        // Two unrelated numbers from content serve as the range; nothing orders them, so the
        // minimum may exceed the maximum.
        strength.compareMin = def->GetLevel();
        strength.compareMax = def->GetValue();
        IsTextFuzzValid(IsTextEncodeWeaponStrength(other, def, strength));
        if (const IItemWeapon* weapon = def->GetItemWeapon()) {
            IsTextFuzzValid(IsTextEncodeWeaponHands(weapon, character));
            IsTextFuzzValid(IsTextEncodeWeaponTypeName(weapon->GetType()));
        }
    }
}

void IsTextFuzzCheck(const CPool& pool, uint32_t seed) {
    uint32_t slot = 0;
    // Null when the pool holds no item, but then the loop below never runs, so IsTextFuzzItem
    // always gets a real definition.
    const IItemDef* first = static_cast<const IItemDef*>(pool.GetNext(IS_TEXT_FUZZ_ITEM, &slot));
    CIsTextFuzzCharacter character;
    const uint32_t restrictions[] = {0, CHAR_ITEM_RESTRICT_LEVEL, CHAR_ITEM_RESTRICT_ARMOR_WEIGHT,
                                     CHAR_ITEM_RESTRICT_PROFESSION | CHAR_ITEM_RESTRICT_RACE,
                                     CHAR_ITEM_RESTRICT_MAIN_HAND | CHAR_ITEM_RESTRICT_OFF_HAND};
    const uint32_t levels[] = {0, 1, 80, 0xFFFFFFFFu};
    // Seed 27 picks restrictions[27 % 5 = 2], the armour weight, and levels[(27 / 8) % 4 = 3], the
    // largest level.
    character.restrictions = restrictions[seed % std::size(restrictions)];
    character.level = levels[(seed / 8) % std::size(levels)];
    // GetNext moves the cursor, so it is rewound to let the loop visit the first item too.
    slot = 0;
    while (const IContentDef* def = pool.GetNext(IS_TEXT_FUZZ_ITEM, &slot)) {
        for (uint32_t profession = CHAR_PROFESSION_NONE; profession <= CHAR_PROFESSION_MONSTER; ++profession) {
            character.profession = profession;
            IsTextFuzzItem(static_cast<const IItemDef*>(def), first, character);
            // Ends the life of the texts just built. Each was validated as it was returned and
            // none is kept, so the buffers need not grow with items times professions.
            TextRecycleBuffers();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built on the first input and kept for all later ones.
    static CIsTextFuzzSetup s_setup;
    if (size > (1u << 16))
        return 0;
    CDocuments documents;
    documents.Add(u"Fuzz.A", std::string(reinterpret_cast<const char*>(data), size));
    std::unique_ptr<CPool> pool = FixtureParseSchema(documents);
    // The first byte is both the seed and part of the parsed document; empty input uses seed 0.
    IsTextFuzzCheck(*pool, size ? data[0] : 0);
    return 0;
}
