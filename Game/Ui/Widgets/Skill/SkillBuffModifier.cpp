/*
 * Turns a stat bonus, given as a type, a value and a profession, into a name, an icon and a
 * formatted text, and shows it in a small frame with a compact and a long form. The free functions
 * hold the mapping and keep no state. The frame class stores the mode, the bonus and a hover flag;
 * its setters store first and then run the refresh methods, which read nothing but those members.
 * Children are looked up by code at each use, so one that does not exist is skipped. Hovering
 * opens a tool tip whose content is a second instance of the same class in the long form.
 */
#include "Game/Ui/Widgets/Skill/SkillBuffModifier.h"

#include "Core/Basics/MathRound.h"
#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/Common/AttentionAnimation.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t BUFF_MODIFIER_IMAGE_STYLE = 0xB0;
constexpr int32_t BUFF_MODIFIER_IMAGE_LAYER = 1;
constexpr uint32_t BUFF_MODIFIER_TEXT_STYLE_FRAME = 0x30;
constexpr int32_t BUFF_MODIFIER_TEXT_LAYER = 2;
constexpr int32_t BUFF_MODIFIER_TEXT_STYLE = 22;
constexpr uint32_t BUFF_MODIFIER_ATTENTION_STYLE = ATTENTION_STYLE_PLAIN;
constexpr int32_t BUFF_MODIFIER_ATTENTION_LAYER = 0;
constexpr uint32_t BUFF_MODIFIER_MOUSE_COMPACT = 0x17;
constexpr uint32_t BUFF_MODIFIER_PROFESSIONS = 8;
constexpr char BUFF_MODIFIER_BAD_EVAL_TYPE[] = "No valid case for switch variable 'evalType'";

// The types shown with a percent sign.
constexpr uint32_t BUFF_MODIFIER_PERCENT_TYPES[] = {20, 22, 24, 25, 26, 27, 29, 31, 32,
                                                    33, 34, 36, 37, 38, 39, 40, 48, 49};

// The attributes 0..13 come in pairs (with and without the sidekick's
// scaling) that share a name and an icon.
struct BuffModifierAttribute {
    uint32_t nameText;
    uint32_t icon;
};
// Indexed by evalType / 2, so the row order is part of the mapping: types 6 and 7 both reach row
// 3, power. The lookups compare the type with twice the row count, so an eighth row would also
// claim types 14 and 15 ahead of their switches.
constexpr BuffModifierAttribute BUFF_MODIFIER_ATTRIBUTES[] = {
    {78179, 156600},   // condition damage
    {130841, 156602},  // critical damage
    {168874, 156606},  // healing
    {20124, 66722},    // power
    {24207, 156609},   // precision
    {24208, 156612},   // toughness
    {56267, 156613},   // vitality
};
// Indexed by profession - 1: profession 4 reads entry 3, 156610. Raising BUFF_MODIFIER_PROFESSIONS
// without adding an entry would leave a zero at the end, which the widget treats as no icon.
constexpr uint32_t BUFF_MODIFIER_PROFESSION_ICONS[BUFF_MODIFIER_PROFESSIONS] = {
    156605, 156614, 156604, 156610, 156611, 156603, 156607, 156608};

// Professions without a case, such as 4, share the default text. Unlike the icon lookup, this one
// accepts an unknown profession without an assertion.
uint32_t BuffModifierMechanicRechargeName(uint32_t profession) {
    switch (profession) {
        case 1: return 187897;
        case 3: return 187895;
        case 5: return 187896;
        case 6: return 187894;
        case 7: return 205344;
        default: return 187882;
    }
}

// The texts of one form by the value's sign and the type's unit.
struct BuffModifierTexts {
    // The two tables below fill these by position, so the order counts: positive before negative,
    // although the header lists the compact ids negative first.
    uint32_t flat, flatNegative, percent, percentNegative;
};
constexpr BuffModifierTexts BUFF_MODIFIER_COMPACT_TEXTS = {
    SKILL_BUFF_MODIFIER_TEXT_COMPACT_FLAT, SKILL_BUFF_MODIFIER_TEXT_COMPACT_FLAT_NEGATIVE,
    SKILL_BUFF_MODIFIER_TEXT_COMPACT_PERCENT, SKILL_BUFF_MODIFIER_TEXT_COMPACT_PERCENT_NEGATIVE};
