#pragma once
// The player's trait manager: the client's copy of the player's traits as
// the game server keeps them (the active and the equipped traits, and per
// trait line of the profession the points spent and the major trait chosen
// for each major slot), the unspent trait points at the level of the
// player's own character, and whether a trait can be used. The server fills
// it with the trait messages; the client asks for changes with three
// requests (refund, choose a major trait, set a line's points) and never
// changes its copy by itself. Client context thread only.
//
// Server data that would break the copy is reported with an Error line and
// not applied: a trait the content does not hold, a trait activated or
// equipped twice, a full state with more line points than the profession
// has lines. See docs/char-client-traits.md.

#include "Core/Collections/Array.h"
#include "Core/Collections/TagList.h"
#include "Game/Char/Cli/ChCliCoreStats.h"

#include <cstdint>

namespace Content {
class ITraitDef;
}

namespace CharClient {

class CCharacter;
class CCoreStats;
class CPlayer;
class CTraitMgr;

enum : uint32_t {
    // The bounds of the server's full state and major-trait messages.
    TRAIT_MGR_ACTIVE_MAX = 256,
    TRAIT_MGR_EQUIPPED_MAX = 100,
    TRAIT_MGR_LINES_MAX = 5,
    TRAIT_MGR_MAJOR_SLOTS_MAX = 8,
    // Set while the well-known trait "Kx2.Common.Trait.Dev All Gear" is or
    // was equipped.
    TRAIT_MGR_FLAG_DEV_ALL_GEAR = 0x1,
};

// Listeners of the trait manager; every operation has an empty default.
class ITraitMgrNotify {
public:
    // The major trait at that index of the line changed, or the index went.
    virtual void OnMajorTraitChanged(CTraitMgr* traitMgr, uint32_t lineType, uint32_t majorTraitIndex) {}
    // The new value is GetLinePoints(lineType).
    virtual void OnLinePointsChanged(CTraitMgr* traitMgr, uint32_t lineType) {}
    virtual void OnTraitActivated(CTraitMgr* traitMgr, const Content::ITraitDef* traitDef) {}
    virtual void OnTraitDeactivated(CTraitMgr* traitMgr, const Content::ITraitDef* traitDef) {}
    virtual void OnTraitEquipped(CTraitMgr* traitMgr, const Content::ITraitDef* traitDef) {}
    virtual void OnTraitUnequipped(CTraitMgr* traitMgr, const Content::ITraitDef* traitDef) {}
    // The manager goes; every listener leaves during the call.
    virtual void OnTraitMgrDestroyed(CTraitMgr* traitMgr) {}
    // The unspent points may have changed; the argument is the value before.
    virtual void OnUnspentPointsChanged(CTraitMgr* traitMgr, uint32_t previousUnspentPoints) {}

protected:
    ~ITraitMgrNotify() = default;
};

class ITraitMgr {
public:
    // The trait at *iterator (starting at 0), advancing it by one; null,
    // the iterator unchanged, past the end. A null iterator asserts "index".
    virtual const Content::ITraitDef* GetNextActiveTrait(uint32_t* iterator) const = 0;
    virtual const Content::ITraitDef* GetNextEquippedTrait(uint32_t* iterator) const = 0;
    // Null for a line the server never named or an index past its traits.
    virtual const Content::ITraitDef* GetMajorTrait(uint32_t lineType, uint32_t majorTraitIndex) const = 0;
    // 0 for a line the server never named.
    virtual uint32_t GetLinePoints(uint32_t lineType) const = 0;
    virtual CPlayer* GetPlayer() const = 0;
    // 0 without an own character with core stats.
    virtual uint32_t GetUnspentTraitPoints() const = 0;
    virtual bool HasDevAllGear() const = 0;
    // A null trait asserts "traitDef" and answers false.
    virtual bool IsTraitActive(const Content::ITraitDef* traitDef) const = 0;
    virtual bool IsTraitEquipped(const Content::ITraitDef* traitDef) const = 0;
    // The own character's level, profession, race and sex allow the trait
    // and its buff's skill is unlocked. A null trait ("traitDef"), a trait
    // without a buff ("traitBuff") or a buff without a skill ("skillDef")
    // asserts and answers false.
    virtual bool CanUseTrait(const Content::ITraitDef* traitDef) const = 0;
    // A listener is listed once ("!iter.IsValid()"); removing an unknown
    // one asserts "iter.IsValid()". Both change nothing then.
    virtual void AddNotify(ITraitMgrNotify* notify) = 0;
    virtual void RemoveNotify(ITraitMgrNotify* notify) = 0;
    // Requests 44, 70 and 154; the copy changes only when the server
    // answers. A value past a byte asserts and nothing is sent.
    virtual void RefundTraits() = 0;
    virtual void SelectMajorTrait(uint32_t lineType, uint32_t majorTraitIndex, const Content::ITraitDef* traitDef) = 0;
    virtual void SetLinePoints(uint32_t lineType, uint32_t points) = 0;

protected:
    ~ITraitMgr() = default;
};

// Where the trait managers send their requests. Each answers whether it
// was queued.
class ITraitMgrRequests {
public:
    virtual bool SendRefundTraits() = 0;
    virtual bool SendSelectMajorTrait(uint32_t traitId, uint8_t majorTraitIndex) = 0;
    virtual bool SendSetLinePoints(uint8_t lineType, uint8_t points) = 0;

protected:
    ~ITraitMgrRequests() = default;
};

class CTraitMgr final : public ITraitMgr, public ICoreStatsNotify {
public:
    // Empty: no traits, no lines, no core stats listened to.
    explicit CTraitMgr(CPlayer* player);
    ~CTraitMgr();
    CTraitMgr(const CTraitMgr&) = delete;
    CTraitMgr& operator=(const CTraitMgr&) = delete;

