#pragma once
// The appearance editor of character creation: the option groups of the
// race and sex's creation configuration as arcs of buttons down the left,
// the dye bar below them, and the settings panel to their right showing the
// chosen group's controls or the chosen armour piece's dye channels. The
// editor keeps no appearance values: it reads the record through its owner
// (the creation scene's appearance step, ICharAppearanceNotify given as the
// create parameter) and writes single bytes back. Client context thread
// only (docs/char-appearance-editor.md).

#include "Core/Collections/Array.h"
#include "Core/Collections/Dictionary.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Widgets/CharAppearance/CharAppearanceDyeBar.h"
#include "Game/Ui/Widgets/CharAppearance/CharAppearanceGroupBar.h"
#include "Game/Ui/Widgets/CharAppearance/CharAppearanceSettings.h"

#include <cstdint>

struct CharAppearance;

namespace Content {
class ICharCreateConfigOption;
class ICharCreateConfigOptionGroup;
}  // namespace Content

namespace Ui {

// The owner of the editor: holds the creation record and the dyes.
class ICharAppearanceNotify {
public:
    virtual uint32_t GetRace() = 0;  // below 5
    virtual uint32_t GetSex() = 0;   // below 2
    // A copy of the 45-byte appearance record.
    virtual void GetAppearanceData(::CharAppearance* out) = 0;
    // Appends the starting armour's composite tokens (zeros included).
    virtual void GetEquipTokens(TFArray<uint64_t>* out) = 0;
    // The colour id chosen for the channel (equipSlot below 59, colorSlot
    // below 4).
    virtual uint32_t GetDye(uint32_t equipSlot, uint32_t colorSlot) = 0;
    virtual void SetDye(uint32_t colorId, uint32_t equipSlot, uint32_t colorSlot) = 0;
    // Stores one byte (index below 45) and updates the preview.
    virtual void SetAppearance(uint32_t index, uint8_t value) = 0;
    // True while the appearance options are shown (false in dye mode).
    virtual void SetOptionsShown(bool shown) = 0;
    // True in dye mode.
    virtual void SetDyesShown(bool shown) = 0;
    // The owner reads IsFaceCameraWanted again.
    virtual void UpdateFaceCamera() = 0;

protected:
    ~ICharAppearanceNotify() = default;
};

class ICharAppearance {
public:
    using Notify = ICharAppearanceNotify;
    // The current main group asks for the camera on the face.
    virtual bool IsFaceCameraWanted() = 0;
    // Builds the bars, the dye bar and the panel for the current race and
    // sex; back in option mode with the first main group.
    virtual void Rebuild() = 0;

protected:
    ~ICharAppearance() = default;
};

}  // namespace Ui

namespace Ui::CharAppearance {

// Child codes and style of the editor's children.
enum : uint32_t {
    CHAR_APPEARANCE_CHILD_SETTINGS = 0,
    CHAR_APPEARANCE_CHILD_DYE_BAR = 1,
    CHAR_APPEARANCE_CHILD_FIRST_BAR = 256,
};
inline constexpr uint32_t CHAR_APPEARANCE_CHILD_STYLE = 176;
// The gap between the bars and the settings panel.
inline constexpr float CHAR_APPEARANCE_PANEL_GAP = 25;
// The panel's bottom inset as a share of the screen height.
inline constexpr float CHAR_APPEARANCE_PANEL_BOTTOM_SHARE = 0.05f;
// The panel title in dye mode.
inline constexpr uint32_t CHAR_APPEARANCE_DYE_TITLE_TEXT = 46512;
// Sub-menu flags.
enum : uint32_t {
    CHAR_APPEARANCE_SUBMENU_SETTINGS_BACKGROUND = 1u << 0,
    CHAR_APPEARANCE_SUBMENU_USE_FACE_CAMERA = 1u << 1,
};

class CCharAppearance final : public TFrame<CCharAppearance, ::Ui::ICharAppearance>,
                              public ICharAppearanceDyeBarNotify,
                              public ICharAppearanceGroupBarNotify,
                              public ICharAppearanceSettingsNotify {
public:
    bool IsFaceCameraWanted() override;
    void Rebuild() override;

    // Dye bar.
    void GetEquipTokens(TFArray<uint64_t>* out) override;
    uint64_t GetRaceSexToken() override;
    void OnDyePieceSelected(uint64_t token) override;
    // Group bars.
    void OnOptionGroupSelected(const Content::ICharCreateConfigOptionGroup* group) override;
    // Settings panel.
    void GetAppearanceData(::CharAppearance* out) override;
    uint32_t GetDye(uint32_t equipSlot, uint32_t colorSlot) override;
    void SetDye(uint32_t colorId, uint32_t equipSlot, uint32_t colorSlot) override;
    void OnOptionValuePair(const Content::ICharCreateConfigOption* option, uint32_t value,
                           uint32_t variation) override;
    void OnOptionValue(const Content::ICharCreateConfigOption* option, uint32_t value) override;

    void OnCreate(const void* record);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr& hdr, void* param, void* out);

    // What the tests read.
    const Content::ICharCreateConfigOptionGroup* GetCurrentMainGroup() const { return m_mainGroup; }
    bool IsDyeMode() const { return m_dyeMode; }
    uint32_t GetBarCount() const { return m_barCount; }
    // The bar's child code of a main group; 0 when it has none.
    uint32_t GetBarCode(const Content::ICharCreateConfigOptionGroup* mainGroup);

private:
    ICharAppearanceSettings* Settings() const;
    ICharAppearanceGroupBar* Bar(const Content::ICharCreateConfigOptionGroup* mainGroup, const char* what);
    ICharAppearanceDyeBar* DyeBar() const;
    void DestroyBars();
    void ShowGroupOptions(const Content::ICharCreateConfigOptionGroup* mainGroup);
    void WriteAppearance(uint32_t index, uint32_t value);

    TDictionary<const Content::ICharCreateConfigOptionGroup*, uint32_t> m_barCodes;
    const Content::ICharCreateConfigOptionGroup* m_mainGroup = nullptr;
    uint32_t m_barCount = 0;
    bool m_dyeMode = false;
    bool m_faceCamera = false;
};

}  // namespace Ui::CharAppearance

void CharAppearanceProc(const FrameMsgHdr* hdr, void* param, void* out);
