/*
 * Reads a map's interest points from its pack file chunk into an array and hands them out by
 * index. The create procedure makes the module and calls Load when it is given a pack file; the
 * getters then read that array. Points that fail the finite test never enter it, so callers need
 * not test again.
 */
#include "Engine/Map/MapMission.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Map/MapFormat.h"

#include <cmath>

namespace {

bool MapMissionIsFinite(const float values[3]) {
    return std::isfinite(values[0]) && std::isfinite(values[1]) && std::isfinite(values[2]);
}

}  // namespace

namespace NMap {

CMission::CMission() : m_points(MEM_ARENA_DEFAULT) { m_points.SetGrowSize(1); }

void CMission::GetInterestPoint(uint32_t index, MapInterestPoint* out) {
    ASSERTMSG(index < m_points.Count(), "index < m_count");
    if (index < m_points.Count())
        *out = m_points[index];
}

void CMission::Load(IPackFile* packFile) {
    const auto* chunk = static_cast<const MapMission*>(
        PackFileLockChunkChecked(packFile, MAP_MISSION_FOURCC, MAP_MISSION_VERSION, g_mapMissionDef));
    if (!chunk)
        return;
    const unsigned count = chunk->interestPoint.Count();
    const PackMapInterestPoint* source = chunk->interestPoint.Data();
    for (unsigned i = 0; i < count; ++i) {
        float position[3], forward[3];
        MemCopy(position, source[i].position, sizeof(position));
        MemCopy(forward, source[i].forward, sizeof(forward));
        if (!MapMissionIsFinite(position) || !MapMissionIsFinite(forward)) {
            LogMsg(LOG_SEVERITY_ERROR, "Mission: Interest point %u has a position or forward that is not finite", i);
            // Later points move down one index: with point 1 of 3 refused, the chunk's point 2
            // becomes index 1. The log line gives the chunk's index.
            continue;
        }
        MapInterestPoint point{};
        point.position = Vec3{position[0], position[1], position[2]};
        point.forward = Vec3{forward[0], forward[1], forward[2]};
        if (!NPackFile::PackReadString(source[i].description, point.description, MAP_INTEREST_POINT_DESCRIPTION_CHARS))
            StrCopy(point.description, u"Old Point", MAP_INTEREST_POINT_DESCRIPTION_CHARS);
        m_points.Add(point);
    }
    // Must follow the loop, since source points into the locked chunk until the last string is
    // read.
    packFile->UnlockChunk(MAP_MISSION_FOURCC);
}

}  // namespace NMap

// Load reports nothing back, so an unusable chunk still gives a module, with zero points.
IMapModule* MapMissionCreate(NMap::IMap*, const MapModuleCreateParams*, IPackFile* packFile) {
    auto* mission = new NMap::CMission();
    if (packFile)
        mission->Load(packFile);
    return mission;
}

void MapMissionDestroy(IMapModule* module, uint32_t) { delete module; }
