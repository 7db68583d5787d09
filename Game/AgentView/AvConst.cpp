/*
 * Answers lookups by small index for the visual characters from arrays filled at compile time.
 * Rows are positional, so their order has to follow the index values that callers pass. Most
 * getters go through AvConstEntry, which reports a bad index and falls back to row 0; the wield
 * letters are packed in one string and make the same check themselves. Nothing here changes at run
 * time, so the calls need no order.
 */
#include "Game/AgentView/AvConst.h"

#include "Core/Common/Assert.h"
#include "Game/AgentView/AvUtil.h"

#include <cstddef>

namespace AvConst {

namespace {

// Rows stand in the order of the CAMERA_SHAKE_ enumerators; a row left out at the end would still
// compile and read as zeros.
constexpr CameraShake s_cameraShake[CAMERA_SHAKES] = {
    {5.0f, 0.1f, 0.1f},   // critical hit
    {10.0f, 0.2f, 0.2f},  // knockdown
    {10.0f, 0.1f, 0.2f},  // knockback
    {0.0f, 0.0f, 0.0f},   // landing
    {10.0f, 0.2f, 0.2f},  // hard landing
    {25.0f, 0.1f, 0.3f},  // splat
};

// Two letters per weapon type.
constexpr char s_wieldCodes[] = "wwhhbbbbwwwdggwwttpprrccsswwwwwwwwqqqqwwrrwwww";
// 23 types take 46 letters, and the terminating zero makes 47: a type added without its pair stops
// the build.
static_assert(sizeof(s_wieldCodes) == 2 * WEAPON_TYPES + 1);

using AvUtil::TokenFromName;

// The content names the animation and audio content keys by.
constexpr uint64_t s_professionToken[PROFESSIONS] = {
    TokenFromName("none"),     TokenFromName("vizudovo"),     TokenFromName("warrior"),
    TokenFromName("engineer"), TokenFromName("ranger"),       TokenFromName("thief"),
    TokenFromName("virozuzorida"), TokenFromName("vemmaro"), TokenFromName("necromancer"),
    TokenFromName("monster"),
};
// The none entry is last here, not first, so a race past the table answers tiblet's token.
constexpr uint64_t s_raceToken[RACES] = {
    TokenFromName("tiblet"), TokenFromName("krevv"),    TokenFromName("human"),
    TokenFromName("jotvar"), TokenFromName("fernling"), TokenFromName("none"),
};
constexpr uint64_t s_sexToken[SEXES] = {TokenFromName("male"), TokenFromName("female"), TokenFromName("none")};

constexpr uint64_t s_weaponToken[WEAPON_TYPES] = {
    TokenFromName("sword"),   TokenFromName("hammer"),  TokenFromName("bowlong"),     TokenFromName("bowshort"),
    TokenFromName("axe"),     TokenFromName("dagger"),  TokenFromName("greatsword"),  TokenFromName("mace"),
    TokenFromName("pistol"),  TokenFromName("polearm"), TokenFromName("rifle"),       TokenFromName("scepter"),
    TokenFromName("staff"),   TokenFromName("focus"),   TokenFromName("torch"),       TokenFromName("warhorn"),
    TokenFromName("shield"),  TokenFromName("bundlesmall"), TokenFromName("bundlelarge"), TokenFromName("harpoon"),
    TokenFromName("speargun"), TokenFromName("trident"), TokenFromName("toy"),
};

// The weapon types' skills, then the skills without a weapon.
struct AvConstSkillTokens {
    uint64_t token[WEAPON_SKILL_TYPES];
};
// Copies the weapon tokens so that skill indices 0 to 22 match the weapon types, then fills 23 and
// 24. WEAPON_SKILL_TYPES has to stay WEAPON_TYPES + 2: a smaller value fails to compile, a larger
// one leaves zero tokens at the end.
constexpr AvConstSkillTokens AvConstMakeSkillTokens() {
    AvConstSkillTokens tokens = {};
    for (uint32_t type = 0; type < WEAPON_TYPES; ++type)
        tokens.token[type] = s_weaponToken[type];
    tokens.token[WEAPON_TYPES] = TokenFromName("unarmed");
    tokens.token[WEAPON_TYPES + 1] = TokenFromName("none");
    return tokens;
}
constexpr AvConstSkillTokens s_weaponSkillToken = AvConstMakeSkillTokens();

// The entry at index; past the table reported, the first entry.
template <class T, size_t N>
const T& AvConstEntry(const T (&table)[N], uint32_t index, const char* assertion) {
    ASSERTMSG(index < N, assertion);
    return table[index < N ? index : 0];
}

}  // namespace

CameraShake GetCameraShake(uint32_t type) {
    return AvConstEntry(s_cameraShake, type, "type < arrsize(s_cameraShake)");
}

const char* GetWieldCodePair(uint32_t weaponType) {
    ASSERTMSG(weaponType < WEAPON_TYPES, "weaponType < arrsize(s_wieldCodes)");
    // Type 5 starts at letter 10 and gives wd. The next pair follows with no zero between, so
    // callers read exactly two characters.
    return s_wieldCodes + 2 * (weaponType < WEAPON_TYPES ? weaponType : 0);
}

uint64_t GetProfessionToken(uint32_t profession) {
    return AvConstEntry(s_professionToken, profession, "profession < arrsize(s_professionToken)");
}

uint64_t GetRaceToken(uint32_t race) {
    return AvConstEntry(s_raceToken, race, "race < arrsize(s_raceToken)");
}

uint64_t GetSexToken(uint32_t sex) {
    return AvConstEntry(s_sexToken, sex, "sex < arrsize(s_sexToken)");
}

uint64_t GetWeaponToken(uint32_t type) {
    return AvConstEntry(s_weaponToken, type, "type < arrsize(s_weaponToken)");
}

uint64_t GetWeaponSkillToken(uint32_t type) {
    return AvConstEntry(s_weaponSkillToken.token, type, "type < arrsize(s_weaponSkillToken)");
}

}  // namespace AvConst
