/*
 * Splits a block of 0-terminated UTF-16 strings into arrays and fills a rectangle of a frame with
 * one colour; the candidate window uses both, for its rows' texts and its background.
 */
#include "Engine/Controls/CtlImeInt.h"

#include "Engine/Frame/FrameContent.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrMaterial.h"

#include <cstring>

namespace {

constexpr uint32_t CTL_IME_MATERIAL_FLAGS = 0x5E000;
constexpr unsigned CTL_IME_TEXTURE_CATEGORY = 68;

}  // namespace

// Returns the strings read, at most `capacity`; a null block gives none and later entries stay
// untouched. Halving drops an odd last byte, so 7 bytes are 3 characters. A last string without
// its 0 ends with the block and still gets one.
uint32_t CtlImeReadStrings(const void* block, uint32_t bytes, TFArray<char16_t>* strings, uint32_t capacity) {
    const auto* at = static_cast<const uint8_t*>(block);
    const uint32_t units = block ? bytes / sizeof(char16_t) : 0;
    uint32_t unit = 0;
    uint32_t count = 0;
    for (; count < capacity && unit < units; ++count) {
        TFArray<char16_t>& string = strings[count];
        string.Trim(0);
        for (; unit < units; ++unit) {
            // The block need not be aligned for its characters.
            char16_t character = 0;
            std::memcpy(&character, at + size_t(unit) * sizeof(char16_t), sizeof(character));
            if (!character)
                break;
            string.Add(character);
        }
        string.Add(0);
        ++unit;  // past the 0
    }
    return count;
}

void CtlImeFillQuad(uint32_t frameId, const FrameRect& rect, uint32_t argb, uint32_t layer) {
    CIGrMaterial* material =
        GrBuildColorMaterial(argb, CTL_IME_MATERIAL_FLAGS, 0, CTL_IME_TEXTURE_CATEGORY, MEM_ARENA_DEFAULT);
    if (!material)
        return;
    FrameSetContentQuad(frameId, rect, material, {1, 1}, {0, 0}, layer);
    GrMaterialRelease(material);
}
