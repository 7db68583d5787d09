#pragma once
// The text control: a frame that shows one text, given as a coded string
// (decoded for the current language, again after every language change) or
// as a display string, in a text style, with the inline markup of
// CtlMarkup.h. Links become child text buttons and images child image
// controls; the owner hears of presses and hovering on them through
// ICtlTextNotify, or its parent through notifications 3 to 6. Driven by
// its messages 72 to 92 or through ICtlText (CtlInstanceFromFrame).
// Client context thread only.

#include "Core/Collections/Array.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

// Styles.
enum : uint32_t {
    CTL_TEXT_STYLE_CENTER = 0x100,       // lines centred
    CTL_TEXT_STYLE_NO_MARKUP = 0x200,    // tags show as text
    CTL_TEXT_STYLE_SINGLE_LINE = 0x400,  // every piece of text on one line
};

// Messages; "word" is the parameter pointer's own value.
enum : uint32_t {
    CTL_TEXT_MSG_GET_LINK_COLOR = 72,         // out uint32_t* ARGB
    CTL_TEXT_MSG_GET_LINK_RECT = 73,          // param word link id; out float[4]
    CTL_TEXT_MSG_GET_LINK_TEXT = 74,          // param CtlTextLinkTextMsg*; out char16_t[capacity]
    CTL_TEXT_MSG_GET_STYLE = 75,              // out int32_t*
    CTL_TEXT_MSG_GET_DECODED_TEXT = 76,       // out TFArray<char16_t>*
    CTL_TEXT_MSG_GET_PLAIN_TEXT = 77,         // out TFArray<char16_t>*
    CTL_TEXT_MSG_GET_CODED_TEXT = 78,         // out TFArray<char16_t>*
    CTL_TEXT_MSG_REFRESH = 79,                //
    CTL_TEXT_MSG_SET_LINK_COLOR = 80,         // param const uint32_t*
    CTL_TEXT_MSG_SET_LINK_TEXT_FLAGS = 81,    // param word
    CTL_TEXT_MSG_SET_LINK_HOVER_COLOR = 82,   // param const uint32_t*
    CTL_TEXT_MSG_SET_TEXT_COLOR = 83,         // param const uint32_t*
    CTL_TEXT_MSG_SET_EDIT_HOOK = 84,          // param word
    CTL_TEXT_MSG_SET_TEXT_FLAGS = 85,         // param word (FRAME_TEXT_* layout flags)
    CTL_TEXT_MSG_SET_MATERIAL = 86,           // param const CtlTextMaterialMsg*
    CTL_TEXT_MSG_SET_SCALAR = 88,             // param const float*
    CTL_TEXT_MSG_SET_STYLE = 89,              // param const int32_t*
    CTL_TEXT_MSG_SET_CODED_TEXT = 90,         // param const char16_t*
    CTL_TEXT_MSG_SET_RAW_TEXT = 91,           // param const char16_t*
    CTL_TEXT_MSG_SET_CODED_TEXT_IMAGES = 92,  // param const CtlTextImagesMsg*
};

// Notifications to the parent when there is no notify target.
enum : uint32_t {
    CTL_TEXT_NOTIFY_MOUSE = 3,     // data CtlTextMouseMsg*
    CTL_TEXT_NOTIFY_HOVER = 4,     // data CtlTextHoverMsg*
    CTL_TEXT_NOTIFY_EDITED = 5,    // data TFArray<char16_t>*, the owner may change it
    CTL_TEXT_NOTIFY_REPLACED = 6,  // param the decode's key
};

// Child codes of the children a layout makes.
enum : uint32_t {
    CTL_TEXT_CHILD_IMAGE = 0,
    CTL_TEXT_CHILD_LINK_IMAGE = 1,  // an image inside a link: takes the mouse
    CTL_TEXT_CHILD_LINK = 2,        // a text button, one per line of a link
};

// Mouse button given for a link button activated by key or by message.
inline constexpr uint32_t CTL_TEXT_BUTTON_KEY = 5;

// The create record: a coded string to start with, or null.
struct CtlTextRecord {
    const char16_t* codedText = nullptr;
};

struct CtlTextLinkTextMsg {
    uint32_t linkId;
    uint32_t capacity;  // characters of the caller's buffer, its 0 included
};