constexpr BuffModifierTexts BUFF_MODIFIER_LONG_TEXTS = {
    SKILL_BUFF_MODIFIER_TEXT_LONG_FLAT, SKILL_BUFF_MODIFIER_TEXT_LONG_FLAT_NEGATIVE,
    SKILL_BUFF_MODIFIER_TEXT_LONG_PERCENT, SKILL_BUFF_MODIFIER_TEXT_LONG_PERCENT_NEGATIVE};

// Zero counts as positive: type 12 with value 0 takes the compact text 190053, not 190052.
uint32_t BuffModifierTextFor(const BuffModifierTexts& texts, uint32_t evalType, float value) {
    const bool negative = value < 0;
    if (SkillBuffModifierIsPercent(evalType))
        return negative ? texts.percentNegative : texts.percent;
    return negative ? texts.flatNegative : texts.flat;
}

// The whole number shown for a value: |value| rounded up.
uint32_t BuffModifierShownNumber(float value) {
    // The sign is dropped because the chosen text carries it. Taking the absolute value before
    // rounding moves negative values away from zero as well: -5.5 shows 6, where rounding up first
    // would give 5.
    return MathCeilToUnsigned(std::fabs(value));
}

}  // namespace

bool SkillBuffModifierIsPercent(uint32_t evalType) {
    // The bound admits types that have no name or icon, such as 14 and 52; they are not in the
    // list and answer false without an assertion.
    ASSERTMSG(evalType < SKILL_BUFF_MODIFIER_EVAL_TYPES, BUFF_MODIFIER_BAD_EVAL_TYPE);
    return std::find(std::begin(BUFF_MODIFIER_PERCENT_TYPES), std::end(BUFF_MODIFIER_PERCENT_TYPES), evalType) !=
           std::end(BUFF_MODIFIER_PERCENT_TYPES);
}

uint32_t SkillBuffModifierNameText(uint32_t evalType, uint32_t profession) {
    // Seven rows cover types 0..13, so type 13 reads row 6, vitality, and type 14 goes on to the
    // switch. Past the pairs, the profession changes the name for the two percentage types of the
    // mechanic and for the energy percentage. Having a percent sign does not imply having a name:
    // type 40 is in the percent list but ends in the default case.
    if (evalType < 2 * std::size(BUFF_MODIFIER_ATTRIBUTES))
        return BUFF_MODIFIER_ATTRIBUTES[evalType / 2].nameText;
    switch (evalType) {
        case SKILL_BUFF_MODIFIER_EVAL_MAXIMUM_ENERGY: return 187501;
        case SKILL_BUFF_MODIFIER_EVAL_MAXIMUM_ENERGY_PERCENT: return profession == 8 ? 187902 : 187872;
        case SKILL_BUFF_MODIFIER_EVAL_BOON_DURATION_PERCENT: return 187876;
        case SKILL_BUFF_MODIFIER_EVAL_CONDITION_DURATION_PERCENT: return 187877;
        case SKILL_BUFF_MODIFIER_EVAL_MECHANIC_DAMAGE_PERCENT: return profession == 2 ? 187893 : 187881;
        case SKILL_BUFF_MODIFIER_EVAL_MECHANIC_RECHARGE_PERCENT: return BuffModifierMechanicRechargeName(profession);
        case SKILL_BUFF_MODIFIER_EVAL_PET_TRAIT_BUFF_LEVEL: return 187883;
        default: ASSERTMSG(false, BUFF_MODIFIER_BAD_EVAL_TYPE); return 0;
    }
}

uint32_t SkillBuffModifierProfessionIcon(uint32_t profession) {
    // Execution can go on after a failed assertion, so the return tests the range again. Without
    // that, profession 0 would wrap around in profession - 1 and read outside the table.
    const bool known = profession >= 1 && profession <= BUFF_MODIFIER_PROFESSIONS;
    ASSERTMSG(known, "No valid case for switch variable 'profession'");
    return known ? BUFF_MODIFIER_PROFESSION_ICONS[profession - 1] : 0;
}

