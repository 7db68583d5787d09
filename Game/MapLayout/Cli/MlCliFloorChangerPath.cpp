/*
 * Finds the changers leading from one floor to another by a best-first search from the lower floor
 * up; Find swaps the ends for a downward trip. Prepare must first size the nodes to the number of
 * changers, since a changer's path index picks its node. Search pops the node of lowest priority
 * and queues the changers of the floor it leads to, until one ends on the target floor. Nodes are
 * reused between searches, told apart by a generation number.
 */
#include "Game/MapLayout/Cli/MlCliFloorChangerPath.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

#include <cmath>
#include <utility>

namespace MapLayoutClient {

namespace {

enum : unsigned { ML_PATH_QUEUE_GROW = 64 };

float MlPathDistance(const Vec3& a, const Vec3& b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

void CFloorChangerPath::Prepare(unsigned count) {
    m_nodes.SetCount(count);
    // Zeroed nodes carry generation 0 and the first search runs as 1, so none starts out marked.
    if (count)
        MemZero(m_nodes.Ptr(), sizeof(PathNode) * count);
    m_generation = 0;
    m_queue.SetGrowSize(ML_PATH_QUEUE_GROW);
}

void CFloorChangerPath::Reset() {
    m_nodes.Free();
    m_queue.Free();
    m_generation = 0;
}

bool CFloorChangerPath::Find(CFloorChangerLookup& lookup, const Vec3& a, int32_t floorA, const Vec3& b,
                             int32_t floorB, TFArray<IFloorChanger*>* path) {
    ASSERTMSG(path, "outPath");
    if (!path)
        return false;
    // Downwards: the upward search from B lists the changers from A's
    // floor down already.
    if (floorB < floorA)
        return Search(lookup, b, floorB, a, floorA, path);
    const unsigned first = path->Count();
    if (!Search(lookup, a, floorA, b, floorB, path))
        return false;
    // Search appends from the target back to the start, so the new part alone is reversed: with
    // one entry already in the path and C, B, A appended, first is 1, high is 4, and one swap
    // gives A, B, C.
    for (unsigned low = first, high = path->Count(); low + 1 < high; ++low, --high)
        std::swap((*path)[low], (*path)[high - 1]);
    return true;
}

bool CFloorChangerPath::Search(CFloorChangerLookup& lookup, const Vec3& start, int32_t startFloor, const Vec3& end,
                               int32_t endFloor, TFArray<IFloorChanger*>* path) {
    ASSERTMSG(startFloor <= endFloor, "startFloor <= endFloor");
    if (startFloor == endFloor)
        return true;
    NextGeneration();
    m_queue.Trim(0);
    QueueFloor(lookup, startFloor, start, 0.0f, nullptr, end, endFloor);
    while (PathNode* node = Pop()) {
        const int32_t topFloor = node->changer->GetTopFloor();
        // Tested when popped, not when queued, so a waiting node of lower priority goes first. The
        // path is written only here, which keeps it unchanged on failure.
        if (topFloor == endFloor) {
            for (const PathNode* step = node; step; step = step->previous)
                path->Push(step->changer);
            return true;
        }
        ASSERTMSG(topFloor < endFloor, "currentFloor < endFloor");
        QueueFloor(lookup, topFloor, node->changer->GetTopPosition(), node->cost, node, end, endFloor);
    }
    return false;
}

void CFloorChangerPath::QueueFloor(CFloorChangerLookup& lookup, int32_t floor, const Vec3& from, float costSoFar,
                                   PathNode* previous, const Vec3& end, int32_t endFloor) {
    const TFArray<CFloorChanger*>* changers = lookup.OnFloor(floor);
    if (!changers)
        return;
    for (CFloorChanger* changer : *changers) {
        const int32_t top = changer->GetTopFloor();
        if (top == changer->GetBottomFloor() || top > endFloor)
            continue;
        ASSERTMSG(changer->GetPathIndex() < m_nodes.Count(), "Couldn't find iterator");
        if (!(changer->GetPathIndex() < m_nodes.Count()))
            continue;
        PathNode& node = m_nodes[changer->GetPathIndex()];
        // A changer keeps the first route that reached it, so it is queued at most once per search
        // and the loop in Search ends.
        if (node.generation == m_generation)
            continue;
        node.previous = previous;
        node.changer = changer;
        node.generation = m_generation;
        // The changer's own length is not counted: from (0,0,0) a bottom at (3,4,0) costs 5, and a
        // top at (3,4,10) with the end there adds 0, so the priority is 5.
        node.cost = costSoFar + MlPathDistance(from, changer->GetBottomPosition());
        node.priority = node.cost + MlPathDistance(changer->GetTopPosition(), end);
        Push(&node);
    }
}

void CFloorChangerPath::NextGeneration() {
    // After the count wraps, marks of long ago would read as current.
    if (++m_generation == 0) {
        for (PathNode& node : m_nodes)
            node.generation = 0;
        m_generation = 1;
    }
}

void CFloorChangerPath::Push(PathNode* node) {
    unsigned index = m_queue.Add(node);
    // The queue is a binary heap with the lowest priority at index 0; parents of higher priority
    // value move down until the node fits.
    while (index) {
        const unsigned parent = (index - 1) / 2;
        if (!(m_queue[parent]->priority > node->priority))
            break;
        m_queue[index] = m_queue[parent];
        index = parent;
    }
    m_queue[index] = node;
}

CFloorChangerPath::PathNode* CFloorChangerPath::Pop() {
    const unsigned count = m_queue.Count();
    if (!count)
        return nullptr;
    PathNode* top = m_queue[0];
    PathNode* moved = m_queue[count - 1];
    m_queue.Trim(count - 1);
    const unsigned remaining = count - 1;
    if (!remaining)
        return top;
    // The last entry sinks from the root: with priorities 1, 3, 2, 5, the 1 is returned, 2 moves
    // up and 5 takes its place, leaving 2, 3, 5.
    unsigned index = 0;
    for (;;) {
        const unsigned left = 2 * index + 1;
        if (left >= remaining)
            break;
        const unsigned right = left + 1;
        const unsigned child =
            right < remaining && m_queue[right]->priority < m_queue[left]->priority ? right : left;
        if (!(m_queue[child]->priority <= moved->priority))
            break;
        m_queue[index] = m_queue[child];
        index = child;
    }
    m_queue[index] = moved;
    return top;
}

}  // namespace MapLayoutClient
