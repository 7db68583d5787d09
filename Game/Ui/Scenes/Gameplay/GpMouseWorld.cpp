/*
 * Carries the mouse code's requests to the running game and answers its questions from live game
 * state. Small helpers look up the camera, the controlled character or an item afresh on each call
 * and give null when it is not there, so the methods built on them do nothing or return a neutral
 * answer. No looked-up pointer is kept between calls. The only state held is the left-button look
 * flag, which lives in the one static object that GpMouseGameWorld hands out.
 */
#include "Game/Ui/Scenes/Gameplay/GpMouseWorld.h"

#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Item/Cli/ItCliContext.h"
#include "Game/Item/Cli/ItCliItem.h"
#include "Game/Movement/MvContext.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Controls/CtlMessageBox.h"
#include "Game/Ui/Scenes/Gameplay/GpCursor.h"
#include "Game/Ui/Services/Interaction/Interaction.h"
#include "Game/WorldView/WvContext.h"

#include "Engine/Event/Evt.h"
#include "Engine/Event/EvtOs.h"
#include "Engine/Frame/FrameCore.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Time.h"

namespace {

// The coded texts of the destroy confirmation.
constexpr uint32_t kGpMouseTextDestroyItem = 47043;
constexpr uint32_t kGpMouseTextDestroyYes = 48290;
constexpr uint32_t kGpMouseTextDestroyNo = 46945;

// Existence is tested first, so the world view is not asked about its camera when there is none. A
// world view without an available camera also gives null, which makes the two cases the same to
// callers.
IWorldView* GpMouseCamera() {
    return WorldViewExists() && WorldView()->IsCameraAvailable() ? WorldView() : nullptr;
}

CharClient::CCharacter* GpMouseControlled() {
    CharClient::CContext* context = CharClientContext();
    return context ? context->GetControlledCharacter() : nullptr;
}

// Item id 0 means no item and gives null without a lookup.
ItemClient::CItem* GpMouseItem(uint32_t itemId) {
    ItemClient::CContext* context = ItCliContextGet();
    return context && itemId ? context->GetItem(itemId) : nullptr;
}

// Passes on the full set of held buttons, not a change: a released button shows up as a cleared
// bit. That is why button down and button up can both come through here. Bits other than left and
// right are masked off before the movement context sees them.
void GpMouseMovementButtons(uint32_t flags) {
    if (Movement::IMovementContext* movement = MovementContextGet())
        movement->SetMouseButtons(flags & (Movement::MV_MOUSE_LEFT | Movement::MV_MOUSE_RIGHT));
}

class CGpMouseGameWorld final : public Ui::Gameplay::IMouseWorld {
public:
    bool IsCameraAvailable() override { return GpMouseCamera() != nullptr; }

    void SetCameraFlag(uint32_t flag, bool on) override {
        if (IWorldView* camera = GpMouseCamera())
            camera->SetCameraMode(int(flag), on ? 1 : 0);
    }

    // The camera follows no chase target yet: the action chase only sets its
    // mode flag.
    void SetChaseTarget(IAgent*) override {}

    // The flag is stored even with no camera, and takes effect in IsMouseLookActive once there is
    // one.
    void SetLeftButtonLook(bool on) override { m_leftButtonLook = on; }

    // Without a camera the answer is false even if the left-button look is set. With one, either
    // that flag or the camera's own input state is enough.
    bool IsMouseLookActive() override {
        IWorldView* camera = GpMouseCamera();
        return camera && (m_leftButtonLook || camera->IsCameraInputActive());
    }

    void MouseLook(uint32_t buttons, Vec2 delta) override {
        if (IWorldView* camera = GpMouseCamera())
            camera->OnMouseLook(int(buttons), &delta);
    }

    void Zoom(int32_t steps) override {
        if (IWorldView* camera = GpMouseCamera())
            camera->OnMouseWheel(steps);
    }

    IAgentSelection* GetSelection() override { return AgentSelectionContextGet(); }
    Vec2 GetScreenSize() override { return FrameGetScreenSize(); }

