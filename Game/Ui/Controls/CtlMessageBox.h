#pragma once
// The game's message box: the toolkit's message-box body
// (Engine/Controls/CtlMessageBox.h) as the page of a modal dialog frame in
// the popup look, with dialog buttons. The caller hears the buttons as
// FRAME_MSG_CHILD_NOTIFY from the child code it gave: 3 the button in
// position 2, 5 the one in position 3, 7 the third, 6 the check box. Each
// function answers the dialog frame's id, 0 when the styles were refused.
// Client context thread only.

#include "Engine/Controls/CtlMessageBox.h"

#include <cstdint>

// The button bits, which the functions below set themselves.
inline constexpr uint32_t CTL_MESSAGE_BOX_STYLE_MASK_DIALOG_BTNS = 0xB00;

// Styles: the message-box bits 0x100 to 0x1FF00 without button bits.
uint32_t CtlMessageBoxCreate(uint32_t parentId, uint32_t styles, uint32_t childCode, const char16_t* body,
                             const char16_t* label2);
uint32_t CtlMessageBoxCreateDecline(uint32_t parentId, uint32_t styles, uint32_t childCode, const char16_t* body,
                                    const char16_t* label3);
uint32_t CtlMessageBoxCreate2Btn(uint32_t parentId, uint32_t styles, uint32_t childCode, const char16_t* body,
                                 const char16_t* label2, const char16_t* label3);
// A titled box: one button without label3, else two.
uint32_t CtlMessageBoxCreateTitled(uint32_t parentId, uint32_t styles, uint32_t childCode, const char16_t* title,
                                   const char16_t* body, const char16_t* label2, const char16_t* label3);

// Gives the body and the labels of the buttons in positions 2 and 3 to the
// dialog frame whose page is a message-box body; a null text is left as it is.
void CtlMessageBoxSetTexts(uint32_t dialogId, const char16_t* body, const char16_t* label2, const char16_t* label3);

// The page: the toolkit's body with the game's button class.
void CtlMessageBoxPageProc(const FrameMsgHdr* hdr, void* param, void* out);
