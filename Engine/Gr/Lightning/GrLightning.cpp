/*
 * Keeps the live bolts of a lightning system and writes them out as vertices and indices. Advance
 * ages, removes and repositions bolts, rebuilds the bounds and then updates the paths; GrowChain
 * walks a path's nodes and MakeBolt turns a finished chain into a bolt. The running vertexCount
 * and indexCount in m_data must match the live bolts, because buffers are sized from them before
 * Fill runs. MakeBolt never enlarges the bolt array, so UpdateBoltCapacity has to have made room
 * beforehand.
 */
#include "Engine/Gr/Lightning/GrLightning.h"

#include "Engine/Gr/GrDebugModel.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/Lightning/GrLightningInt.h"
#include "Engine/Gr/Lightning/JobCommon/GrLightningJobCommon.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"

#include <cmath>
#include <cstring>
#include <new>

namespace {

// The format narrowed to what the builder can write.
uint32_t GrLightningDrawableFvf(uint32_t fvf) {
    ASSERT(!(fvf & ~GR_LIGHTNING_SUPPORTED_FVF));
    ASSERT(fvf & GR_FVF_POSITION);
    const bool tangent = fvf & GR_FVF_TANGENT;
    const bool bitangent = fvf & GR_FVF_BITANGENT;
    ASSERTMSG(tangent == bitangent, "IS_TRUE(m_fvf & GR_FVF_TANGENT) == IS_TRUE(m_fvf & GR_FVF_BITANGENT)");
    // The assertions above only report; this is what makes the format drawable. Unsupported bits
    // go and a position is forced in. A tangent and a bitangent are kept only as a pair, so
    // position plus tangent alone becomes just position.
    fvf = (fvf & GR_LIGHTNING_SUPPORTED_FVF) | GR_FVF_POSITION;
    if (tangent != bitangent)
        fvf &= ~(GR_FVF_TANGENT | GR_FVF_BITANGENT);
    return fvf;
}

uint32_t GrLightningIdentitySeed(const void* object) {
    // The address is widened to 64 bits first, since shifting a 32-bit value by 32 is undefined.
    // Folding the high half into the low one lets all address bits affect the seed.
    const uint64_t address = reinterpret_cast<uintptr_t>(object);
    return uint32_t(address ^ (address >> 32));
}

}  // namespace

void* CGrLightningSystem::operator new(size_t bytes, unsigned category) {
    return MemAlloc(MEM_ARENA_DEFAULT, static_cast<unsigned>(bytes), alignof(CGrLightningSystem), true, __FILE__,
                    __LINE__, category, 0);
}

CGrLightningSystem::CGrLightningSystem(uint32_t pathCapacity, uint32_t fvf, uint32_t debugToken)
    : CIGrDynaset(0, GR_DYNASET_TYPE_LIGHTNING), m_debugToken(debugToken), m_dynaset(this),
      m_fvf(GrLightningDrawableFvf(fvf)), m_random(0), m_builderRandom(0) {
    // Path indices and the capacity are stored in 16 bits, so a larger request is cut to 65,535.
    ASSERTMSG(pathCapacity <= GR_LIGHTNING_MAX_WORD, "pathCapacity <= MAX_WORD");
    if (pathCapacity > GR_LIGHTNING_MAX_WORD)
        pathCapacity = GR_LIGHTNING_MAX_WORD;
    // This is raw memory: AddPath constructs each path in place. The array never moves afterwards,
    // so the pointers AddPath hands out stay valid for the life of the system.
    m_paths = static_cast<CGrLightningPath*>(
        MEM_ALLOC(MEM_ARENA_DEFAULT, pathCapacity * uint32_t(sizeof(CGrLightningPath)), GR_LIGHTNING_OBJECT_MEM_CATEGORY));
    m_data = GrLightningDataCreate();
    m_data->pathCapacity = uint16_t(pathCapacity);
    m_data->paths = static_cast<GrLightningPathData*>(MEM_ALLOC_ZERO(
        MEM_ARENA_DEFAULT, pathCapacity * uint32_t(sizeof(GrLightningPathData)), GR_LIGHTNING_ARRAY_MEM_CATEGORY));
    IncRef();  // the handle's reference
    // Seeding from the object's address lets systems that exist side by side draw different random
    // sequences.
    m_random.Seed(GrLightningIdentitySeed(this));
}

