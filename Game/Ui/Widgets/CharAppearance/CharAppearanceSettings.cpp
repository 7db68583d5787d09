/*
 * Runs a settings panel that shows either one row per option of a group or one colour-picker row
 * per dye channel, the mode being whichever of m_group and m_token is set. Each mode setter clears
 * the other mode's state and goes through RebuildRows, which destroys the old rows before it
 * creates new ones. Calls go down from panel to row to control through frame instances, while
 * queries and changes climb back through notify targets until they reach the editor, which holds
 * the appearance record. The size handlers and the native size handlers share the same gap and
 * shift constants, so a change to one side of that pair needs the same change in the other.
 */
#include "Game/Ui/Widgets/CharAppearance/CharAppearanceSettings.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharAppearance.h"
#include "Game/Char/CompositeData.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Ui/Widgets/CharAppearance/CharAppearanceColorPicker.h"
#include "Game/Ui/Widgets/CharAppearance/CharAppearanceDollArt.h"
#include "Game/Ui/Widgets/CharAppearance/CharAppearanceDyeBar.h"
#include "Game/Ui/Widgets/CharAppearance/CharAppearanceSettingsRow.h"

#include <algorithm>

namespace Ui::CharAppearance {

namespace {

// The edge values select which side FrameMarginsInset moves; the placement values below go to
// FrameSetMargins instead, and the two sets are not interchangeable.
constexpr uint32_t kSettingsEdgeLeft = 4;
constexpr uint32_t kSettingsEdgeRight = 8;
constexpr uint32_t kSettingsEdgeTop = 16;
constexpr uint32_t kSettingsTitlePlacement = 276;
constexpr uint32_t kSettingsRowPlacement = 274;
constexpr uint32_t kSettingsTitleTextPlacement = 133;
constexpr uint32_t kSettingsSubTitlePlacement = 5;
constexpr uint32_t kSettingsRowFill = 96;
constexpr float kSettingsTitleGap = 28;
// The negative y takes back part of the title gap: dye rows start 28 - 15 = 13 below the title's
// margins, while option rows over a background start 28 + 29 = 57 below.
constexpr Vec2 kSettingsDyeShift = {19, -15};
constexpr Vec2 kSettingsBackgroundShift = {0, 29};
constexpr float kSettingsRightInset = 10;
constexpr float kSettingsTitleLeftInset = 12;
constexpr float kSettingsTitleTextGap = 7;
constexpr float kSettingsSubTitleTopInset = 3;
constexpr Vec2 kSettingsBackgroundArt = {512, 256};
constexpr float kSettingsBackgroundSideInset = 14;
constexpr float kSettingsBackgroundBottom = 29;
constexpr float kSettingsBackgroundMaxWidth = 1024;
constexpr float kSettingsBackgroundMaxHeight = 128;

// A missing child has frame id 0 and counts as 0 by 0, so callers can sum and compare sizes
// without testing for it first.
Vec2 SettingsNativeSizeOf(uint32_t frameId) {
    return frameId ? FrameGetNativeSize(frameId) : Vec2{0, 0};
}

// The answer is written into the query message itself, not through the handler's out parameter.
void SettingsAnswer(void* param, Vec2 size) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    msg->answer[0] = size.x;
    msg->answer[1] = size.y;
}

// Returns 0 if the frame could not be created, in which case no style or flags are sent.
uint32_t SettingsCreateText(uint32_t parent, uint32_t code, int32_t style, const char16_t* codedText) {
    const CtlTextRecord record{codedText};
    const uint32_t text =
        FrameCreate(parent, 0, code, CtlTextFrameProc, const_cast<CtlTextRecord*>(&record));
    if (!text)
        return 0;
    CtlTextSetStyle(text, style);
    // The flags travel as the pointer value itself, whereas the title colour in OnCreate is passed
    // by address; the two messages must not be mixed up.
    uintptr_t flags = CHAR_APPEARANCE_TITLE_TEXT_FLAGS;
    FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_FLAGS, reinterpret_cast<void*>(flags), nullptr);
    return text;
}

