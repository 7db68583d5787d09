#pragma once
// The content of the game: the process-wide content data (the eight
// content packs, their manifest and the common pool of the System and
// Common namespaces, loaded once and shared by every thread) and the
// per-thread content context in slot 19 (the common pool and a map pool of
// its own), through which game code finds definitions.

#include "Core/Basics/StrPtr.h"
#include "Game/Content/ContentSpec.h"

#include <cstdint>

namespace Content {

class CPool;

enum : uint32_t {
    CONTENT_DATA_FLAG_ENCIPHERED    = 1u << 0,  // pack 0's chunk flag bit 0
    CONTENT_DATA_FLAG_LOADED        = 1u << 1,  // the common pool is complete
    CONTENT_DATA_FLAG_NAMES_MANGLED = 1u << 2,  // pack 0's chunk flag bit 1
};

// The typed getters of slots 11 to 50 in slot order, each one lookup with a
// fixed type: DATA(name, type) by data id, UID(name, type) by Uid,
// FIRST(name, type) the first definition of a type that has one.
#define CONTENT_CONTEXT_GETTERS(DATA, UID, FIRST)                                                  \
    DATA(GetAchievement, 0) DATA(GetAchievementCategory, 1) DATA(GetCinematic, 2)                  \
    DATA(GetCollection, 3) DATA(GetColor, 4) DATA(GetCraftingRecipe, 7)                            \
    DATA(GetDungeonRewards, 8) UID(GetEffect, 65) DATA(GetEmote, 10)                               \
    DATA(GetGuildPermission, 12) DATA(GetGuildUpgrade, 13) DATA(GetHint, 14)                       \
    DATA(GetInstanceEntry, 15) DATA(GetItem, 16) DATA(GetItemUpgrade, 17)                          \
    DATA(GetLimitedCinematic, 18) DATA(GetMail, 19) DATA(GetMap, 20) FIRST(GetMapDetails, 86)      \
    UID(GetMapOverlay, 87) UID(GetMarker, 88) DATA(GetPointOfInterest, 25) DATA(GetProgress, 26)   \
    FIRST(GetPvp, 92) UID(GetPvpGameConfig, 93) UID(GetPvpStat, 95) DATA(GetQuest, 27)             \
    DATA(GetSector, 29) DATA(GetSkill, 30) DATA(GetSkillPalette, 31) DATA(GetSpecies, 32)          \
    DATA(GetTaskSubRegionCommon, 35) DATA(GetTitle, 36) DATA(GetTrait, 37) FIRST(GetWvw, 39)       \
    DATA(GetWvwObjective, 40) DATA(GetWvwObjectiveBonus, 41) DATA(GetWvwObjectiveUpgradeLine, 42) \
    DATA(GetWvwSerializationWrapper, 43) DATA(GetWvwSiegeNode, 44)

#define CONTENT_CONTEXT_DECLARE_BY_ID(name, type) virtual const IContentDef* name(uint32_t id) const = 0;
#define CONTENT_CONTEXT_DECLARE_FIRST(name, type) virtual const IContentDef* name() const = 0;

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
#define CONTENT_CONTEXT_OVERRIDE_BY_ID(name, type) const IContentDef* name(uint32_t id) const override;
#define CONTENT_CONTEXT_OVERRIDE_FIRST(name, type) const IContentDef* name() const override;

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

private:
    // name as the packs store it (mangled when they mangle names), split
    // into namespace and short name; false for a null name or one without
    // a dot.
    bool SplitStoredName(CStrPtr name, char16_t* buffer, unsigned chars, CStrPtr* nameSpace,
                         CStrPtr* shortName) const;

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
// and tools, while no context holds the common pool.
void ContentDataRelease();
// On the calling thread's context: replaces its map pool with the
// namespaces of the map's branch; true on success (also with an empty pool
// for a name the manifest lacks).
bool ContentLoadMap(const char16_t* mapNamespace);
