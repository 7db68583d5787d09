// Questions about a model and simple settings passed to its renderer model
// and linked children.

#include "Engine/Model/ModelDebugVis.h"
#include "Engine/Model/ModelEffects.h"
#include "Engine/Model/ModelFileInt.h"
#include "Engine/Model/ModelInt.h"
#include "Engine/Model/ModelLink.h"
#include "Engine/Model/ModelQueries.h"

#include "Engine/Gr/Cloud/GrCloudData.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrModelQueue.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/GrTrans.h"
#include "Engine/Gr/GrTriangleCollector.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"
#include "Kits/Anim/Anim.h"
#include "Services/Ring/Ring.h"

#include "Core/Common/Assert.h"
#include "Core/Common/RefObject.h"
#include "Core/Platform/Common/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace NModel {

namespace {

enum : uint32_t {
    QUERIES_LINK_FLAG_COLOR = 0x10,           // the child takes the parent's colour
    QUERIES_DEBUG_VIS_CHILDREN_OFF = 0x1000,  // children get the debug view off
    QUERIES_MAX_EMITTER_SEGMENTS = 256,
};

// Property types.
enum : uint32_t {
    QUERIES_PROPERTY_FLAG = 0,    // value non-zero: set
    QUERIES_PROPERTY_NUMBER = 1,  // float in the low word
    QUERIES_PROPERTY_U64 = 2,
    QUERIES_PROPERTY_INT = 3,     // in the low word
};

// Compared with the absolute weight, so -0.2 is kept while 0.0000005 is dropped.
inline constexpr float QUERIES_MIN_MORPH_WEIGHT = 0.000001f;

// Calls visit(child) for the linked children ForEachLinkedChild names.
template <class F>
void QueriesForEachChild(const CModel& model, uint32_t linkFlagMask, F&& visit) {
    // The link walk takes a plain function pointer, so the address of visit travels as the context
    // and is cast back inside. Pass a temporary lambda: for a named one F would deduce to a
    // reference and F* would not compile.
    model.ForEachLinkedChild(
        linkFlagMask, [](CModel* child, void* context) { (*static_cast<F*>(context))(child); }, &visit);
}

// The renderer's current world matrix.
Transform QueriesCurrentWorld() {
    Transform world;
    std::memcpy(world.m, GrTransGetCurrent(GR_TRANSFORM_WORLD)->m, sizeof(world.m));
    return world;
}

Vec3 QueriesTranslation(const Transform& transform) {
    return {transform.m[0][3], transform.m[1][3], transform.m[2][3]};
}

// The property entry of token, or null.
const ModelPropertyData* QueriesFindProperty(const TFArray<ModelPropertyEntry>& properties, Token64 token) {
    const ModelPropertyEntry* end = properties.end();
    // The search needs the entries sorted by ascending token. It stops at the first token not
    // below the wanted one, so 0x250 between 0x200 and 0x300 lands on 0x300, and the comparison
    // afterwards turns that into null.
    const ModelPropertyEntry* found = std::lower_bound(
        properties.begin(), end, token, [](const ModelPropertyEntry& entry, Token64 t) { return entry.token < t; });
    return found != end && found->token == token ? found->data : nullptr;
}

// A property's value word when it has the type, else false; the record may
// lie at any address, so its fields are read by value, never bound.
bool QueriesPropertyValue(const CModel& model, Token64 token, uint32_t type, uint64_t* outValue) {
    // Until the skeleton is there, every property read fails and the getters give their defaults.
    if (!model.m_skeleton)
        return false;
    const ModelPropertyData* data = QueriesFindProperty(model.m_properties, token);
    if (!data)
        return false;
    *outValue = data->val;
    // The value has already been written when the type differs, so callers must look at the result
    // before they use it.
    return data->type == type;
}

// One of the three render-flag changes.
enum class EQueriesRenderFlags { Set, Clear, Add };

// The model's own word changes even without a renderer model. Starting from 0x5, Clear with 0x4
// leaves 0x1, and Add with 0x30 then gives 0x31. Propagation recurses through all links whatever
// their flags, and so relies on the links forming no cycle.
void QueriesChangeRenderFlags(CModel& model, EQueriesRenderFlags change, uint32_t bits, bool propagate) {
    switch (change) {
    case EQueriesRenderFlags::Set:
        model.m_renderFlags = bits;
        if (model.m_model)
            GrModelSetUserFlags(model.m_model, bits);
        break;
    case EQueriesRenderFlags::Clear:
        model.m_renderFlags &= ~bits;
        if (model.m_model)
            GrModelClearUserFlags(model.m_model, bits);
        break;
    case EQueriesRenderFlags::Add:
        model.m_renderFlags |= bits;
        if (model.m_model)
            GrModelAddUserFlags(model.m_model, bits);
        break;
    }
    if (propagate)
        QueriesForEachChild(model, 0, [&](CModel* child) { QueriesChangeRenderFlags(*child, change, bits, true); });
}

// The first material of the first permutation, or null.
const ModelMaterialData* QueriesFirstMaterial(const ModelFileData& data) {
    if (!data.permutations.Count())
        return nullptr;
    const ModelPermutationData& permutation = data.permutations.Data()[0];
    return permutation.materials.Count() ? permutation.materials.Data()[0].Get() : nullptr;
}

// Output constant i takes the material's constant i when its id is
// constantIds[i]; the others stay zero.
void QueriesCopyConstants(const ModelMaterialData* material, const uint32_t* constantIds, float (*outConstants)[4],
                          uint32_t constantCount) {
    if (!outConstants)
        return;
    // Cleared before the material is looked at, so the caller gets defined zeros even for a file
    // without materials.
    std::memset(outConstants, 0, sizeof(*outConstants) * constantCount);
    if (!material || !constantIds)
        return;
    // Matching is by position, not by search. With material constants A, B and the ids A, 0x9999,
    // B, the count is min(3, 2) = 2: slot 0 takes A, slot 1 differs and stays zero, and slot 2 is
    // never compared although B exists.
    const uint32_t count = std::min(constantCount, material->constants.Count());
    const ModelConstantData* constants = material->constants.Data();
    for (uint32_t i = 0; i < count; ++i) {
        if (constants[i].name != constantIds[i])
            continue;
        for (uint32_t k = 0; k < 4; ++k)
            outConstants[i][k] = constants[i].value[k];
    }
}

// Up to capacity of the material's textures, each with one reference (null
// for one without a file name); the count.
uint32_t QueriesLoadTextures(const ModelMaterialData* material, CIGrTexture** outTextures, uint32_t capacity,
                             unsigned memCategory, unsigned arena) {
    // With three textures, a capacity of 5 gives 3 and a capacity of 1 gives 1. The count is the
    // same when outTextures is null and nothing is loaded, and a texture without a name still
    // takes up its slot.
    const uint32_t count = material ? std::min(capacity, material->textures.Count()) : 0;
    for (uint32_t i = 0; outTextures && i < count; ++i) {
        // The file's texts are not aligned: the name is read unit by unit.
        const CModelRecordName name(material->textures.Data()[i].filename);
        outTextures[i] = name.Text() ? GrTextureCreateFromFile(name.Text(), 0, memCategory, arena) : nullptr;
    }
    return count;
}

}  // namespace

