/*
 * Holds the state of one submodel and passes it on through setters and getters that tolerate a
 * null record. Plain fields go through two shared templates, which assert on null and then skip
 * the write or answer zero. Shader constants sit in two parallel arrays sorted by token:
 * GrSubmodelSetConstant keeps them in step, and GrSubmodelGetConstants lends them out without a
 * copy. The hooks at the end store nothing in the record.
 */
#include "Engine/Gr/Model/Windows/GrSubmodelWin.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

#include <algorithm>
#include <new>

static_assert(alignof(GrVec4A) == 16, "constant values stay 16-byte aligned");

namespace {

// T is deduced from both the member pointer and the value, so a value whose type differs from the
// field's does not compile.
template <class T>
void GrSubmodelSetField(GrSubmodelWin* renderData, T GrSubmodelWin::*field, T value) {
    ASSERT(renderData);
    if (renderData)
        renderData->*field = value;
}

// A null record answers T(), which is zero for the integer fields read through here.
template <class T>
T GrSubmodelGetField(const GrSubmodelWin* renderData, T GrSubmodelWin::*field) {
    ASSERT(renderData);
    return renderData ? renderData->*field : T();
}

void GrSubmodelCheck(const GrSubmodelWin* renderData) {
    ASSERT(renderData);
}

}  // namespace

GrSubmodelWin* GrSubmodelRenderDataCreate() {
    void* block = MemAlloc(MEM_ARENA_DEFAULT, sizeof(GrSubmodelWin), alignof(GrSubmodelWin), false, __FILE__,
                           __LINE__, GR_SUBMODEL_MEM_CATEGORY, 0);
    // The empty parentheses matter: they zero the flags, counts and masks before the array
    // constructors run. Without them those fields would hold whatever the block contained.
    auto* renderData = new (block) GrSubmodelWin();
    renderData->ShaderKey = GR_SUBMODEL_DEFAULT_SHADER_KEY;
    MemSet(renderData->color, 0xFF, sizeof(renderData->color));
    return renderData;
}

void GrSubmodelRenderDataFree(GrSubmodelWin* renderData) {
    ASSERT(renderData);
    if (!renderData)
        return;
    // The record was built by placement new, so its destructor is called by hand; MemFree alone
    // would skip the destructors of the two arrays.
    renderData->~GrSubmodelWin();
    MemFree(renderData);
}

void GrSubmodelSetMaterialFlags(GrSubmodelWin* renderData, uint32_t flags) {
    GrSubmodelSetField(renderData, &GrSubmodelWin::materialFlags, flags);
}

uint32_t GrSubmodelGetMaterialFlags(const GrSubmodelWin* renderData) {
    return GrSubmodelGetField(renderData, &GrSubmodelWin::materialFlags);
}

void GrSubmodelSetShaderFlags(GrSubmodelWin* renderData, uint32_t flags) {
    GrSubmodelSetField(renderData, &GrSubmodelWin::shaderFlags, flags);
}

uint32_t GrSubmodelGetShaderFlags(const GrSubmodelWin* renderData) {
    return GrSubmodelGetField(renderData, &GrSubmodelWin::shaderFlags);
}

void GrSubmodelSetSortOrder(GrSubmodelWin* renderData, uint32_t sortOrder) {
    GrSubmodelSetField(renderData, &GrSubmodelWin::sortOrder, sortOrder);
}

uint32_t GrSubmodelGetSortOrder(const GrSubmodelWin* renderData) {
    return GrSubmodelGetField(renderData, &GrSubmodelWin::sortOrder);
}

void GrSubmodelSetColor(GrSubmodelWin* renderData, const uint8_t value[4]) {
    ASSERT(renderData);
    ASSERT(value);
    // The size comes from the field because value, though written as an array, is a pointer here
    // and its sizeof would be that of a pointer.
    if (renderData && value)
        MemCopy(renderData->color, value, sizeof(renderData->color));
}

void GrSubmodelGetColor(const GrSubmodelWin* renderData, uint8_t value[4]) {
    ASSERT(renderData);
    ASSERT(value);
    if (renderData && value)
        MemCopy(value, renderData->color, sizeof(renderData->color));
}

void GrSubmodelSetTextureTransformCount(GrSubmodelWin* renderData, uint32_t count) {
    GrSubmodelSetField(renderData, &GrSubmodelWin::textureTransformCount, count);
}

uint32_t GrSubmodelGetTextureTransformCount(const GrSubmodelWin* renderData) {
    return GrSubmodelGetField(renderData, &GrSubmodelWin::textureTransformCount);
}

void GrSubmodelSetShaderKey(GrSubmodelWin* renderData, uint64_t key) {
    GrSubmodelSetField(renderData, &GrSubmodelWin::ShaderKey, key);
}

uint64_t GrSubmodelGetShaderKey(const GrSubmodelWin* renderData) {
    return GrSubmodelGetField(renderData, &GrSubmodelWin::ShaderKey);
}

