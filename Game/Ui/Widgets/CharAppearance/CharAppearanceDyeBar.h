#pragma once
// The appearance editor's last arc: the all-dyes button that switches the
// editor to dye mode and, unfolding below it, one button per dyeable piece
// of the starting armour; choosing a piece shows its dye channels in the
// settings panel (docs/char-appearance-editor.md).

#include "Core/Basics/Math.h"
#include "Core/Collections/Array.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Widgets/CharAppearance/CharAppearanceGroupBar.h"

#include <cstdint>

namespace Ui::CharAppearance {

inline constexpr uint32_t CHAR_APPEARANCE_DYE_CLICK_SOUND = 16;
inline constexpr uint32_t CHAR_APPEARANCE_DYE_ALL_LABEL_TEXT = 47673;
// Child codes of the dye bar.
enum : uint32_t {
    CHAR_APPEARANCE_DYE_ALL_BUTTON = 1,
    CHAR_APPEARANCE_DYE_FIRST_PIECE_BUTTON = 2,
};

// The name text and icon (1 to 6) of an armour piece by its composite part
// type (8 to 14); false for any other type (error line, nothing written).
bool CharAppearanceDyePieceArt(uint32_t partType, uint32_t* textId, uint32_t* icon);
// The race/sex token of a player race and sex; 0 for any other.
uint64_t CharAppearanceRaceSexToken(uint32_t race, uint32_t sex);
// The dye channels (0 to 3) the piece's composite data gives it, as bits;
// 0 for a piece without composite data.
uint32_t CharAppearanceDyeChannelMask(uint64_t raceSexToken, uint64_t pieceToken);

class ICharAppearanceDyeBarNotify {
public:
    virtual void GetEquipTokens(TFArray<uint64_t>* out) = 0;
    virtual uint64_t GetRaceSexToken() = 0;
    // 0: the all-dyes button.
    virtual void OnDyePieceSelected(uint64_t token) = 0;

protected:
    ~ICharAppearanceDyeBarNotify() = default;
};

class ICharAppearanceDyeBar {
public:
    using Notify = ICharAppearanceDyeBarNotify;
    virtual void Rebuild() = 0;
    // The piece shown in dye mode; 0 when there is none.
    virtual uint64_t GetSelectedToken() = 0;
    virtual float Layout(float angle) = 0;
    virtual void Expand(bool flag) = 0;
    virtual void Collapse(bool flag) = 0;

protected:
    ~ICharAppearanceDyeBar() = default;
};

class ICharAppearanceDyeButtonNotify {
public:
    virtual void OnDyeButtonClicked(uint32_t childCode) = 0;
    // The character's race/sex token (the pieces' names and icons).
    virtual uint64_t GetRaceSexToken() = 0;

protected:
    ~ICharAppearanceDyeButtonNotify() = default;
};

class ICharAppearanceDyeButton {
public:
    using Notify = ICharAppearanceDyeButtonNotify;
    virtual uint64_t GetToken() = 0;
    virtual bool IsMain() = 0;
    virtual void SetSelected(bool selected) = 0;
    virtual void SetToken(uint64_t token) = 0;

protected:
    ~ICharAppearanceDyeButton() = default;
};

class CCharAppearanceDyeBar final : public TFrame<CCharAppearanceDyeBar, ICharAppearanceDyeBar>,
                                    public ICharAppearanceDyeButtonNotify {
public:
    void Rebuild() override;
    uint64_t GetSelectedToken() override { return m_selectedToken; }
    float Layout(float angle) override;
    void Expand(bool flag) override;
    void Collapse(bool flag) override;
    void OnDyeButtonClicked(uint32_t childCode) override;
    uint64_t GetRaceSexToken() override;

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr& hdr, void* param, void* out);

    // What the tests read: buttons including the all-dyes one.
    uint32_t GetButtonCount() const { return m_buttonEnd - CHAR_APPEARANCE_DYE_ALL_BUTTON; }
    float GetExpansionTarget() const { return m_expansion.target; }

private:
    ICharAppearanceDyeButton* Button(uint32_t code) const;
    void SelectOnly(uint32_t code);
    void SelectFirstPiece();

    uint64_t m_selectedToken = 0;
    uint32_t m_buttonEnd = CHAR_APPEARANCE_DYE_ALL_BUTTON;  // the code after the last button
    MathSmoothDampState m_expansion = {CHAR_APPEARANCE_BAR_SMOOTH_TIME, 0, 0, 0};
};

class CCharAppearanceDyeButton final : public TFrame<CCharAppearanceDyeButton, ICharAppearanceDyeButton> {
public:
    uint64_t GetToken() override { return m_token; }
    bool IsMain() override { return m_token == 0; }
    void SetSelected(bool selected) override;
    void SetToken(uint64_t token) override;

    void OnCreate(const void* record);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);

    bool IsSelected() const { return m_look.IsSelected(); }
    uint32_t GetNameText() const { return m_nameText; }

private:
    uint64_t m_token = 0;
    uint32_t m_icon = 0;
    uint32_t m_nameText = 0;
    CCharAppearanceArcButtonLook m_look;
};

}  // namespace Ui::CharAppearance

void CharAppearanceDyeBarProc(const FrameMsgHdr* hdr, void* param, void* out);
void CharAppearanceDyeButtonProc(const FrameMsgHdr* hdr, void* param, void* out);
