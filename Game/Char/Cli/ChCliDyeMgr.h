#pragma once
// The account's dye unlocks as the player's dye manager answers them: the
// colours the account has unlocked, in the order of the item context's
// sorted colour list. Client context thread only.

namespace Content {
class IColorDef;
}

namespace CharClient {

class CCharacter;

// Every operation has an empty default.
class IDyeMgrNotify {
public:
    // character: the player's finalized character, or null.
    virtual void OnDyesChanged(CCharacter* character) {}

protected:
    ~IDyeMgrNotify() = default;
};

class IDyeMgr {
public:
    // The next unlocked colour after the colour; null after the last.
    virtual const Content::IColorDef* GetNextUnlockedDye(const Content::IColorDef* color) = 0;
    // The first unlocked colour; null when none is.
    virtual const Content::IColorDef* GetFirstUnlockedDye() = 0;
    virtual bool IsDyeUnlocked(const Content::IColorDef* color) = 0;
    // Appended unless listed; removed when listed.
    virtual void AddNotify(IDyeMgrNotify* listener) = 0;
    virtual void RemoveNotify(IDyeMgrNotify* listener) = 0;

protected:
    ~IDyeMgr() = default;
};

}  // namespace CharClient