// Bolts are freed before the paths because their points refer to transforms inside the nodes. The
// path records are freed before the path destructors run, so those destructors must not use their
// record. Only the first pathCount slots were ever constructed, and they are destroyed in reverse
// order.
CGrLightningSystem::~CGrLightningSystem() {
    for (uint32_t i = 0; i < m_data->boltCount; ++i)
        MemFree(m_data->bolts[i].points);
    MemFree(m_data->bolts);
    m_data->bolts = nullptr;
    MemFree(m_data->paths);
    m_data->paths = nullptr;
    for (uint32_t i = m_data->pathCount; i-- > 0;)
        m_paths[i].~CGrLightningPath();
    MemFree(m_paths);
    GrLightningDataFree(m_data);
}

// All interface references together hold a single handle reference, given back when the last one
// goes. After creation the handle count is 1 and the interface count 0; two AddRef calls make them
// 2 and 2, and two Release calls bring them back to 1 and 0. DecRef may destroy the system, so
// nothing may follow it.
void CGrLightningSystem::Release() {
    ASSERTMSG(m_refCount, "m_refCount.count");
    if (m_refCount && !--m_refCount)
        DecRef();  // the interface's hold on the handle
}

void CGrLightningSystem::AddRef() {
    if (!m_refCount++)
        IncRef();
}

uint32_t CGrLightningSystem::GetRefCount() const {
    return m_refCount;
}

IGrLightningBolt* CGrLightningSystem::AddPath() {
    ASSERT(m_data);
    ASSERTMSG(m_data->pathCount < m_data->pathCapacity, "lightning->pathCount < lightning->pathCapacity");
    if (m_data->pathCount >= m_data->pathCapacity)
        return nullptr;
    const uint16_t index = m_data->pathCount++;
    GrLightningPathData* record = &m_data->paths[index];
    GrLightningPathDataInit(record);
    // The path keeps its index because bolts refer to their path by number; the same index selects
    // the object in m_paths and its record in m_data->paths.
    return new (&m_paths[index]) CGrLightningPath(this, record, index);
}

// Refreshes one live bolt for this step and widens the caller's bounds by its positions. It runs
// after Advance has changed life and age, so both are current here.
void CGrLightningSystem::UpdateBolt(GrLightningBolt* bolt, Vec3* min, Vec3* max) {
    const CGrLightningPath& path = m_paths[bolt->pathIndex];
    // A period of 0 turns flicker off. Otherwise a new seed is drawn once the age passes the
    // period, and the age restarts at 0 without carrying the excess over.
    if (path.m_flickerPeriod != 0 && bolt->age > path.m_flickerPeriod) {
        bolt->seed = m_random.GetUnsigned();
        bolt->age = 0;
    }
    if (!(path.m_record->flags & GR_LIGHTNING_FLAG_ONE_SHOT))
        m_maxLife = std::fmax(m_maxLife, bolt->life);
    for (uint32_t i = 0; i < bolt->nodeCount; ++i) {
        const GrLightningPoint& point = bolt->points[i];
        Vec3& position = bolt->positions[i];
        // At 1 or more the point follows its node completely. Between 0 and 1 it moves by that
        // fraction from its birth position to the node's current one, so 0.25 goes a quarter of
        // the way. At 0 or less it keeps the position MakeBolt stored.
        if (point.updatePos >= 1)
            position = MathTransformPoint(*point.transform, point.localOffset);
        else if (point.updatePos > 0)
            position = point.birthPosition +
                       (MathTransformPoint(*point.transform, point.localOffset) - point.birthPosition) * point.updatePos;
        ASSERTMSG(position.x != float(HUGE_VAL), "position.x != (float)HUGE_VAL");
        *min = {std::fmin(min->x, position.x), std::fmin(min->y, position.y), std::fmin(min->z, position.z)};
        *max = {std::fmax(max->x, position.x), std::fmax(max->y, position.y), std::fmax(max->z, position.z)};
    }
}

