/*
 * Streams map props around the viewer. Advance moves a window with the view; a caching broadphase
 * query reports which boxes entered or left it, and TestItem and OnItemLost load and unload the
 * props behind them. Props that FindProp splits out of an instance group are followed by position
 * instead. Models handed back through ReleaseModel wait in a cache keyed by appearance, where
 * AcquireModel can reuse them until RunModelCache lets them go. m_props owns the props, while the
 * other tables and lists hold plain pointers to them.
 */
#include "Engine/Map/Prop/PrContext.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Map/MapObject.h"
#include "Engine/Model/ModelInt.h"

#include <algorithm>
#include <iterator>

namespace MapPropNs {

namespace {

constexpr unsigned PROP_TEXTURE_CATEGORY = 119;
constexpr unsigned PROP_TEXTURE_POOL = 13;
constexpr unsigned PROP_MODEL_CATEGORY = 117;
constexpr Token64 PROP_BLIT_TOKENS[PROP_BLIT_TEXTURES] = {
    0x0000000D02d83e50ull, 0x0000001502d83e50ull, 0x0000001D02d83e50ull, 0x0000002502d83e50ull,
    0x000000011ec83e50ull,
};
constexpr float PROP_PREFETCH_VIEW_SCALE = 0.5f;
constexpr float PROP_PREFETCH_AHEAD_STEP = 0.1f;

// Half open: a point on the low edge is inside and one on the high edge is outside, so adjoining
// rectangles never both claim a point.
bool PrInside(const MapRect& rect, float x, float y) {
    return rect.x0 <= x && x < rect.x1 && rect.y0 <= y && y < rect.y1;
}

}  // namespace

CPropContext::CPropContext(NMap::IMap* map)
    : m_map(map), m_window{{11.11f, 11.11f, 11.11f}, {0, 0, 0, 0}, 0.0f, PROP_VIEW_THRESHOLD} {
    // Slot 0 exists and stays empty at the start. ForEachWindowProp takes id 0 as the end of the
    // query's items, so a prop in that slot would not be visited.
    m_broadPhaseProps.assign(1, nullptr);
}

// The order matters. Window props are found through the query, so they unload before it is
// destroyed, and the query goes before the broadphase that made it. The cache is emptied last, to
// catch models that the unloading above put there.
CPropContext::~CPropContext() {
    const bool releaseNow = m_flags & PROP_CONTEXT_CACHE_OFF;
    ForEachWindowProp([releaseNow](CPropWorld* prop) { prop->Unload(releaseNow); });
    for (CPropWorld* prop : m_splitProps)
        prop->Unload(releaseNow);
    if (m_query)
        m_query->Destroy();
    if (m_broadphase)
        m_broadphase->Destroy();
    // Props that a caller loaded outside the window give their models back too.
    for (auto& prop : m_props)
        prop->Unload(true);
    m_props.clear();
    ReleaseCachedModels();
}

CIGrScene* CPropContext::GetScene() {
    return m_map ? m_map->GetScene() : nullptr;
}

MapRect CPropContext::GetMapRect() const {
    const MapRect* rect = m_map ? m_map->GetRect() : nullptr;
    return rect ? *rect : MapRect{0, 0, 0, 0};
}

// Null both for an id past the table and for an id without a prop, so callers have to check the
// result.
CPropWorld* CPropContext::GetBroadProp(uint32_t id) const {
    return id < m_broadPhaseProps.size() ? m_broadPhaseProps[id] : nullptr;
}

template <class TFn>
void CPropContext::ForEachWindowProp(TFn fn) {
    if (!m_query)
        return;
    uint32_t cursor = 0;
    while (const uint32_t id = m_query->GetNext(cursor))
        if (CPropWorld* prop = GetBroadProp(id))
            fn(prop);
}

// The index is taken before push_back, when the size is still the position the prop will get. A
// second prop with the same identifier replaces the first in m_propTable, but both stay in m_props
// and GetNextProp reaches both.
void CPropContext::AddProp(std::unique_ptr<CPropWorld> prop) {
    m_propTable[prop->GetGuid()] = prop.get();
    m_propIndex[prop.get()] = uint32_t(m_props.size());
    m_props.push_back(std::move(prop));
}

// ---------------------------------------------------------------------------
// The frame

void CPropContext::PrefetchView(const MapPrefetchView& view) {
    if (!view.flag)
        Advance(float(view.reserved), view.eye, GetMapRect(), view.farDistance * PROP_PREFETCH_VIEW_SCALE, 0);
}

// Runs five full passes with growing reach: a farDistance of 1000 gives about 500, 600, 700, 800
// and 900. Each pass that gets as far as RunModelCache also ages the cached models by one.
void CPropContext::PrefetchAhead(const MapPrefetchView& view) {
    for (uint32_t i = 5; i <= 9; ++i)
        Advance(float(view.reserved), view.eye, GetMapRect(), float(i) * view.farDistance * PROP_PREFETCH_AHEAD_STEP,
                0);
}

// loadFlag is kept in m_loadFlag because the loading happens in TestItem, which the query calls
// back during MoveWindow. A view outside the map plus its margin ends the call early: the window
// stays where it is and the model cache does not age.
void CPropContext::Advance(float dt, const Vec3& viewPosition, const MapRect& mapRect, float distance,
                           uint32_t loadFlag) {
    m_loadFlag = loadFlag;
    distance = std::min(distance, m_maxLoadDistance);
    const MapRect grown = {mapRect.x0 - PROP_MAP_MARGIN, mapRect.y0 - PROP_MAP_MARGIN, mapRect.x1 + PROP_MAP_MARGIN,
                           mapRect.y1 + PROP_MAP_MARGIN};
    if (!PrInside(grown, viewPosition.x, viewPosition.y))
        return;
    // Distances depend only on the view position that the window follows, so they are refreshed
    // below only when the window changed. The props themselves advance each time.
    const bool changed = ViewWindowUpdate(&m_window, viewPosition, distance);
    if (changed)
        MoveWindow();
    for (CPropWorld* prop : m_candidates) {
        if (prop->IsHidden())
            continue;
        if (changed)
            prop->UpdateDistance(viewPosition);
        prop->Advance(dt, viewPosition);
    }
    // Unlike the candidates, which were loaded on entering the window, a split prop stays in its
    // list while unloaded, hence the extra check.
    for (CPropWorld* prop : m_splitProps) {
        if (!prop->IsLoaded() || prop->IsHidden())
            continue;
        if (changed)
            prop->UpdateDistance(viewPosition);
        prop->Advance(dt, viewPosition);
    }
    RunModelCache();
}

void CPropContext::MoveWindow() {
    const MapRect& window = m_window.rect;
    const BroadphaseRect rect = {window.x0, window.y0, window.x1, window.y1};
    if (MathRectIsEmpty(rect)) {
        // A window without extent holds no prop; a query cannot take an
        // empty rectangle, so the current set leaves with a fresh query.
        ForEachWindowProp([this](CPropWorld* prop) { UnloadProp(prop); });
        m_query->Destroy();
        m_query = m_broadphase->CreateCachingQuery(this);
        m_candidates.clear();
    } else {
        // The candidates stay sorted by address: those that left go, those
        // that came in are merged in (the query's whole set, sorted).
        m_entered.clear();
        m_lost.clear();
        // The query calls TestItem and OnItemLost from here, which fill m_entered and m_lost; both
        // must be empty before this line and are complete after it.
        m_query->SetRect(rect);
        // set_difference and merge need sorted input. With candidates A, B, D, lost B and entered
        // C, m_kept becomes A, D and the new candidates A, C, D.
        std::sort(m_entered.begin(), m_entered.end());
        std::sort(m_lost.begin(), m_lost.end());
        m_kept.clear();
        std::set_difference(m_candidates.begin(), m_candidates.end(), m_lost.begin(), m_lost.end(),
                            std::back_inserter(m_kept));
        m_candidates.clear();
        std::merge(m_kept.begin(), m_kept.end(), m_entered.begin(), m_entered.end(),
                   std::back_inserter(m_candidates));
    }
    MoveSplitProps();
}

// Split props have no box in the broadphase, so the query never reports them. Comparing the
// position with the loaded state makes each crossing of the window's edge load or unload once.
void CPropContext::MoveSplitProps() {
    for (CPropWorld* prop : m_splitProps) {
        const Vec3& position = prop->GetPosition();
        const bool inside = PrInside(m_window.rect, position.x, position.y);
        if (inside && !prop->IsLoaded())
            LoadProp(prop, 0);
        else if (!inside && prop->IsLoaded())
            UnloadProp(prop);
    }
}

// Ages the cached models by one step and releases those whose countdown reaches 0; a countdown of
// 3 ends on the third pass. The release limit is tested between appearance hashes, so a list once
// begun is finished, and the lists after the limit do not age in this pass.
void CPropContext::RunModelCache() {
    uint32_t released = 0;
    for (auto it = m_modelCache.begin(); it != m_modelCache.end() && released < PROP_CACHE_RELEASES_PER_PASS;) {
        std::vector<CacheEntry>& entries = it->second;
        for (size_t i = 0; i < entries.size();) {
            if (--entries[i].countdown) {
                ++i;
                continue;
            }
            entries[i].model->Release();
            ++released;
            // The last entry fills the gap and i stays put, so the moved entry is still counted
            // down in this pass.
            entries[i] = entries.back();
            entries.pop_back();
        }
        it = entries.empty() ? m_modelCache.erase(it) : std::next(it);
    }
}

void CPropContext::ReleaseCachedModels() {
    for (auto& [hash, entries] : m_modelCache)
        for (CacheEntry& entry : entries)
            entry.model->Release();
    m_modelCache.clear();
}

uint32_t CPropContext::GetCachedModelCount() const {
    uint32_t count = 0;
    for (const auto& [hash, entries] : m_modelCache)
        count += uint32_t(entries.size());
    return count;
}

void CPropContext::LoadProp(CPropWorld* prop, uint32_t loadFlag) {
    prop->Load(GetScene(), m_window.position, GetRenderFlags(), loadFlag);
}

// With the cache switched off the prop is told to release its model at once.
void CPropContext::UnloadProp(CPropWorld* prop) {
    prop->Unload(m_flags & PROP_CONTEXT_CACHE_OFF);
}

// Query callback for an item that came into the window: loads its prop and notes it for the merge
// in MoveWindow. An id without a prop is passed over and still answers 1.
int CPropContext::TestItem(uint32_t id) {
    ASSERTMSG(id < m_broadPhaseProps.size(), "id < m_broadPhaseProps.Count()");
    if (CPropWorld* prop = GetBroadProp(id)) {
        LoadProp(prop, m_loadFlag & 1);
        m_entered.push_back(prop);
    }
    return 1;
}

void CPropContext::OnItemLost(uint32_t id) {
    ASSERTMSG(id < m_broadPhaseProps.size(), "id < m_broadPhaseProps.Count()");
    if (CPropWorld* prop = GetBroadProp(id)) {
        UnloadProp(prop);
        m_lost.push_back(prop);
    }
}

// ---------------------------------------------------------------------------
// Models

uint32_t CPropContext::GetRenderFlags() {
    // The second debug mode adds the hidden flag as well, even when the context is visible.
    uint32_t flags = m_flags & PROP_CONTEXT_VISIBLE ? 0u : uint32_t(PROP_RENDER_HIDDEN);
    if (m_flags & PROP_CONTEXT_DEBUG_DRAW_A)
        flags |= PROP_RENDER_DEBUG;
    if (m_flags & PROP_CONTEXT_DEBUG_DRAW_B)
        flags |= PROP_RENDER_HIDDEN | PROP_RENDER_DEBUG;
    if (m_flags & PROP_CONTEXT_BUCKET_TINT)
        flags |= PROP_RENDER_BUCKET_TINT;
    if (m_flags & PROP_CONTEXT_LOD_TINT)
        flags |= PROP_RENDER_LOD_TINT;
    return flags;
}

uint32_t CPropContext::Appearance(IProp* prop) {
    uint32_t hash = PROP_APPEARANCE_SEED;
    static_cast<CProp*>(prop)->AppearanceHash(&hash);
    return hash;
}

// Returns a model parked under the same appearance hash if there is one, otherwise creates it with
// the prop's blit textures. Null when there is no filename or the creation fails. The hash alone
// decides on reuse, so whatever makes two models differ has to be part of it.
IModel* CPropContext::AcquireModel(IProp* prop, const char16_t* filename, uint32_t createFlags) {
    if (!filename)
        return nullptr;
    auto cached = m_modelCache.find(Appearance(prop));
    if (cached != m_modelCache.end() && !cached->second.empty()) {
        IModel* model = cached->second.back().model;
        cached->second.pop_back();
        if (cached->second.empty())
            m_modelCache.erase(cached);
        // The view may have moved while the model was parked, so its level of detail is brought up
        // to date.
        model->UpdateLodFromDistance(m_window.position, 1.0f);
        return model;
    }
    PropToolInfo info;
    prop->GetInfo(&info);
    Token64 tokens[PROP_BLIT_TEXTURES];
    CIGrTexture* textures[PROP_BLIT_TEXTURES];
    uint32_t count = 0;
    for (uint32_t slot = 0; slot < PROP_BLIT_TEXTURES; ++slot) {
        if (!info.blitTextures[slot])
            continue;
        CIGrTexture* texture = GrTextureCreateFromFile(info.blitTextures[slot], 0, PROP_TEXTURE_CATEGORY,
                                                       PROP_TEXTURE_POOL);
        if (!texture)
            continue;
        // Tokens and textures are filled in step and without gaps: if only slots 0 and 2 have
        // textures, entries 0 and 1 carry the tokens of slots 0 and 2, and count is 2.
        tokens[count] = PROP_BLIT_TOKENS[slot];
        textures[count++] = texture;
    }
    IModel* model = NModel::ModelCreate(filename, createFlags, info.permutation, nullptr, count, tokens, textures,
                                        PROP_MODEL_CATEGORY, MEM_ARENA_DEFAULT);
    // Gives back the references taken above before the null check, so a failed creation keeps
    // none.
    for (uint32_t i = 0; i < count; ++i)
        GrTextureRelease(textures[i]);
    if (!model)
        return nullptr;
    model->SetScene(GetScene());
    model->UpdateLodFromDistance(m_window.position, 1.0f);
    return model;
}

// Parks the model instead of releasing it. It is filed under the prop's present appearance, so a
// prop whose appearance changed since AcquireModel files it under the new hash.
void CPropContext::ReleaseModel(IProp* prop, const char16_t*, IModel* model) {
    m_modelCache[Appearance(prop)].push_back({model, PROP_CACHE_COUNTDOWN});
    model->SetVisible(false);
}

// ---------------------------------------------------------------------------
// Lookups

IProp* CPropContext::GetNextProp(IProp* prop) {
    // Null starts the walk in insertion order. The last prop and an unknown one both answer null,
    // which ends it. Props split off by FindProp are appended, so a walk in progress meets them at
    // the end.
    if (!prop)
        return m_props.empty() ? nullptr : m_props.front().get();
    const auto found = m_propIndex.find(prop);
    if (found == m_propIndex.end() || found->second + 1 >= m_props.size())
        return nullptr;
    return m_props[found->second + 1].get();
}

// More than a lookup: asking for a member of an instance group unpacks it into a prop of its own,
// which stays. The next call for the same identifier finds that prop in m_propTable, so a member
// is not split twice. Null for an unknown identifier or when the unpacking fails.
IProp* CPropContext::FindProp(uint64_t guid) {
    if (const auto found = m_propTable.find(guid); found != m_propTable.end())
        return found->second;
    const auto member = m_memberTable.find(guid);
    if (member == m_memberTable.end())
        return nullptr;
    const auto group = m_propTable.find(member->second);
    ASSERTMSG(group != m_propTable.end(), "prop");
    if (group == m_propTable.end())
        return nullptr;
    // Identifiers stored twice can leave the member's group another prop.
    CPropWorld* holder = group->second;
    if (holder->IsModelProp() || !static_cast<CPropInstance*>(holder)->HasMember(guid)) {
        LogMsg(LOG_SEVERITY_ERROR, "Prop: the member %llu is not in the group %llu (an identifier stored twice)",
               (unsigned long long)guid, (unsigned long long)member->second);
        return nullptr;
    }
    CPropModel* split = holder->Unpack(guid, this);
    if (!split)
        return nullptr;
    AddProp(std::unique_ptr<CPropWorld>(split));
    // A split prop inside the window is loaded now, since MoveSplitProps runs only when the window
    // changes.
    const Vec3& position = split->GetPosition();
    if (MathRectContainsPoint(m_window.rect, position.x, position.y))
        LoadProp(split, 1);
    m_splitProps.push_back(split);
    return split;
}

void CPropContext::FindPropsInRect(const MapRect& a, const MapRect& b, TFArray<IProp*>* out) {
    // Clamps a to b. For a = 0..100 and b = 50..200 an axis gives 50..100; for a = 0..10 and b =
    // 50..60 both ends become 50, and the test below rejects the empty result. That test is
    // written as a negation so that NaN is rejected too.
    const BroadphaseRect rect = {std::min(std::max(a.x0, b.x0), b.x1), std::min(std::max(a.y0, b.y0), b.y1),
                                 std::min(std::max(a.x1, b.x0), b.x1), std::min(std::max(a.y1, b.y0), b.y1)};
    if (!(rect.minX < rect.maxX && rect.minY < rect.maxY) || !m_broadphase)
        return;
    TFArray<uint32_t> ids;
    m_broadphase->QueryRect(rect, ids);
    // A box without a prop (a record left out, or none stored) is passed over.
    for (const uint32_t id : ids)
        if (CPropWorld* prop = GetBroadProp(id))
            out->Add(prop);
}

// Keeps the last prop that reports a hit, which is the nearest only as long as Trace accepts just
// hits closer than *distance and shortens it. Only props in the window's query are tried, so split
// props are not.
IProp* CPropContext::TraceRay(const Vec3& start, const Vec3& end, float* distance, uint32_t* memberIndex) {
    IProp* nearest = nullptr;
    ForEachWindowProp([&](CPropWorld* prop) {
        if (!prop->IsHidden() && prop->Trace(start, end, distance, memberIndex))
            nearest = prop;
    });
    return nearest;
}

// ---------------------------------------------------------------------------
// Switches

void CPropContext::SetActive(bool active) {
    m_flags = active ? m_flags & ~PROP_CONTEXT_INACTIVE : m_flags | PROP_CONTEXT_INACTIVE;
}

void CPropContext::SetVisible(bool visible) {
    m_flags = visible ? m_flags | PROP_CONTEXT_VISIBLE : m_flags & ~PROP_CONTEXT_VISIBLE;
    ForEachWindowProp([visible](CPropWorld* prop) { prop->ApplyRenderFlags(visible ? 0u : uint32_t(PROP_RENDER_HIDDEN)); });
}

void CPropContext::SetDebugDraw(bool on) {
    m_flags &= ~(PROP_CONTEXT_DEBUG_DRAW_A | PROP_CONTEXT_DEBUG_DRAW_B);
    if (on)
        m_flags |= PROP_CONTEXT_DEBUG_DRAW_A;
    ApplyRenderFlags();
}

// Steps from off to the first mode, to the second and back to off. Both bits are cleared first, so
// at most one is set afterwards.
void CPropContext::CycleDebugDraw() {
    const uint32_t mode = m_flags & (PROP_CONTEXT_DEBUG_DRAW_A | PROP_CONTEXT_DEBUG_DRAW_B);
    m_flags &= ~(PROP_CONTEXT_DEBUG_DRAW_A | PROP_CONTEXT_DEBUG_DRAW_B);
    if (!mode)
        m_flags |= PROP_CONTEXT_DEBUG_DRAW_A;
    else if (mode == PROP_CONTEXT_DEBUG_DRAW_A)
        m_flags |= PROP_CONTEXT_DEBUG_DRAW_B;
    ApplyRenderFlags();
}

void CPropContext::ToggleBucketTint() {
    m_flags ^= PROP_CONTEXT_BUCKET_TINT;
    ApplyRenderFlags();
}

void CPropContext::ApplyRenderFlags() {
    const uint32_t flags = GetRenderFlags();
    ForEachWindowProp([flags](CPropWorld* prop) { prop->ApplyRenderFlags(flags); });
}

void CPropContext::SetLodTint(bool on) {
    m_flags = on ? m_flags | PROP_CONTEXT_LOD_TINT : m_flags & ~PROP_CONTEXT_LOD_TINT;
    ForEachWindowProp([on](CPropWorld* prop) {
        if (on) {
            prop->ApplyLodTint();
        } else if (IModel* model = prop->GetLoadedModel()) {
            const float off[4] = {0.0f, 0.0f, 0.0f, 1.0f};
            model->SetTint(PROP_CONSTANT_TINT_OFF, off, false);
        }
    });
}

// Acts once on the models loaded now and stores no switch; a prop loaded later is not affected.
void CPropContext::SetLodUpdates(bool on) {
    const Vec3 position = m_window.position;
    ForEachWindowProp([on, position](CPropWorld* prop) {
        if (IModel* model = prop->GetLoadedModel()) {
            if (on)
                model->UpdateLodFromDistance(position, 1.0f);
            else
                model->SetLod(0);
        }
    });
}

void CPropContext::SetModelCache(bool on) {
    if (on) {
        m_flags &= ~PROP_CONTEXT_CACHE_OFF;
        return;
    }
    // Models already parked are released here; the flag then makes later unloads release theirs
    // directly.
    ReleaseCachedModels();
    m_flags |= PROP_CONTEXT_CACHE_OFF;
}

void CPropContext::ReapplyAnimSequences() {
    // Entries whose identifier has no prop are passed over.
    for (const auto& [guid, token] : m_animTable)
        if (const auto found = m_propTable.find(guid); found != m_propTable.end())
            found->second->SetAnimSequence(token);
}

void CPropContext::SetLoadLevel(uint32_t level) {
    // Takes effect at the next Advance, which caps its distance with this value. Level 0 caps it
    // at 0.
    m_maxLoadDistance = float(level) * PROP_LOAD_LEVEL_STEP;
}

void CPropContext::RefreshModelFlags() {
    ForEachWindowProp([](CPropWorld* prop) { prop->RefreshModel(); });
}

}  // namespace MapPropNs
