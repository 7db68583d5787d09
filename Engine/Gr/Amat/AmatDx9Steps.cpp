// The steps between DX9S versions. Each walks the passes of the old and the
// new records side by side; the reader has already checked the old records
// against their type table, and a structure that differs between the two
// ends the step.

#include "Engine/Gr/Amat/AmatVersions.h"

#include "Core/Platform/Common/Log.h"
#include "Services/Packfile/PackRecordHeap.h"

#include <cstring>

using NPackFile::CRecordHeap;
using NPackFile::TPackArray;
using NPackFile::TPackPtr;

namespace {

bool AmatStepOutOfMemory() {
    LogMsg(LOG_SEVERITY_ERROR, "Material pack conversion: out of memory");
    return false;
}

// Structure checks; the texts differ between the early and the late steps.
bool AmatStepSameTechniques(bool late, uint32_t newCount, uint32_t oldCount) {
    if (late)
        ASSERTMSG(oldCount == newCount, "oldMaterial.techniqueCount == newMaterial.techniqueCount");
    else
        ASSERTMSG(newCount == oldCount, "newMaterial.techniqueCount == oldMaterial.techniqueCount");
    return newCount == oldCount;
}

bool AmatStepSamePasses(bool late, uint32_t newCount, uint32_t oldCount) {
    if (late)
        ASSERTMSG(oldCount == newCount, "oldTechnique.passCount == newTechnique.passCount");
    else
        ASSERTMSG(newCount == oldCount, "newTechnique.passCount == oldTechnique.passCount");
    return newCount == oldCount;
}

// Calls visit(old pass, new pass) for every pass of every technique until it
// answers false. late: the assertion texts of steps 6 and up.
template <class TOld, class TNew, class FVisit>
void AmatStepForEachPass(const void* oldData, void* newData, bool late, FVisit&& visit) {
    if (!oldData || !newData)
        return;
    const auto* oldMaterial = static_cast<const TOld*>(oldData);
    auto* newMaterial = static_cast<TNew*>(newData);
    const uint32_t techniqueCount = newMaterial->techniques.Count();
    if (!AmatStepSameTechniques(late, techniqueCount, oldMaterial->techniques.Count()))
        return;
    for (uint32_t t = 0; t < techniqueCount; ++t) {
        const auto& oldTechnique = AmatRecords(oldMaterial->techniques)[t];
        auto& newTechnique = AmatRecords(newMaterial->techniques)[t];
        const uint32_t passCount = newTechnique.passes.Count();
        if (!AmatStepSamePasses(late, passCount, oldTechnique.passes.Count()))
            return;
        for (uint32_t p = 0; p < passCount; ++p) {
            if (!visit(AmatRecords(oldTechnique.passes)[p], AmatRecords(newTechnique.passes)[p]))
                return;
        }
    }
}

// A copy of the words of `from` in the heap, stored in *to (null for none).
bool AmatStepDupWords(CRecordHeap* heap, const TPackArray<uint32_t>& from,
                      TPackArray<uint32_t>* to) {
    const uint32_t count = from.Count();
    if (!count) {
        to->Set(nullptr, 0);
        return true;
    }
    void* words = heap->Dup(AmatRecords(from), count * 4u);
    if (!words)
        return AmatStepOutOfMemory();
    to->Set(static_cast<const uint32_t*>(words), count);
    return true;
}

// Copies count words of `from` to *at and stores them in *to; null for none.
void AmatStepPlaceWords(const TPackArray<uint32_t>& from, uint32_t count, uint8_t** at,
                        TPackArray<uint32_t>* to) {
    if (!count) {
        to->Set(nullptr, 0);
        return;
    }
    std::memcpy(*at, AmatRecords(from), count * 4u);
    to->Set(reinterpret_cast<const uint32_t*>(*at), count);
    *at += count * 4u;
}

void AmatStepCopyEffectScalars(const AmatDx9EffectV2& from, AmatDx9EffectV2* to) {
    to->pixelShader = from.pixelShader;
    to->vertexShader = from.vertexShader;
    to->vsGenFlags = from.vsGenFlags;
    to->passFlags = from.passFlags;
}

// `to` designates the arrays of `from` (stored relative to its own fields).
void AmatStepShareEffectArrays(const AmatDx9EffectV2& from, AmatDx9EffectV2* to) {
    to->renderStates.Set(AmatRecords(from.renderStates), from.renderStates.Count());
    to->samplerIndex.Set(AmatRecords(from.samplerIndex), from.samplerIndex.Count());
    to->texGen.Set(AmatRecords(from.texGen), from.texGen.Count());
    to->texTransform.Set(AmatRecords(from.texTransform), from.texTransform.Count());
}

// The render states of slot k of a version-1 pass; empty when the slot is
// missing or null.
const AmatDx9RenderStatesV1* AmatStepSlotStates(const AmatDx9PassV1& pass, unsigned k) {
    if (k >= pass.effectRenderStates.Count())
        return nullptr;
    return AmatRecords(pass.effectRenderStates)[k].Get();
}

// Effect k of step 2: the slot's render states and the pass's arrays in one
// allocation.
bool AmatStepBuildEffectV2(CRecordHeap* heap, const AmatDx9PassV1& from, unsigned k,
                           AmatDx9EffectV2* to) {
    static const TPackArray<uint32_t> kEmpty{};
    const AmatDx9RenderStatesV1* slot = AmatStepSlotStates(from, k);
    const TPackArray<uint32_t>& states = slot ? slot->renderStates : kEmpty;
    const uint64_t words = uint64_t(states.Count()) + from.samplerIndex.Count() +
                           from.texGen.Count() + from.texTransform.Count();
    uint8_t* at = nullptr;
    if (words) {
        at = words < 0x10000000u ? static_cast<uint8_t*>(heap->Alloc(unsigned(words * 4))) : nullptr;
        if (!at)
            return AmatStepOutOfMemory();
    }
    AmatStepPlaceWords(states, states.Count(), &at, &to->renderStates);
    AmatStepPlaceWords(from.samplerIndex, from.samplerIndex.Count(), &at, &to->samplerIndex);
    AmatStepPlaceWords(from.texGen, from.texGen.Count(), &at, &to->texGen);
    AmatStepPlaceWords(from.texTransform, from.texTransform.Count(), &at, &to->texTransform);
    to->pixelShader = from.pixelShader[k];
    to->vertexShader = from.vertexShader;
    to->vsGenFlags = from.vsGenFlags;
    to->passFlags = from.passFlags[k];
    return true;
}

// Which slots of a version-8 pass step 9 keeps: present, below the slot
// count and not pointing to an effect of an earlier slot.
bool AmatStepKeepSlot(const AmatDx9PassV8& pass, uint32_t slot) {
    const AmatDx9EffectV2* effect = AmatRecords(pass.effects)[slot].Get();
    if (!effect || slot >= AMAT_SLOT_COUNT)
        return false;
    for (uint32_t earlier = 0; earlier < slot; ++earlier) {
        if (AmatRecords(pass.effects)[earlier].Get() == effect)
            return false;
    }
    return true;
}

}  // namespace

