// The text control's object: its text and decodes, its settings, its
// frame messages and what it tells its owner.

#include "Engine/Controls/CtlTextInt.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlImg.h"
#include "Engine/Controls/CtlTextBtn.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameInt.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrTexture.h"

#include <algorithm>
#include <cstring>

namespace CtlText {
namespace {

constexpr unsigned CTL_TEXT_GROWTH = 128;
constexpr unsigned CTL_TEXT_IMAGE_GROWTH = 64;
constexpr uint32_t CTL_TEXT_SET_SLOT = 0;

constexpr CtlTextState CTL_TEXT_BASE_STATE = {
    0,           // markup disabled
    0,           // in link
    0,           // link id
    0xFF64BEEB,  // link colour
    0x100,       // link text flags
    0xFF78D2FF,  // link hover colour
    0,           // text colour: the style's
    0,           // text layout flags
};

uint32_t CtlTextWord(const void* param) {
    return uint32_t(reinterpret_cast<uintptr_t>(param));
}

FrameRect CtlTextPlacement(uint32_t frameId) {
    uint32_t placement[5] = {};
    FrameGetPlacement(frameId, placement);
    FrameRect rect;
    std::memcpy(&rect, placement + 1, sizeof(rect));
    return rect;
}

// The text and its 0 into the caller's array.
void CtlTextCopyOut(TFArray<char16_t>* out, const char16_t* text, uint32_t length) {
    out->SetCount(0);
    out->Add(text, length);
    out->Add(u'\0');
}

}  // namespace

CCtlText::CCtlText() : m_baseState(CTL_TEXT_BASE_STATE) {
    m_text.SetGrowSize(CTL_TEXT_GROWTH);
    m_imageMaterials.SetGrowSize(CTL_TEXT_IMAGE_GROWTH);
}

CCtlText::~CCtlText() {
    ReleaseImages();
}

void CCtlText::OnCreate(const CtlTextRecord* record) {
    m_baseState.markupDisabled = FrameTestStyles(ThisFrame(), CTL_TEXT_STYLE_NO_MARKUP) ? 1 : 0;
    if (record && record->codedText)
        SetCodedText(record->codedText);
}

// ---- Text ----

const char16_t* CCtlText::DisplayText() const {
    if (m_decodedStart < 0 || !m_text.Count())
        return nullptr;
    return m_text.Ptr() + m_decodedStart;
}

uint32_t CCtlText::CodedCount() const {
    if (!HoldsCoded())
        return 0;
    return m_decodedStart > 0 ? uint32_t(m_decodedStart) : m_text.Count();
}

void CCtlText::Store(const char16_t* text, int32_t decodedStart) {
    m_text.SetCount(0);
    m_text.Add(text, StrLen(text) + 1);
    m_decodedStart = decodedStart;
}

// After the coded part: a new display text replaces the old one.
void CCtlText::StoreDisplay(const char16_t* text, uint32_t length) {
    const uint32_t coded = CodedCount();
    m_text.SetCount(coded);
    m_decodedStart = int32_t(coded);
    m_text.Add(text, length);
    m_text.Add(u'\0');
}

void CCtlText::RequestDecode(uint32_t slot) {
    m_text.SetCount(CodedCount());
    m_decodedStart = -1;
    m_decodeSlot = slot;
    // The decoder reads a copy: the answer may come at once and grow the
    // buffer, or end the control.
    const TFArray<char16_t> coded(m_text);
    FrameTextRequestDecode(ThisFrame(), coded.Ptr(), slot);
}

void CCtlText::StartDecode(const char16_t* codedText) {
    Store(codedText, -1);
    RequestDecode(CTL_TEXT_SET_SLOT);
}

void CCtlText::ReleaseImages() {
    for (CIGrMaterial* material : m_imageMaterials)
        GrMaterialRelease(material);
    m_imageMaterials.SetCount(0);
}

bool CCtlText::RunEditHook() {
    if (!m_editHook)
        return true;
    const char16_t* display = DisplayText();
    TFArray<char16_t> edited;
    edited.SetGrowSize(CTL_TEXT_GROWTH);
    edited.Add(display, StrLen(display) + 1);
    const uint32_t frameId = ThisFrame();
    if (!NotifyTarget(&ICtlTextNotify::OnTextEdited, &edited))
        NotifyParent(CTL_TEXT_NOTIFY_EDITED, 0, &edited);
    if (!FrameIsValid(frameId))
        return false;
    // Up to the first 0 or the end: the owner may have dropped the 0.
    const char16_t* end = std::find(edited.begin(), edited.end(), u'\0');
    StoreDisplay(edited.Ptr(), uint32_t(end - edited.Ptr()));
    return true;
}

void CCtlText::Relayout() {
    const uint32_t frameId = ThisFrame();
    FrameInvalidateLayout(frameId);
    FrameInvalidateNativeSize(frameId);
    FrameInvalidate(frameId);
}

void CCtlText::SetCodedText(const char16_t* codedText) {
    ASSERTMSG(codedText, "codedText");
    if (!codedText)
        return;
    if (HoldsCoded() && !StrCmp(m_text.Ptr(), codedText))
        return;
    ReleaseImages();
    StartDecode(codedText);
}

void CCtlText::SetRawText(const char16_t* rawText) {
    ASSERTMSG(rawText, "rawText");
    if (!rawText)
        return;
    if (!HoldsCoded() && m_text.Count() && !StrCmp(m_text.Ptr(), rawText))
        return;
    ReleaseImages();
    Store(rawText, 0);
    if (RunEditHook())
        Relayout();
}

void CCtlText::SetCodedTextWithImages(const char16_t* codedText, uint32_t imageCount,
                                      const char16_t* const* imageFilenames) {
    ASSERTMSG(codedText, "codedText");
    ASSERTMSG(!(imageCount && !imageFilenames), "!(imageCount && !imageFilenames)");
    if (!codedText)
        return;
    if (!imageFilenames)
        imageCount = 0;
    ReleaseImages();
    for (uint32_t i = 0; i < imageCount; ++i) {
        // A missing image keeps its index: the later ones stay where the
        // text expects them.
        CIGrMaterial* material = nullptr;
        const char16_t* filename = imageFilenames[i];
        ASSERTMSG(filename, "filename");
        CIGrTexture* texture = filename ? GrTextureCreateFromFile(filename, FRAME_ART_TEXTURE_FLAGS,
                                                                  FRAME_ART_MEM_CATEGORY, MEM_ARENA_DEFAULT)
                                        : nullptr;
        ASSERTMSG(!filename || texture, "texture");
        if (texture) {
            material = GrMaterialCreateFromTexture(texture, GR_MATERIAL_PACK_CLAMP, FRAME_UI_MATERIAL_FLAGS, 0);
            GrTextureRelease(texture);
        }
        m_imageMaterials.Add(material);
    }
    StartDecode(codedText);
}

CIGrMaterial* CCtlText::ImageMaterial(uint32_t index) const {
    return index < m_imageMaterials.Count() ? m_imageMaterials[index] : nullptr;
}

void CCtlText::Refresh() {
    if (m_editHook && m_decodedStart > 0)
        RequestDecode(CTL_TEXT_SET_SLOT);
}

void CCtlText::GetDecodedText(TFArray<char16_t>* text) const {
    ASSERTMSG(text, "decodedText");
    if (!text)
        return;
    const char16_t* display = DisplayText();
    CtlTextCopyOut(text, display ? display : u"", display ? StrLen(display) : 0);
}

void CCtlText::GetCodedText(TFArray<char16_t>* text) const {
    ASSERTMSG(text, "codedText");
    if (!text)
        return;
    const uint32_t coded = CodedCount();
    CtlTextCopyOut(text, m_text.Ptr(), coded ? coded - 1 : 0);
}

void CCtlText::GetPlainText(TFArray<char16_t>* text) const {
    ASSERTMSG(text, "decodedText");
    if (!text)
        return;
    text->SetCount(0);
    for (const char16_t* p = DisplayText(); p && *p; ++p) {
        if (*p != u'<') {
            text->Add(*p);
            continue;
        }
        while (p[1] && *p != u'>')
            ++p;
        if (*p != u'>')
            break;
    }
    text->Add(u'\0');
}

// ---- Settings ----

uint32_t CCtlText::GetLinkColor() const {
    return m_baseState.linkColor;
}

int32_t CCtlText::GetStyle() const {
    return m_style;
}

float CCtlText::LineHeight() const {
    return FrameGetTextLineHeight(Style());
}

uint32_t CCtlText::StyleLayoutFlags() const {
    const uint32_t frameId = ThisFrame();
    uint32_t flags = 0;
    if (FrameTestStyles(frameId, CTL_TEXT_STYLE_CENTER))
        flags |= FRAME_TEXT_CENTER_X;
    if (FrameTestStyles(frameId, CTL_TEXT_STYLE_SINGLE_LINE))
        flags |= FRAME_TEXT_SINGLE_LINE;
    return flags;
}

bool CCtlText::ChangeState(uint32_t CtlTextState::*field, uint32_t value) {
    if (m_baseState.*field == value)
        return false;
    m_baseState.*field = value;
    return true;
}

// The link buttons take these: they are made anew.
void CCtlText::ChangeLinkState(uint32_t CtlTextState::*field, uint32_t value) {
    if (!ChangeState(field, value))
        return;
    FrameInvalidateLayout(ThisFrame());
    FrameInvalidate(ThisFrame());
}

void CCtlText::SetLinkColor(uint32_t color) {
    ChangeLinkState(&CtlTextState::linkColor, color);
}

void CCtlText::SetLinkHoverColor(uint32_t color) {
    ChangeLinkState(&CtlTextState::linkHoverColor, color);
}

void CCtlText::SetLinkTextFlags(uint32_t flags) {
    ChangeLinkState(&CtlTextState::linkTextFlags, flags);
}

void CCtlText::SetTextColor(uint32_t color) {
    if (ChangeState(&CtlTextState::textColor, color))
        FrameInvalidate(ThisFrame());
}

void CCtlText::SetEditHook(uint32_t on) {
    m_editHook = on;
}

// The flags move the text, and with it the link buttons.
void CCtlText::SetTextFlags(uint32_t flags) {
    if (ChangeState(&CtlTextState::textLayoutFlags, flags))
        Relayout();
}

void CCtlText::SetMaterial(const void* material, uint32_t byteCount, const float constant[4]) {
    ASSERTMSG(!material || byteCount, "materialByteCount");
    if (material && !byteCount)
        return;
    if (!material)
        byteCount = 0;
    const bool changed = material != m_material || byteCount != m_materialByteCount;
    const bool constantChanged = constant && std::memcmp(constant, m_materialConstant, sizeof(m_materialConstant));
    if (!changed && !constantChanged)
        return;
    m_material = material;
    m_materialByteCount = byteCount;
    FrameInvalidate(ThisFrame());
    if (!constantChanged)
        return;
    std::memcpy(m_materialConstant, constant, sizeof(m_materialConstant));
    if (m_material)
        WriteLayerConstant();
}

void CCtlText::SetScalar(float scalar) {
    if (scalar == m_scalar)
        return;
    m_scalar = scalar;
    WriteLayerScalar();
}

// The line height moves the link buttons.
void CCtlText::SetStyle(int32_t style) {
    if (style == m_style)
        return;
    m_style = style;
    for (uint32_t child = FrameGetRelated(ThisFrame(), FRAME_REL_FIRST_CHILD, 0); child;
         child = FrameGetRelated(ThisFrame(), FRAME_REL_NEXT_CHILD, child)) {
        if (FrameGetChildCode(child) == CTL_TEXT_CHILD_LINK)
            CtlTextSetLinkButtonStyle(child, style);
    }
    Relayout();
}

void CCtlText::WriteLayerScalar() const {
    if (m_scalar > 0)
        FrameSetLayerScalar(ThisFrame(), CTL_TEXT_CONTENT_LAYER, m_scalar);
}

void CCtlText::WriteLayerConstant() const {
    FrameSetLayerConstant(ThisFrame(), CTL_TEXT_CONTENT_LAYER, m_materialConstant);
}

// ---- Links ----

uint32_t CCtlText::FindLinkButton(uint32_t linkId, bool placed) const {
    const uint32_t frameId = ThisFrame();
    for (uint32_t child = FrameGetRelated(frameId, FRAME_REL_FIRST_CHILD, 0); child;
         child = FrameGetRelated(frameId, FRAME_REL_NEXT_CHILD, child)) {
        if (FrameGetChildCode(child) != CTL_TEXT_CHILD_LINK ||
            uint32_t(reinterpret_cast<uintptr_t>(FrameGetUserData(child))) != linkId)
            continue;
        if (!placed)
            return child;
        const FrameRect rect = CtlTextPlacement(child);
        if (rect.x1 > rect.x0 && rect.y1 > rect.y0)
            return child;
    }
    return 0;
}

FrameRect CCtlText::GetLinkRect(uint32_t linkId) const {
    const uint32_t button = FindLinkButton(linkId, true);
    return button ? CtlTextPlacement(button) : FrameRect{};
}

void CCtlText::GetLinkText(uint32_t linkId, char16_t* buffer, uint32_t capacity) const {
    ASSERTMSG(buffer, "decodedText");
    if (!buffer || !capacity)
        return;
    buffer[0] = 0;
    if (const uint32_t button = FindLinkButton(linkId, false))
        CtlTextGetLinkButtonText(button, buffer, capacity);
}

void CCtlText::Notify(uint32_t notifyId, const CtlTextMouseMsg& msg) const {
    if (!NotifyTarget(&ICtlTextNotify::OnTextMouse, msg))
        NotifyParent(notifyId, 0, const_cast<CtlTextMouseMsg*>(&msg));
}

void CCtlText::Notify(uint32_t notifyId, const CtlTextHoverMsg& msg) const {
    if (!NotifyTarget(&ICtlTextNotify::OnTextHover, msg))
        NotifyParent(notifyId, 0, const_cast<CtlTextHoverMsg*>(&msg));
}

// ---- Frame messages ----

void CCtlText::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void*) {
    if (const char16_t* display = DisplayText(); display && param)
        CtlTextPaint(*this, hdr.frameId, *static_cast<const FramePaintMsg*>(param));
    if (m_material)
        WriteLayerConstant();
    WriteLayerScalar();
}

