#pragma once
// What the minor traits and the major slots of a trait line share: their
// trait image child, how it marks a slot not yet earned and one beyond the
// character's tier, the attention flash, the native size. Client context
// thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace CharClient {
class CCharacter;
class CTraitMgr;
}  // namespace CharClient
namespace Ui {
class ITraitImage;
}

// The player's trait manager of a player character; null for another.
CharClient::CTraitMgr* ChtrSlotTraitMgrOf(CharClient::CCharacter* character);
// Destroys the frame's child of the code when it has one.
void ChtrDestroyChild(uint32_t frameId, uint32_t childCode);
void ChtrSlotCreateImage(uint32_t slotFrameId, uint32_t childCode);
Ui::ITraitImage* ChtrSlotImage(uint32_t slotFrameId, uint32_t childCode);
// Not yet earned: the locked picture; beyond the tier: the unlock point's
// count shown dark.
void ChtrSlotMarkImage(Ui::ITraitImage* image, bool notEarned, bool beyondTier);
// The attention flash as the child of the code, over the slot's centre.
void ChtrSlotFlash(uint32_t slotFrameId, uint32_t childCode);
void ChtrSlotPlaceFlash(uint32_t slotFrameId, uint32_t childCode, Vec2 slotSize);
// Bound: the image's native size; else CHTR_SLOT_UNBOUND_SIDE square.
void ChtrSlotNativeSize(uint32_t slotFrameId, uint32_t imageChildCode, bool bound, FrameNativeSizeMsg* msg);