// Child 1 of the row: the control of the kind, given the option.
template <class IControl, class INotify>
void SettingsCreateControl(uint32_t row, FFrameProc proc, INotify* notify,
                           const Content::ICharCreateConfigOption* option) {
    // The create parameter is untyped, so notify must already point to the exact interface the
    // control expects. INotify fixes that: the caller's pointer is converted to that base before
    // it gets here.
    const uint32_t control =
        FrameCreate(row, CHAR_APPEARANCE_CHILD_STYLE_ROW, CHAR_APPEARANCE_ROW_CHILD_CONTROL, proc, notify);
    if (control)
        CtlInstanceFromFrame<IControl>(control)->SetOption(option);
}

}  // namespace

// --- Title block -------------------------------------------------------------

void CSettingsTitle::OnCreate(const void*) {
    // The title text exists from creation on, without words until SetTitle; the sub-title is only
    // created once SetSubTitle is given a text.
    const uint32_t title = SettingsCreateText(ThisFrame(), CHAR_APPEARANCE_TITLE_CHILD_TITLE,
                                              CHAR_APPEARANCE_TITLE_TEXT_STYLE, nullptr);
    if (title) {
        const uint32_t colour = CHAR_APPEARANCE_TITLE_COLOR;
        FrameSendMsg(title, CTL_TEXT_MSG_SET_TEXT_COLOR, const_cast<uint32_t*>(&colour), nullptr);
    }
}

// Null destroys the sub-title frame, a text for an existing frame replaces its words, and a text
// without a frame creates one.
void CSettingsTitle::SetSubTitle(const char16_t* codedText) {
    const uint32_t self = ThisFrame();
    const uint32_t current = GetChildFrame(CHAR_APPEARANCE_TITLE_CHILD_SUBTITLE);
    if (!codedText) {
        if (current)
            FrameDestroy(current);
    } else if (current) {
        CtlTextSetCodedText(current, codedText);
    } else {
        SettingsCreateText(self, CHAR_APPEARANCE_TITLE_CHILD_SUBTITLE, CHAR_APPEARANCE_SUBTITLE_TEXT_STYLE, codedText);
    }
    // Adding, removing or rewording the sub-title changes the block's native width, so both layout
    // and size are stale in each of the three cases.
    FrameInvalidateLayout(self);
    FrameInvalidateNativeSize(self);
}

// Null is refused here, unlike in SetSubTitle, where it is a request to remove the text.
void CSettingsTitle::SetTitle(const char16_t* codedText) {
    ASSERTMSG(codedText, "codedText");
    if (!codedText)
        return;
    if (const uint32_t title = GetChildFrame(CHAR_APPEARANCE_TITLE_CHILD_TITLE))
        CtlTextSetCodedText(title, codedText);
    FrameInvalidateLayout(ThisFrame());
    FrameInvalidateNativeSize(ThisFrame());
}

void CSettingsTitle::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    FrameRect margins = {0, 0, sized->width, sized->height};
    if (const uint32_t title = GetChildFrame(CHAR_APPEARANCE_TITLE_CHILD_TITLE))
        FrameSetMargins(title, kSettingsTitleTextPlacement, &margins, nullptr);
    // The title is placed before these insets, so the 7 on the left and the 3 on top affect the
    // sub-title only.
    FrameMarginsInset(kSettingsEdgeLeft, &margins, kSettingsTitleTextGap);
    FrameMarginsInset(kSettingsEdgeTop, &margins, kSettingsSubTitleTopInset);
    if (const uint32_t subTitle = GetChildFrame(CHAR_APPEARANCE_TITLE_CHILD_SUBTITLE))
        FrameSetMargins(subTitle, kSettingsSubTitlePlacement, &margins, nullptr);
}

void CSettingsTitle::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    const Vec2 title = SettingsNativeSizeOf(GetChildFrame(CHAR_APPEARANCE_TITLE_CHILD_TITLE));
    const Vec2 subTitle = SettingsNativeSizeOf(GetChildFrame(CHAR_APPEARANCE_TITLE_CHILD_SUBTITLE));
    // Widths add up and the taller text sets the height: a title of 100 by 20 with a sub-title of
    // 50 by 12 answers 157 by 20. Without a sub-title the gap still counts, giving 107 by 20.
    SettingsAnswer(param, {title.x + kSettingsTitleTextGap + subTitle.x, std::max(title.y, subTitle.y)});
}

// --- Rows --------------------------------------------------------------------

