/*
 * Changes how a model's submodels are drawn and reads their state back, through small helpers that
 * the model-wide and the single-submodel calls share. A visitor or an index lookup picks the
 * submodels, and the helper then updates the submodel's own fields, its render data and, where
 * visibility is concerned, its main and mirror occlusion objects. The group and the debug token's
 * kind sit in one slot word with the slot index, so each setter replaces its own bits and keeps
 * the rest. Materials, scenes, frustums and compute objects are held by reference count, the new
 * reference being taken before the old one is dropped.
 */
#include "Engine/Gr/GrModelAppearance.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/Dev/GrDevOcclusion.h"
#include "Engine/Gr/GrCompute.h"
#include "Engine/Gr/GrFrustum.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModelInt.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTrans.h"
#include "Engine/Gr/Model/Windows/GrSubmodelWin.h"

namespace {

// Indexed by [input][row]. The setter and the public lookup both read this table, so the ids they
// use cannot drift apart. The two ids of a pair are consecutive.
constexpr uint32_t s_textureTransformConstants[GR_MODEL_MAX_TEXTURE_TRANSFORMS][2] = {
    {0x3674487D, 0x3674487E},
    {0x3F4721AE, 0x3F4721AF},
    {0x4819FADF, 0x4819FAE0},
    {0x50ECD410, 0x50ECD411},
};

enum : uint32_t {
    GR_MODEL_MIRROR_MASK = 1,
    GR_MODEL_TOKEN_KINDS = 8,  // the slot word's three bits
    // Four characters and the terminating zero.
    GR_MODEL_FOURCC_CAPACITY = 5,
};

// Groups whose submodels stop being occluders.
bool GrModelGroupClearsOccluder(uint32_t group) {
    // Takes the group as the caller gave it, before it is cut to the stored field: 0x2001 is
    // stored as 1 but does not count as group 1 here.
    return group == 1 || group == 4;
}

// The submodel at index, or null after the assertion.
GrSubmodel* GrModelSubmodelAt(CIGrModel* model, uint32_t index) {
    // The handle has to pass before the submodel array is read.
    if (!GrModelCheck(model))
        return nullptr;
    // The range is tested again below because execution can go on after the assertion, and the
    // callers rely on null to skip their work.
    ASSERTMSG(index < model->m_submodel.Count(), "index < m_submodel.Count()");
    return index < model->m_submodel.Count() ? &model->m_submodel[index] : nullptr;
}

// Every submodel from the last to the first, without the handle check.
template <class F>
void GrModelVisitBackward(CIGrModel* model, F&& visit) {
    // The test reads i and then lowers it, so a count of 2 visits 1 and 0, and a count of 0 ends
    // at once without using the wrapped index.
    for (uint32_t i = model->m_submodel.Count(); i-- > 0;)
        visit(model->m_submodel[i]);
}

// Checks the handle once for the whole walk; a bad one visits nothing. Code that has already
// checked calls GrModelVisitBackward directly.
template <class F>
void GrModelEachSubmodel(CIGrModel* model, F&& visit) {
    if (GrModelCheck(model))
        GrModelVisitBackward(model, visit);
}

// Every submodel from the first to the last.
template <class F>
void GrModelEachSubmodelForward(CIGrModel* model, F&& visit) {
    if (!GrModelCheck(model))
        return;
    for (GrSubmodel& submodel : model->m_submodel)
        visit(submodel);
}

void GrModelSetSubmodelColor(GrSubmodel& submodel, const uint8_t colour[4]) {
    GrSubmodelSetColor(submodel.renderData, colour);
}

// Each submodel holds its own reference, so giving one material to two submodels adds two.
void GrModelChangeMaterial(CIGrModel* model, GrSubmodel& submodel, CIGrMaterial* material) {
    // The added reference must precede the release: when the submodel already holds this material
    // by its last reference, releasing first would destroy it before it is stored again.
    GrMaterialAddRef(material);
    GrMaterialRelease(submodel.material);
    submodel.material = material;
    GrModelApplyDrawInfo(submodel, material);
    // Makes the driver layer drop what it holds under this model's id, since that was built with
    // the previous material.
    GrIdRelease(DDI_ID_MODEL, model->DdiId());
}

// Splits the eight floats into two constants. For input 2, rows[0..3] go to id 0x4819FADF and
// rows[4..7] to 0x4819FAE0, and a count below 3 is raised to 3.
void GrModelSetTextureRows(GrSubmodel& submodel, uint32_t input, const float rows[8]) {
    GrSubmodelWin* renderData = submodel.renderData;
    for (uint32_t row = 0; row < 2; ++row) {
        GrVec4A value;
        MemCopy(value.v, rows + 4 * row, sizeof(value.v));
        GrSubmodelSetConstant(renderData, s_textureTransformConstants[input][row], value);
    }
    // The count covers the inputs from 0 upwards, so a lower input must not reduce it: setting
    // input 0 after input 2 leaves it at 3.
    const uint32_t count = GrSubmodelGetTextureTransformCount(renderData);
    if (count < input + 1)
        GrSubmodelSetTextureTransformCount(renderData, input + 1);
}

// Has to succeed before GrModelSetTextureRows runs, which indexes the id table with input and
// reads all eight floats unchecked.
bool GrModelCheckTextureInput(uint32_t input, const float rows[8]) {
    ASSERTMSG(input < GR_MODEL_MAX_TEXTURE_TRANSFORMS, "texInputIndex < GR_MODEL_MAX_TEXTURE_TRANSFORMS");
    ASSERT(rows);
    return input < GR_MODEL_MAX_TEXTURE_TRANSFORMS && rows;
}

// The collage is looked up again from the stored collageId and handed over together with the key,
// so both in the render data are current.
void GrModelApplyShaderKey(GrSubmodel& submodel, uint64_t key) {
    GrSubmodelSetShaderKey(submodel.renderData, key);
    // Collages take no shader key on this platform.
    GrSubmodelSetCollage(submodel.renderData, GrCollageGetDdiCollage(submodel.collageId));
}

void GrModelApplyEnabled(GrSubmodel& submodel, bool enable) {
    // Comparing the bit as a bool filters out repeated values, so neither the render data nor the
    // occlusion objects are disturbed without a change.
    if (((submodel.flags & GrSubmodel::ENABLED) != 0) == enable)
        return;
    submodel.flags = enable ? submodel.flags | GrSubmodel::ENABLED : submodel.flags & ~GrSubmodel::ENABLED;
    // The flag is stored first, so whatever reacts to this notice can already read the new state.
    GrSubmodelEnableChanged(submodel.renderData);
    // Goes through the device layer instead of setting the property directly, because that layer
    // holds the change back while visibility is being resolved.
    GrModelEachOcclusion(submodel, [&](Umbra::Object* object) { IGrDeviceUmbraSetEnabled(object, enable); });
}

// Builds the second occlusion object from the main one. The caller makes sure that there is no
// mirror yet, since the pointer is overwritten at the end.
void GrModelAddMirror(GrSubmodel& submodel) {
    const Umbra::Object* main = submodel.occlusion;
    ASSERT(main);
    if (!main)
        return;
    auto* mirror = new Umbra::Object(IGrDeviceUmbraGetObbModel());
    // The object points back at the array element itself, so the link holds as long as the
    // submodel stays at this address.
    mirror->SetUserPointer(reinterpret_cast<uintptr_t>(&submodel));
    // Copied from the main object so that a material or group change made before the mirror
    // existed applies to it as well.
    for (uint32_t property : {Umbra::OBJECT_PROPERTY_OCCLUDER, Umbra::OBJECT_PROPERTY_NEVER_CULLED})
        mirror->SetProperty(property, main->GetProperty(property));
    mirror->SetMask(GR_MODEL_MIRROR_MASK);
    mirror->SetCell(main->GetCell());
    Matrix matrix;
    IGrModelMirrorMatrix(main->GetObjectToCellMatrix(), &matrix);
    mirror->SetObjectToCellMatrix(matrix);
    // m[3][2] is the low z of the main box, so the mirror starts enabled when part of the box lies
    // below z = 0. A box from -0.5 to 2.5 enables it; one that starts at exactly 0 does not.
    mirror->SetProperty(Umbra::OBJECT_PROPERTY_ENABLED, main->GetObjectToCellMatrix().m[3][2] < 0);
    submodel.mirrorOcclusion = mirror;
}

// Expects bits already checked against the mask, since they are merged into the flags word as they
// are.
void GrModelApplyPassFlags(GrSubmodel& submodel, uint32_t bits) {
    submodel.flags = (submodel.flags & ~uint32_t(GrSubmodel::PASS_FLAG_MASK)) | bits;
    const bool wantsMirror = bits & 1;
    // Bit 0 matters only when it differs from what exists. Going from 1 to 3 keeps the same mirror
    // object, and going from 3 to 2 drops it.
    if (wantsMirror == (submodel.mirrorOcclusion != nullptr))
        return;
    // Reached only when an object is about to be created or released, which must not happen while
    // the occlusion library is resolving visibility.
    ASSERTMSG(!IGrDeviceUmbraIsResolving(), "!IGrDeviceUmbraIsResolving()");
    if (wantsMirror) {
        GrModelAddMirror(submodel);
        return;
    }
    IGrDeviceUmbraReleaseObject(submodel.mirrorOcclusion);
    submodel.mirrorOcclusion = nullptr;
}

// Linking and cell placement go together: a null scene unlinks the model and sets the cell of
// every occlusion object to null.
void GrModelPlaceInScene(CIGrModel* model, CIGrScene* scene) {
    if (scene)
        GrSceneAddModel(scene, model);
    else
        model->m_sceneLink.Unlink();
    ASSERTMSG(!IGrDeviceUmbraIsResolving(), "!IGrDeviceUmbraIsResolving()");
    GrModelEachSubmodelForward(model, [&](GrSubmodel& submodel) {
        // A radius of 0 means there is no bound to find a cell with, so joining a scene skips the
        // submodel. Leaving does not skip it, so its cell is cleared too.
        if (scene && submodel.bound.m_sphereRadius == 0)
            return;
        Umbra::Cell* cell = scene ? GrSceneGetCellForBound(scene, submodel.bound) : nullptr;
        GrModelEachOcclusion(submodel, [&](Umbra::Object* object) { object->SetCell(cell); });
    });
}

// The submodel keeps the whole word while the render data gets the low byte: 0x81C1 is stored and
// 0xC1 is passed on.
void GrModelChangeUserFlags(GrSubmodel& submodel, uint32_t word) {
    submodel.userFlags = word;
    GrSubmodelUserFlagsChanged(submodel.renderData, uint8_t(word));
}

void GrModelWriteFourcc(uint32_t token, char16_t* buffer, uint32_t capacity) {
    // All or nothing: a buffer too short for the full code is left untouched, not cut or emptied.
    if (capacity < GR_MODEL_FOURCC_CAPACITY)
        return;
    // The highest byte comes first, so 0x41424344 becomes "ABCD".
    for (uint32_t i = 0; i < 4; ++i)
        buffer[i] = char16_t((token >> (24 - 8 * i)) & 0xFF);
    buffer[4] = 0;
}

}  // namespace