// Takes the bolt's share out of the running totals, frees its points and fills the gap with the
// last bolt. The order of bolts therefore changes, and a loop that removes must look at the same
// index again.
void CGrLightningSystem::RemoveBolt(uint32_t index) {
    ASSERTMSG(index < m_data->boltCount, "index < lightning->boltCount");
    if (index >= m_data->boltCount)
        return;
    GrLightningBolt& bolt = m_data->bolts[index];
    // The share is computed from the path's current pointCount, not from a number kept in the
    // bolt, so it is right only while the totals were built with that same pointCount.
    const uint32_t pointCount = m_data->paths[bolt.pathIndex].pointCount;
    const uint32_t vertexCount = GrLightningBoltVertexCount(pointCount);
    const uint32_t indexCount = GrLightningBoltIndexCount(pointCount);
    ASSERTMSG(m_data->vertexCount >= vertexCount, "m_data->vertexCount >= (word)vertexCount");
    ASSERTMSG(m_data->indexCount >= indexCount, "m_data->indexCount >= (word)indexCount");
    // The check against the total stops the 16-bit count from wrapping round to a huge value.
    m_data->vertexCount = uint16_t(m_data->vertexCount >= vertexCount ? m_data->vertexCount - vertexCount : 0);
    m_data->indexCount = uint16_t(m_data->indexCount >= indexCount ? m_data->indexCount - indexCount : 0);
    // The positions lie in the same allocation as the points, so this frees both.
    MemFree(bolt.points);
    bolt = m_data->bolts[--m_data->boltCount];
}

void CGrLightningSystem::Advance(float dt) {
    m_maxLife = 0;
    // The bounds start inside out. If no bolt survives they stay that way, the comparison below
    // fails and the bounds are cleared.
    Vec3 min = {HUGE_VALF, HUGE_VALF, HUGE_VALF};
    Vec3 max = {-HUGE_VALF, -HUGE_VALF, -HUGE_VALF};
    uint32_t maxNodeCount = 0;
    for (uint32_t i = 0; i < m_data->boltCount;) {
        GrLightningBolt* bolt = &m_data->bolts[i];
        bolt->life -= dt;
        bolt->age += dt;
        if (!(bolt->life > 0)) {  // a NaN life (from a NaN lifetime) ends too
            RemoveBolt(i);  // the moved bolt is examined next
            continue;
        }
        UpdateBolt(bolt, &min, &max);
        maxNodeCount = bolt->nodeCount > maxNodeCount ? bolt->nodeCount : maxNodeCount;
        ++i;
    }
    if (min.x <= max.x && min.y <= max.y && min.z <= max.z)
        GrDynasetSetBoundsMinMax(this, {min.x, min.y, min.z, 0}, {max.x, max.y, max.z, 0}, true);
    else
        GrDynasetClearBounds(this);
    // This counts only the surviving bolts. It is stored before the paths update because MakeBolt
    // raises it again for each bolt it adds.
    m_data->maxNodeCount = uint16_t(maxNodeCount);
    // Paths update last, so a bolt born in this step is neither aged nor part of the bounds until
    // the next Advance.
    for (uint32_t i = 0; i < m_data->pathCount; ++i)
        m_paths[i].Update(dt);
}

CIGrDynaset* CGrLightningSystem::GetDynaset() {
    return m_dynaset;
}

float CGrLightningSystem::GetMaxLife() const {
    return m_maxLife;
}

void CGrLightningSystem::DebugDraw(IGrDebugModel* debugModel) {
    ASSERT(debugModel);
    if (!debugModel)
        return;
    for (uint32_t i = 0; i < m_data->pathCount; ++i)
        m_paths[i].DebugDraw(debugModel);
}

