#pragma once
// A major trait slot of a trait line: holds the trait the player chose for
// it. A click opens the trait selector with the line's major traits, and
// choosing one asks the server for it (the empty entry just closes the
// selector). The slot cannot be changed while the line lacks the points,
// while the character's state lock is set, or on a competitive map whose
// match is locked; its button then fades out. Only the slot's diamond
// takes the pointer. The line creates it with ChtrTraitSlotMajorProc
// (style 0xB0) and binds it once with SetSlot. Client context thread only.

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameMsg.h"
#include "Game/Char/Cli/ChCliCharacterNotify.h"
#include "Game/Char/Cli/ChCliTraitMgr.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Widgets/TraitSelect/TraitSelect.h"

#include <cstdint>

namespace Content {
class IProfessionTraitLine;
}
namespace CharClient {
class CCharacter;
}

enum : uint32_t {
    CHTR_MAJOR_CHILD_BUTTON = 0,
    CHTR_MAJOR_CHILD_IMAGE = 1,
    CHTR_MAJOR_CHILD_SELECT = 2,
    CHTR_MAJOR_CHILD_TOOLTIP = 3,
    CHTR_MAJOR_CHILD_ATTENTION = 4,
    CHTR_MAJOR_BUTTON_STYLE = 0x830,
    CHTR_MAJOR_ART_BUTTON = 157266,
    CHTR_MAJOR_ART_CURSOR = 156171,
    CHTR_MAJOR_TEXT_BUTTON = 48935,
    CHTR_MAJOR_TEXT_LOCKED = 49671,
    CHTR_MAJOR_TEXT_OPEN = 49106,
};

inline constexpr float CHTR_MAJOR_FADE_SMOOTH = 0.1f;

namespace Ui {

class ITraitSlotMajor {
public:
    // A null character unbinds.
    virtual void SetSlot(CharClient::CCharacter* character, const Content::IProfessionTraitLine* traitLine,
                         int32_t majorTraitIndex) = 0;
    virtual int32_t GetMajorTraitIndex() const = 0;
    // The button's opacity now and its target.
    virtual float GetOpacity() const = 0;
    virtual float GetOpacityTarget() const = 0;

protected:
    ~ITraitSlotMajor() = default;
};

class CTraitSlotMajor final : public TFrame<CTraitSlotMajor, ITraitSlotMajor>,
                              public CharClient::ICharacterNotify,
                              public CharClient::ITraitMgrNotify,
                              public ITraitSelectNotify {
public:
    ~CTraitSlotMajor();
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_HIT_TEST>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr& hdr, void* param, void* out);

    void SetSlot(CharClient::CCharacter* character, const Content::IProfessionTraitLine* traitLine,
                 int32_t majorTraitIndex) override;
    int32_t GetMajorTraitIndex() const override { return m_majorTraitIndex; }
    float GetOpacity() const override { return m_opacity.damp.value; }
    float GetOpacityTarget() const override { return m_opacity.damp.target; }

    // ICharacterNotify
    void OnCharacterDestroyed(CharClient::CCharacter* character) override;
    void OnFlag5Changed(CharClient::CCharacter* character, uint32_t value) override;
    // ITraitMgrNotify
    void OnMajorTraitChanged(CharClient::CTraitMgr* traitMgr, uint32_t lineType, uint32_t majorTraitIndex) override;
    void OnLinePointsChanged(CharClient::CTraitMgr* traitMgr, uint32_t lineType) override;
    void OnTraitMgrDestroyed(CharClient::CTraitMgr* traitMgr) override;
    // ITraitSelectNotify
    void OnTraitSelected(uint32_t selectFrameId, const Content::ITraitDef* traitDef, uint32_t opaque) override;

private:
    void Unbind();
    void Build();
    bool IsLocked() const;
    void UpdateImage() const;
    void UpdateState();
    void UpdateToolTip() const;
    void OpenSelector();
    void ApplyOpacity() const;

    CharClient::CCharacter* m_character = nullptr;
    CharClient::CTraitMgr* m_traitMgr = nullptr;
    int32_t m_majorTraitIndex = -1;
    UiSmoothFraction m_opacity = {{1.0f, 0, 0, 0}, 0.001f};
    const Content::IProfessionTraitLine* m_traitLine = nullptr;
    bool m_mouseOver = false;
};

}  // namespace Ui

// Whether a major slot may be changed now: the line has its points, the
// character's state lock is clear, and no locked competitive match holds.
bool ChtrMajorSlotUsable(bool locked, bool characterStateLocked, bool pvpMap, bool pvpStateLocked);

void ChtrTraitSlotMajorProc(const FrameMsgHdr* hdr, void* param, void* out);