uint32_t GrModelTextureTransformConstant(uint32_t input, uint32_t row) {
    ASSERT(input < GR_MODEL_MAX_TEXTURE_TRANSFORMS && row < 2);
    // Out-of-range arguments yield 0 after the assertion, keeping the table read in bounds.
    if (input >= GR_MODEL_MAX_TEXTURE_TRANSFORMS || row >= 2)
        return 0;
    return s_textureTransformConstants[input][row];
}

// ---- Appearance ----

void GrModelSetColor(CIGrModel* model, uint32_t colour) {
    // Copying the bytes instead of shifting keeps memory order, which on little-endian Windows
    // turns 0x44332211 into 0x11, 0x22, 0x33, 0x44.
    uint8_t bytes[4];
    MemCopy(bytes, &colour, sizeof(bytes));
    GrModelEachSubmodel(model, [&](GrSubmodel& submodel) { GrModelSetSubmodelColor(submodel, bytes); });
}

// Reads each submodel's colour back before writing it, because the submodels may differ in red,
// green and blue.
void GrModelSetAlpha(CIGrModel* model, uint8_t alpha) {
    GrModelEachSubmodel(model, [&](GrSubmodel& submodel) {
        uint8_t bytes[4];
        GrSubmodelGetColor(submodel.renderData, bytes);
        bytes[3] = alpha;
        GrModelSetSubmodelColor(submodel, bytes);
    });
}

