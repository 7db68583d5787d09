// The hint kinds the context makes, by kind.

#include "Game/Hint/HintKind.h"

#include "Game/Hint/HintAdrenaline.h"
#include "Game/Hint/HintAttunement.h"
#include "Game/Hint/HintBundles.h"
#include "Game/Hint/HintDeath.h"
#include "Game/Hint/HintDowned.h"
#include "Game/Hint/HintHeal.h"
#include "Game/Hint/HintHoldSkills.h"
#include "Game/Hint/HintJumping.h"
#include "Game/Hint/HintLifeForce.h"
#include "Game/Hint/HintMovement.h"
#include "Game/Hint/HintSkillSwitch.h"
#include "Game/Hint/HintSkillUnlocking.h"
#include "Game/Hint/HintSkills.h"
#include "Game/Hint/HintUnderwater.h"
#include "Game/Hint/HintWeaponSkills.h"
#include "Game/Hint/HintWeaponSlot.h"
#include "Game/Hint/HintWeaponSwap.h"
#include "Game/Param/Param.h"

namespace HintClient {

// Makes a new lesson object for the kind and hands it over: nothing here keeps the pointer, so the
// caller owns it, and two calls with the same kind give two objects. The result can be null, so a
// caller has to test it before use.
CHintKind* HintKindCreate(EHintKind kind, CContext* context) {
    switch (kind) {
    case HINT_KIND_ADRENALINE:
        return new CHintAdrenaline(context);
    case HINT_KIND_ATTUNEMENT:
        return new CHintAttunement(context);
    case HINT_KIND_BUNDLES:
        return new CHintBundles(context);
    case HINT_KIND_DEATH:
        return new CHintDeath(context);
    case HINT_KIND_DOWNED:
        return new CHintDowned(context);
    case HINT_KIND_HEAL:
        return new CHintHeal(context);
    case HINT_KIND_HOLD_SKILLS:
        return new CHintHoldSkills(context);
    // The flag is read when the lesson is made, so setting it later neither removes a jumping
    // lesson that exists nor adds one.
    case HINT_KIND_JUMPING:
        // The demo build leaves the jumping lesson out.
        return ParamGetFlag(PARAM_FLAG_DEMO) ? nullptr : new CHintJumping(context);
    case HINT_KIND_LIFE_FORCE:
        return new CHintLifeForce(context);
    case HINT_KIND_MOVEMENT:
        return new CHintMovement(context);
    case HINT_KIND_SKILL_SWITCH:
        return new CHintSkillSwitch(context);
    case HINT_KIND_SKILLS:
        return new CHintSkills(context);
    case HINT_KIND_SKILL_UNLOCKING:
        return new CHintSkillUnlocking(context);
    case HINT_KIND_UNDERWATER:
        return new CHintUnderwater(context);
    case HINT_KIND_WEAPON_SKILLS:
        return new CHintWeaponSkills(context);
    case HINT_KIND_WEAPON_SLOT:
        return new CHintWeaponSlot(context);
    case HINT_KIND_WEAPON_SWAP:
        return new CHintWeaponSwap(context);
    // A value without a case above gives null and no assert. A kind added to the enum therefore
    // needs its include and its case here, or it silently gets no lesson object.
    default:
        return nullptr;
    }
}

}  // namespace HintClient
