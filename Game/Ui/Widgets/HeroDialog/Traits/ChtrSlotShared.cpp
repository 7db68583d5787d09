/*
 * Frame helpers for a trait slot's children: the trait image, the marks on it and the attention
 * flash. Nothing is stored here: a child is looked up again from the slot's frame id and its child
 * code on each call, and a child that is not there is skipped. A caller creates the image, fetches
 * its interface with ChtrSlotImage and passes that to ChtrSlotMarkImage.
 */
#include "Game/Ui/Widgets/HeroDialog/Traits/ChtrSlotShared.h"

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameMsg.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Ui/Widgets/Common/AttentionAnimation.h"
#include "Game/Ui/Widgets/HeroDialog/Traits/ChtrTraitSlotMinor.h"
#include "Game/Ui/Widgets/TraitImage/TraitImage.h"

namespace {

enum : uint32_t {
    CHTR_SLOT_IMAGE_LAYER = 1,
    CHTR_SLOT_FLASH_STYLE = 0,
    CHTR_SLOT_FLASH_LAYER = 0,
};

}  // namespace

CharClient::CTraitMgr* ChtrSlotTraitMgrOf(CharClient::CCharacter* character) {
    CharClient::CPlayer* player = character && character->IsPlayer() ? character->GetPlayer() : nullptr;
    return player ? player->GetTraitMgr() : nullptr;
}

void ChtrDestroyChild(uint32_t frameId, uint32_t childCode) {
    if (const uint32_t child = FrameGetChild(frameId, childCode))
        FrameDestroy(child);
}

void ChtrSlotCreateImage(uint32_t slotFrameId, uint32_t childCode) {
    if (const uint32_t image = FrameCreate(slotFrameId, TRAIT_IMAGE_STYLE, childCode, TraitImageProc, nullptr))
        FrameSetLayer(image, CHTR_SLOT_IMAGE_LAYER);
}

Ui::ITraitImage* ChtrSlotImage(uint32_t slotFrameId, uint32_t childCode) {
    const uint32_t image = FrameGetChild(slotFrameId, childCode);
    return image ? CtlInstanceFromFrame<Ui::ITraitImage>(image) : nullptr;
}

void ChtrSlotMarkImage(Ui::ITraitImage* image, bool notEarned, bool beyondTier) {
    // The image is used unchecked, so the caller must first test what ChtrSlotImage gave, which is
    // null when the child does not exist.
    image->SetLocked(notEarned);
    image->SetCountDark(beyondTier);
}

void ChtrSlotFlash(uint32_t slotFrameId, uint32_t childCode) {
    AttentionAnimationCreate(slotFrameId, childCode, CHTR_SLOT_FLASH_STYLE, CHTR_SLOT_FLASH_LAYER);
    ChtrSlotPlaceFlash(slotFrameId, childCode, FrameGetSize(slotFrameId));
}

void ChtrSlotPlaceFlash(uint32_t slotFrameId, uint32_t childCode, Vec2 slotSize) {
    // A 40 by 40 slot gives the flash position {20, 20} and size {40, 40}.
    if (const uint32_t flash = FrameGetChild(slotFrameId, childCode))
        FrameSetPosAndSize(flash, {slotSize.x * 0.5f, slotSize.y * 0.5f}, slotSize);
}

void ChtrSlotNativeSize(uint32_t slotFrameId, uint32_t imageChildCode, bool bound, FrameNativeSizeMsg* msg) {
    const uint32_t image = FrameGetChild(slotFrameId, imageChildCode);
    // A bound slot whose image child is missing gets the unbound square too.
    const Vec2 size = bound && image ? FrameGetNativeSize(image) : Vec2{CHTR_SLOT_UNBOUND_SIDE, CHTR_SLOT_UNBOUND_SIDE};
    msg->answer[0] = size.x;
    msg->answer[1] = size.y;
}