void GrSubmodelSetParamFlags(GrSubmodelWin* renderData, uint32_t flags) {
    GrSubmodelSetField(renderData, &GrSubmodelWin::paramFlags, flags);
}

uint32_t GrSubmodelGetParamFlags(const GrSubmodelWin* renderData) {
    return GrSubmodelGetField(renderData, &GrSubmodelWin::paramFlags);
}

void GrSubmodelSetLightMask(GrSubmodelWin* renderData, uint64_t mask) {
    GrSubmodelSetField(renderData, &GrSubmodelWin::lightMask, mask);
}

uint64_t GrSubmodelGetLightMask(const GrSubmodelWin* renderData) {
    return GrSubmodelGetField(renderData, &GrSubmodelWin::lightMask);
}

void GrSubmodelSetWindMask(GrSubmodelWin* renderData, uint64_t mask) {
    GrSubmodelSetField(renderData, &GrSubmodelWin::windMask, mask);
}

uint64_t GrSubmodelGetWindMask(const GrSubmodelWin* renderData) {
    return GrSubmodelGetField(renderData, &GrSubmodelWin::windMask);
}

void GrSubmodelSetConstant(GrSubmodelWin* renderData, uint32_t token, const GrVec4A& value) {
    ASSERT(renderData);
    if (!renderData)
        return;
    TFArray<uint32_t>& tokens = renderData->tokens;
    // Finds the first token not below the given one. With tokens 3, 5, 7, token 5 gives position 1
    // and is overwritten there, token 4 also gives 1 but goes in before the 5, and token 9 gives
    // 3, the end.
    const unsigned position = unsigned(std::lower_bound(tokens.begin(), tokens.end(), token) - tokens.begin());
    // The bound is tested first because at the end position there is no token to compare.
    if (position < tokens.Count() && tokens[position] == token) {
        renderData->values[position] = value;
        return;
    }
    // Both arrays insert at the same position, so values[i] stays the value of tokens[i].
    tokens.Insert(position, token);
    renderData->values.Insert(position, value);
}

// The pointers lead into the record's own arrays, so use them before the next insertion, which may
// move the storage, and before the record is freed. If one argument is null, none of the outputs
// is written.
void GrSubmodelGetConstants(const GrSubmodelWin* renderData, uint32_t* count, const uint32_t** tokens,
                            const GrVec4A** values) {
    ASSERT(renderData);
    ASSERT(count);
    ASSERT(tokens);
    ASSERT(values);
    if (!renderData || !count || !tokens || !values)
        return;
    *count = renderData->tokens.Count();
    *tokens = renderData->tokens.Ptr();
    *values = renderData->values.Ptr();
}

void GrSubmodelSetAppDynaset(GrSubmodelWin* renderData, const CIGrAppDynaset* appDynaset) {
    ASSERT(renderData);
    ASSERT(appDynaset);
}

// The cloud pointer is not looked at, so null is accepted here, unlike in the hooks for dynasets,
// lightning and streaks.
void GrSubmodelSetCloud(GrSubmodelWin* renderData, const CIGrCloud*) {
    GrSubmodelCheck(renderData);
}

void GrSubmodelSetLightning(GrSubmodelWin* renderData, const CGrLightningSystem* lightning) {
    ASSERT(renderData);
    ASSERT(lightning);
}

void GrSubmodelSetStreak(GrSubmodelWin* renderData, const CGrStreak* streak) {
    ASSERT(renderData);
    ASSERT(streak);
}

// The check is the reverse of the one for streaks: a non-null pointer asserts.
void GrSubmodelSetGeoset(GrSubmodelWin* renderData, const void* geoset) {
    ASSERT(renderData);
    ASSERT(!geoset);
}

void GrSubmodelSetShaderData(GrSubmodelWin* renderData, const void* shaderData) {
    ASSERT(renderData);
    ASSERT(!shaderData);
}

void GrSubmodelSetCollage(GrSubmodelWin* renderData, const void* collage) {
    ASSERT(renderData);
    ASSERT(!collage);
}

// Each argument has its own assert, so a geoset id of 0, null transforms and a count of 0 are
// reported separately.
void GrSubmodelSetInstances(GrSubmodelWin* renderData, uint32_t geosetId, const Transform* transforms,
                            uint32_t transformCount) {
    ASSERT(renderData);
    ASSERT(geosetId);
    ASSERT(transforms);
    ASSERT(transformCount);
}

void GrSubmodelEnableChanged(GrSubmodelWin* renderData) {
    GrSubmodelCheck(renderData);
}

void GrSubmodelBoundChanged(GrSubmodelWin* renderData) {
    GrSubmodelCheck(renderData);
}

// Does not check the record either, so a null one passes silently.
void GrSubmodelUserFlagsChanged(GrSubmodelWin*, uint8_t) {}
