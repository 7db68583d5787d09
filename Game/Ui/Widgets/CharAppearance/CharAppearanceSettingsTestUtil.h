#pragma once
// Test support of the appearance editor: a small creation configuration of
// the human female (two main groups with two sub-groups each, every kind of
// control), her skin colours and the dye palette, the composite data of three armour pieces
// (two dyeable) and an owner that records what the editor tells it.

#include "Game/Char/CompositeDataTestUtil.h"
#include "Game/Char/ConstChar.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Ui/Widgets/CharAppearance/CharAppearance.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

inline constexpr uint32_t kEditorTestRace = CHAR_RACE_HUMAN;
inline constexpr uint32_t kEditorTestSex = CHAR_SEX_FEMALE;

// The main groups' titles, the sub-groups' titles and tool-tips.
enum : uint32_t {
    EDITOR_TEST_TEXT_BODY = 101,
    EDITOR_TEST_TEXT_HEAD = 102,
    EDITOR_TEST_TEXT_SKIN = 111,
    EDITOR_TEST_TEXT_SHAPE = 112,
    EDITOR_TEST_TEXT_FACE = 121,
    EDITOR_TEST_TEXT_JAW = 122,
};

// Body (settings background): Skin (skin colour, body type dolls, eye-size
// slider) and Shape (scale slider). Head (face camera): Face (face dolls)
// and Jaw (jaw slider).
inline ContentPackSource EditorTestContent() {
    ContentPackSource source;
    source.manifest =
        "<Manifest><Namespace Domain='Common' Name='Kx2.Common.CharCreateConfig'/>"
        "<Namespace Domain='Common' Name='Kx2.Common.Color'/></Manifest>";
    source.namespaces = {
        {u"Kx2.Common.Color", Content::CONTENT_DOMAIN_COMMON,
         "<Content Name='Kx2.Common.Color'>"
         "<ColorDef Name='Pale' DataId='11'><Material Type='Default' Brightness='200'/></ColorDef>"
         "<ColorDef Name='Dark' DataId='12'><Material Type='Default' Brightness='40'/></ColorDef>"
         "<ColorPaletteDef Name='Skin'><Color Name='Pale'/><Color Name='Dark'/></ColorPaletteDef>"
         "<ColorPaletteDef Name='Dyes' Uid='25'><Color Name='Dark'/><Color Name='Pale'/></ColorPaletteDef>"
         "</Content>"},
        {u"Kx2.Common.CharCreateConfig", Content::CONTENT_DOMAIN_COMMON,
         "<Content Name='Kx2.Common.CharCreateConfig'><CharCreateConfigDef Name='HumanFemale'>"
         "<MainGroup><TextTitle Id='101'/>"
         "<SubMenu Flags='SettingsBackground'>"
         "<OptionGroup><TextTitle Id='111'/><TextTooltip Id='111'/>"
         "<Option AdjustmentType='SkinColor' Type='ColorPicker' ColorPalette='Kx2.Common.Color.Skin' Columns='2'"
         " Rows='1'/>"
         "<Option AdjustmentType='BodyType' Type='DollButton'><DollButton Columns='2' Rows='1'/></Option>"
         "<Option AdjustmentType='EyeSize' Type='Slider' Increments='4' Range='0,2' TokenBoneScale='eyesize'/>"
         "</OptionGroup>"
         "<OptionGroup><TextTitle Id='112'/>"
         "<Option AdjustmentType='Scale' Type='Slider' Increments='10' Range='0.5,1.5'/>"
         "</OptionGroup>"
         "</SubMenu></MainGroup>"
         "<MainGroup><TextTitle Id='102'/>"
         "<SubMenu Flags='UseFaceCamera'>"
         "<OptionGroup><TextTitle Id='121'/>"
         "<Option AdjustmentType='Face' Type='DollButton'><DollButton Columns='2' Rows='1'/></Option>"
         "</OptionGroup>"
         "<OptionGroup><TextTitle Id='122'/>"
         "<Option AdjustmentType='JawWidth' Type='Slider' Increments='10' Range='-1,1' TokenMorph='jawnarrow'/>"
         "</OptionGroup>"
         "</SubMenu></MainGroup>"
         "</CharCreateConfigDef></Content>"},
    };
    return source;
}