void CCharAppearanceOptionControl::GetDyeSelection(uint32_t* equipSlot, uint32_t* colorSlot, uint32_t* colorId) {
    // Every early exit leaves the outputs as the caller set them. ApplyDyes depends on this: it
    // presets "none" values and reads them back for rows without a picker.
    ASSERTMSG(equipSlot, "equipSlot");
    ASSERTMSG(colorSlot, "colorSlot");
    ASSERTMSG(colorId, "colorDataId");
    if (!equipSlot || !colorSlot || !colorId)
        return;
    const uint32_t control = Control();
    // The child frame may be a picker, doll buttons or a slider, and CtlInstanceFromFrame is told
    // which interface to assume. This test keeps the call to rows that hold a picker; a dye row
    // has no option, hence the separate flag.
    const bool picker = m_dyeChannel || (m_option && m_option->GetType() == CHAR_APPEARANCE_CONTROL_COLOR_PICKER);
    if (control && picker)
        CtlInstanceFromFrame<ICharAppearanceColorPicker>(control)->GetDyeSelection(equipSlot, colorSlot, colorId);
}

void CCharAppearanceOptionControl::SetDyeChannel(uint32_t colorSlot, uint32_t tokenLow, uint32_t tokenHigh,
                                                 uint32_t ordinal) {
    ASSERTMSG(IsEmpty(), "!m_option");
    if (!IsEmpty())
        return;
    m_dyeChannel = true;
    m_colorSlot = colorSlot;
    // Joins the halves that BuildDyeRows split: high 2 and low 1 give 0x0000000200000001. The high
    // half must be widened before the shift, since shifting a 32-bit value by 32 is undefined.
    m_token = uint64_t(tokenHigh) << 32 | tokenLow;
    // The cast picks the picker's notify base out of the several this row implements; a plain this
    // pointer could reach the picker as the wrong subobject.
    const uint32_t picker =
        FrameCreate(ThisFrame(), CHAR_APPEARANCE_CHILD_STYLE_ROW, CHAR_APPEARANCE_ROW_CHILD_CONTROL,
                    CharAppearanceColorPickerProc, static_cast<ICharAppearanceColorPickerNotify*>(this));
    if (picker)
        CtlInstanceFromFrame<ICharAppearanceColorPicker>(picker)->SetDyeChannel(colorSlot, tokenLow, tokenHigh, ordinal);
    // The row has had no control to measure until now, so the size the panel adds up must be asked
    // for again.
    FrameInvalidateNativeSize(ThisFrame());
}

void CCharAppearanceOptionControl::SetOption(const Content::ICharCreateConfigOption* option) {
    ASSERTMSG(option, "option");
    ASSERTMSG(IsEmpty(), "!m_option");
    if (!option || !IsEmpty())
        return;
    const uint32_t self = ThisFrame();
    const uint32_t type = option->GetType();
    switch (type) {
    case CHAR_APPEARANCE_CONTROL_COLOR_PICKER:
        // The template arguments must match the kind's frame procedure, because Refresh and
        // GetDyeSelection later choose the interface from the option's type alone.
        SettingsCreateControl<ICharAppearanceColorPicker, ICharAppearanceColorPickerNotify>(
            self, CharAppearanceColorPickerProc, this, option);
        break;
    case CHAR_APPEARANCE_CONTROL_DOLL_BUTTON:
        SettingsCreateControl<ICharAppearanceDollButtons, ICharAppearanceDollButtonsNotify>(
            self, CharAppearanceDollButtonsProc, this, option);
        break;
    case CHAR_APPEARANCE_CONTROL_SLIDER:
        SettingsCreateControl<ICharAppearanceSlider, ICharAppearanceSliderNotify>(self, CharAppearanceSliderProc,
                                                                                 this, option);
        break;
    default:
        // Content of a kind this client does not know: the row stays empty.
        LogMsg(LOG_SEVERITY_ERROR, "CharAppearance: option of control type %u (not 0 to 2) shown as an empty row",
               type);
        return;
    }
    // Set only after the kind was recognised, so the default case leaves the row without an
    // option.
    m_option = option;
    FrameInvalidateNativeSize(self);
}

// Only doll buttons have something to refresh; for the other kinds, and for dye rows, this does
// nothing.
void CCharAppearanceOptionControl::Refresh() {
    const uint32_t control = Control();
    if (control && m_option && m_option->GetType() == CHAR_APPEARANCE_CONTROL_DOLL_BUTTON)
        CtlInstanceFromFrame<ICharAppearanceDollButtons>(control)->Refresh();
}