void CGrLightningSystem::UpdateBoltCapacity() {
    uint32_t capacity = 0;
    for (uint32_t i = 0; i < m_data->pathCount; ++i)
        capacity += m_paths[i].BoltsNeeded();
    // The bolt count and capacity are 16-bit fields, so the sum is capped before it is compared
    // and stored.
    capacity = capacity < GR_LIGHTNING_MAX_WORD ? capacity : GR_LIGHTNING_MAX_WORD;
    if (capacity <= m_data->boltCapacity)
        return;
    auto* bolts = static_cast<GrLightningBolt*>(
        MEM_ALLOC_ZERO(MEM_ARENA_DEFAULT, capacity * uint32_t(sizeof(GrLightningBolt)), GR_LIGHTNING_ARRAY_MEM_CATEGORY));
    // The plain copy hands each bolt's points allocation over to the new array, so only the old
    // array itself is freed. Pointers to bolts do not survive this call.
    if (m_data->boltCount)
        memcpy(bolts, m_data->bolts, m_data->boltCount * sizeof(GrLightningBolt));
    MemFree(m_data->bolts);
    m_data->bolts = bolts;
    m_data->boltCapacity = uint16_t(capacity);
}

void CGrLightningSystem::LogOutOfSpace() const {
    LogMsgThrottled(LOG_SEVERITY_ERROR, __FILE__, __LINE__,
                    "Debug token '0x%x': Lightning ran out of space for new bolts.", m_debugToken);
}

// Walks the node tree depth first, with chain[0..depth) holding the nodes from the start to the
// current one. Each enabled child is drawn separately against its parent's probability, so one
// node may lead to several bolts or to none. False means that the visits or the room for bolts ran
// out, and it ends the whole walk, not just this branch.
bool CGrLightningSystem::GrowChain(CGrLightningPath* path, float birthAge, CGrLightningNode* node, uint32_t depth,
                                   CGrLightningNode** chain, uint32_t* visits) {
    ASSERTMSG(depth < GR_LIGHTNING_MAX_NODE_COUNT, "nodeCount < MAX_NODE_COUNT");
    // visits is shared by the whole walk and bounds its total work, however widely the tree
    // branches.
    if (depth >= GR_LIGHTNING_MAX_NODE_COUNT - 1 || !*visits)
        return false;
    --*visits;
    // depth is a copy, so siblings overwrite the same slot of the chain once the earlier branch is
    // finished.
    chain[depth++] = node;
    // A full chain ends at its last node.
    if (node->HasEnabledChild() && depth < GR_LIGHTNING_MAX_NODE_COUNT - 1) {
        for (CGrLightningNode* child : node->m_children) {
            // The negated comparison also skips the child when the probability is NaN.
            if (!child->IsEnabled() || !(m_random.GetFloatInclusive() <= node->m_probability))
                continue;
            if (!GrowChain(path, birthAge, child, depth, chain, visits))
                return false;
        }
        return true;
    }
    // A bolt needs two nodes to span; a lone node is passed over without stopping the walk.
    if (depth < 2)
        return true;
    return MakeBolt(path, birthAge, chain, depth);
}

