#pragma once
// The contacts window's add box: an edit field and an add button. Typing
// filters the owner's list at once; the button, or Enter, asks the portal
// to add the typed name as a contact and empties the box. The button is
// enabled exactly while the box holds text. Client context thread only.

#include "Engine/Controls/CtlInstance.h"

#include <cstdint>

namespace Ui::Contacts {

enum : uint32_t {
    OMNI_CHILD_EDIT = 0,
    OMNI_CHILD_ADD = 1,
};

// The typed name's limit; the text read back holds up to 72 characters.
inline constexpr uint32_t OMNI_NAME_MAX_CHARS = 64;
inline constexpr uint32_t OMNI_TEXT_READ_CHARS = 72;

// The add button's art: normal, hovered, pushed and disabled, 32 x 32
// with the picture at (3, 3) - (29, 29).
inline constexpr uint32_t OMNI_ADD_ART_FIRST = 0x7301;
inline constexpr uint32_t OMNI_ADD_ARTS = 4;
// The hint's text id, and the add button's label (its tool tip).
inline constexpr uint32_t OMNI_TEXT_HINT = 97111;
inline constexpr uint32_t OMNI_TEXT_ADD = 97116;

class IOmniNotify {
public:
    virtual void OnFilterText(uint32_t childCode, const char16_t* text) = 0;

protected:
    ~IOmniNotify() = default;
};

class IOmni {
public:
    using Notify = IOmniNotify;

protected:
    ~IOmni() = default;
};

class COmni final : public TFrame<COmni, IOmni> {
public:
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);

private:
    // Tells the owner and enables the button by the text.
    void OnText(const char16_t* text);
    void OnAdd();
};

}  // namespace Ui::Contacts

void ContactsOmniProc(const FrameMsgHdr* hdr, void* param, void* out);