void CCtlText::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameNotifyMsg*>(param);
    if (!msg)
        return;
    const bool link = msg->childCode == CTL_TEXT_CHILD_LINK;
    const bool pressed = (link && msg->notifyId == CTL_TEXT_BTN_NOTIFY_ACTIVATED) ||
                         (msg->childCode == CTL_TEXT_CHILD_LINK_IMAGE && msg->notifyId == CTL_IMG_NOTIFY_MOUSE_DOWN);
    const bool hovered = link && msg->notifyId == CTL_TEXT_BTN_NOTIFY_MOUSE_OVER;
    if (!pressed && !hovered)
        return;
    const uint32_t linkId = uint32_t(reinterpret_cast<uintptr_t>(FrameGetUserData(msg->childId)));
    if (pressed)
        Notify(CTL_TEXT_NOTIFY_MOUSE, CtlTextMouseMsg{linkId, msg->param});
    else
        Notify(CTL_TEXT_NOTIFY_HOVER, CtlTextHoverMsg{linkId, msg->param, msg->childId, 0});
}

void CCtlText::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void*) {
    FrameDestroyChildren(hdr.frameId);
    if (FrameIsValid(hdr.frameId) && DisplayText() && param)
        CtlTextMakeChildren(*this, hdr.frameId, *static_cast<const FrameSizedMsg*>(param));
}

