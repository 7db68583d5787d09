// The tray's inventory button and its marker of a nearly full backpack.
#include "Core/Common/Assert.h"
#include "Engine/Frame/FrameMouse.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"
#include "Game/Ui/Widgets/QuickLaunch/QlTrayInt.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"

namespace Ui::QuickLaunch {

void CBtnInventory::OnCreate(const void*) {
    CreateFace();
    CharClient::CCharacter* character = CharClientContext()->GetControlledCharacter();
    ASSERTMSG(character, "character");
    m_invReg = character ? character->GetInventory() : nullptr;
    ASSERTMSG(m_invReg, "m_invReg");
    // The face exists by now, so a button without an inventory can still be clicked but gets no
    // marker.
    if (!m_invReg)
        return;
    // The destructor and OnInventoryDestroyed pass the same file name when they unregister.
    m_invReg->AddNotify(this, __FILE__);
    UpdateMarker();
}

CBtnInventory::~CBtnInventory() {
    if (m_invReg)
        m_invReg->RemoveNotify(this, __FILE__);
}

void CBtnInventory::OnClick() {
    UiDialogMgr()->ToggleInventory();
}

// The marker is stretched over the whole button, from its origin to its full size.
void CBtnInventory::PlaceChildren(const FrameSizedMsg& sized) {
    if (const uint32_t marker = GetChildFrame(QUICK_LAUNCH_CHILD_FULLNESS))
        FrameSetPosAndSize(marker, {0, 0}, {sized.width, sized.height});
}

void CBtnInventory::OnInventoryDestroyed(CharClient::CCharacter*) {
    if (!m_invReg)
        return;
    m_invReg->RemoveNotify(this, __FILE__);
    // Cleared so that neither the destructor nor UpdateMarker uses an inventory that is gone.
    m_invReg = nullptr;
}

// Builds the marker anew each time instead of changing it. The old one goes first, which frees the
// child code and means that an early return below leaves the button without a marker.
void CBtnInventory::UpdateMarker() const {
    if (const uint32_t old = GetChildFrame(QUICK_LAUNCH_CHILD_FULLNESS))
        FrameDestroy(old);
    if (!m_invReg)
        return;
    const uint32_t art = QuickLaunchFullnessArt(m_invReg->GetUsedInventorySlotCount(), m_invReg->GetInventoryCapacity());
    // An art id of 0 means that this fill level has no marker.
    if (!art)
        return;
    const uint32_t marker =
        FrameCreate(ThisFrame(), QL_MARKER_STYLE, QUICK_LAUNCH_CHILD_FULLNESS, SimpleImageFrameProc, nullptr);
    if (!marker)
        return;
    FrameSetLayer(marker, 1);
    // The marker covers the button one layer up, so with the mouse enabled it could take the
    // clicks meant for the face.
    FrameEnableMouse(marker, 0);
    const CUiArtName name(art);
    const float artSize[2] = {QL_MARKER_ART.x, QL_MARKER_ART.y};
    CtlInstanceFromFrame<ISimpleImageFrame>(marker)->SetImageFull(name.Get(), artSize);
    // The marker gets its size in PlaceChildren, so a new layout is needed after it is created.
    FrameInvalidateLayout(ThisFrame());
}

}  // namespace Ui::QuickLaunch

void QuickLaunchBtnInventoryProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::QuickLaunch::CBtnInventory::FrameProc(hdr, param, out);
}
