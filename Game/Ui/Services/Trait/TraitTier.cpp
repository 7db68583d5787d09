/*
 * Finds the tier count by going from the character to its player and on to the progress record,
 * whose value is capped; a PvP map answers before any of this is looked at.
 */
#include "Game/Ui/Services/Trait/TraitTier.h"

#include "Core/Common/Assert.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/ConstChar.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Mission/MsCli.h"

#include <algorithm>

namespace {

// The progress's character-wide value counts the stages reached.
enum : uint32_t { TRAIT_TIER_PROGRESS_LIFETIME = CharClient::PROGRESS_LIFETIME_PERMANENT };

}  // namespace

uint32_t TraitGetUnlockedTier(CharClient::CCharacter* character) {
    // Comes before the assert, so on such a map even a monster gets the full count silently.
    if (MsnIsPvpMap())
        return TRAIT_TIERS_UNLOCKABLE;
    ASSERTMSG(character && character->IsPlayer(), "character->IsPlayer()");
    // Repeats the asserted condition because execution can go on after the assert.
    CharClient::CPlayer* player = character && character->IsPlayer() ? character->GetPlayer() : nullptr;
    const Content::IProgressDef* progressDef = ConstCharGetTraitTierUnlockProgress();
    if (!player || !progressDef)
        return 0;
    const CharClient::IProgress* progress = player->GetProgressMgr()->GetProgress(progressDef->GetDataId());
    if (!progress)
        return 0;
    // A recorded value of 7 gives 3.
    return std::min<uint32_t>(progress->GetValue(TRAIT_TIER_PROGRESS_LIFETIME), TRAIT_TIERS_UNLOCKABLE);
}
