/*
 * Turns a join offer into a dungeon dialog with one or two entry buttons and answers the offer
 * when one is clicked. OnCreate first sorts the offered entries into two content definitions, then
 * has the base class register its listeners through Begin, and only then builds the child frames.
 * Those two pointers are the state the rest depends on: they decide which map is named, which
 * buttons exist and which data id a click sends. Layout is split between a native-size answer and
 * a sized handler, which add up the same heights and so have to change together.
 */
#include "Game/Ui/Widgets/Instance/DlgDungeonInstanceJoin.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Content/ContentContext.h"
#include "Game/Ui/Widgets/Instance/DlgInstanceJoinBase.h"
#include "Game/Ui/Widgets/Instance/DlgInstanceShared.h"

#include <algorithm>

namespace Ui::DialogDungeonInstanceJoin {

namespace {

// The frame lives from OnCreate to Close. The base class holds the group index, the character and
// the listener registrations, and its destructor undoes them, so an early close from OnCreate
// needs no cleanup here.
class CDungeonInstanceJoinDialogFrame final
    : public DialogInstanceJoinBase::TInstanceJoinDialog<CDungeonInstanceJoinDialogFrame> {
public:
    void OnCreate(const InstanceClient::CInstanceJoinable* offer);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

private:
    void TakeEntries(const InstanceClient::CInstanceJoinable& offer);
    void CreateChildren();
    // The wider entry button's size (both get its width).
    Vec2 EntryButtonSize() const;

    // Stays null when the offer has no entry of this kind; then no repeatable button is created
    // and the story button stands alone.
    const Content::IInstanceEntryDef* m_dungeonRepeatable = nullptr;
    // Must be set before CreateChildren runs, because the story button's label reads through it
    // unconditionally.
    const Content::IInstanceEntryDef* m_dungeonStory = nullptr;
};

// A later entry of a kind replaces an earlier one.
void CDungeonInstanceJoinDialogFrame::TakeEntries(const InstanceClient::CInstanceJoinable& offer) {
    const Content::CContext* content = CnContextGet();
    for (const InstanceClient::CInstanceEntry& entry : offer.validInstanceEntries) {
        // Without a content context each lookup gives null, so both members stay null and OnCreate
        // closes the dialog.
        const Content::IInstanceEntryDef* def = content ? content->GetInstanceEntry(entry.instanceEntryDataId) : nullptr;
        ASSERTMSG(def, "instanceEntry");
        if (!def)
            continue;
        // Entries of any other kind are passed over without a report.
        if (def->GetType() == DUNGEON_JOIN_KIND_REPEATABLE)
            m_dungeonRepeatable = def;
        else if (def->GetType() == DUNGEON_JOIN_KIND_STORY)
            m_dungeonStory = def;
    }
}

// Without a story entry there is nothing to offer: the dialog closes.
void CDungeonInstanceJoinDialogFrame::OnCreate(const InstanceClient::CInstanceJoinable* offer) {
    if (offer)
        TakeEntries(*offer);
    // A null offer is left out of this check because Begin reports that case itself.
    ASSERTMSG(!offer || m_dungeonStory, "m_dungeonStory");
    // On false, Begin has already called Close, so returning is enough.
    if (!Begin(offer))
        return;
    // Returning here keeps CreateChildren from reading a null story entry.
    if (!m_dungeonStory) {
        Close();
        return;
    }
    CharClient::CPlayer* player = GetCharacter()->GetPlayer();
    ASSERTMSG(player, "player");
    ASSERTMSG(!player || player->GetProgressMgr(), "progressMgr");
    CreateChildren();
}

// The entry must not be null. The number shown is the lower end of the map's level range, for
// example 12 for a map whose range starts at 12, or 0 when the entry has no instance map.
const char16_t* DungeonLevelLabel(uint32_t textId, const Content::IInstanceEntryDef* entry) {
    const Content::IMapDef* map = entry->GetInstance();
    const int32_t level = map ? map->GetLevelRange().v[0] : 0;
    return TextFormat(textId, TEXT_PARAM_NUMERIC1, level, TEXT_PARAM_END);
}

void CDungeonInstanceJoinDialogFrame::CreateChildren() {
    const uint32_t self = ThisFrame();
    // The repeatable entry wins for both title and flavour text, so with both entries present the
    // dialog names the repeatable one's map even if the story entry leads to another.
    const Content::IInstanceEntryDef* shown = m_dungeonRepeatable ? m_dungeonRepeatable : m_dungeonStory;
    DlgInstanceTextCreate(
        self, DUNGEON_JOIN_CHILD_TITLE,
        TextFormat(DUNGEON_JOIN_TEXT_TITLE, TEXT_PARAM_SEGMENT1, DlgInstanceMapName(shown->GetInstance()), TEXT_PARAM_END),
        DUNGEON_JOIN_TITLE_STYLE);
    // A dialogue id of 0 means there is no flavour text, so null is passed on instead of looking
    // up text 0.
    const uint32_t flavor = shown->GetTextDialogue();
    DlgInstanceTextCreate(self, DUNGEON_JOIN_CHILD_FLAVOR, flavor ? TextGetCoded(flavor) : nullptr,
                          DUNGEON_JOIN_FLAVOR_STYLE);
    DlgInstanceButtonCreate(
        self, DUNGEON_JOIN_CHILD_STORY,
        DungeonLevelLabel(m_dungeonRepeatable ? DUNGEON_JOIN_TEXT_STORY : DUNGEON_JOIN_TEXT_STORY_ONLY, m_dungeonStory));
    if (m_dungeonRepeatable)
        DlgInstanceButtonCreate(self, DUNGEON_JOIN_CHILD_REPEATABLE,
                                DungeonLevelLabel(DUNGEON_JOIN_TEXT_REPEATABLE, m_dungeonRepeatable));
    DlgInstanceButtonCreate(self, DUNGEON_JOIN_CHILD_EXIT, TextGetCoded(DUNGEON_JOIN_TEXT_EXIT));
}

// Only button clicks count. The two entry cases go through Join, which sends the offered group's
// index with the entry's data id and then closes; the exit case closes without sending.
void CDungeonInstanceJoinDialogFrame::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* notify = static_cast<const FrameNotifyMsg*>(param);
    if (notify->notifyId != CTL_BTN_NOTIFY_CLICKED)
        return;
    switch (notify->childCode) {
    case DUNGEON_JOIN_CHILD_STORY:
        ASSERTMSG(m_dungeonStory, "m_dungeonStory");
        if (m_dungeonStory)
            Join(m_dungeonStory->GetDataId());
        return;
    case DUNGEON_JOIN_CHILD_REPEATABLE:
        ASSERTMSG(m_dungeonRepeatable, "m_dungeonRepeatable");
        if (m_dungeonRepeatable)
            Join(m_dungeonRepeatable->GetDataId());
        return;
    case DUNGEON_JOIN_CHILD_EXIT: Close(); return;
    default: return;
    }
}

// Takes width and height separately, so 180x30 and 200x28 give 200x30. With the story button alone
// the result is that button's size, which relies on a missing child measuring as zero.
Vec2 CDungeonInstanceJoinDialogFrame::EntryButtonSize() const {
    const Vec2 story = DlgInstanceChildSize(ThisFrame(), DUNGEON_JOIN_CHILD_STORY);
    const Vec2 repeatable = DlgInstanceChildSize(ThisFrame(), DUNGEON_JOIN_CHILD_REPEATABLE);
    return {std::max(story.x, repeatable.x), std::max(story.y, repeatable.y)};
}

// From the top: the title and the flavour text at the full width, 20 of
// space, the entry buttons (both: the wider one's width, either side of
// the centre line, the repeatable one left; alone: centred), and the exit
// button at the bottom, centred.
void CDungeonInstanceJoinDialogFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    const uint32_t self = ThisFrame();
    const float width = sized->width;
    // The y axis points up: top starts at the frame's height and moves down as pieces are placed.
    // In a 600x300 frame with a 40 high title and 60 high flavour text, the title spans 260 to 300
    // and the text 200 to 260, and the gap leaves top at 180.
    float top = sized->height;
    for (const uint32_t code : {DUNGEON_JOIN_CHILD_TITLE, DUNGEON_JOIN_CHILD_FLAVOR}) {
        const float height = DlgInstanceChildSizeFit(self, code, width).y;
        if (const uint32_t child = GetChildFrame(code))
            FrameSetRect(child, {0, top - height, width, top});
        top -= height;
    }
    top -= DUNGEON_JOIN_GAP;
    const Vec2 button = EntryButtonSize();
    const float centre = width / 2;
    const uint32_t story = GetChildFrame(DUNGEON_JOIN_CHILD_STORY);
    // With 200x30 buttons in that 600 wide frame, the repeatable one spans x 100 to 300 and the
    // story one 300 to 500, both y 150 to 180. A lone story button spans 200 to 400.
    if (const uint32_t repeatable = GetChildFrame(DUNGEON_JOIN_CHILD_REPEATABLE)) {
        FrameSetRect(repeatable, {centre - button.x, top - button.y, centre, top});
        if (story)
            FrameSetRect(story, {centre, top - button.y, centre + button.x, top});
    } else if (story) {
        FrameSetRect(story, {centre - button.x / 2, top - button.y, centre + button.x / 2, top});
    }
    const Vec2 exit = DlgInstanceChildSize(self, DUNGEON_JOIN_CHILD_EXIT);
    if (const uint32_t exitButton = GetChildFrame(DUNGEON_JOIN_CHILD_EXIT))
        FrameSetRect(exitButton, {centre - exit.x / 2, 0, centre + exit.x / 2, exit.y});
}

void CDungeonInstanceJoinDialogFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param,
                                            void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const uint32_t self = ThisFrame();
    const Vec2 button = EntryButtonSize();
    const Vec2 title = DlgInstanceChildSize(self, DUNGEON_JOIN_CHILD_TITLE);
    // Two buttons of 300 ask for 600, while two of 200 fall back to the minimum of 500. The
    // flavour text has no say in the width; it is fitted to the result, so the width must be
    // settled before either height is measured.
    const float width = std::max({button.x * (GetChildFrame(DUNGEON_JOIN_CHILD_REPEATABLE) ? 2.0f : 1.0f), title.x,
                                  DUNGEON_JOIN_MIN_WIDTH});
    const float titleHeight = DlgInstanceChildSizeFit(self, DUNGEON_JOIN_CHILD_TITLE, width).y;
    const float flavor = DlgInstanceChildSizeFit(self, DUNGEON_JOIN_CHILD_FLAVOR, width).y;
    msg->answer[0] = width;
    // Exactly what the sized handler uses up: 40 + 30 + 20 + 60 + 30 = 180 leaves the entry
    // buttons at y 30 to 60, directly above a 30 high exit button. A new piece or gap has to be
    // added in both places.
    msg->answer[1] = titleHeight + button.y + DUNGEON_JOIN_GAP + flavor + DlgInstanceChildSize(self, DUNGEON_JOIN_CHILD_EXIT).y;
}

}  // namespace

}  // namespace Ui::DialogDungeonInstanceJoin

void DungeonInstanceJoinDialogProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::DialogDungeonInstanceJoin::CDungeonInstanceJoinDialogFrame::FrameProc(hdr, param, out);
}
