#pragma once
// The game's tagged point: x, y, z and a 32-bit tag naming the section
// (a moving platform's frame) the point belongs to. Tag 0 is a world point.
// One process-wide converter carries tagged points to the world.

#include "Core/Basics/Math.h"

#include <cstdint>

struct Point3f {
    enum : uint32_t {
        TAG_SECTION = 0x80000000u,     // the point belongs to a section
        TAG_LOCAL = 0x40000000u,       // in the section's local frame
        TAG_SECTION_ID = 0x00FFFFFFu,  // the section id
    };

    float x, y, z;
    uint32_t tag;

    // tag & 0xFFFFFF for a section's point, else -1.
    int32_t GetSectionId() const {
        return (tag & TAG_SECTION) ? static_cast<int32_t>(tag & TAG_SECTION_ID) : -1;
    }
    bool operator==(const Point3f&) const = default;

    // Conversions through the scene that knows the sections.
    class IConverter {
    public:
        // The point in world game units, written over it.
        virtual void ToWorldPoint(Point3f* pointInOut) = 0;
        // The same through the section's frame interpolated to the current time.
        virtual void ToWorldPointInterpolated(Point3f* out, const Point3f& point) = 0;
        // Directions from a section's frame to the world and back, with the
        // frame as of the last step or interpolated; unknown sections leave
        // the direction unchanged.
        virtual void DirectionToWorld(Vec3* out, int32_t sectionId, const Vec3& direction) = 0;
        virtual void DirectionToWorldInterpolated(Vec3* out, int32_t sectionId,
                                                  const Vec3& direction) = 0;
        virtual void DirectionToSection(Vec3* out, int32_t sectionId, const Vec3& direction) = 0;
        virtual void DirectionToSectionInterpolated(Vec3* out, int32_t sectionId,
                                                    const Vec3& direction) = 0;

    protected:
        ~IConverter() = default;
    };

    // The process-wide converter, or null before the collision kit starts.
    static IConverter* GetConverter() { return s_converter; }
    static void SetConverter(IConverter* converter) { s_converter = converter; }

private:
    static inline IConverter* s_converter = nullptr;
};
