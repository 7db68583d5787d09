#pragma once
// The account's dye unlocks as the player's dye manager answers them: the
// dye colours the account has unlocked, in the order of the item context's
// sorted armour colour list; listeners hear when the server replaces the
// set. Client context thread only.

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

}  // namespace CharClient
