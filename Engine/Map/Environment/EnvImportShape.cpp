// The shapes of a local environment record: one record builds one map
// shape, several build a compound of the ones that build.

#include "Core/Platform/Common/Log.h"
#include "Engine/Map/Environment/EnvImportInt.h"

#include <cmath>
#include <cstring>

namespace NMap::IEnv {

namespace {

// Builds the map shape of one local environment from its stored shape records and hands it to the
// caller, or null. A record must first pass the check for finite numbers, then its type picks a
// sphere, a cylinder or a polygon. A lone record's shape is returned as it is; several records are
// gathered in a compound in record order. A record that cannot be built is logged and left out, so
// one bad record does not cost the others.
bool EnvShapeNumbersFinite(const PackMapEnvDataShape& record) {
    const float values[] = {record.center[0], record.center[1], record.center[2],    record.height,
                            record.fadeHorizInner, record.fadeHorizOuter};
    for (float value : values)
        if (!std::isfinite(value))
            return false;
    return true;
}

IMapShape* EnvShapePolygon(const PackMapEnvDataShape& record, const Vec3& center) {
    const uint32_t count = record.vertexArray.Count();
    const float(*stored)[2] = record.vertexArray.Data();
    // The null test matters beside the count: the loop below reads through stored for every point
    // counted.
    if (count < 3 || !stored) {
        LogMsg(LOG_SEVERITY_ERROR, "Environment: a polygon shape has %u points; it is left out", count);
        return nullptr;
    }
    TFArray<Vec2> points;
    points.SetCount(count);
    for (uint32_t i = 0; i < count; ++i) {
        std::memcpy(&points[i], stored[i], sizeof(Vec2));
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y)) {
            LogMsg(LOG_SEVERITY_ERROR, "Environment: a polygon shape's point %u is not a number", i);
            return nullptr;
        }
    }
    // The centre's z is the middle of the height: z -100 with height 400 spans -300 to 100. The
    // centre's x and y are not used, so the points stand as stored.
    const float half = record.height * 0.5f;
    return new CMapPoly(points.Ptr(), count, record.fadeHorizInner, record.fadeHorizOuter,
                        MapShapeExtent{center.z - half, center.z + half});
}

// fadeVertical is not used by any kind.
IMapShape* EnvShapeRecord(const PackMapEnvDataShape& record) {
    if (!EnvShapeNumbersFinite(record)) {
        LogMsg(LOG_SEVERITY_ERROR, "Environment: a shape's centre, height or fades are not numbers");
        return nullptr;
    }
    const Vec3 center = {record.center[0], record.center[1], record.center[2]};
    switch (record.shapeType) {
    case ENV_SHAPE_TYPE_SPHERE:
        return new CMapSphere(center, record.fadeHorizInner, record.fadeHorizOuter);
    case ENV_SHAPE_TYPE_CYLINDER:
        return new CMapCylinder(center, record.height, record.fadeHorizInner, record.fadeHorizOuter);
    case ENV_SHAPE_TYPE_POLYGON:
        return EnvShapePolygon(record, center);
    default:
        LogMsg(LOG_SEVERITY_ERROR, "Environment: false (shape type %u)", unsigned(record.shapeType));
        return nullptr;
    }
}

}  // namespace

IMapShape* EnvImportShape(const NPackFile::TPackArray<PackMapEnvDataShape>& shapes) {
    const uint32_t count = shapes.Count();
    const PackMapEnvDataShape* records = shapes.Data();
    if (!count || !records)
        return nullptr;
    // No compound is made for one record, so callers see the sphere, cylinder or polygon itself.
    if (count == 1)
        return EnvShapeRecord(records[0]);
    auto* compound = new CMapCompound();
    for (uint32_t i = 0; i < count; ++i) {
        if (IMapShape* child = EnvShapeRecord(records[i]))
            compound->Add(child);
        else
            LogMsg(LOG_SEVERITY_ERROR, "Environment: childShape (record %u builds no shape)", i);
    }
    // One surviving child still comes back inside the compound; only an empty compound is dropped,
    // so that null means no shape.
    if (compound->Count())
        return compound;
    delete compound;
    return nullptr;
}

}  // namespace NMap::IEnv
