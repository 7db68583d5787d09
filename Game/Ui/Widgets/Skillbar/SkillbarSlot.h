#pragma once
// One slot of a skill bar as a frame: the skill-bar slot it shows and the
// character whose bar it is. The skill bar's own module fills it with the
// slot's skill icon, recharge and activation; until then the frame draws
// its empty slot (dimmed while disabled) and keeps what its owner bound.
// Owners create it as a child (SkillbarSlotProc, no create parameter) and
// bind it with control messages: 73 with the skill-bar slot (a uint32_t),
// 72 with the character (its pointer, or null). Client context thread only.

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameMsg.h"

#include <cstdint>

namespace CharClient {
class CCharacter;
}

enum : uint32_t {
    SKILLBAR_SLOT_MSG_SET_CHARACTER = 72,
    SKILLBAR_SLOT_MSG_SET_SLOT = 73,
    // A slot not bound yet.
    SKILLBAR_SLOT_NONE = 0xFFFFFFFF,
    // The empty slot's art, 64 x 64.
    SKILLBAR_SLOT_ART_EMPTY = 159117,
};
inline constexpr float SKILLBAR_SLOT_ART_SIZE = 64;

namespace Ui::Skillbar {

class ISkillbarSlotFrame {
public:
    virtual uint32_t GetSkillbarSlot() const = 0;
    virtual CharClient::CCharacter* GetCharacter() const = 0;

protected:
    ~ISkillbarSlotFrame() = default;
};

class CSkillbarSlotFrame final : public TFrame<CSkillbarSlotFrame, ISkillbarSlotFrame> {
public:
    uint32_t GetSkillbarSlot() const override { return m_slot; }
    CharClient::CCharacter* GetCharacter() const override { return m_character; }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_ENABLE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out);

private:
    uint32_t m_slot = SKILLBAR_SLOT_NONE;
    CharClient::CCharacter* m_character = nullptr;
};

}  // namespace Ui::Skillbar

void SkillbarSlotProc(const FrameMsgHdr* hdr, void* param, void* out);