// Without a notify target the output is left untouched, so callers pass a zeroed record to get
// defined bytes.
void CCharAppearanceOptionControl::GetAppearanceData(::CharAppearance* out) {
    if (Notify* panel = GetNotifyTarget())
        panel->GetAppearanceData(out);
}

uint32_t CCharAppearanceOptionControl::GetDye(uint32_t equipSlot, uint32_t colorSlot) {
    Notify* panel = GetNotifyTarget();
    return panel ? panel->GetDye(equipSlot, colorSlot) : 0;
}

void CCharAppearanceOptionControl::OnOptionValue(const Content::ICharCreateConfigOption* option, uint32_t value) {
    if (Notify* panel = GetNotifyTarget())
        panel->OnOptionValue(option, value);
}

// The click goes up to the panel, which then asks every row for its selection, not just the one
// that was clicked.
void CCharAppearanceOptionControl::ApplyDyes() {
    if (Notify* panel = GetNotifyTarget())
        panel->ApplyDyes();
}

void CCharAppearanceOptionControl::OnOptionValuePair(const Content::ICharCreateConfigOption* option, uint32_t value,
                                                     uint32_t variation) {
    if (Notify* panel = GetNotifyTarget())
        panel->OnOptionValuePair(option, value, variation);
}

// Fetches the whole record for one byte. An index out of range, or a row without a panel, answers
// 0, the latter because the record starts zeroed.
uint8_t CCharAppearanceOptionControl::GetAppearanceValue(uint32_t index) {
    ASSERTMSG(index < CHAR_APPEARANCES, "appearance < CHAR_APPEARANCES");
    if (index >= CHAR_APPEARANCES)
        return 0;
    ::CharAppearance record = {};
    GetAppearanceData(&record);
    return record.m_bytes[index];
}

void CCharAppearanceOptionControl::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    FrameRect margins = {0, 0, sized->width, sized->height};
    if (const uint32_t control = Control(); control && !IsEmpty())
        FrameSetMargins(control, kSettingsRowFill, &margins, nullptr);
}

void CCharAppearanceOptionControl::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param,
                                         void*) {
    // An empty row measures 0 by 0 and so adds no height to the panel.
    SettingsAnswer(param, IsEmpty() ? Vec2{0, 0} : SettingsNativeSizeOf(Control()));
}

// --- Panel -------------------------------------------------------------------

void CCharAppearanceSettings::OnCreate(const void*) {
    // The title block's code 0 lies below the first row code, 256, so RebuildRows never destroys
    // it.
    FrameCreate(ThisFrame(), CHAR_APPEARANCE_CHILD_STYLE_ROW, CHAR_APPEARANCE_SETTINGS_CHILD_TITLE,
                CharAppearanceSettingsTitleProc, nullptr);
}

ISettingsTitle* CCharAppearanceSettings::Title() const {
    const uint32_t title = GetChildFrame(CHAR_APPEARANCE_SETTINGS_CHILD_TITLE);
    return title ? CtlInstanceFromFrame<ISettingsTitle>(title) : nullptr;
}

// Only the upper bound is checked. Callers must pass codes from CHAR_APPEARANCE_SETTINGS_FIRST_ROW
// up, as code 0 is the title block, which has another interface. Null means the row's frame does
// not exist.
ICharAppearanceOptionControl* CCharAppearanceSettings::Row(uint32_t code) const {
    const uint32_t row = code < m_nextRow ? GetChildFrame(code) : 0;
    return row ? CtlInstanceFromFrame<ICharAppearanceOptionControl>(row) : nullptr;
}

// Layout and native size are invalidated along with the picture, because the background also
// shifts the rows.
void CCharAppearanceSettings::SetBackground(bool flag) {
    m_background = flag;
    FrameInvalidateLayout(ThisFrame());
    FrameInvalidateNativeSize(ThisFrame());
    FrameInvalidate(ThisFrame());
}

// Leaves option mode: both group pointers are cleared, so that the same group given again later
// counts as a change. A token equal to the current one returns first and leaves a shown group
// alone.
void CCharAppearanceSettings::SetCompositeToken(uint64_t token) {
    if (token == m_token)
        return;
    m_token = token;
    m_group = nullptr;
    m_givenGroup = nullptr;
    RebuildRows();
}