void GrModelSetMaterial(CIGrModel* model, CIGrMaterial* material) {
    ASSERTMSG(material, "materialPtr");
    // Tested before the walk, so a null material asserts once and not once per submodel.
    if (!material)
        return;
    GrModelEachSubmodel(model, [&](GrSubmodel& submodel) { GrModelChangeMaterial(model, submodel, material); });
}

void GrModelSetSubmodelMaterial(CIGrModel* model, uint32_t index, CIGrMaterial* material) {
    ASSERTMSG(material, "materialPtr");
    // The lookup runs even for a null material, so a bad index is reported as well.
    GrSubmodel* submodel = GrModelSubmodelAt(model, index);
    if (submodel && material)
        GrModelChangeMaterial(model, *submodel, material);
}

CIGrMaterial* GrModelGetSubmodelMaterial(CIGrModel* model, uint32_t index) {
    GrSubmodel* submodel = GrModelSubmodelAt(model, index);
    if (!submodel)
        return nullptr;
    // The extra reference belongs to the caller, who must release it; it keeps the material alive
    // if the submodel is given another one meanwhile.
    GrMaterialAddRef(submodel->material);
    return submodel->material;
}

void GrModelSetConstant(CIGrModel* model, uint32_t constantId, const GrVec4A& value) {
    GrModelEachSubmodel(model, [&](GrSubmodel& submodel) {
        GrSubmodelSetConstant(submodel.renderData, constantId, value);
    });
}