void CCtlText::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void*) {
    const auto* msg = static_cast<const FrameNativeSizeMsg*>(param);
    if (!msg || !msg->answer)
        return;
    const Vec2 size = DisplayText() ? CtlTextMeasure(*this, hdr.frameId, {msg->maxWidth, msg->maxHeight}) : Vec2{};
    msg->answer[0] = size.x;
    msg->answer[1] = size.y;
}

void CCtlText::OnMsg(TCtlMsg<FRAME_MSG_TEXT_READY>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameTextReadyMsg*>(param);
    // Raw text, and the answers of older requests, are not replaced.
    if (!msg || !msg->text || !HoldsCoded() || msg->slot != m_decodeSlot)
        return;
    StoreDisplay(msg->text, StrLen(msg->text));
    if (!RunEditHook())
        return;
    Relayout();
    if (!NotifyTarget(&ICtlTextNotify::OnTextReplaced, msg->slot))
        NotifyParent(CTL_TEXT_NOTIFY_REPLACED, msg->slot, nullptr);
}

void CCtlText::OnMsg(TCtlMsg<FRAME_MSG_LANGUAGE>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FramePairMsg*>(param);
    if (HoldsCoded())
        RequestDecode(msg ? msg->second : CTL_TEXT_SET_SLOT);
}

