/*
 * Stores point chains with their drawing parameters and keeps them in a table by id. A chain
 * copies the names and values of its description when it is built and works out its bounds then;
 * the getters only hand these back. The manager creates chains in AddChain and owns them until
 * Clear, which its destructor also runs.
 */
#include "Engine/Map/Shore2/ShoreChain.h"

#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr unsigned kShoreChainSlots = 64;

// The process-wide counter of automatic chain ids.
uint32_t s_shoreLastChainId = 0;

// A caller's name, cut to the stored length; empty for none.
std::u16string ShoreCopyName(const char16_t* name) {
    std::u16string copy;
    // Takes at most 259 characters, since the limit of 260 counts the terminator. A null name ends
    // the loop at once.
    for (unsigned i = 0; name && name[i] && i + 1 < SHORE_FILENAME_CHARS; ++i)
        copy.push_back(name[i]);
    return copy;
}

MathRect ShoreBoundsOf(const TFArray<Vec2>& points) {
    if (!points.Count())
        return {};
    MathRect bounds = {points[0].x, points[0].y, points[0].x, points[0].y};
    for (const Vec2& p : points) {
        bounds.x0 = std::min(bounds.x0, p.x);
        bounds.y0 = std::min(bounds.y0, p.y);
        bounds.x1 = std::max(bounds.x1, p.x);
        bounds.y1 = std::max(bounds.y1, p.y);
    }
    return bounds;
}

}  // namespace

// The offset changes sign here: a stored 2 becomes -2, from which ShoreBuildStrip gets an inner
// height of -3.
CShoreChain::CShoreChain(uint32_t id, const Vec2* points, uint32_t count, bool looped, const ShoreChainDesc& desc)
    : THashKeyVal<uint32_t>(id),
      m_points(MEM_ARENA_ENVIRONMENT),
      m_material(ShoreCopyName(desc.materialFilename)),
      m_animationSpeed(desc.animationSpeed),
      m_restTime(desc.restTime),
      m_edgeSize(desc.edgeSize),
      m_offset(-desc.offset),
      m_opacity(desc.opacity),
      m_looped(looped) {
    if (points && count)
        m_points.Set(points, count);
    m_bounds = ShoreBoundsOf(m_points);
    for (uint32_t i = 0; desc.textureFilenames && i < desc.textureCount; ++i)
        m_textures.push_back(ShoreCopyName(desc.textureFilenames[i]));
    // The pointers are taken in a second pass, once m_textures has its final size. Growing the
    // vector can move its strings, and a short string may hold its characters inside the object,
    // so earlier pointers could dangle.
    for (const std::u16string& name : m_textures)
        m_textureNames.push_back(name.c_str());
    std::copy(std::begin(desc.fadeRanges), std::end(desc.fadeRanges), m_fadeRanges);
    std::copy(std::begin(desc.simplify), std::end(desc.simplify), m_simplify);
}

bool CShoreChain::GetDistance(const Vec2& p, float* distance) const {
    const float margin = 2.0f * m_edgeSize.y;
    const MathRect grown = {m_bounds.x0 - margin, m_bounds.y0 - margin, m_bounds.x1 + margin, m_bounds.y1 + margin};
    // An empty chain has zero bounds, which still cover points near the origin once grown, so it
    // needs its own test.
    if (!m_points.Count() || !MathRectContainsPoint(grown, p.x, p.y))
        return false;
    // Squared lengths are compared and one root is taken at the end. The distance is to the
    // points, not the segments: halfway between two points 100 apart it is 50, even on the line.
    float nearestSq = std::numeric_limits<float>::max();
    for (const Vec2& point : m_points)
        nearestSq = std::min(nearestSq, MathLengthSq(point - p));
    *distance = std::sqrt(nearestSq);
    return true;
}

// The pointers lead into the chain's own strings and are valid only while the chain lives.
void CShoreChain::GetMaterial(const char16_t** material, const char16_t* const** textures,
                              uint32_t* textureCount) const {
    *material = m_material.c_str();
    *textures = m_textureNames.data();
    *textureCount = uint32_t(m_textureNames.size());
}

void CShoreChain::GetFadeRanges(float ranges[8]) const {
    std::copy(std::begin(m_fadeRanges), std::end(m_fadeRanges), ranges);
}

void CShoreChain::GetSimplify(float values[3]) const {
    std::copy(std::begin(m_simplify), std::end(m_simplify), values);
}

CShoreChainManager::CShoreChainManager() : m_chains(THashTable<CShoreChain, ChainKey>::DEFAULT_MAX_SLOT_COUNT, MEM_ARENA_ENVIRONMENT) {
    m_chains.Init(kShoreChainSlots);
}

CShoreChainManager::~CShoreChainManager() {
    Clear();
    m_chains.Destroy();
}

uint32_t CShoreChainManager::AddChain(const Vec2* points, uint32_t count, bool looped, const ShoreChainDesc& desc,
                                      uint32_t id) {
    if (id == SHORE_CHAIN_ID_AUTO) {
        // Steps over ids that callers took: if 1 is held, the first automatic id is 2. The marker
        // value is skipped too when the counter reaches it.
        do {
            id = ++s_shoreLastChainId;
        } while (id == SHORE_CHAIN_ID_AUTO || Find(id));
    } else if (Find(id)) {
        LogMsg(LOG_SEVERITY_ERROR, "Shore: chain %u is given twice; the second is left out", id);
        return SHORE_CHAIN_ID_AUTO;
    }
    m_chains.Add(new CShoreChain(id, points, count, looped, desc));
    return id;
}

// Pointers obtained from Find, Head or Next dangle afterwards. The id counter is not reset, so
// automatic ids carry on from the last one.
void CShoreChainManager::Clear() {
    // A chain's links leave the table as it goes.
    while (CShoreChain* chain = m_chains.Head())
        delete chain;
}

CShoreChain* CShoreChainManager::Find(uint32_t id) const {
    return m_chains.Find(id);
}
