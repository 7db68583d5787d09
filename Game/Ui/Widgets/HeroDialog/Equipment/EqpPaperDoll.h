#pragma once
// The equipment page's paper doll: a private copy of the character's model,
// dressed by the copy's composite (armour looks and dyes) and holding the
// weapons of the active set, drawn into a render target of its own with its
// own scene, camera and lights, and shown as the frame's content. A drag
// with the left button turns it and it coasts on after the release; a bag
// item dropped on it is equipped. The page creates the host
// (EqpPaperDollCreate) as its child EQP_PAPER_DOLL_HOST_CODE; the host's
// child 0 is the doll itself. Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

class IComposite;

namespace CharClient {
class CCharacter;
}

namespace ItemClient {
class CItem;
}

namespace Ui {

class IPaperDoll {
public:
    // Shows the character (null: nothing) with its equipment, weapons and
    // camera by race.
    virtual void SetCharacter(CharClient::CCharacter* character) = 0;
    // The item takes the main hand (the off hand stays empty) until the
    // next character; null shows the weapon set again.
    virtual void ShowInHand(ItemClient::CItem* item) = 0;
    // The copy's composite, null without one (no character, or a model
    // that is not a composite).
    virtual IComposite* GetComposite() = 0;

protected:
    ~IPaperDoll() = default;
};

}  // namespace Ui

enum : uint32_t {
    // The equipment page's child code of the host.
    EQP_PAPER_DOLL_HOST_CODE = 10,
    // The host's control message: the parameter is the CharClient::CCharacter*.
    EQP_PAPER_DOLL_MSG_SET_CHARACTER = FRAME_MSG_EX,
    // Broadcast: the open paper doll writes its composite into *out
    // (IComposite**).
    EQP_PAPER_DOLL_MSG_QUERY_COMPOSITE = 0x1000002B,
    // Every race's doll is this tall.
    EQP_PAPER_DOLL_NATIVE_HEIGHT = 400,
};

// The host's frame procedure (create parameter: none).
void EqpPaperDollHostProc(const FrameMsgHdr* hdr, void* param, void* out);

// Creates the host under parent with the child code and hands it the
// character (may be null); answers the host's frame.
uint32_t EqpPaperDollCreate(uint32_t parent, uint32_t childCode, CharClient::CCharacter* character);
// Hands the host (EqpPaperDollCreate's frame) another character.
void EqpPaperDollSetCharacter(uint32_t hostFrame, CharClient::CCharacter* character);
// The doll of a host; null when the host has none.
Ui::IPaperDoll* EqpPaperDollGet(uint32_t hostFrame);
// The composite of the paper doll that is open (the broadcast query); null
// when none answers.
IComposite* EqpPaperDollQueryComposite();