// Turns a chain of depth nodes into a live bolt. Room is checked before anything changes, so a
// refusal leaves the counts and the array as they were and only logs an error.
bool CGrLightningSystem::MakeBolt(CGrLightningPath* path, float birthAge, CGrLightningNode* const* chain,
                                  uint32_t depth) {
    const uint32_t pointCount = path->m_record->pointCount;
    const uint32_t vertexCount = m_data->vertexCount + GrLightningBoltVertexCount(pointCount);
    const uint32_t indexCount = m_data->indexCount + GrLightningBoltIndexCount(pointCount);
    if (m_data->boltCount >= m_data->boltCapacity || vertexCount > GR_LIGHTNING_MAX_WORD ||
        indexCount > GR_LIGHTNING_MAX_WORD) {
        LogOutOfSpace();
        return false;
    }
    GrLightningBolt& bolt = m_data->bolts[m_data->boltCount++];
    bolt = {};
    bolt.nodeCount = uint16_t(depth);
    bolt.lifetime = RandomRange(path->m_lifetime);
    // A bolt born before the end of the step starts with that time already used: a lifetime of 0.5
    // and a birth age of 0.1 leave 0.4.
    bolt.life = bolt.lifetime - birthAge;
    bolt.pathIndex = path->m_index;
    bolt.texOffset = m_random.GetFloatInclusive() * path->m_texOffset;
    bolt.opacity = RandomRange(path->m_opacity);
    bolt.seed = m_random.GetUnsigned();
    const float* thickness = path->m_record->thicknessRange;
    // The record holds both ends of the range, while the call passes a start and a width: 2 and 5
    // become {2, 3}.
    bolt.thickness = RandomRange({thickness[0], thickness[1] - thickness[0]});
    // One block holds depth points followed by depth positions, and bolt.points is the pointer
    // that owns it.
    const uint32_t pointBytes = depth * uint32_t(sizeof(GrLightningPoint) + sizeof(Vec3));
    bolt.points = static_cast<GrLightningPoint*>(
        MEM_ALLOC(MEM_ARENA_DEFAULT, pointBytes, GR_LIGHTNING_OBJECT_MEM_CATEGORY));
    bolt.positions = reinterpret_cast<Vec3*>(bolt.points + depth);
    for (uint32_t i = 0; i < depth; ++i) {
        const CGrLightningNode* node = chain[i];
        GrLightningPoint& point = bolt.points[i];
        point.localOffset = node->RandomOffset(&m_random);
        // This points into the node instead of copying, so later transform changes move the bolt;
        // the node must outlive it.
        point.transform = &node->m_transform;
        point.updatePos = node->m_updatePos;
        point.birthPosition = MathTransformPoint(node->m_transform, point.localOffset);
        bolt.positions[i] = point.birthPosition;
    }
    m_data->vertexCount = uint16_t(vertexCount);
    m_data->indexCount = uint16_t(indexCount);
    m_data->maxNodeCount = uint16_t(depth > m_data->maxNodeCount ? depth : m_data->maxNodeCount);
    return true;
}

// Only marks the bolts. The next Advance finds no life left and removes them, and until then they
// still count and are drawn.
void CGrLightningSystem::KillPathBolts(uint16_t pathIndex) {
    for (uint32_t i = 0; i < m_data->boltCount; ++i)
        if (m_data->bolts[i].pathIndex == pathIndex)
            m_data->bolts[i].life = 0;
}

// Rebuilds both totals from the paths' present pointCount values, as needed when a pointCount
// changes under live bolts. Bolts that would push a total past 65,535 are dropped.
void CGrLightningSystem::RecountBolts() {
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    bool dropped = false;
    for (uint32_t i = 0; i < m_data->boltCount;) {
        const uint32_t pointCount = m_data->paths[m_data->bolts[i].pathIndex].pointCount;
        const uint32_t vertices = vertexCount + GrLightningBoltVertexCount(pointCount);
        const uint32_t indices = indexCount + GrLightningBoltIndexCount(pointCount);
        if (vertices > GR_LIGHTNING_MAX_WORD || indices > GR_LIGHTNING_MAX_WORD) {
            MemFree(m_data->bolts[i].points);
            // The last bolt moves into this slot, so the index stays put and the moved bolt is
            // measured next.
            m_data->bolts[i] = m_data->bolts[--m_data->boltCount];
            dropped = true;
            continue;
        }
        vertexCount = vertices;
        indexCount = indices;
        ++i;
    }
    if (dropped)
        LogOutOfSpace();
    m_data->vertexCount = uint16_t(vertexCount);
    m_data->indexCount = uint16_t(indexCount);
}