// The comparison uses the group as given, not the one shown. If main group M opens on its first
// sub-group S, m_givenGroup is M and m_group is S; giving M again does nothing. The groups are
// held as plain pointers and must outlive their use here.
void CCharAppearanceSettings::SetOptionGroup(const Content::ICharCreateConfigOptionGroup* group) {
    if (group == m_givenGroup)
        return;
    m_givenGroup = group;
    const Content::ICharCreateConfigSubMenu* subMenu = group ? group->GetSubMenu() : nullptr;
    m_group = subMenu && subMenu->GetOptionGroupCount() ? subMenu->GetOptionGroup(0) : group;
    // Cleared directly, since SetCompositeToken(0) could drop the group that was just set.
    m_token = 0;
    RebuildRows();
}

void CCharAppearanceSettings::SetTitle(const char16_t* codedText) {
    if (ISettingsTitle* title = Title())
        title->SetTitle(codedText);
}

// Old rows go first, because the new ones reuse the same child codes. The loop needs the old
// m_nextRow, so it is reset only afterwards: three rows hold codes 256 to 258 with m_nextRow at
// 259.
void CCharAppearanceSettings::RebuildRows() {
    for (uint32_t code = CHAR_APPEARANCE_SETTINGS_FIRST_ROW; code < m_nextRow; ++code)
        if (const uint32_t row = GetChildFrame(code))
            FrameDestroy(row);
    m_nextRow = CHAR_APPEARANCE_SETTINGS_FIRST_ROW;
    if (m_group)
        BuildOptionRows();
    else if (m_token)
        BuildDyeRows();
    const uint32_t self = ThisFrame();
    FrameInvalidateLayout(self);
    FrameInvalidateNativeSize(self);
    FrameInvalidate(self);
}

// The code is used up even if the frame cannot be created. Row then answers null for it, and the
// loops over rows skip the hole.
uint32_t CCharAppearanceSettings::CreateRow() {
    const uint32_t code = m_nextRow++;
    FrameCreate(ThisFrame(), CHAR_APPEARANCE_CHILD_STYLE_ROW, code, CharAppearanceOptionControlProc,
                static_cast<ICharAppearanceOptionControlNotify*>(this));
    return code;
}

void CCharAppearanceSettings::BuildOptionRows() {
    // A group without a title text removes the sub-title left by the previous group.
    if (ISettingsTitle* title = Title())
        title->SetSubTitle(m_group->GetTextTitle() ? TextGetCoded(m_group->GetTextTitle()) : nullptr);
    // A null option gets no row, while an option of unknown kind gets one that stays empty.
    for (uint32_t i = 0; i < m_group->GetOptionCount(); ++i)
        if (const Content::ICharCreateConfigOption* option = m_group->GetOption(i))
            if (ICharAppearanceOptionControl* row = Row(CreateRow()))
                row->SetOption(option);
}

void CCharAppearanceSettings::BuildDyeRows() {
    ::CharAppearance record = {};
    // Race and sex come from the editor's current record, as the same armour token is looked up
    // per race and sex.
    GetAppearanceData(&record);
    const uint64_t raceSex =
        CharAppearanceRaceSexToken(record.m_bytes[CHAR_APPEARANCE_RACE], record.m_bytes[CHAR_APPEARANCE_SEX]);
    const PackCompositeFileDataV14* data = raceSex ? CpsDataFindFileData(raceSex, m_token, false) : nullptr;
    uint32_t nameText = 0;
    if (!data)
        LogMsg(LOG_SEVERITY_ERROR, "CharAppearance: armour piece %016llx has no composite data: no dye channels",
               static_cast<unsigned long long>(m_token));
    // CharAppearanceDyePieceArt fills nameText before TextGetCoded reads it; the condition is
    // fully evaluated first. Without data or a name the sub-title is removed.
    if (ISettingsTitle* title = Title())
        title->SetSubTitle(data && CharAppearanceDyePieceArt(data->type, &nameText, nullptr) ? TextGetCoded(nameText)
                                                                                             : nullptr);
    const uint32_t channels = CharAppearanceDyeChannelMask(raceSex, m_token);
    uint32_t ordinal = 0;
    // The channel is the bit's position, the ordinal counts the set bits before it. With only bits
    // 0 and 2 set, channel 0 gets ordinal 0 and channel 2 gets ordinal 1.
    for (uint32_t channel = 0; channel < COMPOSITE_COLOR_CHANNELS; ++channel) {
        if (!(channels & (1u << channel)))
            continue;
        if (ICharAppearanceOptionControl* row = Row(CreateRow()))
            row->SetDyeChannel(channel, uint32_t(m_token), uint32_t(m_token >> 32), ordinal);
        ++ordinal;
    }
}

