// The appearance colour picker: a colour option's stored byte marking its
// swatch and a click sending the position; the dye mode marking the
// channel's dye, reporting the first colour when none matched and asking
// the panel to write every channel; the titles by ordinal; the piece's
// equipment slot; paging changing nothing; and what it refuses.

#include "Game/Ui/Widgets/CharAppearance/CharAppearanceColorPicker.h"

#include "Game/Char/CompositeDataTestUtil.h"
#include "Game/Char/ConstChar.h"
#include "Game/Ui/Controls/CtlColorSwatchTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint32_t kColorPickerTestNone = 59;
// The test piece: a coat (composite part type 9, equipment slot 2) of the
// human female.
constexpr uint32_t kColorPickerTestCoatType = 9;
constexpr uint32_t kColorPickerTestCoatSlot = 2;

class CColorPickerTestControl final : public Content::ICharCreateConfigControlColor {
public:
    const Content::IColorPaletteDef* GetColorPalette() const override { return m_palette; }
    int32_t GetColumns() const override { return 3; }
    int32_t GetRows() const override { return 2; }

    const Content::IColorPaletteDef* m_palette = nullptr;
};

class CColorPickerTestOption final : public Content::ICharCreateConfigOption {
public:
    uint32_t GetAdjustmentType() const override { return m_adjustment; }
    uint32_t GetTextOptionName() const override { return 0; }
    uint32_t GetType() const override { return 0; }
    const Content::ICharCreateConfigControlColor* GetCharCreateConfigControlColor() const override {
        return &m_control;
    }
    const Content::ICharCreateConfigControlDollButton* GetCharCreateConfigControlDollButton() const override {
        return nullptr;
    }
    const Content::ICharCreateConfigControlSlider* GetCharCreateConfigControlSlider() const override {
        return nullptr;
    }

    uint32_t m_adjustment = 25;  // SkinColor, appearance byte 30
    CColorPickerTestControl m_control;
};

struct ColorPickerTestValue {
    const Content::ICharCreateConfigOption* option;
    uint32_t value;
    bool operator==(const ColorPickerTestValue&) const = default;
};

class CColorPickerTestOwner final : public Ui::CharAppearance::ICharAppearanceColorPickerNotify {
public:
    void GetAppearanceData(::CharAppearance* out) override { *out = m_record; }
    uint32_t GetDye(uint32_t equipSlot, uint32_t colorSlot) override {
        m_dyeAsked.push_back({equipSlot, colorSlot});
        return m_dye;
    }
    void OnOptionValue(const Content::ICharCreateConfigOption* option, uint32_t value) override {
        m_values.push_back({option, value});
    }
    void ApplyDyes() override { ++m_applied; }

    ::CharAppearance m_record = {};
    uint32_t m_dye = 0;
    std::vector<std::pair<uint32_t, uint32_t>> m_dyeAsked;
    std::vector<ColorPickerTestValue> m_values;
    uint32_t m_applied = 0;
};

class CharAppearanceColorPickerTest : public CCtlColorSwatchTestBase {
protected:
    void SetUp() override {
        CCtlColorSwatchTestBase::SetUp();
        if (!m_started)
            return;
        CCpsTestData data;
        PackCompositeRaceDataV14* race = data.Races(1);
        race->nameToken = CharGetRaceSexToken(CHAR_RACE_HUMAN, CHAR_SEX_FEMALE);
        PackCompositeFileDataV14* parts = data.Parts(race, 2);
        parts[0].name = Token64FromStr("coat");
        parts[0].type = kColorPickerTestCoatType;
        parts[1].name = Token64FromStr("tail");
        parts[1].type = 3;
        ASSERT_TRUE(data.Load());
        m_owner.m_record.m_bytes[CHAR_APPEARANCE_RACE] = CHAR_RACE_HUMAN;
        m_owner.m_record.m_bytes[CHAR_APPEARANCE_SEX] = CHAR_SEX_FEMALE;
        m_option.m_control.m_palette = Palette(u"All");
    }
    void TearDown() override {
        if (m_started)
            CpsDataUnload();
        CCtlColorSwatchTestBase::TearDown();
    }
    Ui::CharAppearance::CCharAppearanceColorPicker* MakePicker() {
        m_picker = FrameCreate(m_parent, FRAME_STYLE_NOTIFY, 1, CharAppearanceColorPickerProc,
                               static_cast<Ui::CharAppearance::ICharAppearanceColorPickerNotify*>(&m_owner));
        FrameSetPosAndSize(m_picker, {100, 100}, {600, 300});
        Advance();
        return static_cast<Ui::CharAppearance::CCharAppearanceColorPicker*>(
            CtlInstanceFromFrame<Ui::CharAppearance::ICharAppearanceColorPicker>(m_picker));
    }
    void SetDyeChannel(Ui::CharAppearance::CCharAppearanceColorPicker* picker, const char* piece, uint32_t colorSlot,
                       uint32_t ordinal) {
        const uint64_t token = Token64FromStr(piece);
        picker->SetDyeChannel(colorSlot, uint32_t(token), uint32_t(token >> 32), ordinal);
        Advance();
    }
    uint32_t SwatchFrame(uint32_t index) const {
        return FrameGetChild(FrameGetChild(m_picker, CHAR_APPEARANCE_COLOR_PICKER_CHILD_GRID),
                             CTL_SELECTION_GRID_CHILD_ELEMENT + index);
    }
    Ui::CCtlColorSwatch* Swatch(uint32_t index) const {
        const uint32_t id = SwatchFrame(index);
        return id ? static_cast<Ui::CCtlColorSwatch*>(CtlInstanceFromFrame<Ui::ICtlColorSwatch>(id)) : nullptr;
    }
    // The marked swatches.
    std::vector<uint32_t> Marked() const {
        std::vector<uint32_t> marked;
        for (uint32_t index = 0; Ui::CCtlColorSwatch* swatch = Swatch(index); ++index) {
            const uint32_t state = swatch->GetSelectionWipe().m_state;
            if (state == WIPE_STATE_WIPING_IN || state == WIPE_STATE_SHOWN)
                marked.push_back(index);
        }
        return marked;
    }
    void Click(uint32_t index) const {
        const Vec2 at = Centre(SwatchFrame(index));
        Move(at);
        Down(0, at, 1);
        Up(0, at, 0);
    }