void GrModelSetSubmodelConstant(CIGrModel* model, uint32_t index, uint32_t constantId, const GrVec4A& value) {
    if (GrSubmodel* submodel = GrModelSubmodelAt(model, index))
        GrSubmodelSetConstant(submodel->renderData, constantId, value);
}

void GrModelSetScalarParam(CIGrModel* model, float value) {
    // The value travels in the fourth component. The comparison also catches negative zero, while
    // -1 is stored as it is.
    const GrVec4A constant = {{0, 0, 0, value == 0 ? float(GR_MODEL_SCALAR_DEFAULT) : value}};
    GrModelEachSubmodel(model, [&](GrSubmodel& submodel) {
        GrSubmodelWin* renderData = submodel.renderData;
        // Or-ing keeps the other material flags that the submodel already has.
        GrSubmodelSetMaterialFlags(renderData, GrSubmodelGetMaterialFlags(renderData) | GR_MODEL_CONSTANT_SCALAR);
        GrSubmodelSetConstant(renderData, GR_MODEL_CONSTANT_SCALAR, constant);
    });
}

void GrModelSetTextureTransform(CIGrModel* model, uint32_t input, const float rows[8]) {
    if (!GrModelCheckTextureInput(input, rows))
        return;
    GrModelEachSubmodelForward(model, [&](GrSubmodel& submodel) { GrModelSetTextureRows(submodel, input, rows); });
}

void GrModelSetSubmodelTextureTransform(CIGrModel* model, uint32_t index, uint32_t input, const float rows[8]) {
    GrSubmodel* submodel = GrModelSubmodelAt(model, index);
    // A bad index stops before the input check, so one wrong call raises one of the two
    // assertions, not both.
    if (submodel && GrModelCheckTextureInput(input, rows))
        GrModelSetTextureRows(*submodel, input, rows);
}

// With the count at 0, the next input set starts the growth again: input 1 brings it to 2.
void GrModelClearTextureTransforms(CIGrModel* model) {
    GrModelEachSubmodelForward(model, [](GrSubmodel& submodel) {
        GrSubmodelSetTextureTransformCount(submodel.renderData, 0);
    });
}

void GrModelSetShaderKey(CIGrModel* model, uint64_t key) {
    GrModelEachSubmodel(model, [&](GrSubmodel& submodel) { GrModelApplyShaderKey(submodel, key); });
}

void GrModelSetSubmodelShaderKey(CIGrModel* model, uint32_t index, uint64_t key) {
    if (GrSubmodel* submodel = GrModelSubmodelAt(model, index))
        GrModelApplyShaderKey(*submodel, key);
}

