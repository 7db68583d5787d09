// The steps between TOOL versions: two renumberings of the texture
// generation words, then the text compressed.

#include "Engine/Gr/Amat/AmatVersions.h"

#include "Core/Platform/Common/Log.h"
#include "Services/Compress/CmpApi.h"
#include "Services/Packfile/PackRecordHeap.h"

#include <cstring>

using NPackFile::CRecordHeap;

namespace {

// Applies rule to every texGen word of every texture of the new records.
template <class TParams>
void AmatToolEachTexGen(void* newData, uint32_t (*rule)(uint32_t)) {
    if (!newData)
        return;
    auto* params = static_cast<TParams*>(newData);
    const uint32_t textureCount = params->textures.Count();
    for (uint32_t t = 0; t < textureCount; ++t) {
        const auto& texGen = AmatRecords(params->textures)[t].texGen;
        for (uint32_t i = 0; i < texGen.Count(); ++i)
            AmatArraySetWord(texGen, i, rule(AmatArrayWord(texGen, i)));
    }
}

}  // namespace

// Bits 4 to 6 move up to bits 5 to 7 (bit 7 is lost), bit 4 becomes 0.
uint32_t AmatToolTexGenStep1(uint32_t word) {
    return (word & ~0xF0u) | ((word & 0x70u) << 1);
}

// The low five bits v from 15 up become 46 - v.
uint32_t AmatToolTexGenStep2(uint32_t word) {
    const uint32_t low = word & 0x1Fu;
    return low >= 15 ? (word & ~0x1Fu) | (46 - low) : word;
}

void AmatToolStep1(void*, const void*, void* newData, CRecordHeap*) {
    AmatToolEachTexGen<AmatToolParamsV0>(newData, AmatToolTexGenStep1);
}

void AmatToolStep2(void*, const void*, void* newData, CRecordHeap*) {
    AmatToolEachTexGen<AmatToolParamsV0>(newData, AmatToolTexGenStep2);
}

// 2 -> 3: the text is stored compressed with its length; the textures lose
// texTransform (the field conversion drops it).
void AmatToolStep3(void*, const void* oldData, void* newData, CRecordHeap* heap) {
    if (!oldData || !newData)
        return;
    const auto* oldParams = static_cast<const AmatToolParamsV0*>(oldData);
    auto* newParams = static_cast<AmatToolParams*>(newData);
    const char* text = oldParams->text.Get();
    const size_t length = text ? std::strlen(text) : 0;
    newParams->decompressedTextCount = uint32_t(length);
    newParams->compressedText.Set(nullptr, 0);
    if (!length)
        return;
    auto* packed = length < 0x10000000u ? static_cast<uint8_t*>(heap->Alloc(unsigned(length), 1))
                                        : nullptr;
    if (!packed) {
        LogMsg(LOG_SEVERITY_ERROR, "Material pack conversion: out of memory");
        newParams->decompressedTextCount = 0;
        return;
    }
    unsigned packedBytes = 0;
    CmpCompress(packed, &packedBytes, text, unsigned(length), nullptr, 0, 0);
    newParams->compressedText.Set(packed, packedBytes);
}
