#pragma once
// The appearance step of character creation (child code 3): hosts the
// appearance editor, which reads and writes the creation context through
// this step, and two buttons of its own: one shows or hides the starting
// outfit on the shown character, the other zooms the camera between the
// body and the face. Client context thread only.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Widgets/CharAppearance/CharAppearance.h"
#include "Game/Ui/Widgets/CharCreate/CharCreateInt.h"

#include <cstdint>

namespace Ui {

class ICharCreateAppearance : public ICharCreateScene {
public:
    using Notify = ICharCreateSceneNotify;
    // Rebuilds the editor from the context.
    virtual void Refresh() = 0;
    // The editor mode the scene frames its camera by (0 body, 1 face).
    virtual uint32_t GetEditorMode() = 0;
    // Each refreshes the editor when the value differs from the shown one.
    virtual void SetProfession(uint32_t profession) = 0;
    virtual void SetRaceSexToken(uint64_t token) = 0;

protected:
    ~ICharCreateAppearance() = default;
};

}  // namespace Ui

namespace Ui::CharCreate {

enum : uint32_t {
    CHAR_CREATE_APPEARANCE_CHILD_EDITOR = 0,
    CHAR_CREATE_APPEARANCE_CHILD_OUTFIT = 1,
    CHAR_CREATE_APPEARANCE_CHILD_ZOOM = 2,
};

// The buttons' labels.
enum : uint32_t {
    CHAR_CREATE_TEXT_OUTFIT_SHOWN = 52860,
    CHAR_CREATE_TEXT_OUTFIT_HIDDEN = 52861,
    CHAR_CREATE_TEXT_ZOOM = 52862,
};

// The zoom button's mode flip: 0 and 1 swap, other modes stay.
uint32_t CharCreateAppearanceToggleMode(uint32_t mode);

class CCharCreateAppearance final : public TFrame<CCharCreateAppearance, ICharCreateAppearance>,
                                    public ICharAppearanceNotify {
public:
    void OnCreate(const void* createParam);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);

    // ICharCreateAppearance
    void Refresh() override;
    uint32_t GetEditorMode() override;
    void SetProfession(uint32_t profession) override;
    void SetRaceSexToken(uint64_t token) override;

    // ICharAppearanceNotify
    uint32_t GetRace() override;
    uint32_t GetSex() override;
    void GetAppearanceData(::CharAppearance* out) override;
    void GetEquipTokens(TFArray<uint64_t>* tokens) override;
    uint32_t GetDye(uint32_t equipSlot, uint32_t colorSlot) override;
    void SetDye(uint32_t colorId, uint32_t equipSlot, uint32_t colorSlot) override;
    void SetAppearance(uint32_t index, uint8_t value) override;
    void SetOptionsShown(bool shown) override;
    void SetDyesShown(bool shown) override;
    void UpdateFaceCamera() override;

    bool IsOutfitShown() const { return m_outfitShown; }

private:
    void RefreshEditor();

    uint32_t m_editorMode = 0;
    uint32_t m_profession = 10;
    uint64_t m_raceSexToken = 0;
    bool m_outfitShown = true;
};

}  // namespace Ui::CharCreate

void CharCreateAppearanceProc(const FrameMsgHdr* hdr, void* param, void* out);