void CModel::ForEachLinkedChild(uint32_t linkFlagMask, void (*visit)(CModel* child, void* context),
                                void* context) const {
    ModelLinkForEachEntry(*this, [&](ModelLinkRecord&, ModelLinkChild& entry) {
        // Every bit of the mask must be set in the link: mask 0x10 accepts flags 0x30 but not
        // 0x20. A mask of 0 accepts every link.
        if ((entry.linkFlags & linkFlagMask) == linkFlagMask)
            visit(entry.child, context);
    });
}

void CModel::SetMorphWeights(uint32_t count, const ModelMorphWeight* entries) {
    // The new list replaces the old one. Entries keep their order, and a count of 0 may come with
    // a null pointer. The change flag is set even when nothing was kept, so that emptying the list
    // is noticed too.
    m_morphWeights.SetCount(0);
    for (uint32_t i = 0; i < count; ++i)
        if (std::fabs(entries[i].weight) > QUERIES_MIN_MORPH_WEIGHT)
            m_morphWeights.Add(entries[i]);
    m_flags |= MODEL_FLAG_MORPH_WEIGHTS_CHANGED;
}

// Zero destroys the view. Any other value creates it on first use, reuses it later, and draws at
// once.
void CModel::SetDebugVis(uint32_t displayFlags) {
    if (!displayFlags) {
        ModelDebugVisDestroy(m_debugVis);
        m_debugVis = nullptr;
    } else {
        if (!m_debugVis)
            m_debugVis = ModelDebugVisCreate(this);
        m_debugVis->SetDisplayFlags(displayFlags);
        m_debugVis->Draw();
    }
    // With 0x1001 this model's view gets 0x1001 while the children get 0, which destroys the views
    // they had.
    const uint32_t childFlags = (displayFlags & QUERIES_DEBUG_VIS_CHILDREN_OFF) ? 0 : displayFlags;
    QueriesForEachChild(*this, 0, [&](CModel* child) { child->SetDebugVis(childFlags); });
}

