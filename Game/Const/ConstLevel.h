#pragma once
// The level look-up tables: experience, health, attributes, defense, power
// and coin value by character level 0 to 100. A level of CONST_LEVELS or
// more asserts "level < arrsize(<table>)" and answers the entry of level
// 100.

#include <cstdint>

enum : uint32_t {
    CONST_LEVEL_MAX = 100,
    CONST_LEVELS    = CONST_LEVEL_MAX + 1,
};

float ConstCriticalDefenseForLevel(uint32_t level);
// The experience needed to reach the level (none for levels 0 and 1).
uint32_t ConstExperienceForLevel(uint32_t level);
uint32_t ConstItemCoinValueForLevel(uint32_t level);
uint32_t ConstItemUpgradeAttributeBaseForLevel(uint32_t level);
uint32_t ConstMonsterAttributeForLevel(uint32_t level);
uint32_t ConstMonsterDefenseForLevel(uint32_t level);
uint32_t ConstMonsterHealthForLevel(uint32_t level);
uint32_t ConstMonsterPowerForLevel(uint32_t level);
uint32_t ConstPlayerAttributeBaseForLevel(uint32_t level);
uint32_t ConstPlayerAttributeMaxForLevel(uint32_t level);
uint32_t ConstPlayerHealthForLevel(uint32_t level);
uint32_t ConstPlayerItemDefenseForLevel(uint32_t level);
uint32_t ConstPlayerItemPowerForLevel(uint32_t level);
