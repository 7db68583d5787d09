/*
 * Pins the contents of the AvConst tables through their public getters. Expected shakes and
 * letters are written out a second time here, so a changed or moved entry shows up as a mismatch.
 * One test goes one index past each table and looks for both the fallback value and the assertion
 * text. Tokens are checked by spelling a few back into letters and by requiring each table's
 * tokens to be distinct and nonzero.
 */
#include "Game/AgentView/AvConst.h"

#include "Game/AgentView/AvUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// The letters of a token, slot by slot, up to the first empty one.
std::string AvConstTestSpell(uint64_t token) {
    std::string letters;
    for (uint32_t slot = 0; slot < AvUtil::TOKEN_SLOTS; ++slot) {
        // Letters count from 1, as 0 marks an empty slot: 1 becomes a and 23 becomes w.
        const uint32_t letter = AvUtil::TokenGetLetter(token, slot);
        if (!letter)
            break;
        letters += char('a' + letter - 1);
    }
    return letters;
}

}  // namespace

TEST(AvConstTest, CameraShakes) {
    struct Case {
        uint32_t type;
        float amplitude;
        float duration;
        float fade;
    };
    const Case cases[] = {
        {AvConst::CAMERA_SHAKE_CRITICAL_HIT, 5.0f, 0.1f, 0.1f}, {AvConst::CAMERA_SHAKE_KNOCKDOWN, 10.0f, 0.2f, 0.2f},
        {AvConst::CAMERA_SHAKE_KNOCKBACK, 10.0f, 0.1f, 0.2f},   {AvConst::CAMERA_SHAKE_LANDING, 0.0f, 0.0f, 0.0f},
        {AvConst::CAMERA_SHAKE_HARD_LANDING, 10.0f, 0.2f, 0.2f}, {AvConst::CAMERA_SHAKE_SPLAT, 25.0f, 0.1f, 0.3f},
    };
    for (const Case& c : cases) {
        const AvConst::CameraShake shake = AvConst::GetCameraShake(c.type);
        // Exact comparison works since both sides come from the same float literals with no
        // arithmetic between.
        EXPECT_EQ(shake.amplitude, c.amplitude) << c.type;
        EXPECT_EQ(shake.duration, c.duration) << c.type;
        EXPECT_EQ(shake.fade, c.fade) << c.type;
    }
}

TEST(AvConstTest, WieldLettersByWeaponType) {
    const char* const pairs[AvConst::WEAPON_TYPES] = {"ww", "hh", "bb", "bb", "ww", "wd", "gg", "ww",
                                                      "tt", "pp", "rr", "cc", "ss", "ww", "ww", "ww",
                                                      "ww", "qq", "qq", "ww", "rr", "ww", "ww"};
    // The length 2 is needed: the returned pointer runs on into the following pairs.
    for (uint32_t type = 0; type < AvConst::WEAPON_TYPES; ++type)
        EXPECT_EQ(std::string(AvConst::GetWieldCodePair(type), 2), pairs[type]) << type;
}

// Every table answers its first entry for an index past its end, after the
// assertion that names the table.
TEST(AvConstTest, IndicesPastTheTablesAreReported) {
    // Stands before the lookups, whose assertion texts are looked for below.
    CAssertCatcher asserts;
    EXPECT_EQ(AvConst::GetCameraShake(AvConst::CAMERA_SHAKES).amplitude, 5.0f);
    EXPECT_EQ(std::string(AvConst::GetWieldCodePair(AvConst::WEAPON_TYPES), 2), "ww");
    EXPECT_EQ(AvConst::GetProfessionToken(AvConst::PROFESSIONS), AvConst::GetProfessionToken(0));
    EXPECT_EQ(AvConst::GetRaceToken(AvConst::RACES), AvConst::GetRaceToken(0));
    EXPECT_EQ(AvConst::GetSexToken(AvConst::SEXES), AvConst::GetSexToken(0));
    EXPECT_EQ(AvConst::GetWeaponToken(AvConst::WEAPON_TYPES), AvConst::GetWeaponToken(0));
    // 25 is the first bad index here; 23 and 24 are the skills without a weapon.
    EXPECT_EQ(AvConst::GetWeaponSkillToken(AvConst::WEAPON_SKILL_TYPES), AvConst::GetWeaponSkillToken(0));
    const char* const texts[] = {
        "type < arrsize(s_cameraShake)",        "weaponType < arrsize(s_wieldCodes)",
        "profession < arrsize(s_professionToken)", "race < arrsize(s_raceToken)",
        "sex < arrsize(s_sexToken)",            "type < arrsize(s_weaponToken)",
        "type < arrsize(s_weaponSkillToken)",
    };
    // A getter that passed another table's text would leave its own unseen and fail here.
    for (const char* text : texts)
        EXPECT_TRUE(asserts.Saw(text)) << text;
}

// The content tokens spell the content's names, one distinct token per
// entry of a table.
TEST(AvConstTest, ContentTokensSpellTheirNames) {
    EXPECT_EQ(AvConstTestSpell(AvConst::GetProfessionToken(2)), "warrior");
    EXPECT_EQ(AvConstTestSpell(AvConst::GetProfessionToken(6)), "virozuzorida");
    EXPECT_EQ(AvConstTestSpell(AvConst::GetRaceToken(4)), "fernling");
    EXPECT_EQ(AvConstTestSpell(AvConst::GetSexToken(1)), "female");
    EXPECT_EQ(AvConstTestSpell(AvConst::GetWeaponToken(6)), "greatsword");
    // Index 6 gives the same name from both tables, as the skill table begins with a copy of the
    // weapon tokens.
    EXPECT_EQ(AvConstTestSpell(AvConst::GetWeaponSkillToken(6)), "greatsword");
    EXPECT_EQ(AvConstTestSpell(AvConst::GetWeaponSkillToken(23)), "unarmed");
    struct Table {
        const char* name;
        uint32_t count;
        uint64_t (*get)(uint32_t);
    };
    const Table tables[] = {
        {"professions", AvConst::PROFESSIONS, AvConst::GetProfessionToken},
        {"races", AvConst::RACES, AvConst::GetRaceToken},
        {"sexes", AvConst::SEXES, AvConst::GetSexToken},
        {"weapons", AvConst::WEAPON_TYPES, AvConst::GetWeaponToken},
        {"weapon skills", AvConst::WEAPON_SKILL_TYPES, AvConst::GetWeaponSkillToken},
    };
    for (const Table& table : tables) {
        // The set drops repeats: two equal tokens among the 10 professions would leave a size of
        // 9.
        std::set<uint64_t> tokens;
        for (uint32_t index = 0; index < table.count; ++index)
            tokens.insert(table.get(index));
        EXPECT_EQ(tokens.size(), table.count) << table.name;
        // A zero token would mean an entry left out of the table's initializer.
        EXPECT_EQ(tokens.count(0), 0u) << table.name;
    }
}