    CColorPickerTestOwner m_owner;
    CColorPickerTestOption m_option;
    uint32_t m_picker = 0;
};

}  // namespace

// The stored byte marks the swatch at its position, a byte past the
// palette none; a click marks the clicked one alone and sends its
// position, and a page scroll changes nothing.
TEST_F(CharAppearanceColorPickerTest, AColourOptionMarksAndSendsPositions) {
    struct Case {
        uint8_t stored;
        std::vector<uint32_t> marked;
    };
    const Case cases[] = {{5, {5}}, {0, {0}}, {6, {}}, {200, {}}};
    for (const Case& c : cases) {
        m_owner.m_record.m_bytes[CHAR_APPEARANCE_SKIN_COLOR] = c.stored;
        auto* picker = MakePicker();
        picker->SetOption(&m_option);
        Advance();
        EXPECT_EQ(Marked(), c.marked) << int(c.stored);
        EXPECT_EQ(picker->GetSelectedColor(), c.marked.empty() ? nullptr : Color(c.stored)) << int(c.stored);
        ASSERT_NE(Swatch(kSwatchTestColors - 1), nullptr);
        EXPECT_EQ(Swatch(kSwatchTestColors), nullptr);
        EXPECT_EQ(Swatch(3)->GetDye(), Color(3));
        FrameDestroy(m_picker);
    }
    auto* picker = MakePicker();
    picker->SetOption(&m_option);
    Advance();
    Click(1);
    EXPECT_EQ(m_owner.m_values, (std::vector<ColorPickerTestValue>{{&m_option, 1}}));
    EXPECT_EQ(m_owner.m_applied, 0u);
    EXPECT_EQ(Marked(), (std::vector<uint32_t>{1}));
    EXPECT_EQ(picker->GetSelectedColor(), Color(1));
    picker->OnSelectionGridPage(CTL_SELECTION_GRID_CHILD_FORWARD);
    EXPECT_EQ(Marked(), (std::vector<uint32_t>{1}));
    EXPECT_EQ(m_owner.m_values.size(), 1u);
}

// The channel's dye in effect is marked and reported; without a match
// nothing is marked and the first colour is reported. A click asks the
// panel to write every channel and sends no option value.
TEST_F(CharAppearanceColorPickerTest, DyeModePicksTheChannelsDye) {
    struct Case {
        uint32_t dye;
        std::vector<uint32_t> marked;
        uint32_t reported;
    };
    const Case cases[] = {{kSwatchTestFirstDataId + 2, {2}, kSwatchTestFirstDataId + 2},
                          {999, {}, kSwatchTestFirstDataId},
                          {0, {}, kSwatchTestFirstDataId}};
    for (const Case& c : cases) {
        m_owner.m_dye = c.dye;
        m_owner.m_dyeAsked.clear();
        auto* picker = MakePicker();
        SetDyeChannel(picker, "coat", 3, 1);
        EXPECT_EQ(m_owner.m_dyeAsked, (std::vector<std::pair<uint32_t, uint32_t>>{{kColorPickerTestCoatSlot, 3}}));
        EXPECT_EQ(Marked(), c.marked) << c.dye;
        uint32_t equipSlot = 0, colorSlot = 0, colorId = 0;
        picker->GetDyeSelection(&equipSlot, &colorSlot, &colorId);
        EXPECT_EQ(equipSlot, kColorPickerTestCoatSlot);
        EXPECT_EQ(colorSlot, 3u);
        EXPECT_EQ(colorId, c.reported) << c.dye;
        FrameDestroy(m_picker);
    }
    auto* picker = MakePicker();
    SetDyeChannel(picker, "coat", 0, 0);
    Click(4);
    EXPECT_EQ(m_owner.m_applied, 1u);
    EXPECT_TRUE(m_owner.m_values.empty());
    EXPECT_EQ(Marked(), (std::vector<uint32_t>{4}));
    uint32_t colorId = 0;
    picker->GetDyeSelection(nullptr, nullptr, &colorId);
    EXPECT_EQ(colorId, kSwatchTestFirstDataId + 4);
}

