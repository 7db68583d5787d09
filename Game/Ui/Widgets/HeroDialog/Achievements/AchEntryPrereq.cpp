/*
 * Shows an achievement's name line above a text naming the achievement it requires. SetAchievement
 * accepts only definitions that have a prerequisite, and Refresh relies on this when it reads the
 * prerequisite's name. The name line is filled by AchEntrySetNameLine, shared with the full entry.
 * There is no manager subscription here, so the content is read on creation and when another
 * definition is set, not when progress changes.
 */
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchEntryPrereq.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchEntry.h"
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchNameLine.h"
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchShared.h"

namespace Ui::Achievements {

namespace {

constexpr int32_t ACH_PREREQ_TEXT_STYLE = 14;
constexpr float ACH_PREREQ_INSET_LEFT = 10;
constexpr float ACH_PREREQ_INSET_RIGHT = 5;
constexpr float ACH_PREREQ_INSET_Y = 7;
constexpr float ACH_PREREQ_GAP = 8;

// AchEntrySetNameLine looks for the name line at ACH_ENTRY_CHILD_NAME in either kind of entry;
// with differing codes it would miss this one. The casts allow values of two separate enums to be
// compared.
static_assert(uint32_t(ACH_PREREQ_CHILD_NAME) == uint32_t(ACH_ENTRY_CHILD_NAME),
              "both entries keep the name line at one code");

class CEntryPrereqFrame final : public TFrame<CEntryPrereqFrame, IEntryPrereqFrame> {
public:
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    void SetAchievement(const Content::IAchievementDef* achievementDef) override;
    const Content::IAchievementDef* GetAchievement() const override { return m_achievementDef; }

private:
    void Refresh();

    // Not owned. Once set it is not null and has a prerequisite, because SetAchievement turns
    // other values away.
    const Content::IAchievementDef* m_achievementDef = nullptr;
};

void CEntryPrereqFrame::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    FrameCreate(self, ACH_CHILD_STYLE, ACH_PREREQ_CHILD_NAME, AchNameLineProc, nullptr);
    AchTextCreate(self, ACH_PREREQ_CHILD_TEXT, 0, ACH_PREREQ_TEXT_STYLE);
    Refresh();
}

void CEntryPrereqFrame::SetAchievement(const Content::IAchievementDef* achievementDef) {
    ASSERTMSG(achievementDef && achievementDef->GetPrereq(), "achievementDef->GetPrereq() != NULL");
    // The assertion only reports the bad argument; this test is what keeps it out of
    // m_achievementDef.
    if (!achievementDef || !achievementDef->GetPrereq() || achievementDef == m_achievementDef)
        return;
    m_achievementDef = achievementDef;
    Refresh();
}

void CEntryPrereqFrame::Refresh() {
    if (!m_achievementDef)
        return;
    const uint32_t self = ThisFrame();
    AchEntrySetNameLine(self, *m_achievementDef);
    // The prerequisite is used without a null check, which the test in SetAchievement makes
    // possible.
    if (const uint32_t text = GetChildFrame(ACH_PREREQ_CHILD_TEXT))
        CtlTextSetCodedText(text, TextFormat(ACH_PREREQ_TEXT_REQUIRES, TEXT_PARAM_SEGMENT1,
                                             TextGetCoded(m_achievementDef->GetPrereq()->GetTextName()),
                                             TEXT_PARAM_END));
    FrameInvalidateNativeSize(self);
    FrameInvalidateLayout(self);
}

// The name line at the top left, the text at the bottom left.
void CEntryPrereqFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    const uint32_t self = ThisFrame();
    const float left = sized->x0 + ACH_PREREQ_INSET_LEFT;
    const Vec2 max = {sized->width - ACH_PREREQ_INSET_LEFT - ACH_PREREQ_INSET_RIGHT,
                      sized->height - 2 * ACH_PREREQ_INSET_Y};
    const Vec2 name = AchChildSize(self, ACH_PREREQ_CHILD_NAME, max);
    // The name line hangs from the upper edge and the text stands on the lower one, so any spare
    // height ends up between them.
    AchPlace(self, ACH_PREREQ_CHILD_NAME, {left, sized->y1 - ACH_PREREQ_INSET_Y - name.y}, name);
    const Vec2 text = AchChildSize(self, ACH_PREREQ_CHILD_TEXT, max);
    AchPlace(self, ACH_PREREQ_CHILD_TEXT, {left, sized->y0 + ACH_PREREQ_INSET_Y}, text);
}

void CEntryPrereqFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const uint32_t self = ThisFrame();
    const Vec2 max = {msg->maxWidth - ACH_PREREQ_INSET_LEFT - ACH_PREREQ_INSET_RIGHT, msg->maxHeight};
    const Vec2 name = AchChildSize(self, ACH_PREREQ_CHILD_NAME, max);
    const Vec2 text = AchChildSize(self, ACH_PREREQ_CHILD_TEXT, max);
    msg->answer[0] = msg->maxWidth;
    // A name 16 high and a text 14 high ask for 16 + 8 + 14 + 14 = 52. At that height the layout,
    // which does not use the gap itself, leaves exactly 8 between them.
    msg->answer[1] = name.y + ACH_PREREQ_GAP + text.y + 2 * ACH_PREREQ_INSET_Y;
}

}  // namespace

}  // namespace Ui::Achievements

// Entry point for creating the frame from other code, which then reaches it through
// IEntryPrereqFrame.
void AchEntryPrereqProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Achievements::CEntryPrereqFrame::FrameProc(hdr, param, out);
}