void CCtlText::OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out) {
    const auto color = [param] { return param ? *static_cast<const uint32_t*>(param) : 0; };
    switch (hdr.msgId) {
    case CTL_TEXT_MSG_GET_LINK_COLOR:
        if (out)
            *static_cast<uint32_t*>(out) = GetLinkColor();
        break;
    case CTL_TEXT_MSG_GET_LINK_RECT:
        if (out) {
            const FrameRect rect = GetLinkRect(CtlTextWord(param));
            std::memcpy(out, &rect, sizeof(rect));
        }
        break;
    case CTL_TEXT_MSG_GET_LINK_TEXT:
        if (const auto* msg = static_cast<const CtlTextLinkTextMsg*>(param))
            GetLinkText(msg->linkId, static_cast<char16_t*>(out), msg->capacity);
        break;
    case CTL_TEXT_MSG_GET_STYLE:
        if (out)
            *static_cast<int32_t*>(out) = GetStyle();
        break;
    case CTL_TEXT_MSG_GET_DECODED_TEXT: GetDecodedText(static_cast<TFArray<char16_t>*>(out)); break;
    case CTL_TEXT_MSG_GET_PLAIN_TEXT: GetPlainText(static_cast<TFArray<char16_t>*>(out)); break;
    case CTL_TEXT_MSG_GET_CODED_TEXT: GetCodedText(static_cast<TFArray<char16_t>*>(out)); break;
    case CTL_TEXT_MSG_REFRESH: Refresh(); break;
    case CTL_TEXT_MSG_SET_LINK_COLOR:
        if (param)
            SetLinkColor(color());
        break;
    case CTL_TEXT_MSG_SET_LINK_TEXT_FLAGS: SetLinkTextFlags(CtlTextWord(param)); break;
    case CTL_TEXT_MSG_SET_LINK_HOVER_COLOR:
        if (param)
            SetLinkHoverColor(color());
        break;
    case CTL_TEXT_MSG_SET_TEXT_COLOR:
        if (param)
            SetTextColor(color());
        break;
    case CTL_TEXT_MSG_SET_EDIT_HOOK: SetEditHook(CtlTextWord(param)); break;
    case CTL_TEXT_MSG_SET_TEXT_FLAGS: SetTextFlags(CtlTextWord(param)); break;
    case CTL_TEXT_MSG_SET_MATERIAL:
        if (const auto* msg = static_cast<const CtlTextMaterialMsg*>(param))
            SetMaterial(msg->material, msg->byteCount, msg->constant);
        break;
    case CTL_TEXT_MSG_SET_SCALAR:
        if (param)
            SetScalar(*static_cast<const float*>(param));
        break;
    case CTL_TEXT_MSG_SET_STYLE:
        if (param)
            SetStyle(*static_cast<const int32_t*>(param));
        break;
    case CTL_TEXT_MSG_SET_CODED_TEXT: SetCodedText(static_cast<const char16_t*>(param)); break;
    case CTL_TEXT_MSG_SET_RAW_TEXT: SetRawText(static_cast<const char16_t*>(param)); break;
    case CTL_TEXT_MSG_SET_CODED_TEXT_IMAGES:
        if (const auto* msg = static_cast<const CtlTextImagesMsg*>(param))
            SetCodedTextWithImages(msg->codedText, msg->imageCount, msg->imageFilenames);
        break;
    default: break;
    }
}

}  // namespace CtlText

void CtlTextFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    CtlText::CCtlText::FrameProc(hdr, param, out);
}
