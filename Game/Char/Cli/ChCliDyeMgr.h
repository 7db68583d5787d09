#pragma once
// The dye manager of a player: the dye colours the account has unlocked, a
// bit set indexed by each colour's position in the item context's sorted
// armour colour list (bit n is bit n % 32 of word n / 32). The server
// replaces the whole set; listeners hear of it with the player's character.
// Client context thread only.

#include "Core/Collections/BitArray.h"
#include "Core/Collections/TagList.h"

#include <cstdint>

namespace Content {
class IColorDef;
}

namespace CharClient {

class CCharacter;

// Listeners of the dye manager.
class IDyeMgrNotify {
public:
    // character: the player's finalized character, null without one.
    virtual void OnDyesChanged(CCharacter* character) = 0;

protected:
    ~IDyeMgrNotify() = default;
};

class IDyeMgr {
public:
    // The unlocked colour after color in the colour list; null when none
    // follows or color is not in the list.
    virtual const Content::IColorDef* GetNextUnlockedDye(const Content::IColorDef* color) const = 0;
    // The unlocked colour first in the colour list; null when none.
    virtual const Content::IColorDef* GetFirstUnlockedDye() const = 0;
    // False for a colour outside the colour list.
    virtual bool IsDyeUnlocked(const Content::IColorDef* color) const = 0;
    // A listener is listed once however often it is added.
    virtual void AddNotify(IDyeMgrNotify* notify) = 0;
    virtual void RemoveNotify(IDyeMgrNotify* notify) = 0;

protected:
    ~IDyeMgr() = default;
};

class CDyeMgr final : public IDyeMgr {
public:
    CDyeMgr() = default;
    ~CDyeMgr();
    CDyeMgr(const CDyeMgr&) = delete;
    CDyeMgr& operator=(const CDyeMgr&) = delete;

    const Content::IColorDef* GetNextUnlockedDye(const Content::IColorDef* color) const override;
    const Content::IColorDef* GetFirstUnlockedDye() const override;
    bool IsDyeUnlocked(const Content::IColorDef* color) const override;
    void AddNotify(IDyeMgrNotify* notify) override { m_notifyList.AddUnique(notify); }
    void RemoveNotify(IDyeMgrNotify* notify) override { m_notifyList.RemoveTag(notify); }

    // Replaces the set with the server's words, then tells the listeners.
    void SetUnlockedDyes(const uint32_t* words, uint32_t count, CCharacter* character);

private:
    TBitArray<> m_unlockedDyes;
    TTagList<IDyeMgrNotify> m_notifyList;
};

}  // namespace CharClient
