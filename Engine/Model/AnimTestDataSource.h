/*
 * Answers each lookup with a fixed "nothing found": -1 for an index, null for a pointer, false for
 * a Has query and 0 for the fill and resolve calls. The one piece of state is the id counter, so
 * apart from NewControlId the answers never depend on earlier calls.
 */
#pragma once
// A data source for animation tests that knows nothing: no bones, tracks,
// effects, materials, clips or root motion; ids count up from 1. Tests
// derive from it and answer what they need.

#include "Engine/Model/IModel.h"

namespace NModel {

class CAnimTestDataSource : public IAnimationDataSource {
public:
    virtual ~CAnimTestDataSource() = default;

    int GetBoneIndex(Token64) const override { return -1; }
    ModelVisTrackBones* GetVisTrackBones(uint64_t, uint32_t, const Token64*) override { return nullptr; }
    // The output pointers stay unwritten here and in the next query, so a caller must test for -1
    // before reading them.
    int GetUVAnimTarget(uint32_t, uint32_t*, uint32_t*) const override { return -1; }
    int GetNextUVAnimTarget(uint32_t, uint32_t, uint32_t*, uint32_t*) const override { return -1; }
    bool HasStreaks() const override { return false; }
    int GetStreak(Token64) const override { return -1; }
    int GetNextStreak(uint32_t, Token64) const override { return -1; }
    int GetStreakAnchor(uint32_t, Token64) const override { return -1; }
    int GetNextStreakAnchor(uint32_t, uint32_t, Token64) const override { return -1; }
    bool HasClouds() const override { return false; }
    int GetCloudAndEmitter(Token64, int* outCloud, int* outEmitter) const override {
        // Sets both outputs as well as the result to -1, so neither pointer may be null.
        return *outCloud = *outEmitter = -1;
    }
    bool HasLightning() const override { return false; }
    int GetLightningAndBolt(Token64, int* outSystem, int* outBolt) const override {
        return *outSystem = *outBolt = -1;
    }
    const ModelMaterialRecords* GetMaterialRecords() const override { return nullptr; }
    // Returns 0 and leaves the source record as the caller passed it.
    int FillAnimationSource(CModelFile*, Token64, Token64, ModelAnimSource*, bool) override { return 0; }
    // Counts up before storing, so the first id is 1 and the output and the result agree; outId
    // must not be null.
    uint32_t NewControlId(uint32_t* outId) override { return *outId = ++m_lastId; }
    // None of the output arrays is touched.
    int ResolveAnimations(uint32_t, const Token64*, Token64*, float*, ModelAnimBankDirectory**, bool) override {
        return 0;
    }
    const ModelRootMotion* FindRootMotion(Token64) const override { return nullptr; }

private:
    // Belongs to the object, so two sources both start at 1 and their ids can coincide.
    uint32_t m_lastId = 0;
};

}  // namespace NModel