uint32_t SkillBuffModifierIcon(uint32_t evalType, uint32_t profession) {
    if (evalType < 2 * std::size(BUFF_MODIFIER_ATTRIBUTES))
        return BUFF_MODIFIER_ATTRIBUTES[evalType / 2].icon;
    // The two durations have icons of their own; the other five types borrow the profession's. For
    // those the profession must be 1..8, so SKILL_BUFF_MODIFIER_PROFESSION_NONE asserts and gives
    // 0, while the attributes above accept it.
    switch (evalType) {
        case SKILL_BUFF_MODIFIER_EVAL_BOON_DURATION_PERCENT: return 156599;
        case SKILL_BUFF_MODIFIER_EVAL_CONDITION_DURATION_PERCENT: return 156601;
        case SKILL_BUFF_MODIFIER_EVAL_MAXIMUM_ENERGY:
        case SKILL_BUFF_MODIFIER_EVAL_MAXIMUM_ENERGY_PERCENT:
        case SKILL_BUFF_MODIFIER_EVAL_MECHANIC_DAMAGE_PERCENT:
        case SKILL_BUFF_MODIFIER_EVAL_MECHANIC_RECHARGE_PERCENT:
        case SKILL_BUFF_MODIFIER_EVAL_PET_TRAIT_BUFF_LEVEL: return SkillBuffModifierProfessionIcon(profession);
        default: ASSERTMSG(false, BUFF_MODIFIER_BAD_EVAL_TYPE); return 0;
    }
}

const char16_t* SkillBuffModifierCompactText(uint32_t evalType, float value) {
    // This has to come before the text is chosen: NONE is 53, which SkillBuffModifierIsPercent
    // would assert on.
    if (evalType == SKILL_BUFF_MODIFIER_EVAL_NONE)
        return TextGetCoded(SKILL_BUFF_MODIFIER_TEXT_EMPTY);
    return TextFormat(BuffModifierTextFor(BUFF_MODIFIER_COMPACT_TEXTS, evalType, value), TEXT_PARAM_NUMERIC1,
                      BuffModifierShownNumber(value), TEXT_PARAM_END);
}

// The profession comes before the value here, the reverse of SetModifier. The two convert to each
// other implicitly, so swapped arguments would still compile.
const char16_t* SkillDescriptionBuffModifierGetText(uint32_t evalType, uint32_t profession, float value) {
    if (evalType == SKILL_BUFF_MODIFIER_EVAL_NONE)
        return TextGetCoded(SKILL_BUFF_MODIFIER_TEXT_EMPTY);
    const uint32_t name = SkillBuffModifierNameText(evalType, profession);
    // A type without a name has asserted by now and gives 0; the empty text takes the name's
    // place, so the number still appears.
    const char16_t* nameCoded = TextGetCoded(name ? name : uint32_t{SKILL_BUFF_MODIFIER_TEXT_EMPTY});
    return TextFormat(BuffModifierTextFor(BUFF_MODIFIER_LONG_TEXTS, evalType, value), TEXT_PARAM_SEGMENT1, nameCoded,
                      TEXT_PARAM_NUMERIC1, BuffModifierShownNumber(value), TEXT_PARAM_END);
}

namespace Ui {

// The same class is the widget and the content of its tool tip. The long form sets its mouse flags
// to 0, and the content starts with its own m_over false, so setting its values does not nest a
// further tool tip.
class CSkillDescriptionBuffModifier final
    : public TFrame<CSkillDescriptionBuffModifier, ISkillDescriptionBuffModifier> {
public:
    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        const uint32_t image = FrameCreate(self, BUFF_MODIFIER_IMAGE_STYLE, SKILL_BUFF_MODIFIER_CHILD_IMAGE,
                                           SimpleImageFrameProc, nullptr);
        // Creating a child may end with this frame destroyed. The handle was copied to a local
        // first, so the test needs no member of an object that may be gone.
        if (!FrameIsValid(self))
            return;
        if (image)
            FrameSetLayer(image, BUFF_MODIFIER_IMAGE_LAYER);
        const uint32_t text = FrameCreate(self, BUFF_MODIFIER_TEXT_STYLE_FRAME, SKILL_BUFF_MODIFIER_CHILD_TEXT,
                                          CtlTextFrameProc, nullptr);
        if (!FrameIsValid(self))
            return;
        if (text) {
            FrameSetLayer(text, BUFF_MODIFIER_TEXT_LAYER);
            if (ICtlText* control = CtlInstanceFromFrame<ICtlText>(text)) {
                control->SetStyle(BUFF_MODIFIER_TEXT_STYLE);
                control->SetTextColor(0);
            }
        }
        // With the default members this hides the image, turns the mouse off and shows the empty
        // text.
        ApplyMode();
        UpdateText();
    }