// 0 -> 1: five slots, all with the pass's render states, pixel shader and
// pass flags.
void AmatDx9Step1(void*, const void* oldData, void* newData, CRecordHeap* heap) {
    AmatStepForEachPass<AmatDx9MaterialV0, AmatDx9MaterialV1>(
        oldData, newData, false, [heap](const AmatDx9PassV0& from, AmatDx9PassV1& to) {
            auto* entries = static_cast<TPackPtr<AmatDx9RenderStatesV1>*>(
                heap->Alloc(AMAT_DX9_V1_SLOTS * sizeof(TPackPtr<AmatDx9RenderStatesV1>)));
            auto* states =
                static_cast<AmatDx9RenderStatesV1*>(heap->Alloc(sizeof(AmatDx9RenderStatesV1)));
            if (!entries || !states)
                return AmatStepOutOfMemory();
            if (!AmatStepDupWords(heap, from.renderState, &states->renderStates))
                return false;
            for (unsigned k = 0; k < AMAT_DX9_V1_SLOTS; ++k) {
                entries[k].Set(states);
                to.pixelShader[k] = from.pixelShader;
                to.passFlags[k] = from.passFlags;
            }
            to.effectRenderStates.Set(entries, AMAT_DX9_V1_SLOTS);
            return true;
        });
}

// 1 -> 2: effects 0 to 4 from the five slots; 5 and 6 repeat effect 0 and
// share its arrays.
void AmatDx9Step2(void*, const void* oldData, void* newData, CRecordHeap* heap) {
    AmatStepForEachPass<AmatDx9MaterialV1, AmatDx9MaterialV2>(
        oldData, newData, false, [heap](const AmatDx9PassV1& from, AmatDx9PassV2& to) {
            for (unsigned k = 0; k < AMAT_DX9_V1_SLOTS; ++k) {
                if (!AmatStepBuildEffectV2(heap, from, k, &to.effects[k]))
                    return false;
            }
            for (unsigned k = AMAT_DX9_V1_SLOTS; k < AMAT_DX9_V2_EFFECTS; ++k) {
                AmatStepCopyEffectScalars(to.effects[0], &to.effects[k]);
                AmatStepShareEffectArrays(to.effects[0], &to.effects[k]);
            }
            return true;
        });
}

// 4 -> 5: the effects are unchanged; only the structure is checked.
void AmatDx9Step5(void*, const void* oldData, void* newData, CRecordHeap*) {
    AmatStepForEachPass<AmatDx9MaterialV2, AmatDx9MaterialV2>(
        oldData, newData, false, [](const AmatDx9PassV2&, AmatDx9PassV2&) { return true; });
}