void GrModelSetSubmodelParams(CIGrModel* model, uint64_t key, uint32_t flags) {
    GrModelEachSubmodel(model, [&](GrSubmodel& submodel) {
        GrModelApplyShaderKey(submodel, key);
        GrSubmodelSetParamFlags(submodel.renderData, flags);
    });
}

// Writes a four-float constant and leaves the 64-bit key that GrModelSetShaderKey stores as it
// was.
void GrModelSetShaderKeyParam(CIGrModel* model, const GrVec4A& value) {
    GrModelSetConstant(model, GR_MODEL_CONSTANT_SHADER_KEY, value);
}

// ---- Drawing state ----

void GrModelSetEnabled(CIGrModel* model, bool enable) {
    GrModelEachSubmodel(model, [&](GrSubmodel& submodel) { GrModelApplyEnabled(submodel, enable); });
}

void GrModelSetSubmodelEnabled(CIGrModel* model, uint32_t index, bool enable) {
    if (GrSubmodel* submodel = GrModelSubmodelAt(model, index))
        GrModelApplyEnabled(*submodel, enable);
}

void GrModelSetPassFlags(CIGrModel* model, uint32_t bits) {
    ASSERTMSG(!(bits & ~GrSubmodel::PASS_FLAG_MASK), "!(bits & ~GrSubmodel::PASS_FLAG_MASK)");
    // Refused as a whole: no submodel takes the valid part of a word that has stray bits.
    if (bits & ~GrSubmodel::PASS_FLAG_MASK)
        return;
    GrModelEachSubmodelForward(model, [&](GrSubmodel& submodel) { GrModelApplyPassFlags(submodel, bits); });
}

void GrModelSetLightFlags(CIGrModel* model, uint32_t bits) {
    // Shifted in 64 bits so that high bits survive to be refused. With the shift of 8, 0x01000000
    // would become 0 in 32 bits and pass as an empty word.
    const uint64_t shifted = uint64_t(bits) << GrSubmodel::LIGHT_FLAG_SHIFT;
    ASSERTMSG(!(shifted & ~uint64_t(GrSubmodel::LIGHT_FLAG_MASK)), "!(bits & ~GrSubmodel::LIGHT_FLAG_MASK)");
    if (shifted & ~uint64_t(GrSubmodel::LIGHT_FLAG_MASK))
        return;
    GrModelEachSubmodel(model, [&](GrSubmodel& submodel) {
        submodel.flags = (submodel.flags & ~uint32_t(GrSubmodel::LIGHT_FLAG_MASK)) | uint32_t(shifted);
    });
}

void GrModelSetGroup(CIGrModel* model, uint32_t group) {
    if (GrModelCheck(model))
        IGrModelSetGroup(model, group);
}

// Does not check the handle, so the caller must already hold a valid model.
void IGrModelSetGroup(CIGrModel* model, uint32_t group) {
    const uint32_t field = GR_MODEL_GROUP_MASK << GR_MODEL_GROUP_SHIFT;
    // Clears and refills the group field alone; the slot index and the token kind in the same word
    // stay.
    model->m_slotWord = (model->m_slotWord & ~field) | ((group & GR_MODEL_GROUP_MASK) << GR_MODEL_GROUP_SHIFT);
    if (!GrModelGroupClearsOccluder(group))
        return;
    // No branch here sets the property to true, so moving on to group 2 leaves the objects as they
    // are.
    GrModelVisitBackward(model, [](GrSubmodel& submodel) {
        GrModelEachOcclusion(submodel, [](Umbra::Object* object) {
            object->SetProperty(Umbra::OBJECT_PROPERTY_OCCLUDER, false);
        });
    });
}

void GrModelSetScene(CIGrModel* model, CIGrScene* scene) {
    // Stopping on the same scene also spares the compute object from being placed again, which
    // could change its position in the scene's list.
    if (!GrModelCheck(model) || model->m_scene == scene)
        return;
    CIGrScene* old = model->m_scene;
    if (scene)
        scene->IncRef();
    model->m_scene = scene;
    GrModelPlaceInScene(model, scene);
    // The old scene is let go after the model has left its list, as this may be its last
    // reference.
    if (old)
        old->DecRef();
    // Runs for a null scene too, so the compute object leaves together with the model.
    if (model->m_compute)
        GrComputeSetScene(model->m_compute, scene);
}

