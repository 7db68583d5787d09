// A document's text into a pool of the content schema itself, then every
// item rule over every item definition the pool holds: content past the
// rules' tables is logged, never asserted, and never read past a table.
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentFuzzUtil.h"
#include "Game/Content/ContentParserFixture.h"
#include "Game/Item/ConstItem.h"

#include <cstdlib>
#include <iterator>
#include <numeric>

using namespace Content;
using namespace ContentFixture;
using namespace ContentFuzz;

namespace {

enum : uint32_t { ITEM_DEF_FUZZ_ITEM = 16 };

// Every rule of one definition, paired with the pool's first item.
void ItemDefFuzzRules(const IItemDef* def, const IItemDef* other) {
    // The third argument is true only at level 50, so one pass over the levels covers both values
    // of that flag. Results throughout this function are discarded, because the check is only that
    // each call returns.
    for (uint32_t level : {1u, 50u, 100u}) {
        ItemDefGetDefense(def, level);
        ItemDefGetWeaponStrength(def, level, level == 50);
        ItemDefGetCoinValue(def, level);
    }
    uint32_t values[ConstItem::ITEM_ATTRIBUTES] = {};
    ItemDefAddAttributes(def, other, values, ConstItem::ITEM_ATTRIBUTES);
    uint32_t uses = 0;
    ItemDefGetUses(def, &uses);
    ItemDefGetSellValue(def);
    ItemDefIsStackable(def);
    ItemDefIsBundle(def);
    ConstItem::ItemIsSalvageItem(def);
    ItemDefAllowsProfession(def, 3);
    ItemDefAllowsRace(def, 2);
    ItemDefAllowsSex(def, 1);
    ItemDefIsTradable(def);
    ItemDefSoulbindsOnUse(def);
    ItemCanApplyUpgrade(def, other);
    ItemDefGetDefaultUpgrade(def);
    ItemDefCanTransmute(def);
    // The same pair fills both halves of the argument list, so no third item is needed from the
    // pool.
    ItemConstGetTransmuteSelection(def, other, def, other);
    ItemDefIsTransmutationSkin(def);
    ItemConstGetItemColorText(def, nullptr, 1);
    if (const IItemArmor* armor = def->GetItemArmor()) {
        for (uint32_t channel = 0; channel < ConstItem::COLOR_SLOTS; ++channel)
            armor->GetColorChannel(channel);
    }
    if (const IItemWeapon* weapon = def->GetItemWeapon())
        weapon->GetItemWeaponBundle();
}

void ItemDefFuzzCheck(const CPool& pool) {
    uint32_t types[CONTENT_TYPES_BASIC];
    // Fills the list with its own indexes, 0 to CONTENT_TYPES_BASIC - 1, so the pool check is
    // asked for each basic type once.
    std::iota(std::begin(types), std::end(types), 0u);
    ContentFuzzCheckPool(pool, types);
    uint32_t slot = 0;
    // An empty pool gives null here, but the loop below then ends at its first call, so the rules
    // are never run with a null partner.
    const IItemDef* first = static_cast<const IItemDef*>(pool.GetNext(ITEM_DEF_FUZZ_ITEM, &slot));
    // GetNext moves the cursor on; without this reset the walk would start after the first item,
    // which is also meant to be paired with itself.
    slot = 0;
    while (const IContentDef* def = pool.GetNext(ITEM_DEF_FUZZ_ITEM, &slot)) {
        // The downcast rests on the type number passed to GetNext, so the two must change
        // together.
        const IItemDef* item = static_cast<const IItemDef*>(def);
        ItemDefFuzzRules(item, first);
        ConstItem::GetTransmutability(item, first);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built on the first input only and then shared by all later ones in the process.
    static CContentFuzzSetup s_setup;
    // An input of 65536 bytes is still parsed; one of 65537 is skipped.
    if (size > (1u << 16))
        return 0;
    CDocuments documents;
    // The explicit size matters because the input has no terminator and may hold zero bytes.
    documents.Add(u"Fuzz.A", std::string(reinterpret_cast<const char*>(data), size));
    std::unique_ptr<CPool> pool = FixtureParseSchema(documents);
    ItemDefFuzzCheck(*pool);
    return 0;
}
