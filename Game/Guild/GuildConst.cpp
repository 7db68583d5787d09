/*
 * Derives the time and price of boosting an upgrade from its definition. Each function builds on
 * the one before: the cost needs the boost seconds, which need the build seconds.
 */
#include "Game/Guild/GuildConst.h"

#include "Core/Basics/MathRound.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentValue.h"

#include <algorithm>

namespace {

// The largest value the boost cost's rounding accepts.
constexpr float GUILD_BOOST_COST_MAX = float(0x003FFFFF);

}  // namespace

uint32_t GuildConstGetBuildSeconds(const Content::IGuildUpgradeDef* upgradeDef) {
    ASSERT(upgradeDef);
    if (!upgradeDef)
        return 0;
    const int64_t ms = Time64Get(upgradeDef->GetBuildTime());
    if (ms <= 0)
        return 0;
    // Adding 500 rounds to the nearest second: 1499 ms gives 1, 1500 ms gives 2.
    const uint64_t seconds = (uint64_t(ms) + 500) / 1000;
    return uint32_t(std::min<uint64_t>(seconds, UINT32_MAX));
}

uint32_t GuildConstGetBoostSeconds(const Content::IGuildUpgradeDef* upgradeDef, uint32_t remainingMs) {
    return std::min(remainingMs / 1000, GuildConstGetBuildSeconds(upgradeDef) / 4);
}

uint32_t GuildConstGetBoostCost(const Content::IGuildUpgradeDef* upgradeDef, uint32_t remainingMs) {
    const uint32_t buildSeconds = GuildConstGetBuildSeconds(upgradeDef);
    // Prevents a division by zero and also catches a null definition, which is dereferenced below.
    if (!buildSeconds)
        return 0;
    const float share = float(double(GuildConstGetBoostSeconds(upgradeDef, remainingMs)) / double(buildSeconds));
    const int32_t cost = upgradeDef->GetCost();
    // With cost 200, 100 build seconds and 90500 ms left, the boost is min(90, 25) = 25 seconds,
    // so 200 x 10 x 0.25 = 500.
    const float product = float(cost) * 10.0f * share;
    if (!(product >= -0.5f && product <= GUILD_BOOST_COST_MAX)) {
        LogMsg(LOG_SEVERITY_ERROR, "Guild upgrade %u: boost cost of influence cost %d is out of range",
               upgradeDef->GetDataId(), cost);
        return 0;
    }
    return MathRoundToUnsigned(product);
}