void GrModelSetFrustum(CIGrModel* model) {
    if (!GrModelCheck(model))
        return;
    CIGrFrustum* frustum = GrTransGetFrustum();
    // The new reference first: the frustum may be the one held.
    frustum->IncRef();
    if (model->m_frustum)
        GrFrustumRelease(model->m_frustum);
    model->m_frustum = frustum;
}

void GrModelSetFrustumMany(uint32_t count, CIGrModel* const* models) {
    ASSERT(models || !count);
    // A null array with a nonzero count asserts and then visits nothing.
    for (uint32_t i = 0; models && i < count; ++i)
        GrModelSetFrustum(models[i]);
}

void GrModelSetCompute(CIGrModel* model, CIGrCompute* compute) {
    if (!GrModelCheck(model))
        return;
    // Taken before the release below, so that setting the object already held cannot destroy it.
    if (compute)
        compute->IncRef();
    if (model->m_compute)
        model->m_compute->DecRef();
    model->m_compute = compute;
    // Joins the model's scene at once if there is one. A model outside any scene leaves the
    // object's own scene alone, and a replaced object loses the model's reference but is not told
    // here to leave its scene.
    if (compute && model->m_scene)
        GrComputeSetScene(compute, model->m_scene);
}

CIGrCompute* GrModelGetCompute(CIGrModel* model) {
    if (!GrModelCheck(model) || !model->m_compute)
        return nullptr;
    model->m_compute->IncRef();
    return model->m_compute;
}

// On a result of 0 the two outputs are not written, so callers must test it before using them.
uint32_t GrModelGetComputeBounds(CIGrModel* model, Vec3* min, Vec3* max) {
    if (!GrModelCheck(model) || !model->m_compute)
        return 0;
    GrComputeGetBounds(model->m_compute, min, max);
    return 1;
}

void GrModelSetComputeBounds(CIGrModel* model, const Vec3& min, const Vec3& max) {
    if (GrModelCheck(model) && model->m_compute)
        GrComputeSetBoundsBox(model->m_compute, min, max);
}

void GrModelSetDebugToken(CIGrModel* model, uint32_t value, uint32_t kind) {
    if (!GrModelCheck(model))
        return;
    ASSERT(kind < GR_MODEL_TOKEN_KINDS);
    model->m_debugToken = value;
    // Keeps the bits below the kind, which hold the slot index and the group. After the assertion
    // an oversized kind wraps: 9 is stored as 1.
    model->m_slotWord = (model->m_slotWord & ((1u << GR_MODEL_TOKEN_TYPE_SHIFT) - 1)) |
                        ((kind % GR_MODEL_TOKEN_KINDS) << GR_MODEL_TOKEN_TYPE_SHIFT);
}

void GrModelSetOwnerTag(CIGrModel* model, uintptr_t tag, uint32_t kind) {
    // The token receives the low 32 bits, so on a 64-bit build the upper half of an address
    // survives only in m_ownerTag.
    GrModelSetDebugToken(model, uint32_t(tag), kind);
    if (GrModelCheck(model))
        model->m_ownerTag = tag;
}

uintptr_t GrModelGetOwnerTag(const CIGrModel* model) {
    return GrModelCheck(model) ? model->m_ownerTag : 0;
}

void GrModelGetDebugTokenText(const CIGrModel* model, char16_t* buffer, uint32_t capacity) {
    // A null buffer is allowed when the capacity is 0.
    ASSERT(buffer || !capacity);
    if (!GrModelCheck(model) || !buffer)
        return;
    const uint32_t token = model->m_debugToken;
    switch (model->DebugTokenType()) {
        case GR_MODEL_DEBUG_TOKEN_FOURCC:
            GrModelWriteFourcc(token, buffer, capacity);
            return;
        case GR_MODEL_DEBUG_TOKEN_NUMBER:
            // Output is cut to the capacity including the terminator: 0x12345 with room for 4
            // gives "0x1".
            StrPrintf(buffer, capacity, u"0x%x", token);
            return;
        case GR_MODEL_DEBUG_TOKEN_STRING:
            StrPrintf(buffer, capacity, u"\"0x%x\"", token);
            return;
        case GR_MODEL_DEBUG_TOKEN_NONE:
            break;
        default:
            ASSERT_SWITCH_DEFAULT(m_debugTokenType);
            break;
    }
    // Reached by the empty kind and, after the assertion, by unknown kinds; both give an empty
    // text, and a capacity of 0 writes nothing.
    if (capacity)
        buffer[0] = 0;
}

