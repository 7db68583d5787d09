#pragma once
// The appearance editor's settings panel: a title block over one row per
// option of the chosen option group (colour picker, doll grid or slider by
// the option's kind) or, in dye mode, one colour-picker row per dye channel
// of the chosen armour piece. The panel reads and writes the record through
// the editor and passes the rows' changes on unchanged
// (docs/char-appearance-editor.md).

#include "Engine/Controls/CtlInstance.h"

#include <cstdint>

struct CharAppearance;

namespace Content {
class ICharCreateConfigOption;
class ICharCreateConfigOptionGroup;
}  // namespace Content

namespace Ui::CharAppearance {

// Child codes of the panel and its title block.
enum : uint32_t {
    CHAR_APPEARANCE_SETTINGS_CHILD_TITLE = 0,
    CHAR_APPEARANCE_SETTINGS_FIRST_ROW = 256,
    CHAR_APPEARANCE_TITLE_CHILD_SUBTITLE = 0,
    CHAR_APPEARANCE_TITLE_CHILD_TITLE = 1,
    CHAR_APPEARANCE_ROW_CHILD_CONTROL = 1,
};
// The style of the panel's children: notify target as create parameter.
inline constexpr uint32_t CHAR_APPEARANCE_CHILD_STYLE_ROW = 176;
// The panel's background art (512 x 256) by archive file id.
inline constexpr uint32_t CHAR_APPEARANCE_ART_PANEL_BACKGROUND = 0x719D;
// The panel's least native size.
inline constexpr float CHAR_APPEARANCE_SETTINGS_MIN_WIDTH = 400;
inline constexpr float CHAR_APPEARANCE_SETTINGS_MIN_HEIGHT = 600;

// The editor, as the panel's owner.
class ICharAppearanceSettingsNotify {
public:
    virtual void GetAppearanceData(::CharAppearance* out) = 0;
    virtual uint32_t GetDye(uint32_t equipSlot, uint32_t colorSlot) = 0;
    virtual void SetDye(uint32_t colorId, uint32_t equipSlot, uint32_t colorSlot) = 0;
    virtual void OnOptionValuePair(const Content::ICharCreateConfigOption* option, uint32_t value,
                                   uint32_t variation) = 0;
    virtual void OnOptionValue(const Content::ICharCreateConfigOption* option, uint32_t value) = 0;

protected:
    ~ICharAppearanceSettingsNotify() = default;
};

class ICharAppearanceSettings {
public:
    using Notify = ICharAppearanceSettingsNotify;
    virtual void SetBackground(bool flag) = 0;
    // Shows the dye channels of the armour piece (a change only).
    virtual void SetCompositeToken(uint64_t token) = 0;
    // Shows the group's options (a change only); a main group stands for
    // its first sub-group.
    virtual void SetOptionGroup(const Content::ICharCreateConfigOptionGroup* group) = 0;
    virtual void SetTitle(const char16_t* codedText) = 0;

protected:
    ~ICharAppearanceSettings() = default;
};

class ISettingsTitle {
public:
    // Null removes the sub-title.
    virtual void SetSubTitle(const char16_t* codedText) = 0;
    virtual void SetTitle(const char16_t* codedText) = 0;

protected:
    ~ISettingsTitle() = default;
};

// The rows to the panel.
class ICharAppearanceOptionControlNotify {
public:
    virtual void GetAppearanceData(::CharAppearance* out) = 0;
    virtual uint32_t GetDye(uint32_t equipSlot, uint32_t colorSlot) = 0;
    // A dye swatch was clicked: every row's selection goes to the editor.
    virtual void ApplyDyes() = 0;
    virtual void OnOptionValuePair(const Content::ICharCreateConfigOption* option, uint32_t value,
                                   uint32_t variation) = 0;
    virtual void OnOptionValue(const Content::ICharCreateConfigOption* option, uint32_t value) = 0;

protected:
    ~ICharAppearanceOptionControlNotify() = default;
};

class ICharAppearanceOptionControl {
public:
    using Notify = ICharAppearanceOptionControlNotify;
    // The row's colour picker's selection; the outputs keep their values
    // when the row has none.
    virtual void GetDyeSelection(uint32_t* equipSlot, uint32_t* colorSlot, uint32_t* colorId) = 0;
    // Once, on an empty row: a dye channel's colour picker.
    virtual void SetDyeChannel(uint32_t colorSlot, uint32_t tokenLow, uint32_t tokenHigh, uint32_t ordinal) = 0;
    // Once, on an empty row: the option's control.
    virtual void SetOption(const Content::ICharCreateConfigOption* option) = 0;
    // Doll-button rows mark their current doll again.
    virtual void Refresh() = 0;

protected:
    ~ICharAppearanceOptionControl() = default;
};

class CCharAppearanceSettings final : public TFrame<CCharAppearanceSettings, ICharAppearanceSettings>,
                                      public ICharAppearanceOptionControlNotify {
public:
    void SetBackground(bool flag) override;
    void SetCompositeToken(uint64_t token) override;
    void SetOptionGroup(const Content::ICharCreateConfigOptionGroup* group) override;
    void SetTitle(const char16_t* codedText) override;

    void GetAppearanceData(::CharAppearance* out) override;
    uint32_t GetDye(uint32_t equipSlot, uint32_t colorSlot) override;
    void ApplyDyes() override;
    void OnOptionValuePair(const Content::ICharCreateConfigOption* option, uint32_t value,
                           uint32_t variation) override;
    void OnOptionValue(const Content::ICharCreateConfigOption* option, uint32_t value) override;

    void OnCreate(const void* record);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);

    // What the tests read.
    const Content::ICharCreateConfigOptionGroup* GetOptionGroup() const { return m_group; }
    uint64_t GetCompositeToken() const { return m_token; }
    uint32_t GetRowCount() const { return m_nextRow - CHAR_APPEARANCE_SETTINGS_FIRST_ROW; }
    bool HasBackground() const { return m_background; }

private:
    void RebuildRows();
    void BuildOptionRows();
    void BuildDyeRows();
    uint32_t CreateRow();
    ICharAppearanceOptionControl* Row(uint32_t code) const;
    void RefreshRows();
    ISettingsTitle* Title() const;

    const Content::ICharCreateConfigOptionGroup* m_group = nullptr;
    const Content::ICharCreateConfigOptionGroup* m_givenGroup = nullptr;  // as given (a main group or its first)
    uint64_t m_token = 0;
    uint32_t m_nextRow = CHAR_APPEARANCE_SETTINGS_FIRST_ROW;
    bool m_background = false;
};

}  // namespace Ui::CharAppearance

void CharAppearanceSettingsProc(const FrameMsgHdr* hdr, void* param, void* out);
void CharAppearanceSettingsTitleProc(const FrameMsgHdr* hdr, void* param, void* out);
void CharAppearanceOptionControlProc(const FrameMsgHdr* hdr, void* param, void* out);
