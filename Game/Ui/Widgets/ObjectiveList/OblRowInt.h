#pragma once
// What the objective row classes share: the base that listens to the
// objective (CObjective), the row template that binds, updates and lays
// out (TRow), and the helpers that make and feed the display children.
// Client context thread only.

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameMsg.h"
#include "Game/Objective/Cli/ObCliObjective.h"
#include "Game/Ui/Widgets/ObjectiveList/OblProgress.h"
#include "Game/Ui/Widgets/ObjectiveList/OblRow.h"

#include <cstdint>

namespace Ui::ObjectiveList {

// Listens to one objective at a time.
class CObjective : public ObjectiveClient::IObjectiveNotify {
public:
    // ObjectiveClient::IObjectiveNotify
    void OnObjectiveDestroyed(ObjectiveClient::IObjective* objective) override;
    void OnObjectiveUpdated(ObjectiveClient::IObjective* objective) override;

    // Stops listening and forgets the objective; the row keeps its content.
    virtual void ReleaseObjective();
    // Redraws the row from the objective.
    virtual void ObjectiveUpdate(ObjectiveClient::IObjective* objective) = 0;

protected:
    CObjective() = default;
    ~CObjective();

    // Stores and listens to the objective; a row already bound asserts and
    // keeps its objective (false).
    bool AttachObjective(ObjectiveClient::IObjective* objective);

    ObjectiveClient::IObjective* m_objective = nullptr;
    uint32_t m_barStyle = 0;
};

// When SetObjective listens relative to its first update.
enum class EOblRowAttach {
    ATTACH_THEN_UPDATE,
    UPDATE_THEN_ATTACH,
    ATTACH_ONLY,  // the first update comes with the first layout
};

// ---- Display children ----

// A progress text or bar (style 0x30) of the child code; on layer 0 when
// asked. 0 when it cannot be made.
uint32_t OblRowCreateProgressText(uint32_t row, uint32_t childCode, bool layer0);
uint32_t OblRowCreateProgressBar(uint32_t row, uint32_t childCode, bool layer0);
// Feeds the child of the code; nothing when the row has no such child.
void OblRowSendText(uint32_t row, uint32_t childCode, const OblProgressTextData& data);
void OblRowSendBar(uint32_t row, uint32_t childCode, const OblProgressBarParams& params);
// A bar record: white, icon at the right end; with the bar style applied
// unless it is OBL_BAR_STYLE_PLAIN.
OblProgressBarParams OblRowBar(float progress, uint32_t iconKind, const char16_t* text, uint32_t barStyle);
// The objective's own format when it has a non-empty one, else the text's.
const char16_t* OblRowFormat(const char16_t* own, uint32_t textId);
// A health fraction as a bar shows it: not below 0 (a NaN as 0).
float OblRowHealth(float fraction);
inline constexpr uint32_t OBL_ROW_PERCENT_MAX = 100;

// The progress text's failing flag.
inline uint32_t OblRowFailing(bool failing) {
    return failing ? uint32_t(OBL_PROGRESS_TEXT_FLAG_FAILING) : 0u;
}
// A value shown as a whole number (a percentage, a share of a count):
// rounded, a NaN or a negative value as 0, a huge one at the rounding's
// limit.
uint32_t OblRowRound(float value);
// a - b, or 0 when b is larger (a count past its target).
inline uint32_t OblRowLeft(uint32_t a, uint32_t b) {
    return a > b ? a - b : 0;
}
// Whether the single agent of an escort or kill bar is a character the
// character context knows in state 1 (its bar then shows the alert colour).
bool OblRowAgentInDanger(uint32_t agentId);
// "m:ss" of a number of seconds, at most 8 characters.
void OblRowFormatTime(char16_t (&out)[9], uint32_t seconds);

// ---- Layout ----

// The children of codes 0 to 3 stacked from the top, each as wide as the
// row, gap apart.
void OblRowLayoutStack(uint32_t row, const FrameSizedMsg& sized, float gap);
// The widest child and the sum of the heights with the gaps; 0 x 0 without
// children.
void OblRowMeasureStack(uint32_t row, FrameNativeSizeMsg* msg, float gap);
// The one child of code 0 at the top right, at its natural size.
void OblRowLayoutTopRight(uint32_t row, const FrameSizedMsg& sized);
void OblRowMeasureChild(uint32_t row, FrameNativeSizeMsg* msg);

// A row class C with the public interface I. C declares:
//   using Kind = <the kind interface>;
//   static const Kind* KindOf(const ObjectiveClient::IObjective&);
//   bool Build(const Kind&);   makes the children; false abandons the set-up
//   bool Update(const Kind&);  redraws; true while the objective is complete
// and may declare ATTACH, LAYOUT_GAP, LAYOUT_TOP_RIGHT and TAKES_CREATE_PARAM.
template <class C, class I>
class TRow : public TFrame<C, I>, public CObjective {
public:
    static constexpr EOblRowAttach ATTACH = EOblRowAttach::ATTACH_THEN_UPDATE;
    static constexpr float LAYOUT_GAP = 0;
    static constexpr bool LAYOUT_TOP_RIGHT = false;
    static constexpr bool TAKES_CREATE_PARAM = true;

