#pragma once
// A minor trait of a trait line: the trait's image with the point that
// unlocks it, greyed until the line has that many points and marked when
// the character's tier does not allow them yet; hovering shows the trait
// tool tip, and the point that unlocks it flashes it. The line creates it
// with ChtrTraitSlotMinorProc (style 0xB0) and binds it once with
// SetTrait. Client context thread only.

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameMsg.h"
#include "Game/Char/Cli/ChCliTraitMgr.h"

#include <cstdint>

namespace Content {
class IProfessionTraitLine;
}
namespace CharClient {
class CCharacter;
}

enum : uint32_t {
    CHTR_SLOT_STYLE = 0xB0,
    CHTR_SLOT_MOUSE_MASK = 23,
    CHTR_MINOR_CHILD_TOOLTIP = 0,
    CHTR_MINOR_CHILD_IMAGE = 1,
    CHTR_MINOR_CHILD_ATTENTION = 2,
};

// An unbound slot's native size.
inline constexpr float CHTR_SLOT_UNBOUND_SIDE = 50;

namespace Ui::CharacterTraits {

class ITraitSlotMinor {
public:
    // A null line unbinds.
    virtual void SetTrait(const Content::IProfessionTraitLine* traitLine, int32_t minorTraitIndex,
                          CharClient::CCharacter* character) = 0;
    virtual int32_t GetMinorTraitIndex() const = 0;

protected:
    ~ITraitSlotMinor() = default;
};

class CTraitSlotMinor final : public TFrame<CTraitSlotMinor, ITraitSlotMinor>,
                              public CharClient::ITraitMgrNotify {
public:
    ~CTraitSlotMinor();
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);

    void SetTrait(const Content::IProfessionTraitLine* traitLine, int32_t minorTraitIndex,
                  CharClient::CCharacter* character) override;
    int32_t GetMinorTraitIndex() const override { return m_minorTraitIndex; }

    // ITraitMgrNotify
    void OnLinePointsChanged(CharClient::CTraitMgr* traitMgr, uint32_t lineType) override;
    void OnTraitMgrDestroyed(CharClient::CTraitMgr* traitMgr) override;

private:
    void Unbind();
    void Update() const;
    void UpdateToolTip() const;

    CharClient::CCharacter* m_character = nullptr;
    CharClient::CTraitMgr* m_traitMgr = nullptr;
    int32_t m_minorTraitIndex = -1;
    const Content::IProfessionTraitLine* m_traitLine = nullptr;
    bool m_mouseOver = false;
};

}  // namespace Ui::CharacterTraits

void ChtrTraitSlotMinorProc(const FrameMsgHdr* hdr, void* param, void* out);
