#pragma once
// The text control's object: its text buffer, the state its markup runs
// start from, its images and its drawing settings; shared by the control
// (CtlText.cpp) and its layouts (CtlTextLayout.cpp).

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlMarkup.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameText.h"

class CIGrMaterial;

namespace CtlText {

// The text's glyphs, and what the material's constant and the scalar reach.
inline constexpr uint32_t CTL_TEXT_CONTENT_LAYER = 0;

class CCtlText final : public TFrame<CCtlText, ICtlText> {
public:
    CCtlText();
    ~CCtlText();

    uint32_t GetLinkColor() const override;
    FrameRect GetLinkRect(uint32_t linkId) const override;
    void GetLinkText(uint32_t linkId, char16_t* buffer, uint32_t capacity) const override;
    int32_t GetStyle() const override;
    void GetDecodedText(TFArray<char16_t>* text) const override;
    void GetCodedText(TFArray<char16_t>* text) const override;
    void GetPlainText(TFArray<char16_t>* text) const override;
    void Refresh() override;
    void SetLinkColor(uint32_t color) override;
    void SetLinkHoverColor(uint32_t color) override;
    void SetLinkTextFlags(uint32_t flags) override;
    void SetTextColor(uint32_t color) override;
    void SetEditHook(uint32_t on) override;
    void SetTextFlags(uint32_t flags) override;
    void SetMaterial(const void* material, uint32_t byteCount, const float constant[4]) override;
    void SetScalar(float scalar) override;
    void SetStyle(int32_t style) override;
    void SetCodedText(const char16_t* codedText) override;
    void SetRawText(const char16_t* rawText) override;
    void SetCodedTextWithImages(const char16_t* codedText, uint32_t imageCount,
                                const char16_t* const* imageFilenames) override;

    void OnCreate(const CtlTextRecord* record);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_TEXT_READY>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_LANGUAGE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out);

    // What a layout reads (CtlTextLayout.cpp).
    const char16_t* DisplayText() const;  // null while decoding or without text
    const CtlTextState& BaseState() const { return m_baseState; }
    uint32_t Style() const { return uint32_t(m_style); }
    float LineHeight() const;
    // The frame text layout flags the frame's style adds.
    uint32_t StyleLayoutFlags() const;
    const void* Material() const { return m_material; }
    uint32_t MaterialByteCount() const { return m_materialByteCount; }
    // Null for an index past the images.
    CIGrMaterial* ImageMaterial(uint32_t index) const;
    uint32_t ImageCount() const { return m_imageMaterials.Count(); }

private:
    // The coded part of the buffer with its 0; the whole buffer while
    // decoding, nothing for raw text.
    uint32_t CodedCount() const;
    bool HoldsCoded() const { return m_decodedStart != 0; }
    // The buffer becomes text and its 0.
    void Store(const char16_t* text, int32_t decodedStart);
    void StoreDisplay(const char16_t* text, uint32_t length);
    // Drops the display text and asks for the coded text's decode; the
    // answer may come before this returns.
    void RequestDecode(uint32_t slot);
    void StartDecode(const char16_t* codedText);
    void ReleaseImages();
    // Offers new display text to the owner when the hook is on; false when
    // the owner destroyed the frame meanwhile.
    bool RunEditHook();
    void Relayout();
    // False when the base state already holds the value.
    bool ChangeState(uint32_t CtlTextState::*field, uint32_t value);
    void ChangeLinkState(uint32_t CtlTextState::*field, uint32_t value);
    void Notify(uint32_t notifyId, const CtlTextMouseMsg& msg) const;
    void Notify(uint32_t notifyId, const CtlTextHoverMsg& msg) const;
    // The first link button with the id (of a non-empty placement when
    // placed is true); 0 when none.
    uint32_t FindLinkButton(uint32_t linkId, bool placed) const;
    void WriteLayerScalar() const;
    void WriteLayerConstant() const;

    TFArray<char16_t> m_text;
    int32_t m_decodedStart = 0;
    uint32_t m_decodeSlot = 0;  // of the newest request
    uint32_t m_editHook = 0;
    CtlTextState m_baseState;
    TFArray<CIGrMaterial*> m_imageMaterials;
    const void* m_material = nullptr;
    uint32_t m_materialByteCount = 0;
    float m_materialConstant[4] = {};
    float m_scalar = 0;
    int32_t m_style = -1;
};

// The three markup runs over the display text, which must exist.
void CtlTextPaint(const CCtlText& control, uint32_t frameId, const FramePaintMsg& msg);
void CtlTextMakeChildren(const CCtlText& control, uint32_t frameId, const FrameSizedMsg& msg);
Vec2 CtlTextMeasure(const CCtlText& control, uint32_t frameId, Vec2 max);

// An image tag as the run places it.
struct CtlTextImage {
    uint32_t index;
    Vec2 position, size, artSize, viewPos, viewSize;
};

// The children of a layout (CtlTextChildren.cpp): a text button over one
// line of link text, and an image child.
void CtlTextMakeLinkButton(uint32_t frameId, const CtlTextState& state, const FrameTextLine& line, uint32_t style);
void CtlTextMakeImage(uint32_t frameId, const CtlTextState& state, const CtlTextImage& image,
                      const CCtlText& control);
void CtlTextSetLinkButtonStyle(uint32_t buttonId, int32_t style);
void CtlTextGetLinkButtonText(uint32_t buttonId, char16_t* buffer, uint32_t capacity);

}  // namespace CtlText
