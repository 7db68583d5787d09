/*
 * Keeps a map's obstacles in a hash table by token and carries their chunk from one pack file to
 * another. The factory fills the table from the chunk; after that tools add, find, walk and remove
 * obstacles through the context. Import and AddObstacle both ask GetUniqueToken for a token before
 * Insert, and the obstacle count follows each insert and removal. The build and strip steps work
 * without a context: they copy the chunk from source to target.
 */
#include "Engine/Map/Obstacle/ObContext.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Map/Prop/PrRemap.h"

namespace MapObstacle {

CObstacleContext::CObstacleContext() {
    m_obstacles.Init(OBSTACLE_TABLE_SLOTS);
}

CObstacleContext::~CObstacleContext() {
    m_obstacles.Destroy();
}

CObstacle* CObstacleContext::Find(uint32_t token) const {
    return m_obstacles.Find(THashKeyVal<uint32_t>(token));
}

void CObstacleContext::Insert(CObstacle* obstacle) {
    m_obstacles.Add(obstacle);
    ++m_obstacleCount;
}

// The counter moves on to a free, non-zero value first, but only a request of 0 uses it up. With
// 1, 2 and 9 taken, a request of 5 returns 5 and leaves the counter at 3, which the next request
// of 0 gets. Nothing is reserved until Insert.
uint32_t CObstacleContext::GetUniqueToken(uint32_t requested) {
    // The table holds fewer obstacles than there are tokens, so this ends.
    while (!m_tokenCounter || Find(m_tokenCounter))
        ++m_tokenCounter;
    if (requested)
        return Find(requested) ? 0 : requested;
    return m_tokenCounter++;
}

void CObstacleContext::Import(const PackMapObstacles& chunk) {
    const uint32_t count = chunk.obstacles.Count();
    const PackMapEditCollision* records = chunk.obstacles.Data();
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t stored = records[i].token;
        // A stored token of 0 gets a counter token here, so only a repeated non-zero token reaches
        // the error line.
        const uint32_t token = GetUniqueToken(stored);
        if (!token) {
            LogMsg(LOG_SEVERITY_ERROR, "Obstacle: token %u appears twice in the map; the second is skipped.",
                   stored);
            continue;
        }
        Insert(new CObstacle(token, records[i]));
    }
}

uint32_t CObstacleContext::AddObstacle(const MapObstacleData& data) {
    const uint32_t token = GetUniqueToken(data.token);
    // The constructor stores flags as given, so they are masked here.
    Insert(new CObstacle(token, data.flags & MAP_OBSTACLE_FLAGS_DATA, data.bottomVertices, data.topVertices));
    return token;
}

IObstacle* CObstacleContext::FindObstacle(uint32_t token) {
    return Find(token);
}

IObstacle* CObstacleContext::GetNextObstacle(IObstacle* obstacle) {
    return obstacle ? m_obstacles.Next(static_cast<CObstacle*>(obstacle)) : m_obstacles.Head();
}

void CObstacleContext::RemoveObstacle(uint32_t token) {
    CObstacle* obstacle = Find(token);
    if (!obstacle)
        return;
    // Unlinked before the delete, because the table's link lives inside the obstacle.
    m_obstacles.Remove(obstacle);
    delete obstacle;
    --m_obstacleCount;
}

}  // namespace MapObstacle

namespace {

// Copies chunk "obs" at its version; false when the source has none or it
// cannot be read.
bool ObContextCopyChunk(IPackFile* source, IPackFile* target) {
    const void* chunk = PackFileLockChunkChecked(source, MAP_OBSTACLE_FOURCC, MAP_OBSTACLE_VERSION,
                                                 g_packMapObstaclesDef);
    if (!chunk)
        return false;
    const bool copied = target && target->WriteChunk(MAP_OBSTACLE_FOURCC, MAP_OBSTACLE_VERSION,
                                                     g_packMapObstaclesDef, chunk) != 0;
    // Pairs with the successful lock, whether or not the write worked.
    source->UnlockChunk(MAP_OBSTACLE_FOURCC);
    return copied;
}

}  // namespace

IMapModule* ObstacleContextCreate(NMap::IMap*, const MapModuleCreateParams*, IPackFile* packFile) {
    auto* context = new MapObstacle::CObstacleContext();
    // No file, no chunk or another version gives an empty context; a chunk that cannot be locked
    // gives null instead.
    if (!packFile || packFile->GetChunkVersion(MAP_OBSTACLE_FOURCC) != MAP_OBSTACLE_VERSION)
        return context;
    const auto* chunk = static_cast<const PackMapObstacles*>(
        PackFileLockChunkChecked(packFile, MAP_OBSTACLE_FOURCC, MAP_OBSTACLE_VERSION, g_packMapObstaclesDef));
    if (!chunk) {
        delete context;
        return nullptr;
    }
    context->Import(*chunk);
    // The obstacles hold their own copies of the corners by now, so the chunk may go.
    packFile->UnlockChunk(MAP_OBSTACLE_FOURCC);
    return context;
}

uint32_t ObstacleBuildCopy(MapBuildState* state, IPackFile* source, IPackFile* target) {
    if (state && state->mode == MAP_BUILD_MODE_SKIP)
        return 0;
    // The result is dropped: a source without the chunk still returns 1, unlike in ObstacleStrip.
    ObContextCopyChunk(source, target);
    return 1;
}

uint32_t ObstacleStrip(IPackFile* source, IPackFile* target, uint32_t mapType) {
    if (mapType == MAP_TYPE_SERVER)
        return 0;
    return ObContextCopyChunk(source, target) ? 1 : 0;
}
