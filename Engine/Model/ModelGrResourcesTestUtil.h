/*
 * Image is the entry point: it lets the builder turn pack text into a file, drops two chunks,
 * fills new root records from an SExtras and returns the saved bytes. ResWriteModl and
 * ResWritePrps fill those roots and hand the larger records to the other ResWrite functions. All
 * of them allocate from one record heap, which has to live until both roots are written. The
 * remaining helpers work on a loaded file: NewModel wraps it in a model, FreeModel takes that
 * model down again, and SubmodelConstant and TexTransformRows read back what the renderer submodel
 * holds.
 */
#pragma once
// Model files for the renderer-resource tests. The model pack builder
// writes the skeleton, meshes and clouds; the records it has no
// description for (clothes, soft bodies, streaks, lightning, bone offsets,
// attach points) are written here into the file's MODL and PRPS chunks
// through the model file writer, replacing the builder's chunks.

#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/Model/Windows/GrSubmodelWin.h"
#include "Engine/Model/ModelEffects.h"
#include "Engine/Model/ModelFileInt.h"
#include "Engine/ModelFileFormat/ModelFileWrite.h"
#include "Services/Packfile/PackFile.h"
#include "Tests/ModelTestFiles.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace ModelResTestFiles {

// The rig and a mesh without reduced lists, on a material of the one
// permutation or (index -1) on none.
inline std::string MeshText(int materialIndex) {
    // MeshText(0) yields "mesh Plate rigid material 0", while any negative index leaves the
    // material clause out. The index is not checked against the single material declared at the
    // end of the text.
    return std::string(ModelTestFiles::kRigBones) + "mesh Plate rigid" +
           (materialIndex < 0 ? std::string() : " material " + std::to_string(materialIndex)) + "\nvertex 0 0 0  0 0 1  0 0\nvertex 1 0 0  0 0 1  1 0\nvertex 0 1 0  0 0 1  0 1\ntri 0 1 2\n"
           "permutation Default\nmaterial Mat - id 0\n";
}

// Only the bindings vary between clothes; the geometry is the fixed quad in ResWriteCloth.
struct SCloth {
    std::vector<std::string> bones = {"Hips"};  // one vertex group each, the first two vertices locked
    std::vector<uint32_t> obstacles;            // indices into the file's obstacles
};

// ResWriteLightning makes one bolt and two nodes, so the defaults all resolve. Other indices are
// copied as given, without a range check.
struct SLightning {
    std::vector<uint16_t> bolts = {0};        // indices into the file's bolts
    std::vector<uint16_t> boltNodes = {0, 1};  // the one bolt's node indices
};

struct SBoneOffset {
    std::string bone;
    float translation[3];
    float rotation[4];
    // True leaves boneInverseOffset an identity; false also puts 2 into element [0][3], so the two
    // cases can be told apart.
    bool identityTransform;
};

// Becomes one fixed-offset record in the PRPS chunk, in list order.
struct SAttachPoint {
    std::string name, bone;
    float translation[3];
};

struct SProperty {
    std::string name;
    uint32_t type;
    uint64_t value;
    // May be null, in which case no string is written. The characters are borrowed, so they must
    // stay valid until ResWritePrps has used them.
    const char16_t* text;
};

// What the MODL and PRPS chunks hold besides the builder's records.
struct SExtras {
    // Their tokens are numbered Mat0, Mat1 and so on, so each can be told from the others.
    uint32_t materials = 1;  // of the one permutation, drawn with the default texture
    std::vector<SCloth> clothes;
    // An empty list means no cloud data at all, and cloudObstacles is then ignored.
    std::vector<std::string> cloudEmitters;  // bones of the emitters of one cloud on Hips
    std::vector<uint32_t> cloudObstacles;    // that cloud's indices into the file's obstacles
    // Indices in SCloth::obstacles and cloudObstacles count into these, so with 2 obstacles the
    // ones that resolve are 0 and 1.
    uint32_t obstacles = 0;  // spheres on Root
    float obstacleLift = 0;  // when not 0, the obstacles sit this far up z from their bone
    bool softBody = false;
    bool streak = false;
    bool lightning = false;
    // Read only when the lightning flag is set.
    SLightning lightningDef;
    std::vector<SBoneOffset> boneOffsets;
    std::vector<SAttachPoint> attachPoints;
    std::vector<SProperty> properties;
};