// Works only for a model with exactly one geometry file that holds one mesh and no animations. A
// refusal returns 0 and nulls the geoset, but leaves the texture count, textures and constants as
// the caller passed them.
uint32_t CModel::GetClusterData(CIGrGeoset** outGeoset, CIGrTexture** outTextures, uint32_t* inOutTextureCount,
                                const uint32_t* constantIds, float (*outConstants)[4], uint32_t constantCount) {
    CModelFile* file = m_geomFiles.Count() == 1 ? m_geomFiles[0] : nullptr;
    if (file) {
        ASSERTMSG(file->m_data, "data");
        ASSERTMSG(file->m_geomData, "geometryData");
    }
    // The pointers are tested again because execution may continue after a failed assertion; a
    // file whose records are not read yet is then refused instead of dereferenced.
    const bool oneMesh = file && file->m_data && file->m_geomData && file->m_geomData->meshes.Count() == 1;
    const bool animated = file && file->m_animBank && file->m_animBank->animations.Count();
    if (!oneMesh || animated) {
        ModelLog(this, LOG_SEVERITY_ERROR, "GetClusterData %s", static_cast<const char*>(nullptr));
        if (outGeoset)
            *outGeoset = nullptr;
        return 0;
    }
    const ModelMaterialData* material = QueriesFirstMaterial(*file->m_data);
    QueriesCopyConstants(material, constantIds, outConstants, constantCount);
    // The count goes in as the room in outTextures and comes back as the number of slots used. The
    // caller releases the textures that are not null, and the geoset as well.
    if (inOutTextureCount)
        *inOutTextureCount = QueriesLoadTextures(material, outTextures, *inOutTextureCount, m_memCategory + 2,
                                                 m_memArena);
    if (outGeoset)
        *outGeoset = file->CreateGeosets(0, m_skeleton, nullptr, nullptr);
    return 1;
}

// Bit 1 asks for a finalized load with a skeleton, bit 2 for the bank files. Flags 3 need both,
// and flags 0 are always answered with 1.
uint32_t CModel::IsReady(uint32_t flags) {
    if ((flags & 1) && (!(m_flags & MODEL_FLAG_LOAD_FINALIZED) || !m_skeleton))
        return 0;
    if ((flags & 2) && !AreBankFilesReady())
        return 0;
    return 1;
}