    // ITraitMgr
    const Content::ITraitDef* GetNextActiveTrait(uint32_t* iterator) const override;
    const Content::ITraitDef* GetNextEquippedTrait(uint32_t* iterator) const override;
    const Content::ITraitDef* GetMajorTrait(uint32_t lineType, uint32_t majorTraitIndex) const override;
    uint32_t GetLinePoints(uint32_t lineType) const override;
    CPlayer* GetPlayer() const override { return m_player; }
    uint32_t GetUnspentTraitPoints() const override;
    bool HasDevAllGear() const override { return (m_flags & TRAIT_MGR_FLAG_DEV_ALL_GEAR) != 0; }
    bool IsTraitActive(const Content::ITraitDef* traitDef) const override;
    bool IsTraitEquipped(const Content::ITraitDef* traitDef) const override;
    bool CanUseTrait(const Content::ITraitDef* traitDef) const override;
    void AddNotify(ITraitMgrNotify* notify) override;
    void RemoveNotify(ITraitMgrNotify* notify) override;
    void RefundTraits() override;
    void SelectMajorTrait(uint32_t lineType, uint32_t majorTraitIndex, const Content::ITraitDef* traitDef) override;
    void SetLinePoints(uint32_t lineType, uint32_t points) override;

    // What the server's trait messages call. Each answers whether it was
    // applied; a refusal is one Error line and changes nothing.
    bool ActivateTrait(const Content::ITraitDef* traitDef);
    bool DeactivateTrait(const Content::ITraitDef* traitDef);
    bool EquipTrait(const Content::ITraitDef* traitDef);
    bool UnequipTrait(const Content::ITraitDef* traitDef);
    // The line's major traits by content id (0 or an unknown id: none); at
    // most TRAIT_MGR_MAJOR_SLOTS_MAX.
    bool SetMajorTraits(uint32_t lineType, const uint32_t* traitIds, uint32_t count);
    // The full state: the active and equipped traits by content id, and the
    // points of the profession's trait lines in the profession's order.
    // Unknown or repeated ids are reported and left out; more line points
    // than the profession has lines refuse the whole state.
    bool SetTraitState(const uint32_t* activeIds, uint32_t activeCount, const uint32_t* equippedIds,
                       uint32_t equippedCount, const uint8_t* linePoints, uint32_t lineCount);

    // The own character was finalized: the manager listens to its core
    // stats from now on (a second registration is reported).
    void RegisterCoreStats();
    // The core stats listened to, or null.
    const CCoreStats* GetRegisteredCoreStats() const { return m_registeredCoreStats; }

    // ICoreStatsNotify
    void OnLevelChanged(CCharacter* character, uint32_t previousLevel) override;
    void OnCoreStatsDestroyed(CCharacter* character) override;

private:
    struct CTraitLine {
        uint32_t lineType = 0;
        uint32_t points = 0;
        // Indexed by major slot; null entries allowed.
        TFArray<const Content::ITraitDef*> majorTraits;
    };

    const CTraitLine* FindLine(uint32_t lineType) const;
    CTraitLine* FindOrAddLine(uint32_t lineType);
    uint32_t UnspentPointsAtLevel(uint32_t level) const;
    // Null (reported) for an id the content does not hold.
    const Content::ITraitDef* LookUpTrait(uint32_t traitId, const char* check) const;
    // A trait the list holds already, or none, is reported (listedCheck,
    // "traitDef") and not added.
    static bool AddTrait(TFArray<const Content::ITraitDef*>* traits, const Content::ITraitDef* traitDef,
                         const char* listedCheck);
    // A trait the list does not hold is reported and nothing changes; else
    // the last trait takes its place, or with keepOrder the later ones move
    // down.
    static bool RemoveTrait(TFArray<const Content::ITraitDef*>* traits, const Content::ITraitDef* traitDef,
                            const char* missingCheck, bool keepOrder);
    // The traits of the ids, without unknown and repeated ones (reported).
    void FillTraits(TFArray<const Content::ITraitDef*>* traits, const uint32_t* ids, uint32_t count);
    bool IsDevAllGear(const Content::ITraitDef* traitDef) const;
    void RefreshSkillbar() const;
    bool ApplyLinePoints(const uint8_t* linePoints, uint32_t lineCount);
    void Unregister();

    template <class M, class... A>
    void Broadcast(M method, const A&... args) {
        m_notifyList.ForEach([&](ITraitMgrNotify* notify) { (notify->*method)(this, args...); });
    }

    CPlayer* m_player;
    TFArray<const Content::ITraitDef*> m_activeTraits;
    TFArray<const Content::ITraitDef*> m_equippedTraits;
    uint32_t m_flags = 0;
    TTagList<ITraitMgrNotify> m_notifyList;
    CCoreStats* m_registeredCoreStats = nullptr;
    TFArray<CTraitLine*> m_lines;
};

}  // namespace CharClient

// Where the trait managers send their requests: null (the start) is the
// character protocol on the game connection.
void ChCliTraitMgrSetRequests(CharClient::ITraitMgrRequests* requests);