// The starting armour: a coat dyed in channels 0 and 2, boots in channel
// 1, gloves without dye masks, a piece of a part type no piece has, and a
// token the composite data lacks.
inline uint64_t EditorTestCoat() { return Token64FromStr("coat"); }
inline uint64_t EditorTestBoots() { return Token64FromStr("boots"); }
inline std::vector<uint64_t> EditorTestEquipTokens() {
    return {0, EditorTestCoat(), Token64FromStr("gloves"), Token64FromStr("oddpiece"), EditorTestBoots(),
            Token64FromStr("lostpiece")};
}

inline bool EditorTestLoadCompositeData() {
    CCpsTestData data;
    PackCompositeRaceDataV14* race = data.Races(1);
    race->nameToken = CharGetRaceSexToken(kEditorTestRace, kEditorTestSex);
    PackCompositeFileDataV14* parts = data.Parts(race, 4);
    parts[0].name = EditorTestCoat();
    parts[0].type = 8;
    parts[0].maskDye1.Set(data.Text(u"coat1.tex"));
    parts[0].maskDye3.Set(data.Text(u"coat3.tex"));
    parts[1].name = Token64FromStr("gloves");
    parts[1].type = 10;
    parts[2].name = Token64FromStr("oddpiece");
    parts[2].type = 3;
    parts[2].maskDye1.Set(data.Text(u"odd1.tex"));
    parts[3].name = EditorTestBoots();
    parts[3].type = 14;
    parts[3].maskDye2.Set(data.Text(u"boots2.tex"));
    return data.Load();
}

class CEditorTestOwner final : public Ui::ICharAppearanceNotify {
public:
    CEditorTestOwner() {
        m_record.m_bytes[CHAR_APPEARANCE_RACE] = kEditorTestRace;
        m_record.m_bytes[CHAR_APPEARANCE_SEX] = kEditorTestSex;
    }
    uint32_t GetRace() override { return m_record.m_bytes[CHAR_APPEARANCE_RACE]; }
    uint32_t GetSex() override { return m_record.m_bytes[CHAR_APPEARANCE_SEX]; }
    void GetAppearanceData(::CharAppearance* out) override { *out = m_record; }
    void GetEquipTokens(TFArray<uint64_t>* out) override {
        for (uint64_t token : m_equip)
            out->Push(token);
    }
    uint32_t GetDye(uint32_t equipSlot, uint32_t colorSlot) override {
        const auto found = m_dyes.find({equipSlot, colorSlot});
        return found == m_dyes.end() ? 0 : found->second;
    }
    void SetDye(uint32_t colorId, uint32_t equipSlot, uint32_t colorSlot) override {
        m_dyes[{equipSlot, colorSlot}] = colorId;
        Log("SetDye " + std::to_string(colorId) + " " + std::to_string(equipSlot) + " " + std::to_string(colorSlot));
    }
    void SetAppearance(uint32_t index, uint8_t value) override {
        m_record.m_bytes[index] = value;
        Log("SetAppearance " + std::to_string(index) + " " + std::to_string(value));
    }
    void SetOptionsShown(bool shown) override { Log(std::string("SetOptionsShown ") + (shown ? "1" : "0")); }
    void SetDyesShown(bool shown) override { Log(std::string("SetDyesShown ") + (shown ? "1" : "0")); }
    void UpdateFaceCamera() override { Log("UpdateFaceCamera"); }

    // The calls since the last Take.
    std::vector<std::string> Take() { return std::exchange(m_calls, {}); }

    ::CharAppearance m_record = {};
    std::vector<uint64_t> m_equip = EditorTestEquipTokens();
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> m_dyes;

private:
    void Log(std::string call) { m_calls.push_back(std::move(call)); }

    std::vector<std::string> m_calls;
};
