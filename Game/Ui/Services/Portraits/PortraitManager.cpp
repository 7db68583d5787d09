// The portrait manager: the portrait sets of the agents, where each
// portrait lives in the two targets, when it is drawn and when it goes.

#include "Game/Ui/Services/Portraits/PortraitManagerInt.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Model/IModel.h"
#include "Game/Agent/AgAgent.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Gadget/Cli/GdCliContext.h"

#include <algorithm>
#include <vector>

namespace Ui::Portraits {

namespace {

constexpr unsigned PORTRAIT_PENDING_GROW_SIZE = 64;

constexpr PortraitFramingPoints s_framingPoints[] = {
    // "portraitcaml", "portraitaiml", "portraitfov"
    {0x063423A2432A49F0ull, 0x063521A2432A49F0ull, 0x0059E6A2432A49F0ull},
    // "portraitcamr", "portraitaimr", "portraitfovr"
    {0x093423A2432A49F0ull, 0x093521A2432A49F0ull, 0x0959E6A2432A49F0ull},
};

// Both sides have to fit: with a limit of 128, a 64 x 129 portrait counts as large.
bool PortraitIsSmall(uint32_t width, uint32_t height) {
    return width <= PORTRAIT_SMALL_LIMIT && height <= PORTRAIT_SMALL_LIMIT;
}

// A side of a target within the device's largest (0: no limit known).
uint32_t PortraitClampSide(uint32_t side, uint32_t deviceMax) {
    return deviceMax ? std::min(side, deviceMax) : side;
}

// Zero dimensions stand for a null target or a failed query; PortraitManagerAreaOf turns them into
// an empty area instead of dividing by zero.
ImgDims PortraitTargetDims(const CIGrTexture* target) {
    ImgDims dims = {};
    if (!target || !GrTextureGetDims(target, &dims))
        return {};
    return dims;
}

}  // namespace

const PortraitFramingPoints* PortraitManagerFramingPoints(uint32_t framing) {
    return framing < std::size(s_framingPoints) ? &s_framingPoints[framing] : nullptr;
}

PortraitArea PortraitManagerAreaOf(const PortraitCacheData& portrait, ImgDims targetDims) {
    if (!targetDims.x || !targetDims.y)
        return {};
    const float w = float(targetDims.x);
    const float h = float(targetDims.y);
    const PortraitRect& r = portrait.rect;
    // Atlas rectangles are inclusive; the large target's rectangle is its
    // whole size.
    const float edge = PortraitIsSmall(portrait.width, portrait.height) ? 1.0f : 0.0f;
    // An atlas portrait 64 wide at x 0 to 63 in a 256 wide target spans u 0 to 64 / 256 = 0.25;
    // without the added edge its last column would be cut off.
    return {r.x0 / w, r.y0 / h, std::min(1.0f, (r.x1 + edge) / w), std::min(1.0f, (r.y1 + edge) / h)};
}

// One agent's portraits with the model they are drawn from. Sets live on the heap, so the address
// handed to PortraitCacheEntryInit stays the same while m_sets changes.
struct CPortraitManager::PortraitSet {
    uint32_t agentType = 0;
    PortraitCacheEntry cache;
};

CPortraitManager::CPortraitManager(IPortraitModels* models, IPortraitPainter* painter)
    : m_models(models), m_painter(painter) {
    m_pending.SetGrowSize(PORTRAIT_PENDING_GROW_SIZE);
}

// What is left at the end of the process stays: the device and the agent
// view may be gone before this object.
CPortraitManager::~CPortraitManager() = default;

// A second start shuts the old state down first, so the notification is not added twice and the
// old targets are released. A target that cannot be made still leaves the manager started;
// requests that need it then return null.
void CPortraitManager::Startup() {
    if (m_started)
        Shutdown();
    const ImgDims deviceMax = m_painter->GetMaxTargetDims();
    m_largeDims = {PortraitClampSide(RENDER_TARGET_PORTRAIT_LARGE_DIMS.x, deviceMax.x),
                   PortraitClampSide(RENDER_TARGET_PORTRAIT_LARGE_DIMS.y, deviceMax.y)};
    m_smallDims = {PortraitClampSide(RENDER_TARGET_PORTRAIT_SMALL_DIMS.x, deviceMax.x),
                   PortraitClampSide(RENDER_TARGET_PORTRAIT_SMALL_DIMS.y, deviceMax.y)};
    m_largeTarget = m_painter->CreateTarget(m_largeDims);
    m_smallTarget = m_painter->CreateTarget(m_smallDims);
    m_atlas.Reset(m_smallTarget ? m_smallDims.x : 0, m_smallTarget ? m_smallDims.y : 0);
    m_atlasFullReported = false;
    // Taking the count now keeps the first Advance from redrawing for resets that came before the
    // targets existed.
    m_resetCount = m_painter->GetResetCount();
    IAvContext* avContext = AgentViewContextGet();
    ASSERTMSG(avContext, "avContext != NULL");
    if (avContext)
        avContext->AddNotify(this);
    m_started = true;
}

void CPortraitManager::Shutdown() {
    if (!m_started)
        return;
    IAvContext* avContext = AgentViewContextGet();
    ASSERTMSG(avContext, "avContext != NULL");
    if (avContext)
        avContext->RemoveNotify(this);
    // The sets go before the targets: DestroySet compares each portrait's texture with
    // m_smallTarget to find the atlas rectangles to free.
    Clear();
    ReleaseTargets();
    m_started = false;
}

void CPortraitManager::ReleaseTargets() {
    GrTextureRelease(m_largeTarget);
    GrTextureRelease(m_smallTarget);
    m_largeTarget = nullptr;
    m_smallTarget = nullptr;
    m_painter->ReleaseResources();
    m_atlas.Reset(0, 0);
}

void CPortraitManager::Clear() {
    // The ids are copied first because DestroySet erases from m_sets, which would break a loop
    // running over it.
    std::vector<uint32_t> agents;
    agents.reserve(m_sets.size());
    for (const auto& [agentId, set] : m_sets)
        agents.push_back(agentId);
    for (uint32_t agentId : agents)
        DestroySet(agentId);
    m_sets = decltype(m_sets)();
    m_pending.Free();
    m_pending.SetGrowSize(PORTRAIT_PENDING_GROW_SIZE);
}

// Does nothing for an agent without a set, so destroy notifications may come for agents that never
// had a portrait. The agent's id may stay in m_pending; Advance drops it there.
void CPortraitManager::DestroySet(uint32_t agentId) {
    const auto found = m_sets.find(agentId);
    if (found == m_sets.end())
        return;
    PortraitCacheEntry& cache = found->second->cache;
    // Atlas room is freed while the portraits can still be read, so this has to precede
    // PortraitCacheEntryClear.
    for (const PortraitCacheData* portrait : cache.pictures)
        if (portrait && portrait->texture == m_smallTarget && PortraitIsSmall(portrait->width, portrait->height))
            FreeAtlasRect(portrait->rect);
    PortraitCacheEntryClear(&cache);
    m_sets.erase(found);
}

void CPortraitManager::FreeAtlasRect(const PortraitRect& rect) {
    if (m_atlas.Free(rect))
        m_atlasFullReported = false;
}

void CPortraitManager::ForgetAgent(uint32_t agentId) {
    DestroySet(agentId);
}

void CPortraitManager::OnAvCharacterDestroyed(IAvCharacter* character) {
    if (character)
        ForgetAgent(character->GetAgentId());
}

void CPortraitManager::OnAvGadgetDestroyed(IAvGadget* gadget) {
    if (gadget)
        ForgetAgent(gadget->GetAgentId());
}

CPortraitManager::PortraitSet* CPortraitManager::FindOrCreateSet(uint32_t agentId, uint32_t agentType,
                                                                 CharClient::CCharacter* character) {
    std::unique_ptr<PortraitSet>& slot = m_sets[agentId];
    if (slot)
        return slot.get();
    slot = std::make_unique<PortraitSet>();
    slot->agentType = agentType;
    PortraitCacheEntryInit(&slot->cache, slot.get(), agentType);
    if (agentType == AGENT_TYPE_CHAR && character) {
        IPortraitSource* source = nullptr;
        IModel* model = m_models->CopyCharacterModel(character, &source);
        // The cache entry has to hold references of its own, as the ones CopyCharacterModel gave
        // are released just below.
        PortraitCacheEntrySetModel(&slot->cache, model);
        PortraitCacheEntrySetSource(&slot->cache, source);
        if (model)
            model->Release();
        if (source)
            source->Release();
    }
    return slot.get();
}

bool CPortraitManager::PlacePortrait(uint32_t agentId, uint32_t width, uint32_t height, CIGrTexture** target,
                                     PortraitRect* rect) {
    // A large portrait gets the whole target whatever its size: for 200 x 100 the rectangle still
    // runs from 0, 0 to m_largeDims.
    if (!PortraitIsSmall(width, height)) {
        ASSERTMSG(width <= m_largeDims.x, "dims.x <= RENDER_TARGET_PORTRAIT_LARGE_DIMS.x");
        ASSERTMSG(height <= m_largeDims.y, "dims.y <= RENDER_TARGET_PORTRAIT_LARGE_DIMS.y");
        if (!m_largeTarget || width > m_largeDims.x || height > m_largeDims.y)
            return false;
        *target = m_largeTarget;
        *rect = {0, 0, float(m_largeDims.x), float(m_largeDims.y)};
        return true;
    }
    if (!m_smallTarget)
        return false;
    if (!m_atlas.Reserve(width, height, rect)) {
        // Once until room is freed again: widgets ask on every paint.
        if (!m_atlasFullReported)
            LogMsg(LOG_SEVERITY_ERROR, "Portraits: the portrait atlas is full; no %u x %u portrait for agent %u.",
                   width, height, agentId);
        m_atlasFullReported = true;
        return false;
    }
    *target = m_smallTarget;
    return true;
}

PortraitCacheData* CPortraitManager::GetCharacterPortrait(CharClient::CCharacter* character, uint32_t width,
                                                          uint32_t height, uint32_t framing, uint32_t flags) {
    ASSERTMSG(character, "character");
    if (!character)
        return nullptr;
    return GetPortrait(character->GetAgentId(), AGENT_TYPE_CHAR, character, width, height, framing, flags);
}

PortraitCacheData* CPortraitManager::GetGadgetPortrait(GadgetClient::IGadget* gadget, uint32_t width,
                                                       uint32_t height, uint32_t framing, uint32_t flags) {
    ASSERTMSG(gadget && gadget->GetAgent(), "gadget");
    if (!gadget || !gadget->GetAgent())
        return nullptr;
    return GetPortrait(gadget->GetAgent()->GetAgentId(), AGENT_TYPE_GADGET, nullptr, width, height, framing, flags);
}

PortraitCacheData* CPortraitManager::GetPortrait(uint32_t agentId, uint32_t agentType,
                                                 CharClient::CCharacter* character, uint32_t width, uint32_t height,
                                                 uint32_t framing, uint32_t flags) {
    if (!m_started)
        return nullptr;
    ASSERTMSG(PortraitManagerFramingPoints(framing), "No valid case for switch variable 'cam'");
    ASSERTMSG(width && height, "width && height");
    ASSERTMSG(agentType == AGENT_TYPE_CHAR || agentType == AGENT_TYPE_GADGET,
              "No valid case for switch variable 'agentType'");
    if (!PortraitManagerFramingPoints(framing) || !width || !height ||
        (agentType != AGENT_TYPE_CHAR && agentType != AGENT_TYPE_GADGET))
        return nullptr;
    // The set is made before the portrait is placed, so it stays behind even when no room is
    // found; Advance ages it like any other.
    PortraitSet* set = FindOrCreateSet(agentId, agentType, character);
    PortraitCacheData* portrait = PortraitCacheEntryFind(&set->cache, framing, width, height);
    // A cached portrait is returned without drawing. With the force flag it is drawn again in its
    // old rectangle, and no new place is reserved.
    if (!portrait || (flags & PORTRAIT_REQUEST_FLAG_FORCE)) {
        if (!portrait) {
            CIGrTexture* target = nullptr;
            PortraitRect rect = {};
            if (!PlacePortrait(agentId, width, height, &target, &rect))
                return nullptr;
            GrTextureAddRef(target);  // the portrait takes it over
            portrait = PortraitCacheEntryStore(&set->cache, framing, width, height, target, rect);
        }
        if (PortraitCacheEntryIsReady(&set->cache)) {
            DrawPortrait(*set, *portrait);
        } else {
            // The rectangle may still show an earlier portrait, so it is blanked until the model
            // is ready and Advance draws it.
            m_painter->Clear(*portrait, PortraitTargetDims(portrait->texture));
            AddPending(agentId);
        }
    }
    ASSERTMSG(portrait, "cacheData != NULL");
    // The cache holds one reference and each caller adds one: two widgets on one portrait make 3.
    // ReleasePortrait relies on this count.
    portrait->IncRef();
    return portrait;
}

// An agent is listed once, not once per portrait, because DrawAll later draws the agent's whole
// set.
void CPortraitManager::AddPending(uint32_t agentId) {
    for (uint32_t pending : m_pending)
        if (pending == agentId)
            return;
    m_pending.Add(agentId);
}

// Prefers the source's current model and falls back to the one stored in the cache entry.
// Whichever getter answers, its model is released here after painting. Without a model the picture
// stays as it was.
void CPortraitManager::DrawPortrait(PortraitSet& set, const PortraitCacheData& portrait) {
    IPortraitSource* source = set.cache.source;
    IModel* model = source ? source->GetModel() : nullptr;
    if (!model)
        model = PortraitCacheEntryGetModel(&set.cache);
    if (!model)
        return;
    m_painter->Paint(model, set.agentType, portrait, PortraitTargetDims(portrait.texture));
    model->Release();
}

void CPortraitManager::DrawAll(PortraitSet& set) {
    for (const PortraitCacheData* portrait : set.cache.pictures)
        if (portrait)
            DrawPortrait(set, *portrait);
}

PortraitTexture CPortraitManager::GetPortraitTexture(const PortraitCacheData* portrait) {
    if (!portrait || !portrait->texture)
        return {};
    const PortraitArea area = PortraitManagerAreaOf(*portrait, PortraitTargetDims(portrait->texture));
    // This reference belongs to the caller, who must release it, as UiPortraitDrawQuad does at its
    // end; the early return above hands out none.
    GrTextureAddRef(portrait->texture);
    return {portrait->texture, area.u0, area.v0, area.u1, area.v1};
}

// Compares pointers only and never reads the portrait passed in, so it also works for one that no
// set holds any more. The cost grows with the number of cached portraits.
CPortraitManager::PortraitSet* CPortraitManager::SetHolding(const PortraitCacheData* portrait) {
    for (auto& [agentId, set] : m_sets)
        for (const PortraitCacheData* held : set->cache.pictures)
            if (held == portrait)
                return set.get();
    return nullptr;
}

void CPortraitManager::ReleasePortrait(PortraitCacheData** portrait) {
    ASSERTMSG(portrait, "portraitToken != NULL");
    if (!portrait || !*portrait)
        return;
    PortraitCacheData* released = *portrait;
    *portrait = nullptr;
    // A portrait whose set is gone is only the caller's now.
    PortraitSet* set = SetHolding(released);
    // The search has to come before this, since DecRef may destroy a portrait that no set holds; a
    // missing set then ends the method before the portrait is read again.
    released->DecRef();
    if (!set || released->GetRefCount() > 1)
        return;
    // A count of 1 means only the cache is left. With two widgets the count goes 3, 2, 1, and the
    // second release gets here. The rectangle is freed before PortraitCacheEntryRemove, which may
    // destroy the portrait.
    if (released->texture == m_smallTarget && PortraitIsSmall(released->width, released->height))
        FreeAtlasRect(released->rect);
    PortraitCacheEntryRemove(&set->cache, released->kind, released->width, released->height);
}

void CPortraitManager::Advance(float seconds) {
    if (!m_started)
        return;
    const uint32_t resetCount = m_painter->GetResetCount();
    // Any difference counts, not just a higher number, since the device painter reports 0 while
    // the device is unavailable.
    if (resetCount != m_resetCount) {
        for (auto& [agentId, set] : m_sets)
            if (PortraitCacheEntryIsReady(&set->cache))
                DrawAll(*set);
        m_resetCount = resetCount;
    }
    // Going down from the end keeps the indices still to visit valid when an entry is deleted;
    // with an empty list the body does not run.
    for (unsigned i = m_pending.Count(); i-- > 0;) {
        const auto found = m_sets.find(m_pending[i]);
        if (found != m_sets.end()) {
            // An agent that is not ready keeps its entry for the next frame, while one whose set
            // is gone skips the drawing and is deleted.
            if (!PortraitCacheEntryIsReady(&found->second->cache))
                continue;
            DrawAll(*found->second);
        }
        m_pending.DeleteUnordered(i);
    }
    // Expired ids are gathered first, since DestroySet erases from m_sets and must not run inside
    // the loop over it.
    std::vector<uint32_t> expired;
    for (auto& [agentId, set] : m_sets) {
        PortraitCacheEntryAdvance(&set->cache, seconds);
        if (PortraitCacheEntryIsExpired(&set->cache))
            expired.push_back(agentId);
    }
    for (uint32_t agentId : expired)
        DestroySet(agentId);
}

}  // namespace Ui::Portraits