uint32_t CGrLightningSystem::GetDebugToken() const {
    return m_debugToken;
}

uint32_t CGrLightningSystem::GetFvf() const {
    return m_fvf;
}

bool CGrLightningSystem::IsWorldSpace(uint32_t) const {
    return true;
}

void CGrLightningSystem::Fill(const GrDynasetFillArgs& args) {
    ASSERTMSG(args.fvf == m_fvf, "vertexFvf == m_fvf");
    if (args.worldSpace)
        *args.worldSpace = 1;
    if (args.fvf != m_fvf)
        return;
    const uint32_t stride = GrFvfVertexSize(m_fvf);
    const uint32_t vertexRoom =
        args.vertices ? GrDynasetFitCount(args.vertexCount, stride, args.vertexBytes, "lightning vertices") : 0;
    const uint32_t indexRoom =
        args.indices ? GrDynasetFitCount(args.indexCount, 2, args.indexBytes, "lightning indices") : 0;
    // Clearing first leaves zeros wherever no bolt is written, for instance after an early exit
    // below.
    if (vertexRoom)
        memset(args.vertices, 0, size_t(vertexRoom) * stride);
    if (indexRoom)
        memset(args.indices, 0, size_t(indexRoom) * 2);
    GrLightningBuilder builder;
    const GrMatrix* view = args.view;
    // The depth axis is taken from the view's third row, with the z axis as the fallback when
    // there is no view.
    const Vec4 depthAxis = view ? Vec4{view->m[2][0], view->m[2][1], view->m[2][2], 0} : Vec4{0, 0, 1, 0};
    if (!GrLightningBuilderStart(&builder, m_fvf, depthAxis, &m_builderRandom))
        return;
    auto* vertices = static_cast<uint8_t*>(args.vertices);
    uint16_t* indices = args.indices;
    uint32_t startIndex = 0;
    uint32_t indexCount = 0;
    for (uint32_t i = 0; i < m_data->boltCount; ++i) {
        const GrLightningBolt& bolt = m_data->bolts[i];
        const GrLightningPathData& path = m_data->paths[bolt.pathIndex];
        const uint32_t boltVertices = GrLightningBoltVertexCount(path.pointCount);
        const uint32_t boltIndices = GrLightningBoltIndexCount(path.pointCount);
        if (startIndex + boltVertices > vertexRoom || indexCount + boltIndices > indexRoom)
            break;  // the buffers were sized for other counts
        // startIndex is the number of vertices before this bolt, the base its indices need in the
        // shared vertex buffer.
        GrLightningBuildBolt(&builder, bolt, path, &vertices, &indices, startIndex);
        startIndex += boltVertices;
        indexCount += boltIndices;
    }
    ASSERTMSG(startIndex == m_data->vertexCount, "startIndex == (word)vertexCount");
}

uint32_t CGrLightningSystem::GetIndexCount() const {
    return m_data->indexCount;
}

uint32_t CGrLightningSystem::GetVertexCount() const {
    return m_data->vertexCount;
}

IGrLightningSystem* GrLightningCreate(uint32_t pathCapacity, uint32_t fvf, uint32_t debugToken) {
    return new (GR_LIGHTNING_OBJECT_MEM_CATEGORY) CGrLightningSystem(pathCapacity, fvf, debugToken);
}

const GrLightningData* GrLightningFromDynaset(const CIGrDynaset* dynaset) {
    ASSERT(dynaset);
    if (!dynaset)
        return nullptr;
    // The cast below is not checked at run time, so the type has to be tested first.
    ASSERTMSG(dynaset->GetDynasetType() == GR_DYNASET_TYPE_LIGHTNING,
              "dynaset->GetDynasetType() == GR_DYNASET_TYPE_LIGHTNING");
    if (dynaset->GetDynasetType() != GR_DYNASET_TYPE_LIGHTNING)
        return nullptr;
    return static_cast<const CGrLightningSystem*>(dynaset)->m_data;
}
