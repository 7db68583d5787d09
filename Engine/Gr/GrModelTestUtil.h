#pragma once
// Model test helpers: a device on the recording driver with an opaque
// material, a dynamic vertex set of any group layout, one-group geosets,
// and a handle that releases its model.

#include "Engine/Gr/GrDyn.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrGeoTestUtil.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModelInt.h"
#include "Engine/Gr/GrSceneTestUtil.h"

#include <memory>
#include <vector>

// Draws nothing; only its groups, transforms and box matter.
class CGrModelTestDynaset final : public CIGrDynaset {
public:
    using CIGrDynaset::CIGrDynaset;
    uint32_t GetFvf() const override { return GR_FVF_POSITION; }
    bool IsWorldSpace(uint32_t) const override { return false; }
    void Fill(const GrDynasetFillArgs&) override {}
    uint32_t GetVertexCount() const override { return 0; }
};

struct GrModelTestRelease {
    void operator()(CIGrModel* model) const { GrModelRelease(model); }
};
using GrModelTestPtr = std::unique_ptr<CIGrModel, GrModelTestRelease>;

struct GrModelTestDynasetRelease {
    void operator()(CIGrDynaset* dynaset) const { dynaset->DecRef(); }
};
using GrModelTestDynasetPtr = std::unique_ptr<CIGrDynaset, GrModelTestDynasetRelease>;

// groupCount groups driven by transforms[g] (one transform each).
inline GrModelTestDynasetPtr GrModelTestMakeDynaset(const std::vector<uint32_t>& transforms) {
    auto* dynaset = new (MEM_ARENA_DEFAULT) CGrModelTestDynaset(
        uint32_t(transforms.size()), nullptr, uint32_t(transforms.size()), transforms.data(), GR_DYNASET_TYPE_GENERIC);
    dynaset->IncRef();
    return GrModelTestDynasetPtr(dynaset);
}

class GrModelTestDevice : public GrSceneTestDevice {
protected:
    void SetUp() override {
        GrSceneTestDevice::SetUp();
        // Without textures: the recording driver makes none.
        const GrMaterialPackBytes pack = GrMaterialGetBuiltinPack(GR_MATERIAL_BUILTIN_OPAQUE);
        m_material = GrMaterialCreateFromData(pack.bytes, pack.data, 0, nullptr, 0, 0);
        ASSERT_NE(m_material, nullptr);
        m_geoset = GrGeoTestMake({{0, 0, 0}, {1, 0, 0}, {0, 2, 0}}, {0, 1, 2});
        ASSERT_NE(m_geoset, nullptr);
    }
    void TearDown() override {
        m_geoset.reset();
        GrMaterialRelease(m_material);
        GrModelFlushFrees();
        GrSceneTestDevice::TearDown();
    }
    // count submodels, each drawing geometry with the material.
    GrModelTestPtr Make(uint32_t count, CIGrGeometry* geometry, uint32_t minTransforms = 0,
                        const uint8_t* enables = nullptr, const uint32_t* colours = nullptr) {
        // Never empty: creation refuses null arrays, even for no submodels.
        const std::vector<CIGrGeometry*> geometries(count ? count : 1, geometry);
        const std::vector<CIGrMaterial*> materials(count ? count : 1, m_material);
        return GrModelTestPtr(
            GrModelCreate(count, geometries.data(), materials.data(), minTransforms, enables, colours));
    }
    GrModelTestPtr MakeGeoset(uint32_t count) { return Make(count, m_geoset.get()); }

    CIGrMaterial* m_material = nullptr;
    GrGeoTestPtr m_geoset;
};
