#pragma once
// The physics kit's start, stop and thread attach through the per-thread
// resource service, and the process-wide point converter over the calling
// thread's collision scene.

#include "Core/Basics/Point3f.h"
#include "Kits/Physics/Physics.h"
#include "Services/TlsResource/TlsResource.h"

namespace MapCollide {

// Every slot reaches the current map's scene through CollideSceneGet; with
// no scene, points and directions stay as they are. Sections are moving
// platforms' frames (as of the last step, or interpolated to the scene's
// time); a point that is not local to a section the scene knows, or a
// direction of an unknown section, stays as it is.
class CPointConverter : public Point3f::IConverter {
public:
    void ToWorldPoint(Point3f* pointInOut) override;
    void ToWorldPointInterpolated(Point3f* out, const Point3f& point) override;
    void DirectionToWorld(Vec3* out, int32_t sectionId, const Vec3& direction) override;
    void DirectionToWorldInterpolated(Vec3* out, int32_t sectionId, const Vec3& direction) override;
    void DirectionToSection(Vec3* out, int32_t sectionId, const Vec3& direction) override;
    void DirectionToSectionInterpolated(Vec3* out, int32_t sectionId, const Vec3& direction) override;

private:
    static void ConvertPoint(Point3f* out, const Point3f& point, bool interpolated);
    static void ConvertDirection(Vec3* out, int32_t sectionId, const Vec3& direction, bool interpolated,
                                 bool toWorld);
};

// Start (OnCreate with 1: start, then attach the thread as a client) and
// stop (OnDestroy) of the kit; the per-thread callbacks do nothing.
class CHavokInitializer : public ITlsResourceNotify {
public:
    explicit CHavokInitializer(Point3f::IConverter* converter) : m_kit(converter) {}
    void OnCreate(uint32_t flags) override { m_kit.OnAttach(flags); }
    void OnDestroy(uint32_t flags) override { m_kit.OnDetach(flags); }
    void OnThreadCreate(uint32_t) override {}
    void OnThreadDestroy(uint32_t) override {}

private:
    CPhysKitInitializer m_kit;
};

// The program's converter, which the registered initialiser installs.
CPointConverter& CollidePointConverterGet();

}  // namespace MapCollide