    // Window pixels per screen unit, worked out for each axis: a 2048 pixel wide window over a
    // screen width of 1024 gives 2. A screen size of zero or less gives 1 for that axis, which
    // avoids a division by zero.
    Vec2 GetPixelScale() override {
        uint32_t width = 0;
        uint32_t height = 0;
        EvtGetWindowSize(&width, &height);
        const Vec2 screen = FrameGetScreenSize();
        return {screen.x > 0 ? float(width) / screen.x : 1, screen.y > 0 ? float(height) / screen.y : 1};
    }
    uint32_t GetTimeMs() override { return TimeGetMs(); }
    void EnableMouse(uint32_t frameId, uint32_t flags) override { FrameEnableMouse(frameId, flags); }
    void CaptureMouse(uint32_t button) override { EvtOsCaptureMouse(button); }
    void ClearKeyboardFocus() override { FrameSetFocus(0); }
    void SetTimer(uint32_t frameId, uint32_t timerId, float seconds) override { FrameSetTimer(frameId, timerId, seconds); }
    void KillTimer(uint32_t frameId, uint32_t timerId) override { FrameKillTimer(frameId, timerId); }

    // A child code with no frame behind it gives 0 and is skipped, so asking to destroy a child
    // that is already gone does no harm.
    void DestroyChild(uint32_t frameId, uint32_t childCode) override {
        if (const uint32_t child = FrameGetChild(frameId, childCode))
            FrameDestroy(child);
    }

    bool GetPrefFlag(uint32_t flag) override { return PrefGetFlag(flag) != 0; }
    void SetPrefFlag(uint32_t flag, bool on) override { PrefSetFlag(flag, on ? 1 : 0); }

    // The movement context reads the held buttons (both run forward).
    void MovementMouseDown(uint32_t, uint32_t flags, Vec2) override { GpMouseMovementButtons(flags); }
    void MovementMouseUp(uint32_t, uint32_t flags) override { GpMouseMovementButtons(flags); }

    // The interaction service carries the interaction out.
    bool InteractWithAgent(IAgent* agent) override { return Ui::InteractionInteractWithAgent(agent); }

    // Attitude is measured toward the controlled character, so with none the answer is false. An
    // agent that has no character behind it is not attackable either.
    bool IsAttackable(IAgent* agent) override {
        CharClient::CContext* context = CharClientContext();
        if (!context || !GpMouseControlled())
            return false;
        const CharClient::CCharacter* character = context->GetCharacterByAgent(agent);
        if (!character)
            return false;
        return Ui::Gameplay::GpAttitudeIsAttackable(character->GetAttitudeTowardControlled());
    }

    // The skill bar has no attack request yet.
    void Attack(IAgent*) override {}

    // Each link can be missing: the controlled character, the item, or the character's inventory.
    // All are checked before ContainsItem, and a gap anywhere reads as not held.
    bool InventoryHoldsItem(uint32_t itemId) override {
        const CharClient::CCharacter* controlled = GpMouseControlled();
        const ItemClient::CItem* item = GpMouseItem(itemId);
        return controlled && item && controlled->GetInventory() && controlled->GetInventory()->ContainsItem(item);
    }

    // An unknown item reads as kind 0.
    uint32_t GetItemLocationKind(uint32_t itemId) override {
        const ItemClient::CItem* item = GpMouseItem(itemId);
        return item ? item->GetLocationType() : 0;
    }

    // The item id is not used, so the texts are the same for every item. The box is created with
    // the scene frame and child code given here.
    void OpenDestroyConfirmation(uint32_t sceneFrameId, uint32_t childCode, uint32_t) override {
        CtlMessageBoxCreate2Btn(sceneFrameId, 0, childCode, TextGetCoded(kGpMouseTextDestroyItem),
                                TextGetCoded(kGpMouseTextDestroyYes), TextGetCoded(kGpMouseTextDestroyNo));
    }

    // The inventory sends no destroy request yet.
    void DestroyItem(uint32_t itemId) override {
        ItemClient::ItemInventoryLocation location = {};
        if (ItemClient::CItem* item = GpMouseItem(itemId))
            item->GetAnyInventoryLocation(&location);
        ASSERTMSG(location.inventory != nullptr, "inventory != NULL");
    }

private:
    bool m_leftButtonLook = false;
};

}  // namespace

namespace Ui::Gameplay {

IMouseWorld* GpMouseGameWorld() {
    // Built on the first call and shared by all callers, so a left-button look set through one
    // pointer is seen through every other.
    static CGpMouseGameWorld s_world;
    return &s_world;
}

}  // namespace Ui::Gameplay