void CModel::GetBoundingCylinder(float outCentre[2], float* outRadius, float outZRange[2]) const {
    outCentre[0] = outCentre[1] = *outRadius = outZRange[0] = outZRange[1] = 0;
    if (!m_model)
        return;
    CIGrModel* const models[] = {m_model};
    float centre[2];
    float radius;
    float zRange[2];
    GrModelsGetCylinder(1, models, &centre[0], &centre[1], &radius, zRange);
    // A zero radius means there is nothing to enclose, so the zeros written at the start stand and
    // the renderer's centre and heights are not passed on.
    if (radius == 0)
        return;
    outCentre[0] = centre[0];
    outCentre[1] = centre[1];
    *outRadius = radius;
    outZRange[0] = zRange[0];
    outZRange[1] = zRange[1];
}

void CModel::CollectTriangles(const Transform& transform, ITriangleCollector* collector, bool applyInstance) const {
    if (!collector)
        return;
    const uint32_t instanceCount = m_instanceTransforms.Count();
    // Runs at least once: without instances the model's own transform places the triangles, with
    // two instances they are collected twice.
    for (uint32_t instance = 0; instance < std::max(instanceCount, 1u); ++instance) {
        const Transform& placement = instanceCount ? m_instanceTransforms[instance] : m_transform;
        Transform combined;
        // The placement acts on a point first and the caller's transform second.
        MathTransformMultiply(&combined, placement, transform);
        uint32_t before = 0;
        // Remembers where this instance's positions begin. The applyInstance pass below must leave
        // those of earlier instances and of the caller alone, or they would be moved again.
        collector->GetPositions(&before);
        for (const ModelSubmodelData& submodel : m_submodelData)
            if (submodel.geoset && submodel.geoset->IdType() == DDI_ID_GEOSET && !submodel.dynaset)
                GrGeosetAppendTriangles(static_cast<CIGrGeoset*>(submodel.geoset), combined, collector);
        if (!applyInstance)
            continue;
        uint32_t after = 0;
        // Fetched anew, since appending may have moved the collector's storage. With applyInstance
        // each point ends up as placement * transform * placement * p.
        Vec3* positions = collector->GetPositions(&after);
        for (uint32_t i = before; i < after; ++i)
            positions[i] = MathTransformPoint(placement, positions[i]);
    }
}

bool CModel::HasProperty(Token64 property) const {
    uint64_t value = 0;
    // A flag entry whose value is 0 counts as not having the property.
    return QueriesPropertyValue(*this, property, QUERIES_PROPERTY_FLAG, &value) && value != 0;
}

float CModel::GetFloatProperty(Token64 property, float defaultValue) const {
    uint64_t value = 0;
    if (!QueriesPropertyValue(*this, property, QUERIES_PROPERTY_NUMBER, &value))
        return defaultValue;
    // The high word is ignored and the low word's bits are taken as a float: 0xABCD00003FA00000
    // gives 0x3FA00000, which is 1.25.
    const uint32_t low = uint32_t(value);
    float number;
    std::memcpy(&number, &low, sizeof(number));
    return number;
}

int CModel::GetIntProperty(Token64 property, int defaultValue) const {
    uint64_t value = 0;
    // The low word is read as signed: 0x12345678FFFFFFF9 gives 0xFFFFFFF9, which is -7.
    return QueriesPropertyValue(*this, property, QUERIES_PROPERTY_INT, &value) ? int(int32_t(uint32_t(value)))
                                                                             : defaultValue;
}

uint64_t CModel::GetU64Property(Token64 property, uint64_t defaultValue) const {
    uint64_t value = 0;
    return QueriesPropertyValue(*this, property, QUERIES_PROPERTY_U64, &value) ? value : defaultValue;
}

void CModel::SetScene(CIGrScene* scene) {
    // The model holds its own reference to the scene and lets go of the previous one; null
    // detaches the model, its renderer model and its children.
    RefObjectAssign(&m_scene, scene);
    if (m_model)
        GrModelSetScene(m_model, scene);
    ModelSetObstaclesScene(this, scene);
    QueriesForEachChild(*this, 0, [&](CModel* child) { child->SetScene(scene); });
}

