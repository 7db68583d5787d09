#pragma once
// A seeded scene for tests and benchmarks: models of the built shapes and
// of hand-made skinned ribbons (several groups, two weighted influences a
// vertex), each placed by its palette matrices, point, spot and SH lights
// and wind points, all within a cube about the origin, all in one scene.
// The same seed and counts give the same scene.
// Models need a device and a material; the generator keeps the ribbons'
// vertex memory for their geosets' lives.
// Programs that use it link the engine modules and TestSupport.

#include "Core/Common/Random.h"
#include "Engine/Gr/GrGeoTestUtil.h"

#include <cstdint>
#include <memory>
#include <vector>

class CIGrMaterial;
class CIGrModel;
class CIGrScene;
class IGrLightPoint;
class IGrLightSh;
class IGrLightSpot;
class IGrWindPoint;

struct GrTestSceneCounts {
    uint32_t builtModels = 8;  // box, cylinder, sphere and quad in turn
    uint32_t skinnedModels = 4;
    uint32_t points = 12;
    uint32_t spots = 6;
    uint32_t shLights = 2;
    uint32_t winds = 8;
    float extent = 100;  // positions lie in [-extent, extent] on each axis
};

// A ribbon's vertex and index memory and its groups' palette entries.
struct GrTestSceneSkin {
    std::vector<GrGeoTestWeightedVertex> vertices;
    std::vector<uint16_t> indices;
    std::vector<uint32_t> transforms;
};

class CGrTestScene {
public:
    // Models draw with the material (which they reference).
    CGrTestScene(uint32_t seed, const GrTestSceneCounts& counts, CIGrMaterial* material);
    ~CGrTestScene();
    CGrTestScene(const CGrTestScene&) = delete;
    CGrTestScene& operator=(const CGrTestScene&) = delete;

    CIGrScene* m_scene = nullptr;
    // Built models first, then the skinned ones.
    std::vector<CIGrModel*> m_models;
    std::vector<IGrLightPoint*> m_points;
    std::vector<IGrLightSpot*> m_spots;
    std::vector<IGrLightSh*> m_shLights;
    std::vector<IGrWindPoint*> m_winds;

private:
    void AddBuiltModel(uint32_t index, CIGrMaterial* material);
    void AddSkinnedModel(CIGrMaterial* material);
    void AddModel(CIGrModel* model, uint32_t transformCount);
    void AddLights(const GrTestSceneCounts& counts);
    void AddWinds(uint32_t count);
    template <class T>
    T* Place(T* emitter);
    float Range(float lo, float hi);
    uint32_t Count(uint32_t lo, uint32_t hi);
    Vec3 Position();
    Vec3 Direction();
    Vec3 Colour();

    CRandom m_random;
    float m_extent;
    std::vector<std::unique_ptr<GrTestSceneSkin>> m_skins;
};