// Visits every row, the one that reported the change included.
void CCharAppearanceSettings::RefreshRows() {
    for (uint32_t code = CHAR_APPEARANCE_SETTINGS_FIRST_ROW; code < m_nextRow; ++code)
        if (ICharAppearanceOptionControl* row = Row(code))
            row->Refresh();
}

void CCharAppearanceSettings::GetAppearanceData(::CharAppearance* out) {
    if (Notify* editor = GetNotifyTarget())
        editor->GetAppearanceData(out);
}

uint32_t CCharAppearanceSettings::GetDye(uint32_t equipSlot, uint32_t colorSlot) {
    Notify* editor = GetNotifyTarget();
    return editor ? editor->GetDye(equipSlot, colorSlot) : 0;
}

// Collects each row's selection and hands it to the editor, one SetDye per row that has a dye.
void CCharAppearanceSettings::ApplyDyes() {
    Notify* editor = GetNotifyTarget();
    if (!editor)
        return;
    for (uint32_t code = CHAR_APPEARANCE_SETTINGS_FIRST_ROW; code < m_nextRow; ++code) {
        ICharAppearanceOptionControl* row = Row(code);
        if (!row)
            continue;
        // Reset for each row, so that one row's selection cannot carry over to a following row
        // that leaves the outputs alone.
        uint32_t equipSlot = CHAR_APPEARANCE_NO_EQUIP_SLOT;
        uint32_t colorSlot = CHAR_APPEARANCE_NO_COLOR_SLOT;
        uint32_t colorId = 0;
        row->GetDyeSelection(&equipSlot, &colorSlot, &colorId);
        // A row without a dye channel answers the defaults: nothing to dye.
        if (equipSlot < CHAR_APPEARANCE_NO_EQUIP_SLOT && colorSlot < CHAR_APPEARANCE_NO_COLOR_SLOT)
            editor->SetDye(colorId, equipSlot, colorSlot);
    }
}

// The editor is told before the rows refresh, so a row that reads the record back through
// GetAppearanceData asks after the change was reported.
void CCharAppearanceSettings::OnOptionValuePair(const Content::ICharCreateConfigOption* option, uint32_t value,
                                                uint32_t variation) {
    if (Notify* editor = GetNotifyTarget())
        editor->OnOptionValuePair(option, value, variation);
    RefreshRows();
}

void CCharAppearanceSettings::OnOptionValue(const Content::ICharCreateConfigOption* option, uint32_t value) {
    if (Notify* editor = GetNotifyTarget())
        editor->OnOptionValue(option, value);
    RefreshRows();
}

void CCharAppearanceSettings::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    // With neither a group nor a token, nothing is placed and the size query below is left
    // unanswered.
    if (!m_group && !m_token)
        return;
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    FrameRect margins = {0, 0, sized->width, sized->height};
    FrameMarginsInset(kSettingsEdgeRight, &margins, kSettingsRightInset);
    // Saved after the right inset of 10 and before the title's left inset of 12: the first applies
    // to title and rows alike, the second to the title only. The top edge is not restored, so the
    // rows keep clear of the title.
    const float left = margins.x0;
    const float right = margins.x1;
    FrameMarginsInset(kSettingsEdgeLeft, &margins, kSettingsTitleLeftInset);
    if (const uint32_t title = GetChildFrame(CHAR_APPEARANCE_SETTINGS_CHILD_TITLE))
        FrameSetMargins(title, kSettingsTitlePlacement, &margins, nullptr);
    FrameMarginsInset(kSettingsEdgeTop, &margins, kSettingsTitleGap);
    margins.x0 = left;
    margins.x1 = right;
    // Dye mode wins over the background flag, and the native size picks its shift in the same
    // order.
    if (m_token) {
        FrameMarginsInset(kSettingsEdgeLeft, &margins, kSettingsDyeShift.x);
        FrameMarginsInset(kSettingsEdgeTop, &margins, kSettingsDyeShift.y);
    } else if (m_background) {
        FrameMarginsInset(kSettingsEdgeLeft, &margins, kSettingsBackgroundShift.x);
        FrameMarginsInset(kSettingsEdgeTop, &margins, kSettingsBackgroundShift.y);
    }
    // Rows are placed in code order from one shared margins rectangle, so creation order is
    // display order.
    for (uint32_t code = CHAR_APPEARANCE_SETTINGS_FIRST_ROW; code < m_nextRow; ++code)
        if (const uint32_t row = GetChildFrame(code))
            FrameSetMargins(row, kSettingsRowPlacement, &margins, nullptr);
}