    // A create parameter is an objective to bind at once.
    void OnCreate(const ObjectiveClient::IObjective* objective) {
        if (C::TAKES_CREATE_PARAM && objective && !m_objective)
            SetObjective(const_cast<ObjectiveClient::IObjective*>(objective), OBL_BAR_STYLE_PLAIN);
    }

    void SetObjective(ObjectiveClient::IObjective* objective, uint32_t barStyle) override {
        const uint32_t self = this->ThisFrame();
        FrameDestroyChildren(self);
        m_barStyle = barStyle;
        const typename C::Kind* kind = objective ? C::KindOf(*objective) : nullptr;
        ASSERTMSG(kind, "objective");
        if (!kind || !Self()->Build(*kind))
            return;
        if (C::ATTACH == EOblRowAttach::UPDATE_THEN_ATTACH)
            ObjectiveUpdate(objective);
        AttachObjective(objective);
        if (C::ATTACH == EOblRowAttach::ATTACH_THEN_UPDATE)
            ObjectiveUpdate(objective);
        FrameInvalidateNativeSize(self);
        FrameInvalidateLayout(self);
    }

    void ObjectiveUpdate(ObjectiveClient::IObjective* objective) override {
        ASSERTMSG(objective, "baseObjective");
        if (!objective)
            return;
        const typename C::Kind* kind = C::KindOf(*objective);
        ASSERTMSG(kind, "objective");
        if (kind && Self()->Update(*kind))
            this->NotifyParent(OBJECTIVE_NOTIFY_COMPLETE, 0, nullptr);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        if (C::LAYOUT_TOP_RIGHT)
            OblRowLayoutTopRight(this->ThisFrame(), *sized);
        else
            OblRowLayoutStack(this->ThisFrame(), *sized, C::LAYOUT_GAP);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        if (C::LAYOUT_TOP_RIGHT)
            OblRowMeasureChild(this->ThisFrame(), msg);
        else
            OblRowMeasureStack(this->ThisFrame(), msg, C::LAYOUT_GAP);
    }

protected:
    C* Self() { return static_cast<C*>(this); }
    // Rows in text form need no per-frame update.
    void StopAdvancing() { FrameUnregisterMsg(this->ThisFrame(), FRAME_MSG_ADVANCE); }
};

// The rows that follow a live health every frame: each advance while bound
// runs the update.
// KEEPS_ADVANCING: the row stays subscribed once its objective is
// released (the advance then finds none).
template <class C, class I>
class TLiveRow : public TRow<C, I> {
public:
    static constexpr bool KEEPS_ADVANCING = false;

    using TRow<C, I>::OnMsg;
    void ReleaseObjective() override {
        if (!C::KEEPS_ADVANCING)
            this->StopAdvancing();
        CObjective::ReleaseObjective();
    }
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void*, void*) {
        if (this->m_objective)
            this->ObjectiveUpdate(this->m_objective);
    }
};

}  // namespace Ui::ObjectiveList
