#include "Tests/GrTestScene.h"

#include "Core/Basics/MathTransform.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrLight.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrWind.h"

namespace {

enum : uint32_t {
    GR_TEST_SCENE_SHAPES = 4,  // box, cylinder, sphere, quad
    GR_TEST_SCENE_MAX_GROUPS = 6,
};

// Rows of a ribbon along x, two vertices each: row k leans on group k
// (the last group for the last row) and shares the rest of its weight
// with the group before, so every group is reached.
void GrTestSceneRibbon(GrTestSceneSkin* skin, uint32_t groups, float length, float width, CRandom* random) {
    for (uint32_t k = 0; k <= groups; ++k) {
        const uint8_t main = uint8_t(k < groups ? k : groups - 1);
        const uint8_t other = uint8_t(k ? k - 1 : 0);
        const uint8_t weight = uint8_t(random->GetRange(128, 255));
        for (float y : {-width, width})
            skin->vertices.push_back(
                {{float(k) * length, y, 0}, {weight, uint8_t(255 - weight), 0, 0}, {main, other, 0, 0}});
    }
    for (uint32_t k = 0; k < groups; ++k) {
        const uint16_t a = uint16_t(2 * k);
        skin->indices.insert(skin->indices.end(), {a, uint16_t(a + 1), uint16_t(a + 2), uint16_t(a + 1),
                                                   uint16_t(a + 3), uint16_t(a + 2)});
        skin->transforms.push_back(k);
    }
}

}  // namespace

CGrTestScene::CGrTestScene(uint32_t seed, const GrTestSceneCounts& counts, CIGrMaterial* material)
    : m_random(seed), m_extent(counts.extent) {
    m_scene = GrSceneCreate();
    for (uint32_t i = 0; i < counts.builtModels; ++i)
        AddBuiltModel(i, material);
    for (uint32_t i = 0; i < counts.skinnedModels; ++i)
        AddSkinnedModel(material);
    AddLights(counts);
    AddWinds(counts.winds);
}

CGrTestScene::~CGrTestScene() {
    for (CIGrModel* model : m_models)
        GrModelRelease(model);
    // Released models let their geosets go at the flush; the ribbons'
    // memory must outlive them.
    GrModelFlushFrees();
    for (IGrLightPoint* light : m_points)
        light->Release();
    for (IGrLightSpot* light : m_spots)
        light->Release();
    for (IGrLightSh* light : m_shLights)
        light->Release();
    for (IGrWindPoint* wind : m_winds)
        wind->Release();
    m_scene->DecRef();
}

void CGrTestScene::AddBuiltModel(uint32_t index, CIGrMaterial* material) {
    const float size = Range(1, 10);
    const float centre[3] = {0, 0, 0};
    CIGrModel* model = nullptr;
    switch (index % GR_TEST_SCENE_SHAPES) {
    case 0: {
        const float lo[3] = {-size, -Range(1, 10), -Range(1, 10)};
        model = GrBuildBoxModel(lo, centre, material);
        break;
    }
    case 1: {
        const float heights[2] = {0, Range(1, 20)};
        model = GrBuildCylinderModel(centre, heights, size, Count(3, 24), material);
        break;
    }
    case 2: {
        const uint32_t slices = Count(1, 12);
        model = GrBuildSphereModel(centre, slices, size, Count(3, 24), material);
        break;
    }
    default: {
        const float rect[4] = {-size, -size, size, size};
        model = GrBuildQuadModel(rect, Count(0, 2), 0, material);
        break;
    }
    }
    AddModel(model, 1);
}

void CGrTestScene::AddSkinnedModel(CIGrMaterial* material) {
    auto skin = std::make_unique<GrTestSceneSkin>();
    const uint32_t groups = Count(2, GR_TEST_SCENE_MAX_GROUPS);
    const float length = Range(1, 5);
    GrTestSceneRibbon(skin.get(), groups, length, Range(0.5f, 2), &m_random);
    CIGrGeoset* geoset = GrGeoCreateExternal(uint32_t(skin->vertices.size()), GR_GEO_TEST_WEIGHTED_FVF,
                                             skin->vertices.data(), uint32_t(skin->indices.size()),
                                             skin->indices.data(), groups, skin->transforms.data());
    CIGrGeometry* const geometry = geoset;
    CIGrModel* model = GrModelCreate(1, &geometry, &material, groups, nullptr, nullptr);
    GrGeoRelease(geoset);
    m_skins.push_back(std::move(skin));
    AddModel(model, groups);
}

