/*
 * Shows a skill slot for each available attunement and animates the slots' sizes when the
 * attunement changes. A state notification only sets new targets in m_sides. The advance message
 * eases the values towards them and asks for a layout while one is still on its way; the sized and
 * native size messages then read those values. Attunement a uses child code and array index a - 1
 * throughout.
 */
#include "Engine/Frame/FrameCore.h"
#include "Game/Char/ConstChar.h"
#include "Game/Ui/Widgets/AgentStatus/AsProfessionBar.h"
#include "Game/Ui/Widgets/AgentStatus/AsProfessionBars.h"

#include <algorithm>
#include <cmath>

namespace Ui::AgentStatus {

namespace {

constexpr uint32_t ELEMENTAL_SLOT_STYLE = 48;
constexpr uint32_t ELEMENTAL_FIRST_SLOT = 12;
constexpr float ELEMENTAL_ACTIVE_SIDE = 48;
constexpr float ELEMENTAL_SIDE = 32;
constexpr float ELEMENTAL_SMOOTH = 0.1f;
// A side this close to its target counts as settled and no longer asks for a layout.
constexpr float ELEMENTAL_SETTLED = 0.5f;
constexpr float ELEMENTAL_TOP_INSET = 12;
// The margins' input: width (bit 0) and height (bit 2) given.
constexpr uint32_t ELEMENTAL_MARGINS_WIDTH_AND_HEIGHT = 0x5;

float ElementalSideFor(uint32_t attunement, uint32_t current) {
    return attunement == current ? ELEMENTAL_ACTIVE_SIDE : ELEMENTAL_SIDE;
}

}  // namespace

// The four attunements' skill slots in a row from the left, bottom-aligned,
// the current one larger; a slot stands for each attunement available.
class CProfessionElementalFrame final : public TProfessionBar<CProfessionElementalFrame>,
                                        public CharClient::IProfessionNotify {
public:
    static constexpr bool ADVANCES = true;
    // No slots and no mouse area, so the base's loops and mouse handlers do nothing; this class
    // creates and places its slots itself.
    static constexpr ProfessionBarLayout LAYOUT = {{}, 0, 0, false, {}, 0};

    ~CProfessionElementalFrame() {
        // Non-null means still registered, since OnProfessionDestroyed clears the pointer.
        if (m_profession)
            m_profession->RemoveNotify(this);
    }

    void OnCreate(const IAgent* agent) {
        // Must come first: Profession() looks the character up through the agent that the base
        // stores here.
        TProfessionBar::OnCreate(agent);
        m_profession = Profession<CharClient::CProfessionElemental>();
        ASSERTMSG(m_profession, "elemental");
        // Without a profession the current state is 0, which matches no k + 1, so the sides all
        // start at 32.
        const uint32_t current = m_profession ? m_profession->GetState() : 0;
        for (uint32_t k = 0; k < CharClient::CHAR_PROFESSION_ATTUNEMENTS; ++k) {
            const float side = ElementalSideFor(k + 1, current);
            // Value and target start equal, so nothing moves at first. The entry must be filled
            // before CreateSlot, which reads its value for the slot's size.
            m_sides[k] = {ELEMENTAL_SMOOTH, side, side, 0};
            if (m_profession && m_profession->IsAttunementAvailable(k + 1))
                CreateSlot(k + 1);
        }
        if (m_profession)
            m_profession->AddNotify(this);
    }

    // The new attunement grows; a state that is none leaves the sizes.
    void OnProfessionStateChanged(CharClient::CCharacter*, uint32_t) override {
        // Asks the profession for its attunement and ignores the state passed in.
        const uint32_t state = m_profession->GetAttunement();
        if (!ConstCharProfessionStateIsAttunement(state))
            return;
        for (uint32_t k = 0; k < CharClient::CHAR_PROFESSION_ATTUNEMENTS; ++k)
            m_sides[k].target = ElementalSideFor(k + 1, state);
    }
    void OnProfessionDestroyed(CharClient::CCharacter*) override {
        m_profession->RemoveNotify(this);
        m_profession = nullptr;
    }

    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
        const float dt = static_cast<const FrameAdvanceMsg*>(param)->elapsed;
        bool moving = false;
        // Each side is stepped on every advance; the || below only skips the comparison once one
        // is known to move.
        for (MathSmoothDampState& side : m_sides) {
            MathSmoothDamp(&side, dt);
            moving = moving || std::fabs(side.target - side.value) > ELEMENTAL_SETTLED;
        }
        if (moving)
            FrameInvalidateLayout(ThisFrame());
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        FrameRect margins = {sized->x0, sized->y0, sized->x1, sized->y1};
        // Taken off once, before the loop, because the slots share these margins.
        FrameMarginsInset(FRAME_MARGINS_PLACE_TOP, &margins, ELEMENTAL_TOP_INSET);
        for (uint32_t k = 0; k < CharClient::CHAR_PROFESSION_ATTUNEMENTS; ++k) {
            const uint32_t slot = GetChildFrame(k);
            if (!slot)
                continue;
            FrameMarginsParams params = {};
            params.inputMask = ELEMENTAL_MARGINS_WIDTH_AND_HEIGHT;
            params.width = params.height = m_sides[k].value;
            // Consuming x moves the left margin past the slot, so the next one starts at its right
            // edge and a missing one leaves no gap. With the first attunement current and settled,
            // the slots start 0, 48, 80 and 112 from the left margin.
            FrameSetMargins(slot, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_CONSUME_X,
                            &margins, &params);
        }
    }

    // Only once all four slots stand: their widths side by side, the
    // tallest height.
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        float width = 0, height = 0;
        for (uint32_t k = 0; k < CharClient::CHAR_PROFESSION_ATTUNEMENTS; ++k) {
            // Returns with the answer untouched. With four slots settled and one current it is 48
            // + 3 * 32 = 144 wide and 48 high.
            if (!GetChildFrame(k))
                return;
            width += m_sides[k].value;
            height = std::max(height, m_sides[k].value);
        }
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = width;
        msg->answer[1] = height;
    }

    // Never shown, as there is no mouse area, but the base's mouse-over handler calls it and needs
    // it to compile.
    std::u16string ToolTipText() const { return {}; }

    using TProfessionBar::OnMsg;

private:
    void CreateSlot(uint32_t attunement) {
        // Also refuses a second slot for the same attunement, whose child code would be taken.
        if (!ConstCharProfessionStateIsAttunement(attunement) || GetChildFrame(attunement - 1))
            return;
        // Each attunement shows its profession slot, 12 for the first.
        AgentStatusCreateSkillSlot(ThisFrame(), attunement - 1, ELEMENTAL_SLOT_STYLE, m_sides[attunement - 1].value,
                                   CHAR_SKILLBAR_SLOT_PROFESSION_1 + attunement - 1, Character());
        // The new slot stands at the origin until a layout places it.
        FrameInvalidateLayout(ThisFrame());
    }

    CharClient::CProfessionElemental* m_profession = nullptr;
    MathSmoothDampState m_sides[CharClient::CHAR_PROFESSION_ATTUNEMENTS] = {};
};

}  // namespace Ui::AgentStatus

void AgentStatusProfessionElementalProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::AgentStatus::CProfessionElementalFrame::FrameProc(hdr, param, out);
}
