#pragma once
// The delete prompt of the character-select screen: the player types the
// character's name (exactly, case and all) before Delete enables. The
// scene opens it as a dialog's page with the character name as its create
// parameter; Delete tells the prompt's parent CHAR_SELECT_DELETE_NOTIFY_
// CONFIRM with the name as data, Cancel CHAR_SELECT_DELETE_NOTIFY_CANCEL.
// Enter in the entry presses Delete (which does nothing while disabled),
// Escape presses Cancel. Client context thread only.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Net/GcAuth.h"

#include <cstdint>

namespace Ui {

enum : uint32_t {
    CHAR_SELECT_DELETE_CHILD_PROMPT = 0,
    CHAR_SELECT_DELETE_CHILD_ENTRY = 1,
    CHAR_SELECT_DELETE_CHILD_DELETE = 2,
    CHAR_SELECT_DELETE_CHILD_CANCEL = 3,
};

enum : uint32_t {
    CHAR_SELECT_DELETE_NOTIFY_CONFIRM = 3,  // data the character name
    CHAR_SELECT_DELETE_NOTIFY_CANCEL = 4,
};

// The prompt (tag l1 the name) and the buttons' labels.
enum : uint32_t {
    CHAR_SELECT_TEXT_DELETE_PROMPT = 52614,
    CHAR_SELECT_TEXT_DELETE_BUTTON = 52615,
    CHAR_SELECT_TEXT_CANCEL_BUTTON = 52616,
};

inline constexpr float CHAR_SELECT_DELETE_WIDTH = 256;

class ICharSelectionDeletePrompt {
protected:
    ~ICharSelectionDeletePrompt() = default;
};

class CCharSelectionDeletePrompt final : public TFrame<CCharSelectionDeletePrompt, ICharSelectionDeletePrompt> {
public:
    void OnCreate(const char16_t* name);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);

private:
    // Delete enables exactly when the entry holds the name.
    void CheckEntry();

    char16_t m_name[GC_CHAR_NAME_CHARS] = {};
};

}  // namespace Ui

// The prompt's frame procedure (the dialog's page); the create parameter
// is the character name.
void CharSelectDeletePromptProc(const FrameMsgHdr* hdr, void* param, void* out);