// A material pack (bytes, borrowed: the caller keeps it alive while set)
// for the glyphs instead of the style's, and the constant written to the
// glyphs' content layer after painting.
struct CtlTextMaterialMsg {
    const void* material;
    uint32_t byteCount;
    float constant[4];
};

struct CtlTextImagesMsg {
    const char16_t* codedText;
    uint32_t imageCount;
    const char16_t* const* imageFilenames;  // <img=N> shows file N
};

struct CtlTextMouseMsg {
    uint32_t linkId;
    uint32_t button;  // the mouse button, or CTL_TEXT_BUTTON_KEY
};

struct CtlTextHoverMsg {
    uint32_t linkId;
    uint32_t entered;
    uint32_t childId;  // the link button
    uint32_t second;   // 0
};

// Implemented by owners; childCode is the control's child code.
class ICtlTextNotify {
public:
    virtual void OnTextMouse(uint32_t childCode, const CtlTextMouseMsg& msg) = 0;
    virtual void OnTextHover(uint32_t childCode, const CtlTextHoverMsg& msg) = 0;
    // New display text, before it is laid out; what the array then holds
    // (up to its first 0) is shown.
    virtual void OnTextEdited(uint32_t childCode, TFArray<char16_t>* text) = 0;
    virtual void OnTextReplaced(uint32_t childCode, uint32_t key) = 0;

protected:
    ~ICtlTextNotify() = default;
};

class ICtlText {
public:
    using Notify = ICtlTextNotify;

    virtual uint32_t GetLinkColor() const = 0;
    // The placement of the first non-empty button of the link; zero when
    // there is none.
    virtual FrameRect GetLinkRect(uint32_t linkId) const = 0;
    // The link's first button's text; empty when there is none.
    virtual void GetLinkText(uint32_t linkId, char16_t* buffer, uint32_t capacity) const = 0;
    virtual int32_t GetStyle() const = 0;
    // Each array receives a text with its 0; a lone 0 while decoding.
    virtual void GetDecodedText(TFArray<char16_t>* text) const = 0;
    virtual void GetCodedText(TFArray<char16_t>* text) const = 0;  // a lone 0 for raw text
    virtual void GetPlainText(TFArray<char16_t>* text) const = 0;   // without "<...>" runs
    // With the edit hook on, decodes the coded text again.
    virtual void Refresh() = 0;
    virtual void SetLinkColor(uint32_t color) = 0;
    virtual void SetLinkHoverColor(uint32_t color) = 0;
    virtual void SetLinkTextFlags(uint32_t flags) = 0;
    virtual void SetTextColor(uint32_t color) = 0;  // 0: the style's
    virtual void SetEditHook(uint32_t on) = 0;
    virtual void SetTextFlags(uint32_t flags) = 0;
    // A null material: the style's again.
    virtual void SetMaterial(const void* material, uint32_t byteCount, const float constant[4]) = 0;
    virtual void SetScalar(float scalar) = 0;  // 0: none
    virtual void SetStyle(int32_t style) = 0;  // -1: the default style
    virtual void SetCodedText(const char16_t* codedText) = 0;
    virtual void SetRawText(const char16_t* rawText) = 0;
    virtual void SetCodedTextWithImages(const char16_t* codedText, uint32_t imageCount,
                                        const char16_t* const* imageFilenames) = 0;

protected:
    ~ICtlText() = default;
};

// The class procedure; the create parameter points to a CtlTextRecord.
void CtlTextFrameProc(const FrameMsgHdr* hdr, void* param, void* out);

// Typed senders; each asserts what it needs.
void CtlTextSetCodedText(uint32_t frameId, const char16_t* codedText);
void CtlTextSetRawText(uint32_t frameId, const char16_t* rawText);
void CtlTextSetStyle(uint32_t frameId, int32_t style);
// Fills and answers the caller's colour.
uint32_t* CtlTextGetLinkColor(uint32_t frameId, uint32_t* color);
void CtlTextGetDecodedText(uint32_t frameId, TFArray<char16_t>* text);
void CtlTextGetPlainText(uint32_t frameId, TFArray<char16_t>* text);
void CtlTextRefresh(uint32_t frameId);
void CtlTextSetLinkTextFlags(uint32_t frameId, uint32_t flags);
void CtlTextSetScalar(uint32_t frameId, float scalar);
void CtlTextSetMaterial(uint32_t frameId, const void* material, uint32_t byteCount, const float constant[4]);