void CModel::SetColor(const uint8_t rgba[4], bool propagate) {
    std::memcpy(m_color, rgba, sizeof(m_color));
    if (m_model) {
        uint32_t colour;
        // Copying the bytes keeps their order in memory: {10, 20, 30, 40} becomes 0x281E140A on a
        // little-endian machine.
        std::memcpy(&colour, rgba, sizeof(colour));
        GrModelSetColor(m_model, colour);
    }
    // A child linked without the colour flag ends the chain, so the models linked below it are not
    // reached through it either.
    if (propagate)
        QueriesForEachChild(*this, QUERIES_LINK_FLAG_COLOR, [&](CModel* child) { child->SetColor(rgba, true); });
}

void CModel::SetTransformFromRenderer() {
    SetTransform(QueriesCurrentWorld());
}

void CModel::SetInstanceTransforms(uint32_t count, const Transform* transforms, const uint32_t* values) {
    // Must be taken before SetCount changes the old count. Growing from one value {11} to three
    // without new values keeps min(3, 1) = 1 and gives 11, 0, 0.
    const uint32_t keptValues = std::min(count, m_instanceValues.Count());
    m_instanceTransforms.SetCount(count);
    m_instanceValues.SetCount(count);
    if (count)
        std::memcpy(m_instanceTransforms.Ptr(), transforms, sizeof(Transform) * count);
    // Without values the old ones stay and new instances get 0.
    if (values)
        std::memcpy(m_instanceValues.Ptr(), values, sizeof(uint32_t) * count);
    else
        std::fill(m_instanceValues.begin() + keptValues, m_instanceValues.end(), 0u);
    // The first instance also becomes the model's own transform. With none left the model stays
    // where it is, but the renderer must be told, or it would go on holding its old instances.
    if (count)
        SetTransform(transforms[0]);
    else if (m_model)
        GrModelSetInstances(m_model, 0, nullptr, nullptr);
}

bool CModel::IsStatic() const {
    // Readiness asks the files, which the interface does not promise const.
    if (!const_cast<CModel*>(this)->IsReady(3) || m_geomFiles.Count() != 1)
        return false;
    const CModelFile* file = m_geomFiles[0];
    if (file->m_skeletonData && file->m_skeletonData->boneConstraints.Count())
        return false;
    if (const ModelFileData* data = file->m_data) {
        // Any of these parts makes the model non-static. Wind data is not asked about, so a model
        // with wind alone still counts as static.
        if (data->clothData.Count() || data->cloudData || data->lightData || data->lightningData ||
            data->obstacles.Count() || data->softBodyData.Count() || data->soundScript || data->streakData)
            return false;
    }
    const ModelFileAnimationBank* bank = file->m_animBank;
    // A bank that is present but has neither plain nor compound animations is as good as none.
    return !bank || (!bank->animations.Count() && !bank->compoundAnimations.Count());
}

void CModel::SetRenderFlags(uint32_t flags, bool propagate) {
    QueriesChangeRenderFlags(*this, EQueriesRenderFlags::Set, flags, propagate);
}

void CModel::ClearRenderFlags(uint32_t mask, bool propagate) {
    QueriesChangeRenderFlags(*this, EQueriesRenderFlags::Clear, mask, propagate);
}

void CModel::AddRenderFlags(uint32_t mask, bool propagate) {
    QueriesChangeRenderFlags(*this, EQueriesRenderFlags::Add, mask, propagate);
}

// The first ready file with game data wins. When none has any, *outSize is not written, so callers
// must test the pointer before they read the size.
const uint8_t* CModel::GetGameData(uint32_t* outSize) const {
    for (const CModelFile* file : m_geomFiles) {
        if (file->IsReady() && file->m_gameData) {
            *outSize = file->m_gameData->gameData.Count();
            return file->m_gameData->gameData.Data();
        }
    }
    return nullptr;
}

