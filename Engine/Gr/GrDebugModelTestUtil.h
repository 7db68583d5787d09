/*
 * Stands in for a debug model without touching a device. Spheres and lines are kept with their
 * arguments in call order, boxes, cylinders and grids are only counted, and the other calls do
 * nothing.
 */
#pragma once
// A debug model that records what it is asked to draw, for the tests of the
// effects' debug figures.

#include "Engine/Gr/GrDebugModel.h"

#include "Core/Platform/Common/Thread.h"

#include <cstdint>
#include <vector>

class CGrDebugModelRecorder final : public TRefCounted<IGrDebugModel> {
public:
    // The defaulted comparison is exact, floats included, so a test has to expect the very values
    // that the caller computes.
    struct Sphere {
        Vec3 centre;
        float radius;
        uint32_t color, rings;
        bool operator==(const Sphere&) const = default;
    };
    struct Line {
        Vec3 from, to;
        uint32_t color;
        bool operator==(const Line&) const = default;
    };

    void DrawBox(const Vec3&, const Vec3&, uint32_t, const Transform*) override { ++boxes; }
    void DrawCylinder(const Vec3&, float, float, uint32_t, uint32_t, const Transform*, float) override {
        ++cylinders;
    }
    void DrawCone(const Vec3&, float, uint32_t, uint32_t, const Transform*) override {}
    void DrawLine(const Vec3& from, const Vec3& to, uint32_t color) override { lines.push_back({from, to, color}); }
    void DrawGrid(const Vec3&, float, float, uint32_t, uint32_t, uint32_t, const Transform*) override { ++grids; }
    void DrawSphere(const Vec3& centre, float radius, uint32_t color, uint32_t rings) override {
        spheres.push_back({centre, radius, color, rings});
    }
    void DrawLobe(const Vec3&, float, uint32_t, const Vec4&) override {}
    void DrawTriangle(const Vec3&, const Vec3&, const Vec3&, uint32_t) override {}
    // Clearing does not drop the record, so the lists and counters cover the recorder's whole
    // life, across any number of redraws.
    void Clear() override {}
    // Code under test must cope with a null renderer model, even after Update.
    CIGrModel* GetModel() const override { return nullptr; }
    void SetScene(CIGrScene*) override {}
    void SetVisible(bool) override {}
    void Update() override {}
    void SetSolidMaterial(bool) override {}

    std::vector<Sphere> spheres;
    std::vector<Line> lines;
    uint32_t boxes = 0, cylinders = 0, grids = 0;
};