// Palette entry 0 places the model; each further entry turns a little
// about z and moves on from the one before.
void CGrTestScene::AddModel(CIGrModel* model, uint32_t transformCount) {
    std::vector<Transform> palette(transformCount);
    const Vec3 angles = {0, 0, Range(0, MATH_TWO_PI)};
    MathTransformFromEuler(&palette[0], angles, Position(), 1);
    for (uint32_t i = 1; i < transformCount; ++i) {
        Transform turn;
        const Vec3 turnAngles = {0, 0, Range(-0.5f, 0.5f)};
        MathTransformFromEuler(&turn, turnAngles, {Range(0, 2), 0, 0}, 1);
        MathTransformMultiply(&palette[i], turn, palette[i - 1]);
    }
    GrModelSetTransforms(model, transformCount, palette.data());
    GrModelSetScene(model, m_scene);
    m_models.push_back(model);
}

void CGrTestScene::AddLights(const GrTestSceneCounts& counts) {
    for (uint32_t i = 0; i < counts.points; ++i) {
        IGrLightPoint* light = GrLightPointCreate();
        const Vec3 colour = Colour();
        light->SetColor(colour, Range(0.5f, 4));
        m_points.push_back(Place(light));
    }
    for (uint32_t i = 0; i < counts.spots; ++i) {
        IGrLightSpot* light = GrLightSpotCreate();
        const float inner = Range(0.1f, 0.6f);
        light->SetPosition(Position());
        light->SetDirection(Direction());
        const float outer = inner + Range(0.05f, 0.4f);
        light->SetCone(inner, outer, 0, Range(10, 60));
        const Vec3 colour = Colour();
        light->SetColor(colour, Range(0.5f, 4));
        light->SetScene(m_scene);
        m_spots.push_back(light);
    }
    for (uint32_t i = 0; i < counts.shLights; ++i) {
        IGrLightSh* light = GrLightShCreate();
        const Vec3 direction = Direction();
        const Vec3 colour = Colour();
        light->AddDirectional(direction, colour, Range(0.5f, 2));
        light->SetScene(m_scene);
        m_shLights.push_back(light);
    }
}

void CGrTestScene::AddWinds(uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        IGrWindPoint* wind = GrWindPointCreate();
        wind->SetStrength(Range(0.1f, 2));
        m_winds.push_back(Place(wind));
    }
}

// Point lights and wind points: a position, a far distance, the scene.
template <class T>
T* CGrTestScene::Place(T* emitter) {
    emitter->SetPosition(Position());
    emitter->SetRange(0, Range(5, 40));
    emitter->SetScene(m_scene);
    return emitter;
}

// Draws in argument lists are named first: an argument list has no order,
// and the same seed must give the same scene under every compiler.
float CGrTestScene::Range(float lo, float hi) {
    return lo + (hi - lo) * m_random.GetFloat();
}

uint32_t CGrTestScene::Count(uint32_t lo, uint32_t hi) {
    return m_random.GetRange(lo, hi);
}

// Braced lists evaluate in order, so the draws do too.
Vec3 CGrTestScene::Position() {
    return {Range(-m_extent, m_extent), Range(-m_extent, m_extent), Range(-m_extent, m_extent)};
}

// Uniform in the cube, normalised; the rare short one gives +z.
Vec3 CGrTestScene::Direction() {
    Vec3 d = {Range(-1, 1), Range(-1, 1), Range(-1, 1)};
    if (!MathNormalizeInPlace(&d, 0.01f))
        d = {0, 0, 1};
    return d;
}

Vec3 CGrTestScene::Colour() {
    return {Range(0, 1), Range(0, 1), Range(0, 1)};
}
