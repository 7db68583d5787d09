// Build template bytes.

#include "Game/Char/Cli/ChCliBuildTemplate.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Char/ConstChar.h"

#include <algorithm>

namespace CharClient {

namespace {

// The bound is exclusive: 254 passes and 255 is refused, although a byte could hold it. The text
// names the failed condition in the log, so a caller has to pass the condition it is really
// checking.
bool BuildTemplateFitsByte(uint32_t value, const char* text) {
    if (value < BUILD_TEMPLATE_MAX_BYTE)
        return true;
    LogMsg(LOG_SEVERITY_ERROR, "Build template: %s (value %u); no template written", text, value);
    return false;
}

// Runs in full before the writer appends anything, which is how a refused template leaves the
// caller's array as it was.
bool BuildTemplateCheck(const BuildTemplate& buildTemplate) {
    // Must come before the loop over the lines below, which trusts lineCount as an index bound
    // into an array of PLAYER_TRAIT_LINES entries.
    if (buildTemplate.lineCount > PLAYER_TRAIT_LINES) {
        LogMsg(LOG_SEVERITY_ERROR, "Build template: %u trait lines; no template written", buildTemplate.lineCount);
        return false;
    }
    // The second check concerns the game's own per-line maximum, not a value of this template.
    // From here on && stops at the first misfit, so one bad template gives one report however many
    // fields are wrong.
    bool fits = BuildTemplateFitsByte(buildTemplate.profession, "profession < MAX_BYTE") &&
                BuildTemplateFitsByte(ConstCharTraitGetMaxTraitPointsPerLine(CHAR_TRAIT_TIERS - 1),
                                      "ConstCharTraitGetMaxTraitPointsPerLine(CHAR_TRAIT_TIER_COUNT - 1) < MAX_BYTE");
    for (uint32_t weapon : buildTemplate.weaponTypes)
        fits = fits && BuildTemplateFitsByte(weapon, "weaponType < MAX_BYTE");
    for (uint32_t line = 0; line < buildTemplate.lineCount; ++line)
        fits = fits && BuildTemplateFitsByte(buildTemplate.lines[line].points, "spentPoints < MAX_BYTE");
    return fits;
}

// Shifting the value keeps the byte order independent of the host: 0x01020304 is appended as 4, 3,
// 2, 1.
void BuildTemplatePutU32(TFArray<uint8_t>* bytes, uint32_t value) {
    const uint8_t le[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    bytes->Add(le, 4);
}

// A cursor over the template's bytes that refuses a field they do not hold.
class CBuildTemplateReader {
public:
    // A null pointer counts as zero bytes whatever byteCount says, so the first read is refused
    // instead of dereferencing it.
    CBuildTemplateReader(const uint8_t* bytes, uint32_t byteCount) : m_bytes(bytes), m_left(bytes ? byteCount : 0) {}
    bool Byte(uint32_t* value) {
        if (m_left < 1)
            return false;
        *value = *m_bytes++;
        --m_left;
        return true;
    }
    // All or nothing: with three bytes left it consumes none and leaves *value alone. Each byte is
    // widened before its shift, because a promoted signed int could not hold a top byte of 0x80 or
    // more shifted by 24.
    bool U32(uint32_t* value) {
        if (m_left < 4)
            return false;
        *value = uint32_t(m_bytes[0]) | uint32_t(m_bytes[1]) << 8 | uint32_t(m_bytes[2]) << 16 |
                 uint32_t(m_bytes[3]) << 24;
        m_bytes += 4;
        m_left -= 4;
        return true;
    }

private:
    const uint8_t* m_bytes;
    uint32_t m_left;
};

// Reads one trait line: false when its points are not there, *complete
// when all its trait ids were.
bool BuildTemplateReadLine(CBuildTemplateReader* reader, BuildTemplateLine* line, uint32_t* majorCount,
                           bool* complete) {
    *complete = false;
    if (!reader->Byte(&line->points))
        return false;
    // The bytes carry no count of trait ids. It follows from the points, so the reader and the
    // writer have to derive it with the same function or every later field shifts.
    const uint32_t slots = ConstCharTraitMajorSlotsForPoints(line->points);
    for (uint32_t slot = 0; slot < slots; ++slot) {
        uint32_t traitId = 0;
        // The points were read, so the line still counts; *complete stays false to tell the caller
        // to stop after it.
        if (!reader->U32(&traitId))
            return true;
        // Ids beyond the kept slots have been consumed already, which keeps the next line aligned.
        // *majorCount counts stored ids only and so stays within PLAYER_TRAIT_MAJOR_SLOTS.
        if (slot < PLAYER_TRAIT_MAJOR_SLOTS) {
            line->traitIds[slot] = traitId;
            ++*majorCount;
        }
    }
    *complete = true;
    return true;
}

// Whether the item is a weapon of the type; a weapon without its weapon
// record is reported.
bool BuildTemplateIsWeaponOfType(const ItemClient::CItem* item, uint32_t weaponType) {
    const Content::IItemDef* itemDef = item->GetDef();
    ASSERTMSG(itemDef, "itemDef");
    if (!itemDef || itemDef->GetItemType() != Content::ITEM_TYPE_WEAPON)
        return false;
    const Content::IItemWeapon* weaponDef = itemDef->GetItemWeapon();
    ASSERTMSG(weaponDef, "weaponDef");
    return weaponDef && weaponDef->GetType() == weaponType;
}

}  // namespace

uint32_t ChCliBuildTemplateEquipWeapons(const BuildTemplate& buildTemplate, IInventory* inventory) {
    uint32_t sent = 0;
    for (uint32_t index = 0; index < BUILD_TEMPLATE_WEAPON_SLOTS; ++index) {
        const uint32_t weaponType = buildTemplate.weaponTypes[index];
        const uint32_t equipSlot = BUILD_TEMPLATE_WEAPON_SLOT_FIRST + index;
        if (weaponType > BUILD_TEMPLATE_NO_WEAPON)
            continue;
        // Starts again at zero for each weapon slot. With the same type in two slots, one item can
        // therefore be requested for both.
        uint32_t enumIndex = 0;
        while (ItemClient::CItem* item = inventory->EnumInventoryItems(&enumIndex)) {
            if (BuildTemplateIsWeaponOfType(item, weaponType) && inventory->CanEquipItem(item, equipSlot, nullptr))
                sent += inventory->RequestEquipItem(item, equipSlot);
        }
    }
    return sent;
}

bool ChCliBuildTemplateWrite(const BuildTemplate& buildTemplate, TFArray<uint8_t>* bytes) {
    if (!BuildTemplateCheck(buildTemplate))
        return false;
    // The narrowing casts here and below lose nothing, since the check has bounded these values.
    // Skill ids are unchecked because they go out at full width.
    bytes->Add(uint8_t(buildTemplate.profession));
    for (uint32_t skillId : buildTemplate.skillIds)
        BuildTemplatePutU32(bytes, skillId);
    for (uint32_t weapon : buildTemplate.weaponTypes)
        bytes->Add(uint8_t(weapon));
    for (uint32_t index = 0; index < buildTemplate.lineCount; ++index) {
        const BuildTemplateLine& line = buildTemplate.lines[index];
        bytes->Add(uint8_t(line.points));
        const uint32_t slots = ConstCharTraitMajorSlotsForPoints(line.points);
        // A line takes 1 + 4 * slots bytes, so 9 for two slots. Slots beyond the stored ids are
        // written as 0 rather than left out, because the reader expects an id for each slot the
        // points give.
        for (uint32_t slot = 0; slot < slots; ++slot)
            BuildTemplatePutU32(bytes, slot < PLAYER_TRAIT_MAJOR_SLOTS ? line.traitIds[slot] : 0);
    }
    return true;
}

BuildTemplateFields ChCliBuildTemplateRead(const uint8_t* bytes, uint32_t byteCount, uint32_t lineCount,
                                           BuildTemplate* buildTemplate) {
    // Both results start zeroed, so a field that was not reached reads as 0. Only the counts in
    // fields tell that apart from a 0 that was in the bytes.
    BuildTemplateFields fields{};
    *buildTemplate = {};
    CBuildTemplateReader reader(bytes, byteCount);
    fields.profession = reader.Byte(&buildTemplate->profession);
    if (!fields.profession)
        return fields;
    // The count is tested before the read, which keeps the index inside skillIds; a refused read
    // leaves the count at the number of whole ids.
    while (fields.skillCount < PLAYER_BUILD_SKILL_SLOTS && reader.U32(&buildTemplate->skillIds[fields.skillCount]))
        ++fields.skillCount;
    if (fields.skillCount < PLAYER_BUILD_SKILL_SLOTS)
        return fields;
    while (fields.weaponCount < BUILD_TEMPLATE_WEAPON_SLOTS &&
           reader.Byte(&buildTemplate->weaponTypes[fields.weaponCount]))
        ++fields.weaponCount;
    if (fields.weaponCount < BUILD_TEMPLATE_WEAPON_SLOTS)
        return fields;
    const uint32_t lines = std::min<uint32_t>(lineCount, PLAYER_TRAIT_LINES);
    for (uint32_t index = 0; index < lines; ++index) {
        bool complete = false;
        if (!BuildTemplateReadLine(&reader, &buildTemplate->lines[index], &fields.majorCounts[index], &complete))
            break;
        // Set before the completeness test, so a line cut inside its trait ids is included, with
        // majorCounts telling how many of them arrived.
        fields.lineCount = index + 1;
        if (!complete)
            break;
    }
    buildTemplate->lineCount = fields.lineCount;
    return fields;
}

}  // namespace CharClient