inline Token64 ResToken(const std::string& text) { return Token64FromStr(text.c_str()); }

// Builds a unit quad hanging down from y 0 to y -1: vertices 0 and 1 form the top edge, 2 and 3
// the bottom one.
inline void ResWriteCloth(NPackFile::CRecordHeap* heap, ModelClothData* cloth, const SCloth& def) {
    cloth->materialIndex = 0;
    cloth->weight = 1;
    cloth->rigidness = 1;
    cloth->translateWeight = 1;
    cloth->flags = 8;  // no second level
    cloth->visBone = ResToken("Hips");
    // Each row is a position followed by one texture coordinate pair, 5 floats or 20 bytes. The
    // layout must agree with the fvf set below, which names exactly those two parts.
    const float vertices[4][5] = {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {0, -1, 0, 0, 1}, {1, -1, 0, 1, 1}};
    cloth->mesh.fvf = GR_FVF_POSITION | 0x100;
    // The vertex array is typed as bytes, so its count is the byte size: 4 rows of 20 bytes make
    // 80.
    ModelFileCopyArray(heap, &cloth->mesh.vertices, reinterpret_cast<const uint8_t*>(vertices), sizeof(vertices));
    // The two triangles share the diagonal from 1 to 2 and wind the same way.
    const uint16_t indices[6] = {0, 1, 2, 1, 3, 2};
    ModelFileCopyArray(heap, &cloth->indices, indices, 6);
    // Locks the top edge, vertices 0 and 1; the bottom edge stays free.
    cloth->lockCount = 2;
    // Both groups get the same bone list, each bone at 255. Two bones therefore mean two full
    // entries per group, not a weight split between them.
    ModelClothMeshGroup* groups = ModelFileNewArray(heap, &cloth->groups, 2);
    for (uint32_t g = 0; g < 2; ++g) {
        ModelClothBoneWeight* weights = ModelFileNewArray(heap, &groups[g].weights, uint32_t(def.bones.size()));
        for (size_t b = 0; b < def.bones.size(); ++b) {
            weights[b].token = ResToken(def.bones[b]);
            weights[b].weight = 255;
        }
    }
    // Each link ties a locked top vertex to the free vertex one unit below it: 0 to 2 and 1 to 3.
    ModelClothConstraint* links = ModelFileNewArray(heap, &cloth->lod0Constraints, 2);
    const uint16_t one = 0x3C00;  // 1.0 as a half float
    links[0] = {one, 0, 0, 2};
    links[1] = {one, 0, 1, 3};
    ModelFileCopyArray(heap, &cloth->obstacleIndices, def.obstacles.data(), uint32_t(def.obstacles.size()));
}

// Writes one system, one bolt and two nodes. The system points at bolts and the bolt at nodes
// through index lists, and those lists are what a test varies through def.
inline void ResWriteLightning(NPackFile::CRecordHeap* heap, ModelFileData* root, const SLightning& def) {
    ModelLightningData* data = ModelFileNew<ModelLightningData>(heap);
    root->lightningData.Set(data);
    ModelLightningSystem* system = ModelFileNewArray(heap, &data->systems, 1);
    system->bone = ResToken("Hips");
    system->fvf = GR_FVF_POSITION | GR_FVF_DIFFUSE | 0x100;
    ModelFileCopyArray(heap, &system->boltIndices, def.bolts.data(), uint32_t(def.bolts.size()));
    ModelLightningBolt* bolt = ModelFileNewArray(heap, &data->bolts, 1);
    bolt->bone = ResToken("Hips");
    bolt->numSegments = 4;
    // Both entries of each pair are set alike, here and for opacity and thickness, so a pick
    // between them has a single outcome that a test can rely on.
    bolt->lifetime[0] = bolt->lifetime[1] = 0.5f;
    bolt->opacity[0] = bolt->opacity[1] = 1;
    bolt->frequency = 1;
    bolt->probability = 100;
    bolt->thicknessRange[0] = bolt->thicknessRange[1] = 0.1f;
    ModelFileCopyArray(heap, &bolt->nodeIndices, def.boltNodes.data(), uint32_t(def.boltNodes.size()));
    ModelLightningNode* nodes = ModelFileNewArray(heap, &data->nodes, 2);
    nodes[0].bone = ResToken("Hips");
    nodes[1].bone = ResToken("Root");
    // Node 0 on Hips lists node 1 on Root as its child, which links the two into one chain.
    const uint16_t child = 1;
    ModelFileCopyArray(heap, &nodes[0].childrenIndices, &child, 1);
    for (int n = 0; n < 2; ++n) {
        nodes[n].probability = 100;
        nodes[n].radius[1] = 0.1f;
    }
}

