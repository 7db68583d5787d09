/*
 * Declares two frame types that answer the sized and native-size messages, so a parent can ask
 * each for its size and then place it. A row starts empty and takes its content from SetOption,
 * for a configured option, or SetDyeChannel, for one colour slot of a dyed piece. It implements
 * the notify interfaces of all three control kinds, so whichever control it holds talks back to
 * the same object. The control itself is found through its child code when needed.
 */
#pragma once
// The settings panel's parts: its title block (a sub-title beside the
// title) and its rows, each holding one control (colour picker, doll grid
// or slider) and passing the control's reads and changes to the panel.

#include "Game/Ui/Widgets/CharAppearance/CharAppearanceColorPicker.h"
#include "Game/Ui/Widgets/CharAppearance/CharAppearanceDollButtons.h"
#include "Game/Ui/Widgets/CharAppearance/CharAppearanceSettings.h"
#include "Game/Ui/Widgets/CharAppearance/CharAppearanceSlider.h"

#include <cstdint>

namespace Ui::CharAppearance {

// The kinds of control an option names.
enum : uint32_t {
    CHAR_APPEARANCE_CONTROL_COLOR_PICKER = 0,
    CHAR_APPEARANCE_CONTROL_DOLL_BUTTON = 1,
    CHAR_APPEARANCE_CONTROL_SLIDER = 2,
};
// The title block's looks.
inline constexpr int32_t CHAR_APPEARANCE_TITLE_TEXT_STYLE = 9;
inline constexpr int32_t CHAR_APPEARANCE_SUBTITLE_TEXT_STYLE = 11;
inline constexpr uint32_t CHAR_APPEARANCE_TITLE_TEXT_FLAGS = 0x40;
inline constexpr uint32_t CHAR_APPEARANCE_TITLE_COLOR = 0xFF6EC5F8;  // ARGB

class CSettingsTitle final : public TFrame<CSettingsTitle, ISettingsTitle> {
public:
    void SetSubTitle(const char16_t* codedText) override;
    void SetTitle(const char16_t* codedText) override;

    void OnCreate(const void* record);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
};

// The notify bases lie at different addresses inside the row, so a pointer to it that travels as
// void* must first be cast to the base the receiver expects.
class CCharAppearanceOptionControl final
    : public TFrame<CCharAppearanceOptionControl, ICharAppearanceOptionControl>,
      public ICharAppearanceColorPickerNotify,
      public ICharAppearanceDollButtonsNotify,
      public ICharAppearanceSliderNotify {
public:
    void GetDyeSelection(uint32_t* equipSlot, uint32_t* colorSlot, uint32_t* colorId) override;
    void SetDyeChannel(uint32_t colorSlot, uint32_t tokenLow, uint32_t tokenHigh, uint32_t ordinal) override;
    void SetOption(const Content::ICharCreateConfigOption* option) override;
    void Refresh() override;

    // Controls.
    void GetAppearanceData(::CharAppearance* out) override;
    uint32_t GetDye(uint32_t equipSlot, uint32_t colorSlot) override;
    void OnOptionValue(const Content::ICharCreateConfigOption* option, uint32_t value) override;
    void ApplyDyes() override;
    void OnOptionValuePair(const Content::ICharCreateConfigOption* option, uint32_t value,
                           uint32_t variation) override;
    uint8_t GetAppearanceValue(uint32_t index) override;

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);

    // What the tests read.
    const Content::ICharCreateConfigOption* GetOption() const { return m_option; }
    bool IsDyeChannel() const { return m_dyeChannel; }
    uint32_t GetColorSlot() const { return m_colorSlot; }
    // The token comes into SetDyeChannel as two 32-bit halves and is read here as one 64-bit
    // value.
    uint64_t GetToken() const { return m_token; }

private:
    // True until the row has an option or a dye channel.
    bool IsEmpty() const { return !m_option && !m_dyeChannel; }
    uint32_t Control() const { return GetChildFrame(CHAR_APPEARANCE_ROW_CHILD_CONTROL); }

    // Held as a plain pointer, so the option has to outlive the row.
    const Content::ICharCreateConfigOption* m_option = nullptr;
    uint64_t m_token = 0;
    uint32_t m_colorSlot = 0;
    // Needed beside m_colorSlot because 0 is a real colour slot and cannot stand for "no channel".
    bool m_dyeChannel = false;
};

}  // namespace Ui::CharAppearance
