/*
 * Describes one race and sex from two sides, content and composite data, and fakes the option that
 * doll code reads and the owner it reports to. The fakes' fields are public and read at each call,
 * so a test can change them between calls, and the picks gather in the owner for comparison.
 */
#pragma once
// Test support of the appearance dolls: the content of the human female's
// creation configuration (two body variations, four faces of which one the
// composite data lacks), her composite data, and an option and an owner the
// test sets up.

#include "Game/Char/CompositeDataTestUtil.h"
#include "Game/Char/ConstChar.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Ui/Widgets/CharAppearance/CharAppearanceDollButtons.h"

#include <vector>

inline constexpr uint32_t kDollTestRace = CHAR_RACE_HUMAN;
inline constexpr uint32_t kDollTestSex = CHAR_SEX_FEMALE;

// The faces stand out of sort order here: by SortOrder they read faceb02, facec, facea,
// faceabsent, so keeping the document's order gives a different list. The last has no token in
// DollTestLoadCompositeData().
inline ContentPackSource DollTestContent() {
    ContentPackSource source;
    source.manifest =
        "<Manifest><Namespace Domain='Common' Name='Kx2.Common.CharCreateConfig'/></Manifest>";
    source.namespaces = {
        {u"Kx2.Common.CharCreateConfig", Content::CONTENT_DOMAIN_COMMON,
         "<Content Name='Kx2.Common.CharCreateConfig'><CharCreateConfigDef Name='HumanFemale'>"
         "<BodyVariation BodyIndex='0'/><BodyVariation BodyIndex='1'/>"
         "<Face SortOrder='3' Token='facea'/><Face SortOrder='1' Token='faceb02'/>"
         "<Face SortOrder='2' Token='facec'/><Face SortOrder='4' Token='faceabsent'/>"
         "</CharCreateConfigDef></Content>"},
    };
    return source;
}

class CDollTestControl final : public Content::ICharCreateConfigControlDollButton {
public:
    int32_t GetColumns() const override { return m_columns; }
    int32_t GetRows() const override { return m_rows; }

    int32_t m_columns = 10;
    int32_t m_rows = 10;
};

// Offers only the doll control; the colour and slider getters give null. The control is a member
// handed out by address, so the option must outlive any use of that pointer.
class CDollTestOption final : public Content::ICharCreateConfigOption {
public:
    uint32_t GetAdjustmentType() const override { return m_adjustment; }
    uint32_t GetTextOptionName() const override { return 0; }
    uint32_t GetType() const override { return m_type; }
    const Content::ICharCreateConfigControlColor* GetCharCreateConfigControlColor() const override { return nullptr; }
    const Content::ICharCreateConfigControlDollButton* GetCharCreateConfigControlDollButton() const override {
        return &m_control;
    }
    const Content::ICharCreateConfigControlSlider* GetCharCreateConfigControlSlider() const override {
        return nullptr;
    }

    uint32_t m_adjustment = Ui::CHAR_APPEARANCE_ADJUST_SKIN_PATTERN;
    uint32_t m_type = 1;
    CDollTestControl m_control;
};

// Equality compares the option by address, so an expected pick must name the very option object
// that was reported.
struct DollTestPick {
    const Content::ICharCreateConfigOption* option;
    uint32_t value;
    uint32_t variation;
    bool operator==(const DollTestPick&) const = default;
};

class CDollTestOwner final : public Ui::CharAppearance::ICharAppearanceDollButtonsNotify {
public:
    void GetAppearanceData(::CharAppearance* out) override { *out = m_record; }
    void OnOptionValuePair(const Content::ICharCreateConfigOption* option, uint32_t value,
                           uint32_t variation) override {
        // Picks are appended and not merged, so repeats and their order can be checked.
        m_picks.push_back({option, value, variation});
    }

    ::CharAppearance m_record = {};
    std::vector<DollTestPick> m_picks;
};

// The composite data of the test race: three faces, two beards (the first
// in three variants) and seven skin patterns.
inline bool DollTestLoadCompositeData() {
    CCpsTestData data;
    PackCompositeRaceDataV14* race = data.Races(1);
    // The name is built from the same constants a test uses for its race and sex, so the token it
    // looks up matches this record.
    race->nameToken = CharGetRaceSexToken(kDollTestRace, kDollTestSex);
    data.Tokens(&race->faces, {"facea", "faceb", "facec"});
    data.Tokens(&race->beard, {"beardone", "beardtwo"});
    // Four records serve two beards: beardone, beardone01 and beardone02 are the variants of the
    // first, and beardtwo stands alone.
    PackCompositeFileDataV14* parts = data.Parts(race, 4);
    parts[0].name = Token64FromStr("beardone");
    parts[1].name = Token64FromStr("beardone01");
    parts[2].name = Token64FromStr("beardone02");
    parts[3].name = Token64FromStr("beardtwo");
    // Only the number of patterns matters here; no field of the seven records is filled in.
    race->skinPatterns.Set(data.New<PackCompositeSkinPatternV14>(7), 7);
    return data.Load();
}
