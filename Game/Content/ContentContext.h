#pragma once
// The content of the game: the process-wide content data (the eight
// content packs, their manifest and the common pool of the System and
// Common namespaces, loaded once and shared by every thread) and the
// per-thread content context in slot 19 (the common pool and a map pool of
// its own), through which game code finds definitions.

#include "Core/Basics/StrPtr.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentFields.h"

#include <cstdint>

namespace Content {

class CPool;

enum : uint32_t {
    CONTENT_DATA_FLAG_ENCIPHERED    = 1u << 0,  // pack 0's chunk flag bit 0
    CONTENT_DATA_FLAG_LOADED        = 1u << 1,  // the common pool is complete
    CONTENT_DATA_FLAG_NAMES_MANGLED = 1u << 2,  // pack 0's chunk flag bit 1
};

// The typed getters of slots 11 to 50 in slot order, each one lookup with a
// fixed type: DATA(name, interface, type) by data id, UID(...) by Uid,
// FIRST(...) the first definition of a type that has one.
#define CONTENT_CONTEXT_GETTERS(DATA, UID, FIRST)                                                   \
    DATA(GetAchievement, IAchievementDef, 0)                                                        \
    DATA(GetAchievementCategory, IAchievementCategoryDef, 1)                                        \
    DATA(GetCinematic, ICinematicDef, 2)                                                            \
    DATA(GetCollection, ICollectionDef, 3)                                                          \
    DATA(GetColor, IColorDef, 4)                                                                    \
    DATA(GetCraftingRecipe, ICraftingRecipeDef, 7)                                                  \
    DATA(GetDungeonRewards, IDungeonRewardsDef, 8)                                                  \
    UID(GetEffect, IEffectDef, 65)                                                                  \
    DATA(GetEmote, IEmoteDef, 10)                                                                   \
    DATA(GetGuildPermission, IGuildPermissionDef, 12)                                               \
    DATA(GetGuildUpgrade, IGuildUpgradeDef, 13)                                                     \
    DATA(GetHint, IHintDef, 14)                                                                     \
    DATA(GetInstanceEntry, IInstanceEntryDef, 15)                                                   \
    DATA(GetItem, IItemDef, 16)                                                                     \
    DATA(GetItemUpgrade, IItemUpgradeDef, 17)                                                       \
    DATA(GetLimitedCinematic, ILimitedCinematicDef, 18)                                             \
    DATA(GetMail, IMailDef, 19)                                                                     \
    DATA(GetMap, IMapDef, 20)                                                                       \
    FIRST(GetMapDetails, IMapDetailsDef, 86)                                                        \
    UID(GetMapOverlay, IMapOverlayDef, 87)                                                          \
    UID(GetMarker, IMarkerDef, 88)                                                                  \
    DATA(GetPointOfInterest, IPointOfInterestDef, 25)                                               \
    DATA(GetProgress, IProgressDef, 26)                                                             \
    FIRST(GetPvp, IPvpDef, 92)                                                                      \
    UID(GetPvpGameConfig, IPvpGameConfigDef, 93)                                                    \
    UID(GetPvpStat, IPvpStatDef, 95)                                                                \
    DATA(GetQuest, IQuestDef, 27)                                                                   \
    DATA(GetSector, ISectorDef, 29)                                                                 \
    DATA(GetSkill, ISkillDef, 30)                                                                   \
    DATA(GetSkillPalette, ISkillPaletteDef, 31)                                                     \
    DATA(GetSpecies, ISpeciesDef, 32)                                                               \
    DATA(GetTaskSubRegionCommon, ITaskSubRegionCommonDef, 35)                                       \
    DATA(GetTitle, ITitleDef, 36)                                                                   \
    DATA(GetTrait, ITraitDef, 37)                                                                   \
    FIRST(GetWvw, IWvwDef, 39)                                                                      \
    DATA(GetWvwObjective, IWvwObjectiveDef, 40)                                                     \
    DATA(GetWvwObjectiveBonus, IWvwObjectiveBonusDef, 41)                                           \
    DATA(GetWvwObjectiveUpgradeLine, IWvwObjectiveUpgradeLineDef, 42)                               \
    DATA(GetWvwSerializationWrapper, IWvwSerializationWrapperDef, 43)                               \
    DATA(GetWvwSiegeNode, IWvwSiegeNodeDef, 44)

#define CONTENT_CONTEXT_DECLARE_BY_ID(name, iface, type) virtual const iface* name(uint32_t id) const = 0;
#define CONTENT_CONTEXT_DECLARE_FIRST(name, iface, type) virtual const iface* name() const = 0;

// The operations of a content context, in slot order. Names are full names;
// every lookup searches the common pool first, then the map pool.
class IContext {
public:
    virtual bool LoadContent(uint32_t keyBytes, const uint8_t* key) = 0;
    virtual bool LoadMap(const char16_t* mapNamespace) = 0;
    // Definitions of a type 0 .. 116 in both pools.
    virtual uint32_t GetCount(uint32_t type) const = 0;
    // The next definition of the type from *cursor (start with 0), null at
    // the end.
    virtual const IContentDef* GetNext(uint32_t type, uint32_t* cursor) const = 0;
    // The next definition of sourceType that refers to target.
    virtual const IContentDef* GetNextRefSource(uint32_t sourceType, const IContentDef* target,
                                                uint32_t* cursor) const = 0;
    virtual const IContentDef* FindTyped(uint32_t type, CStrPtr name) const = 0;
    virtual const IContentDef* FindByUid(uint32_t type, uint32_t uid) const = 0;
    virtual const IContentDef* Find(CStrPtr name) const = 0;
    virtual const IContentDef* FindByGuid(const Guid* guid) const = 0;
    // type 0 .. 44.
    virtual const IContentDef* FindByDataId(uint32_t type, uint32_t dataId) const = 0;
    virtual const IContentDef* FindOwnerByGuid(const Guid* guid) const = 0;
    CONTENT_CONTEXT_GETTERS(CONTENT_CONTEXT_DECLARE_BY_ID, CONTENT_CONTEXT_DECLARE_BY_ID,
                            CONTENT_CONTEXT_DECLARE_FIRST)

protected:
    ~IContext() = default;
};

#undef CONTENT_CONTEXT_DECLARE_BY_ID
#undef CONTENT_CONTEXT_DECLARE_FIRST
#define CONTENT_CONTEXT_OVERRIDE_BY_ID(name, iface, type) const iface* name(uint32_t id) const override;
#define CONTENT_CONTEXT_OVERRIDE_FIRST(name, iface, type) const iface* name() const override;

// Slot 19 of the per-thread context table.
class CContext final : public IContext {
public:
    CContext() = default;
    ~CContext();
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    bool LoadContent(uint32_t keyBytes, const uint8_t* key) override;
    bool LoadMap(const char16_t* mapNamespace) override;
    uint32_t GetCount(uint32_t type) const override;
    const IContentDef* GetNext(uint32_t type, uint32_t* cursor) const override;
    const IContentDef* GetNextRefSource(uint32_t sourceType, const IContentDef* target,
                                        uint32_t* cursor) const override;
    const IContentDef* FindTyped(uint32_t type, CStrPtr name) const override;
    const IContentDef* FindByUid(uint32_t type, uint32_t uid) const override;
    const IContentDef* Find(CStrPtr name) const override;
    const IContentDef* FindByGuid(const Guid* guid) const override;
    const IContentDef* FindByDataId(uint32_t type, uint32_t dataId) const override;
    const IContentDef* FindOwnerByGuid(const Guid* guid) const override;
    CONTENT_CONTEXT_GETTERS(CONTENT_CONTEXT_OVERRIDE_BY_ID, CONTENT_CONTEXT_OVERRIDE_BY_ID,
                            CONTENT_CONTEXT_OVERRIDE_FIRST)