void CCharAppearanceSettings::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    if (!m_group && !m_token)
        return;
    const Vec2 title = SettingsNativeSizeOf(GetChildFrame(CHAR_APPEARANCE_SETTINGS_CHILD_TITLE));
    Vec2 size = {title.x, title.y + kSettingsTitleGap};
    for (uint32_t code = CHAR_APPEARANCE_SETTINGS_FIRST_ROW; code < m_nextRow; ++code) {
        const Vec2 row = SettingsNativeSizeOf(GetChildFrame(code));
        size.x = std::max(size.x, row.x);
        size.y += row.y;
    }
    // The minimum applies before the inset and the shift. A 20 high title over two rows of 300 by
    // 100 gives 248 high, raised to 600, and a width raised to 400, less 10. Dye mode then answers
    // 409 by 585, a background 390 by 629.
    size.x = std::max(size.x, CHAR_APPEARANCE_SETTINGS_MIN_WIDTH) - kSettingsRightInset;
    size.y = std::max(size.y, CHAR_APPEARANCE_SETTINGS_MIN_HEIGHT);
    const Vec2 shift = m_token ? kSettingsDyeShift : m_background ? kSettingsBackgroundShift : Vec2{0, 0};
    SettingsAnswer(param, {size.x + shift.x, size.y + shift.y});
}

void CCharAppearanceSettings::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    // Dye mode has no group and therefore paints no background, even with the flag set.
    if (!m_background || !m_group)
        return;
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    const float x0 = paint->x0 + kSettingsBackgroundSideInset;
    const float x1 = std::min(paint->x1 - kSettingsBackgroundSideInset, x0 + kSettingsBackgroundMaxWidth);
    const float bottom = paint->y0 + kSettingsBackgroundBottom;
    // Two bands share the height above the 29 unit strip, at most 128 each. From y0 = 0 to y1 =
    // 600 they cover 29 to 157 and 472 to 600; with y1 = 200 each is 85.5 high and they meet at
    // 114.5.
    const float height = std::min(kSettingsBackgroundMaxHeight, (paint->y1 - bottom) / 2);
    // A frame 28 wide or less has nothing left between the side insets, and one 29 high or less
    // nothing above the strip.
    if (x1 <= x0 || height <= 0)
        return;
    FrameContentParams lower;
    lower.Init();
    CharAppearanceDollDrawArt(ThisFrame(), lower, CHAR_APPEARANCE_ART_PANEL_BACKGROUND, kSettingsBackgroundArt,
                              {x0, bottom, x1, bottom + height}, 0, 0xFFFFFFFF);
    FrameContentParams upper;
    upper.Init();
    upper.SetTextureRectAll({1, 1, 0, 0});  // mirrored both ways
    CharAppearanceDollDrawArt(ThisFrame(), upper, CHAR_APPEARANCE_ART_PANEL_BACKGROUND, kSettingsBackgroundArt,
                              {x0, paint->y1 - height, x1, paint->y1}, 0, 0xFFFFFFFF);
}

}  // namespace Ui::CharAppearance

// These procedures sit outside the namespace to match their declarations in the header. Each hands
// its messages to one class's FrameProc; the panel passes the two below to FrameCreate for its
// title and rows.
void CharAppearanceSettingsProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CharAppearance::CCharAppearanceSettings::FrameProc(hdr, param, out);
}

void CharAppearanceSettingsTitleProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CharAppearance::CSettingsTitle::FrameProc(hdr, param, out);
}

void CharAppearanceOptionControlProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CharAppearance::CCharAppearanceOptionControl::FrameProc(hdr, param, out);
}