// Writes one cloud with an emitter per bone name. A name given twice makes two separate emitters.
inline void ResWriteCloud(NPackFile::CRecordHeap* heap, ModelFileData* root, const std::vector<std::string>& bones,
                          const std::vector<uint32_t>& obstacles = {}) {
    ModelCloudData* data = ModelFileNew<ModelCloudData>(heap);
    root->cloudData.Set(data);
    ModelParticleCloud* cloud = ModelFileNewArray(heap, &data->clouds, 1);
    cloud->bone = ResToken("Hips");
    cloud->fvf = GR_FVF_POSITION | GR_FVF_DIFFUSE | 0x100;
    std::vector<uint32_t> indices;
    ModelParticleEmitter* emitters = ModelFileNewArray(heap, &data->emitters, uint32_t(bones.size()));
    for (size_t i = 0; i < bones.size(); ++i) {
        ModelParticleEmitter& e = emitters[i];
        e.bone = ResToken(bones[i]);
        e.spawnPeriod = 0.1f;
        e.spawnProbability = 100;
        e.spawnGroupSize[0] = e.spawnGroupSize[1] = 1;
        e.lifetime[0] = e.lifetime[1] = 2;
        e.scaleInitial[0][0] = e.scaleInitial[0][1] = e.scaleInitial[1][0] = e.scaleInitial[1][1] = 1;
        e.spawnShape = 4;
        // The cloud refers to every emitter in list order: bones Hips and Tail give the indices 0
        // and 1.
        indices.push_back(uint32_t(i));
    }
    ModelFileCopyArray(heap, &cloud->emitterIndices, indices.data(), uint32_t(indices.size()));
    ModelFileCopyArray(heap, &cloud->obstacleIndices, obstacles.data(), uint32_t(obstacles.size()));
}

// Builds an identity placement with the lift in the fourth element of the z row, so a lift of 2
// moves the sphere two units up z. Only the non-zero elements are set, which relies on new records
// starting out zeroed.
inline void ResWriteObstacleLift(NPackFile::CRecordHeap* heap, ModelObstacleData* obstacle, float lift) {
    ModelMatrix43* placement = ModelFileNew<ModelMatrix43>(heap);
    placement->x[0] = placement->y[1] = placement->z[2] = 1;
    placement->z[3] = lift;
    obstacle->transform.Set(placement);
}

