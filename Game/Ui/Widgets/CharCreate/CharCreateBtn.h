#pragma once
// Two small widgets of the character-creation scene: the image-and-label
// step button (Back, Next and the jump to the name step) and the banner with
// the current step's title. A button only tells the scene which child code
// was pressed, by click or by the hot key its label marks with "_". Client
// context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameMsg.h"
#include "Game/Ui/Widgets/CharCreate/CharCreateInt.h"

#include <cstdint>

enum : uint32_t {
    CHAR_CREATE_BTN_CHILD_LABEL = 0,
    CHAR_CREATE_BTN_LABEL_STYLE = 0x30,
    CHAR_CREATE_BTN_LABEL_FORMAT = 0x42,
    CHAR_CREATE_BTN_LABEL_TEXT_STYLE = 4,
    CHAR_CREATE_TITLE_CHILD_TEXT = 0,
    CHAR_CREATE_TITLE_TEXT_STYLE = 5,
    // The label's colour bytes while disabled, hovered and otherwise.
    CHAR_CREATE_BTN_GREY_DISABLED = 160,
    CHAR_CREATE_BTN_GREY_HOVERED = 255,
    CHAR_CREATE_BTN_GREY_NORMAL = 240,
};

inline constexpr float CHAR_CREATE_BTN_DISABLED_OPACITY = 0.5f;
inline constexpr float CHAR_CREATE_BTN_HOVER_BRIGHTNESS = 0.25f;
inline constexpr float CHAR_CREATE_TITLE_WIDTH = 512;
inline constexpr float CHAR_CREATE_TITLE_HEIGHT = 64;
inline constexpr float CHAR_CREATE_TITLE_TOP_GROWTH = 15;

// The values the image is drawn with: brightness raised while enabled and
// under the pointer, saturation 0 (grey) while disabled.
CharCreateColorAdjust CharCreateBtnImageAdjust(const CharCreateColorAdjust& stored, bool enabled, bool hovered);
// The label's grey level (all four colour bytes).
uint8_t CharCreateBtnLabelGrey(bool enabled, bool hovered);

namespace Ui {

class ICharCreateBtnNotify {
public:
    virtual void OnCharCreateBtn(uint32_t childCode) = 0;

protected:
    ~ICharCreateBtnNotify() = default;
};

class ICharCreateBtn {
public:
    using Notify = ICharCreateBtnNotify;

    virtual void SetImageSize(const Vec2& size) = 0;
    virtual void SetMinSize(const Vec2& size) = 0;
    virtual void SetColorAdjust(float brightness, float contrast, float hue, float saturation, float value) = 0;
    virtual void SetMirrored(bool mirrored) = 0;
    virtual void SetTextId(uint32_t textId) = 0;
    virtual void SetCodedText(const char16_t* text) = 0;
    virtual void SetTextureFile(const char16_t* textureFile) = 0;
    virtual void SetHoverTextureFile(const char16_t* textureFile) = 0;

protected:
    ~ICharCreateBtn() = default;
};

class ICharCreateTitle {
public:
    virtual void SetTextId(uint32_t textId) = 0;

protected:
    ~ICharCreateTitle() = default;
};

namespace CharCreate {

class CCharCreateBtn final : public TFrame<CCharCreateBtn, ICharCreateBtn> {
public:
    ~CCharCreateBtn();

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_ENABLE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_KEY_DOWN>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_TEXT_READY>, const FrameMsgHdr& hdr, void* param, void* out);

    void SetImageSize(const Vec2& size) override;
    void SetMinSize(const Vec2& size) override;
    void SetColorAdjust(float brightness, float contrast, float hue, float saturation, float value) override;
    void SetMirrored(bool mirrored) override;
    void SetTextId(uint32_t textId) override;
    void SetCodedText(const char16_t* text) override;
    void SetTextureFile(const char16_t* textureFile) override;
    void SetHoverTextureFile(const char16_t* textureFile) override;

    // What the button shows now (tests and the painter).
    bool HasImageMaterial() const { return m_material != nullptr; }
    const Vec2& GetImageSize() const { return m_imageSize; }
    bool IsMirrored() const { return m_mirrored; }
    // The image rectangle in the frame.
    FrameRect ImageRect() const;

private:
    bool IsHovered() const;
    void Pressed();
    void UpdateLabelColor();
    void RebuildMaterial();
    void ReleaseMaterial();
    void Redraw();

    Vec2 m_imageSize = {0, 0};
    Vec2 m_minSize = {0, 0};
    CharCreateColorAdjust m_adjust;
    bool m_mirrored = false;
    bool m_adjustSet = false;
    CIGrMaterial* m_material = nullptr;
    const char16_t* m_textureFile = nullptr;
    const char16_t* m_hoverTextureFile = nullptr;
};

class CCharCreateTitle final : public TFrame<CCharCreateTitle, ICharCreateTitle> {
public:
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);

    void SetTextId(uint32_t textId) override;
};

}  // namespace CharCreate
}  // namespace Ui

void CharCreateBtnProc(const FrameMsgHdr* hdr, void* param, void* out);
void CharCreateTitleProc(const FrameMsgHdr* hdr, void* param, void* out);
// A button as child childCode of parent (style 0x90), owned by notify.
uint32_t CharCreateBtnCreate(uint32_t parent, uint32_t childCode, Ui::ICharCreateBtnNotify* notify);
uint32_t CharCreateTitleCreate(uint32_t parent, uint32_t childCode);