    void SetDisplayMode(uint32_t mode) override {
        if (mode == m_displayMode)
            return;
        // An unknown mode is stored as it is. It differs from COMPACT, so ApplyMode handles it as
        // the long form; UpdateText then asserts and does the same.
        m_displayMode = mode;
        ApplyMode();
        UpdateText();
        UpdateToolTip();
        // Showing or hiding the icon moves the text and changes the total width, so both the
        // layout and the measured size are out of date.
        FrameInvalidateLayout(ThisFrame());
        FrameInvalidateNativeSize(ThisFrame());
    }

    void SetModifier(uint32_t evalType, float value, uint32_t profession) override {
        // Must be worked out before the members are overwritten. Going from 30 to 40 on one type
        // and profession is a change worth pointing out; another type or profession is simply a
        // different bonus.
        const bool sameStat = evalType == m_evalType && profession == m_profession;
        // The comparison is exact and not on the shown number: 2.2 to 2.5 counts as a change
        // although both show 3.
        if (sameStat && value == m_value)
            return;
        // An animation still present under this child code is kept, so quick changes in a row do
        // not stack several.
        if (sameStat && !GetChildFrame(SKILL_BUFF_MODIFIER_CHILD_ATTENTION))
            AttentionAnimationCreate(ThisFrame(), SKILL_BUFF_MODIFIER_CHILD_ATTENTION, BUFF_MODIFIER_ATTENTION_STYLE,
                                     BUFF_MODIFIER_ATTENTION_LAYER);
        m_evalType = evalType;
        m_value = value;
        m_profession = profession;
        UpdateIcon();
        UpdateText();
        UpdateToolTip();
        FrameInvalidateLayout(ThisFrame());
        FrameInvalidateNativeSize(ThisFrame());
    }

    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
        // A null parameter means that the cursor has left.
        m_over = param != nullptr;
        UpdateToolTip();
    }

    // Puts the icon at the left edge and the text directly after it, both centred vertically. In a
    // frame from (0, 0) to (300, 40), a 32 x 32 icon goes to (0, 4) and the text starts at x = 32.
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        float left = sized->x0;
        const float middle = (sized->y0 + sized->y1) / 2;
        const uint32_t image = GetChildFrame(SKILL_BUFF_MODIFIER_CHILD_IMAGE);
        if (image && FrameIsShown(image)) {
            const Vec2 size = FrameGetNativeSize(image);
            FrameSetPosAndSize(image, {left, middle - size.y / 2}, size);
            left += size.x;
        }
        const uint32_t text = GetChildFrame(SKILL_BUFF_MODIFIER_CHILD_TEXT);
        if (!text)
            return;
        // A frame narrower than the icon would leave a negative width, hence the lower bound of 0.
        const Vec2 size = FrameGetNativeSizeFit(text, {std::max(sized->x1 - left, 0.0f), 0});
        const Vec2 pos = {left, middle - size.y / 2};
        FrameSetPosAndSize(text, pos, size);
        // The attention frame takes the text's size but is positioned at the text's centre: a 40 x
        // 20 text at (32, 10) places it at (52, 20).
        if (const uint32_t attention = GetChildFrame(SKILL_BUFF_MODIFIER_CHILD_ATTENTION))
            FrameSetPosAndSize(attention, {pos.x + size.x / 2, pos.y + size.y / 2}, size);
    }

    // Has to count the same children as the layout: a hidden icon adds nothing, while a 32 x 32
    // icon with a 40 x 20 text answers 72 x 32.
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        Vec2 image = {0, 0};
        const uint32_t imageFrame = GetChildFrame(SKILL_BUFF_MODIFIER_CHILD_IMAGE);
        if (imageFrame && FrameIsShown(imageFrame))
            image = FrameGetNativeSize(imageFrame);
        Vec2 text = {0, 0};
        // At least 1 is offered to the text, even when the icon alone uses up the allowed width.
        if (const uint32_t textFrame = GetChildFrame(SKILL_BUFF_MODIFIER_CHILD_TEXT))
            text = FrameGetNativeSizeFit(textFrame, {std::max(msg->maxWidth - image.x, 1.0f), 0});
        msg->answer[0] = image.x + text.x;
        msg->answer[1] = std::max(image.y, text.y);
    }