void IGrModelMirrorMatrix(const Matrix& main, Matrix* mirror) {
    *mirror = main;
    // m[3][2] is the box's low z and m[2][2] its height. A box from 2 to 6 has 2 and 4, so the
    // mirror starts at -6 and reaches -2. The height stays positive; only the start moves.
    mirror->m[3][2] = -(main.m[3][2] + main.m[2][2]);
}

// ---- Caller data ----

void GrModelSetValue(CIGrModel* model, uint32_t value) {
    GrModelEachSubmodel(model, [&](GrSubmodel& submodel) { submodel.callerValue = value; });
}

// Shares its storage with GrModelSetValue, so whichever of the two ran last decides the value.
void GrModelSetSortLayer(CIGrModel* model, uint32_t layer) {
    GrModelSetValue(model, layer);
}

void GrModelSetSubmodelValue(CIGrModel* model, uint32_t index, uint32_t value) {
    if (GrSubmodel* submodel = GrModelSubmodelAt(model, index))
        submodel->callerValue = value;
}

void GrModelSetUserFlags(CIGrModel* model, uint32_t word) {
    GrModelEachSubmodelForward(model, [&](GrSubmodel& submodel) { GrModelChangeUserFlags(submodel, word); });
}

void GrModelAddUserFlags(CIGrModel* model, uint32_t bits) {
    GrModelEachSubmodelForward(model, [&](GrSubmodel& submodel) {
        // Each submodel merges the bits into its own word, so differences between submodels
        // survive.
        GrModelChangeUserFlags(submodel, submodel.userFlags | bits);
    });
}

void GrModelClearUserFlags(CIGrModel* model, uint32_t bits) {
    GrModelEachSubmodelForward(model, [&](GrSubmodel& submodel) {
        GrModelChangeUserFlags(submodel, submodel.userFlags & ~bits);
    });
}

void GrModelAddSubmodelUserFlags(CIGrModel* model, uint32_t index, uint32_t bits) {
    if (GrSubmodel* submodel = GrModelSubmodelAt(model, index))
        GrModelChangeUserFlags(*submodel, submodel->userFlags | bits);
}

void GrModelClearSubmodelUserFlags(CIGrModel* model, uint32_t index, uint32_t bits) {
    if (GrSubmodel* submodel = GrModelSubmodelAt(model, index))
        GrModelChangeUserFlags(*submodel, submodel->userFlags & ~bits);
}

uint32_t GrModelGetSubmodelUserFlags(CIGrModel* model, uint32_t index) {
    const GrSubmodel* submodel = GrModelSubmodelAt(model, index);
    return submodel ? submodel->userFlags : 0;
}

// ---- Queries ----

uint32_t GrModelGetSubmodelCount(const CIGrModel* model) {
    ASSERTMSG(model, "model");
    // A null pointer has asserted above and skips the handle check.
    return model && GrModelCheck(model) ? model->m_submodel.Count() : 0;
}

// The outputs are zeroed before any check, so each early return leaves a defined, empty box.
void GrModelGetWorldBox(const CIGrModel* model, Vec3* centre, Vec3* extent) {
    *centre = {0, 0, 0};
    *extent = {0, 0, 0};
    const GrModelBlob* blob = model && GrModelCheck(model) ? GrModelGetBlob(model) : nullptr;
    if (!blob || !blob->data)
        return;
    const GrVectorBox* box = GrModelBlobWorldBound(*blob);
    *centre = {box->centre.x, box->centre.y, box->centre.z};
    *extent = {box->extent.x, box->extent.y, box->extent.z};
}

uint32_t GrModelIsReady(CIGrModel* model) {
    if (!GrModelCheck(model))
        return 0;
    // Stops at the first material that is not ready; without submodels the loop does not run and
    // the answer is 1.
    for (GrSubmodel& submodel : model->m_submodel) {
        if (!GrMaterialIsReady(submodel.material))
            return 0;
    }
    return 1;
}