// Writes from index count onwards and returns the new total, so several models can fill one buffer
// in turn. A model without skeleton or world pose returns count unchanged.
uint32_t CModel::AppendEmitterSegments(Vec3 (*segments)[2], uint32_t count, uint32_t capacity) const {
    const ModelSkeletonData* skeletonData = GetSkeletonData();
    if (!skeletonData || !m_skeleton || !m_worldPose)
        return count;
    const uint32_t boneCount = uint32_t(std::max(Granny::GetWorldPoseBoneCount(m_worldPose), 0));
    const uint32_t pairCount = skeletonData->emitterBones.Count();
    const uint8_t* pairs = reinterpret_cast<const uint8_t*>(skeletonData->emitterBones.Data());
    for (uint32_t i = 0; i < pairCount && count < capacity; ++i) {
        uint32_t pair;
        // Copied bytewise because the file's array need not be aligned for a 32-bit read.
        std::memcpy(&pair, pairs + size_t(i) * sizeof(pair), sizeof(pair));
        // The low half names the start bone and the high half the end bone: 0x00030002 runs from
        // bone 2 to bone 3.
        const uint32_t first = pair & 0xFFFF;
        const uint32_t second = pair >> 16;
        // With four bones, 0x00090001 names a missing bone 9; it is skipped without using up a
        // slot.
        if (first >= boneCount || second >= boneCount)
            continue;
        // These matrices keep the translation in row 3, unlike Transform, which keeps it in column
        // 3.
        const Matrix* from = Granny::GetWorldPose4x4(m_worldPose, int32_t(first));
        const Matrix* to = Granny::GetWorldPose4x4(m_worldPose, int32_t(second));
        segments[count][0] = {from->m[3][0], from->m[3][1], from->m[3][2]};
        segments[count][1] = {to->m[3][0], to->m[3][1], to->m[3][2]};
        ++count;
    }
    return count;
}

void ModelEmitterBoneSegments(void* userData, uint32_t includeChildren, CloudBoneBuffer* outBoneBuffer) {
    ASSERTMSG(userData, "userData");
    ASSERTMSG(outBoneBuffer, "outBoneBuffer");
    if (!userData || !outBoneBuffer)
        return;
    const auto* model = static_cast<const CModel*>(userData);
    // sizeof looks only at the type, so segments may still be null here.
    const uint32_t bytes = QUERIES_MAX_EMITTER_SEGMENTS * sizeof(*outBoneBuffer->segments);
    void* block = RingAlloc(bytes, &outBoneBuffer->allocHandle);
    // Resets the whole record, so a failed allocation leaves no stale segments, count or handle
    // from an earlier use of the buffer.
    if (!block) {
        *outBoneBuffer = {};
        return;
    }
    auto* segments = static_cast<Vec3(*)[2]>(block);
    outBoneBuffer->segments = segments;
    // This is the size of the whole block, not of the part in use; count tells how many segments
    // are filled.
    outBoneBuffer->bytes = bytes;
    uint32_t count = model->AppendEmitterSegments(segments, 0, QUERIES_MAX_EMITTER_SEGMENTS);
    if (includeChildren)
        QueriesForEachChild(*model, 0, [&](CModel* child) {
            // Parent and children share the one limit: after 200 segments of the parent, the
            // children together can add 56. Each child adds only its own pairs, and its own
            // children are not visited.
            count = child->AppendEmitterSegments(segments, count, QUERIES_MAX_EMITTER_SEGMENTS);
        });
    if (!count) {
        const Vec3 position = QueriesTranslation(model->m_transform);
        segments[0][0] = position;
        segments[0][1] = position;
        count = 1;
    }
    outBoneBuffer->count = count;
}

bool ModelIsWorldTransformValid() {
    // Judges the matrix the renderer holds at the moment of the call, not the transform of any
    // model.
    return MathTransformIsValid(QueriesCurrentWorld());
}

}  // namespace NModel