private:
    bool IsCompact() const { return m_displayMode == SKILL_BUFF_MODIFIER_MODE_COMPACT; }

    // The icon, its visibility and the mouse follow the mode.
    void ApplyMode() {
        FrameEnableMouse(ThisFrame(), IsCompact() ? BUFF_MODIFIER_MOUSE_COMPACT : 0);
        if (const uint32_t image = GetChildFrame(SKILL_BUFF_MODIFIER_CHILD_IMAGE))
            FrameShow(image, IsCompact());
        // UpdateIcon does nothing in the long form, so a type set in that form gets its icon here,
        // on the switch back to compact.
        UpdateIcon();
    }

    void UpdateIcon() const {
        const uint32_t image = GetChildFrame(SKILL_BUFF_MODIFIER_CHILD_IMAGE);
        if (!image || !IsCompact())
            return;
        ISimpleImageFrame* picture = CtlInstanceFromFrame<ISimpleImageFrame>(image);
        // NONE is turned into 0 here because SkillBuffModifierIcon would assert on it.
        const uint32_t icon =
            m_evalType == SKILL_BUFF_MODIFIER_EVAL_NONE ? 0 : SkillBuffModifierIcon(m_evalType, m_profession);
        // Reached for NONE and for a lookup that failed; clearing the name keeps the previous
        // type's icon from staying visible.
        if (!icon) {
            picture->SetImageName(nullptr);
            return;
        }
        const float artSize[2] = {SKILL_BUFF_MODIFIER_ICON_SIZE, SKILL_BUFF_MODIFIER_ICON_SIZE};
        // The CUiArtName temporary lives to the end of this statement, so the name is valid during
        // the call.
        picture->SetImageFull(CUiArtName(icon).Get(), artSize);
    }

    void UpdateText() const {
        const uint32_t text = GetChildFrame(SKILL_BUFF_MODIFIER_CHILD_TEXT);
        if (!text)
            return;
        switch (m_displayMode) {
            case SKILL_BUFF_MODIFIER_MODE_COMPACT:
                CtlTextSetCodedText(text, SkillBuffModifierCompactText(m_evalType, m_value));
                return;
            case SKILL_BUFF_MODIFIER_MODE_LONG: break;
            default: ASSERTMSG(false, "No valid case for switch variable 'm_displayMode'"); break;
        }
        CtlTextSetCodedText(text, SkillDescriptionBuffModifierGetText(m_evalType, m_profession, m_value));
    }

    // The long form beside the cursor while it is over the frame.
    void UpdateToolTip() const {
        // An open tool tip is rebuilt, not updated, so one call after any change is enough to make
        // it match the members. Destroying the old one first also frees its child code for the new
        // dialog.
        if (const uint32_t old = GetChildFrame(SKILL_BUFF_MODIFIER_CHILD_TOOL_TIP))
            FrameDestroy(old);
        if (!m_over)
            return;
        const uint32_t dialog = CtlDialogCreateToolTip(ThisFrame(), SKILL_BUFF_MODIFIER_CHILD_TOOL_TIP,
                                                       {0, SkillDescriptionBuffModifierProc, nullptr});
        if (!dialog)
            return;
        // The dialog creates the content from the procedure passed above, so its frame has to be
        // asked for by message; 0 means there is none.
        uint32_t content = 0;
        FrameSendMsg(CtlDialogGetPage(dialog), CTL_TOOLTIP_MSG_GET_CONTENT, nullptr, &content);
        if (!content)
            return;
        ISkillDescriptionBuffModifier* tip = CtlInstanceFromFrame<ISkillDescriptionBuffModifier>(content);
        // A new instance already starts in the long form and returns early here; the call keeps
        // the tool tip right should that default change.
        tip->SetDisplayMode(SKILL_BUFF_MODIFIER_MODE_LONG);
        tip->SetModifier(m_evalType, m_value, m_profession);
    }

    uint32_t m_displayMode = SKILL_BUFF_MODIFIER_MODE_LONG;
    uint32_t m_evalType = SKILL_BUFF_MODIFIER_EVAL_NONE;
    float m_value = 0;
    uint32_t m_profession = SKILL_BUFF_MODIFIER_PROFESSION_NONE;
    // Remembered between messages so that SetModifier and SetDisplayMode can refresh a tool tip
    // that is open.
    bool m_over = false;
};

}  // namespace Ui

// Besides serving owners, this is the procedure that UpdateToolTip hands to the dialog, which is
// how the widget comes to contain itself.
void SkillDescriptionBuffModifierProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CSkillDescriptionBuffModifier::FrameProc(hdr, param, out);
}