// 5 -> 6: the techniques lose sortTri, which moves to the header (the
// first technique's); the eighth effect is new and zero.
void AmatDx9Step6(void* packFile, const void* oldData, void* newData, CRecordHeap*) {
    AmatStepForEachPass<AmatDx9MaterialV2, AmatDx9MaterialV6>(
        oldData, newData, true, [](const AmatDx9PassV2&, AmatDx9PassV6&) { return true; });
    auto* pack = static_cast<IPackFile*>(packFile);
    if (!oldData || !pack || pack->GetChunkVersion(AMAT_CHUNK_GR) != AMAT_GR_VERSION)
        return;
    const auto* oldMaterial = static_cast<const AmatDx9MaterialV2*>(oldData);
    uint32_t bytes = 0;
    auto* header = static_cast<AmatGr*>(pack->LockChunk(AMAT_CHUNK_GR, AMAT_GR_VERSION, &bytes));
    if (!header)
        return;
    if (bytes >= sizeof(AmatGr))
        header->sortTri = oldMaterial->techniques.Count()
                              ? uint8_t(AmatRecords(oldMaterial->techniques)[0].sortTri)
                              : 0;
    pack->UnlockChunk(AMAT_CHUNK_GR);
}

// 6 -> 7: every effect gets vsGenFlags bit 0x2.
void AmatDx9Step7(void*, const void* oldData, void* newData, CRecordHeap*) {
    AmatStepForEachPass<AmatDx9MaterialV6, AmatDx9MaterialV6>(
        oldData, newData, true, [](const AmatDx9PassV6&, AmatDx9PassV6& to) {
            for (AmatDx9EffectV2& effect : to.effects)
                effect.vsGenFlags |= 0x2;
            return true;
        });
}

// 7 -> 8: the eight inline effects become records of their own, each with
// copies of its arrays, in a pointer array.
void AmatDx9Step8(void*, const void* oldData, void* newData, CRecordHeap* heap) {
    AmatStepForEachPass<AmatDx9MaterialV6, AmatDx9MaterialV8>(
        oldData, newData, true, [heap](const AmatDx9PassV6& from, AmatDx9PassV8& to) {
            auto* entries = static_cast<TPackPtr<AmatDx9EffectV2>*>(
                heap->Alloc(AMAT_DX9_V6_EFFECTS * sizeof(TPackPtr<AmatDx9EffectV2>)));
            auto* effects = static_cast<AmatDx9EffectV2*>(
                heap->Alloc(AMAT_DX9_V6_EFFECTS * sizeof(AmatDx9EffectV2)));
            if (!entries || !effects)
                return AmatStepOutOfMemory();
            for (unsigned k = 0; k < AMAT_DX9_V6_EFFECTS; ++k) {
                const AmatDx9EffectV2& source = from.effects[k];
                AmatDx9EffectV2* effect = &effects[k];
                AmatStepCopyEffectScalars(source, effect);
                if (!AmatStepDupWords(heap, source.renderStates, &effect->renderStates) ||
                    !AmatStepDupWords(heap, source.samplerIndex, &effect->samplerIndex) ||
                    !AmatStepDupWords(heap, source.texGen, &effect->texGen) ||
                    !AmatStepDupWords(heap, source.texTransform, &effect->texTransform))
                    return false;
                entries[k].Set(effect);
            }
            to.effects.Set(entries, AMAT_DX9_V6_EFFECTS);
            return true;
        });
}

// 8 -> 9: each effect gets the token of its slot; missing, surplus and
// repeated slots are dropped, the last entry moving into each hole.
void AmatDx9Step9(void*, const void* oldData, void* newData, CRecordHeap* heap) {
    AmatStepForEachPass<AmatDx9MaterialV8, AmatDx9MaterialV9>(
        oldData, newData, true, [heap](const AmatDx9PassV8& from, AmatDx9Pass& to) {
            uint32_t count = to.effects.Count();
            ASSERTMSG(from.effects.Count() == count, "oldPass.effectCount == newPass.effectCount");
            if (from.effects.Count() != count)
                return false;
            if (!count)
                return true;
            auto* keep = static_cast<uint8_t*>(heap->Alloc(count, 1));
            if (!keep)
                return AmatStepOutOfMemory();
            TPackPtr<AmatDx9Effect>* entries = AmatRecords(to.effects);
            for (uint32_t slot = 0; slot < count; ++slot) {
                keep[slot] = AmatStepKeepSlot(from, slot) && entries[slot].Get();
                if (keep[slot])
                    entries[slot]->token = AmatSlotTokens[slot];
            }
            for (uint32_t i = 0; i < count;) {
                if (keep[i]) {
                    ++i;
                    continue;
                }
                --count;
                entries[i].Set(entries[count].Get());
                keep[i] = keep[count];
            }
            to.effects.Set(count ? entries : nullptr, count);
            return true;
        });
}