// Fills the MODL root. Lists sized by extras may be empty, and their loops then do nothing;
// clouds, streaks and lightning get a data record only when asked for.
inline void ResWriteModl(NPackFile::CRecordHeap* heap, ModelFileData* root, const SExtras& extras) {
    ModelPermutationData* permutation = ModelFileNewArray(heap, &root->permutations, 1);
    // The same permutation name that MeshText declares.
    permutation->token = ResToken("Default");
    auto* pointers = ModelFileNewArray(heap, &permutation->materials, extras.materials);
    for (uint32_t i = 0; i < extras.materials; ++i) {
        ModelMaterialData* material = ModelFileNew<ModelMaterialData>(heap);
        material->token = ResToken("Mat" + std::to_string(i));
        material->texCoordCount = 1;
        pointers[i].Set(material);
    }
    ModelObstacleData* obstacles = ModelFileNewArray(heap, &root->obstacles, extras.obstacles);
    for (uint32_t i = 0; i < extras.obstacles; ++i) {
        obstacles[i].bone = ResToken("Root");
        obstacles[i].type = 1;  // sphere
        obstacles[i].radius = 0.5f;
        // A zero lift leaves the transform pointer unset instead of writing an identity, so tests
        // can cover an obstacle with no placement of its own.
        if (extras.obstacleLift != 0)
            ResWriteObstacleLift(heap, obstacles + i, extras.obstacleLift);
    }
    ModelClothData* clothes = ModelFileNewArray(heap, &root->clothData, uint32_t(extras.clothes.size()));
    for (size_t i = 0; i < extras.clothes.size(); ++i)
        ResWriteCloth(heap, clothes + i, extras.clothes[i]);
    // The soft body is one triangle of bare positions: 9 floats, 36 bytes, with no texture
    // coordinates in its fvf.
    if (extras.softBody) {
        ModelSoftBodyData* body = ModelFileNewArray(heap, &root->softBodyData, 1);
        body->vertexFvf = GR_FVF_POSITION;
        const float vertices[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        ModelFileCopyArray(heap, &body->vertBytes, reinterpret_cast<const uint8_t*>(vertices), sizeof(vertices));
        const uint16_t indices[3] = {0, 1, 2};
        ModelFileCopyArray(heap, &body->indices, indices, 3);
        const Token64 bones[2] = {ResToken("Hips"), ResToken("Tail")};
        ModelFileCopyArray(heap, &body->bones, bones, 2);
    }
    if (!extras.cloudEmitters.empty())
        ResWriteCloud(heap, root, extras.cloudEmitters, extras.cloudObstacles);
    if (extras.streak) {
        ModelStreakData* data = ModelFileNew<ModelStreakData>(heap);
        root->streakData.Set(data);
        ModelStreak* streak = ModelFileNewArray(heap, &data->streaks, 1);
        streak->bone = ResToken("Hips");
        streak->spawnDist = 1;
        streak->texScale = 1;
        // Both anchors belong to the one streak, which runs between the Hips and Tail bones.
        const uint32_t anchorIndices[2] = {0, 1};
        ModelFileCopyArray(heap, &streak->anchorIndices, anchorIndices, 2);
        ModelStreakAnchor* anchors = ModelFileNewArray(heap, &data->anchors, 2);
        anchors[0].bone = ResToken("Hips");
        anchors[1].bone = ResToken("Tail");
        for (int a = 0; a < 2; ++a) {
            anchors[a].lifetime = 1;
            anchors[a].falloff = 1;
            anchors[a].colorStart = anchors[a].colorEnd = 0xFFFFFFFF;
        }
    }
    if (extras.lightning)
        ResWriteLightning(heap, root, extras.lightningDef);
    ModelBoneOffsetData* offsets = ModelFileNewArray(heap, &root->boneOffsetData, uint32_t(extras.boneOffsets.size()));
    for (size_t i = 0; i < extras.boneOffsets.size(); ++i) {
        const SBoneOffset& def = extras.boneOffsets[i];
        offsets[i].bone = ResToken(def.bone);
        std::memcpy(offsets[i].translation, def.translation, sizeof(def.translation));
        std::memcpy(offsets[i].rotation, def.rotation, sizeof(def.rotation));
        // Sets the diagonal first, so the matrix is an identity before the optional shift below.
        for (int r = 0; r < 3; ++r)
            offsets[i].boneInverseOffset[r][r] = 1;
        if (!def.identityTransform)
            offsets[i].boneInverseOffset[0][3] = 2;
    }
}

// Fills the PRPS root with attach points and properties. Names are stored as tokens, so a lookup
// has to hash the same spelling.
inline void ResWritePrps(NPackFile::CRecordHeap* heap, ModelFileProperties* root, const SExtras& extras) {
    ModelFixedOffsetData* points =
        ModelFileNewArray(heap, &root->fixedOffsetData, uint32_t(extras.attachPoints.size()));
    for (size_t i = 0; i < extras.attachPoints.size(); ++i) {
        points[i].name = ResToken(extras.attachPoints[i].name);
        points[i].parentBone = ResToken(extras.attachPoints[i].bone);
        std::memcpy(points[i].translation, extras.attachPoints[i].translation, sizeof(points[i].translation));
    }
    ModelPropertyData* properties = ModelFileNewArray(heap, &root->properties, uint32_t(extras.properties.size()));
    for (size_t i = 0; i < extras.properties.size(); ++i) {
        properties[i].id = ResToken(extras.properties[i].name);
        properties[i].type = extras.properties[i].type;
        properties[i].val = extras.properties[i].value;
        if (extras.properties[i].text)
            ModelFileSetString(heap, &properties[i].strVal, extras.properties[i].text);
    }
}

// The builder's file of packText with its MODL and PRPS chunks replaced.
inline std::vector<uint8_t> Image(const std::string& packText, const SExtras& extras) {
    // Declared before the pack file made from its bytes, and so outlives it.
    std::vector<uint8_t> image = ModelTestFiles::Image(packText);
    IPackFile* file = PackFileCreateDefault(0, uint32_t(image.size()), image.data());
    ModelFileApplyFilters(file);
    // The old chunks go before the new roots are written, so the saved file doesn't carry the
    // builder's records beside the new ones.
    file->RemoveChunk(MODEL_FILE_CHUNK_MODL);
    file->RemoveChunk(MODEL_FILE_CHUNK_PRPS);
    // Owns the records of both roots and everything they point to, so it must stay in scope until
    // the two ModelFileWriteRoot calls are done.
    NPackFile::CRecordHeap heap(1u << 22);
    auto* modl = ModelFileNew<ModelFileData>(&heap);
    ResWriteModl(&heap, modl, extras);
    auto* prps = ModelFileNew<ModelFileProperties>(&heap);
    ResWritePrps(&heap, prps, extras);
    // An EXPECT is used because the fatal ASSERT macros of gtest only compile in functions
    // returning void. A failed write marks the test and the function still returns.
    EXPECT_TRUE(ModelFileWriteRoot(file, *modl));
    EXPECT_TRUE(ModelFileWriteRoot(file, *prps));
    TFArray<uint8_t> saved;
    file->Save(&saved);
    file->Release();
    return std::vector<uint8_t>(saved.begin(), saved.end());
}

// A model set up by hand on one ready geometry file: the file as its
// geometry file and the file's skeleton.
inline NModel::CModel* NewModel(NModel::CModelFile* file) {
    // Loading has to be advanced before the readiness check, since the skeleton data is read just
    // below.
    file->Advance(true);
    EXPECT_TRUE(file->IsReady());
    auto* model = new (NModel::MODEL_MEM_ARENA, NModel::MODEL_MEM_CATEGORY) NModel::CModel;
    // The pointer is added without taking a reference, so the caller must keep the file alive for
    // as long as the model uses it.
    model->m_geomFiles.Add(file);
    model->m_skeleton = NModel::ModelFileKitSkeleton(file->m_skeletonData);
    return model;
}

// Destroys the model; its geometry file stays the caller's (the model took
// no reference on it).
inline void FreeModel(NModel::CModel* model) {
    // Emptying the list first keeps the model's teardown from touching a file it holds no
    // reference on.
    model->m_geomFiles.SetCount(0);
    // NewModel hands out a model without adding a reference; this pair raises the count and drops
    // it again, so that the Release is the one that destroys it. Nobody else may still hold the
    // model.
    model->AddRef();
    model->Release();
}

// The renderer submodel's value of a shader constant, if it has one.
inline std::optional<std::array<float, 4>> SubmodelConstant(NModel::CModel* model, uint32_t submodel, uint32_t id) {
    // Tokens and values are parallel arrays, so the index of the matching token selects the value.
    // The submodel index is not checked, and the model needs its renderer model set. The result is
    // a copy.
    uint32_t count = 0;
    const uint32_t* tokens = nullptr;
    const GrVec4A* values = nullptr;
    GrSubmodelGetConstants(model->m_model->m_submodel[submodel].renderData, &count, &tokens, &values);
    for (uint32_t i = 0; i < count; ++i)
        if (tokens[i] == id)
            return std::array<float, 4>{values[i].v[0], values[i].v[1], values[i].v[2], values[i].v[3]};
    return std::nullopt;
}

// Rows 0 and 1 of the renderer's transform of a texture input.
inline std::array<float, 8> TexTransformRows(NModel::CModel* model, uint32_t submodel, uint32_t input) {
    // Row 0 lands in elements 0 to 3 and row 1 in 4 to 7. A missing row fails the expectation and
    // stays zero.
    std::array<float, 8> rows = {};
    for (uint32_t row = 0; row < 2; ++row) {
        const auto values = SubmodelConstant(model, submodel, GrModelTextureTransformConstant(input, row));
        EXPECT_TRUE(values.has_value());
        // The expectation above does not stop the function, and reading an empty optional would be
        // undefined.
        if (values)
            std::copy(values->begin(), values->end(), rows.begin() + 4 * row);
    }
    return rows;
}

}  // namespace ModelResTestFiles