    bool NamesMangled() const { return m_namesMangled != 0; }
    const CPool* GetCommonPool() const { return m_commonPool; }
    const CPool* GetMapPool() const { return m_mapPool; }
    // Whether def belongs to the common pool (the map pool's go with the
    // next LoadMap).
    bool IsCommon(const IContentDef* def) const;
    // Lets go of both pools: the data behind them is being released.
    void ForgetPools();

private:
    uint32_t m_namesMangled = 0;
    const CPool* m_commonPool = nullptr;
    CPool* m_mapPool = nullptr;
};

#undef CONTENT_CONTEXT_OVERRIDE_BY_ID
#undef CONTENT_CONTEXT_OVERRIDE_FIRST

// Told on the loading thread before a context's map pool goes (the
// configuration cache drops what it holds of it); one listener.
using FContentMapChange = void (*)(const CContext* context);
void ContentSetMapChangeListener(FContentMapChange listener);

}  // namespace Content

// The calling thread's content context (slot 19 of its context table), or
// null on a thread without a context table.
Content::CContext* CnContextGet();
// On the calling thread's context: loads the common content if not yet
// loaded (the first caller loads, others wait and share); true when it is
// loaded. A byte count of 0 keeps the key already held.
bool ContentLoadContent(uint32_t keyBytes, const uint8_t* key);
// Releases the loaded common content (packs, manifest, common pool) and the
// key, so that the next ContentLoadContent starts from scratch: for tests
// and tools. The calling thread's context lets go of its pools first (a
// lookup then finds nothing); other threads' contexts must not hold theirs.
void ContentDataRelease();
// On the calling thread's context: replaces its map pool with the
// namespaces of the map's branch; true on success (also with an empty pool
// for a name the manifest lacks).
bool ContentLoadMap(const char16_t* mapNamespace);