// The title follows the ordinal among the piece's channels, not the
// channel; an ordinal past the four is refused and gets no title. The
// title adds its height to the grid's.
TEST_F(CharAppearanceColorPickerTest, DyeTitlesByOrdinal) {
    struct Case {
        uint32_t ordinal, text;
    };
    const Case cases[] = {{0, 48628}, {1, 47173}, {2, 48180}, {3, 46885}, {4, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(CharAppearanceDyeTitleText(c.ordinal), c.text) << c.ordinal;
        CAssertCatcher asserts;
        auto* picker = MakePicker();
        SetDyeChannel(picker, "coat", 3, c.ordinal);
        const uint32_t title = FrameGetChild(m_picker, CHAR_APPEARANCE_COLOR_PICKER_CHILD_TITLE);
        EXPECT_EQ(title != 0, c.text != 0) << c.ordinal;
        EXPECT_EQ(asserts.Count(), c.text ? 0u : 1u) << c.ordinal;
        const uint32_t grid = FrameGetChild(m_picker, CHAR_APPEARANCE_COLOR_PICKER_CHILD_GRID);
        const float titleHeight = title ? FrameGetNativeSize(title).y : 0;
        EXPECT_FLOAT_EQ(FrameGetNativeSize(m_picker).y, FrameGetNativeSize(grid).y + titleHeight) << c.ordinal;
        FrameDestroy(m_picker);
    }
}

TEST(CharAppearanceDyeEquipSlot, ArmourPartTypes) {
    const std::pair<uint32_t, uint32_t> cases[] = {{8, 3},  {9, 2},  {10, 4}, {11, 5},
                                                   {12, 6}, {13, 5}, {14, 7}, {7, kColorPickerTestNone},
                                                   {15, kColorPickerTestNone}, {0, kColorPickerTestNone}};
    for (const auto& [type, slot] : cases)
        EXPECT_EQ(CharAppearanceDyeEquipSlotOf(type), slot) << type;
}

// Configured once; a second call of either kind is refused and changes
// nothing. A piece that is no armour asks for no dye; a colour option
// without a palette, or of an adjustment without an appearance byte,
// makes no swatch or marks none, reading nothing past the record.
TEST_F(CharAppearanceColorPickerTest, RefusedConfigurations) {
    CAssertCatcher asserts;
    auto* picker = MakePicker();
    picker->SetOption(&m_option);
    SetDyeChannel(picker, "coat", 1, 0);
    CColorPickerTestOption other;
    picker->SetOption(&other);
    EXPECT_GE(asserts.Count(), 2u);
    EXPECT_EQ(picker->GetCompositeToken(), 0u);
    EXPECT_TRUE(m_owner.m_dyeAsked.empty());
    EXPECT_EQ(Swatch(kSwatchTestColors), nullptr);
    FrameDestroy(m_picker);

    picker = MakePicker();
    SetDyeChannel(picker, "tail", 1, 0);
    EXPECT_TRUE(m_owner.m_dyeAsked.empty());
    uint32_t equipSlot = 0;
    picker->GetDyeSelection(&equipSlot, nullptr, nullptr);
    EXPECT_EQ(equipSlot, kColorPickerTestNone);
    FrameDestroy(m_picker);

    CColorPickerTestOption bare;
    picker = MakePicker();
    picker->SetOption(&bare);
    EXPECT_EQ(Swatch(0), nullptr);
    FrameDestroy(m_picker);

    CColorPickerTestOption unknown;
    unknown.m_adjustment = CHAR_ADJUSTMENT_TYPES;
    unknown.m_control.m_palette = Palette(u"All");
    picker = MakePicker();
    picker->SetOption(&unknown);
    EXPECT_NE(Swatch(0), nullptr);
    EXPECT_TRUE(Marked().empty());
}
