#pragma once
// The route search over the floor changers: which changers, in which order,
// lead from a position on one floor to a position on another. It always
// searches upwards, from the lower floor, through the changers whose bottom
// floor is the floor reached so far and whose top floor does not pass the
// end floor, by the straight-line distance walked between them (a changer
// itself costs nothing); the estimate of a changer is that distance so far
// plus the straight line from its top to the end. The first route that
// reaches a changer fixes it (a changer is queued at most once per
// search). Where every walk between changers is equally long, the route
// takes the fewest changers.
//
// The nodes, one per changer, are sized once per map; a search marks the
// nodes it touches with its own generation instead of clearing them.

#include "Core/Collections/Array.h"
#include "Game/MapLayout/Cli/MlCliFloorChanger.h"

#include <cstdint>

namespace MapLayoutClient {

class CFloorChangerPath {
public:
    CFloorChangerPath() = default;
    CFloorChangerPath(const CFloorChangerPath&) = delete;
    CFloorChangerPath& operator=(const CFloorChangerPath&) = delete;

    // One cleared node per changer (their path indexes run below count).
    void Prepare(unsigned count);
    // No nodes, generation 0.
    void Reset();

    // The route from (a, floorA) to (b, floorB), appended to *path in
    // travel order; false (path unchanged) when there is none. Equal floors
    // succeed with nothing appended.
    bool Find(CFloorChangerLookup& lookup, const Vec3& a, int32_t floorA, const Vec3& b, int32_t floorB,
              TFArray<IFloorChanger*>* path);

private:
    struct PathNode {
        float priority;
        float cost;
        CFloorChanger* changer;
        uint32_t generation;
        PathNode* previous;
    };

    // Upwards from (start, startFloor) to (end, endFloor); appends the
    // route from the end floor down to the start floor.
    bool Search(CFloorChangerLookup& lookup, const Vec3& start, int32_t startFloor, const Vec3& end,
                int32_t endFloor, TFArray<IFloorChanger*>* path);
    // Queues every usable changer of the floor, from the position walked
    // to with the cost so far.
    void QueueFloor(CFloorChangerLookup& lookup, int32_t floor, const Vec3& from, float costSoFar, PathNode* previous,
                    const Vec3& end, int32_t endFloor);
    void NextGeneration();
    // The queue: a binary min-heap on priority. An inserted node rises
    // only past greater priorities; on removal the right child is taken
    // only when smaller than the left, and a child equal to the moved node
    // rises.
    void Push(PathNode* node);
    PathNode* Pop();

    TFArray<PathNode> m_nodes;
    uint32_t m_generation = 0;
    TFArray<PathNode*> m_queue;
};

}  // namespace MapLayoutClient
