/*
 * Shows the controlled character's biography answers as a page of text, icons and art.
 * CPersonalStoryFrame reads race, sex and profession once when it is created, builds its child
 * frames from them, places those children on each size message and paints a banner and a portrait
 * itself. The free functions turn the same three values into art ids, and an answer into its cell
 * in an icon atlas. Each answer icon is a CMadLibIconFrame, which its parent fills through the
 * interface right after creation. When no player or stats are found, the profession stays 0 and
 * the page stays empty.
 */
#include "Game/Ui/Widgets/Quest/QuestInt.h"
#include "Game/Ui/Widgets/Quest/QuestPage.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Text/Text.h"
#include "Game/Char/ConstChar.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliPlayerMgrs.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentValue.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/CommonLookup.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/CharCreate/CharCreateInt.h"
#include "Game/Ui/Widgets/CharCreate/CharCreateMadLib.h"
#include "Game/Ui/Widgets/Common/CharacterName.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"

namespace {

using namespace Ui::Quest;

constexpr uint32_t QUEST_STORY_ICON_STYLE = FRAME_STYLE_SIZE_TO_PARENT;
constexpr uint32_t QUEST_STORY_PROFESSION_STYLE = FRAME_STYLE_SIZE_TO_PARENT;
constexpr uint32_t QUEST_STORY_ICON_MOUSE = FRAME_MOUSE_ENABLE_HOVER;
constexpr uint32_t QUEST_STORY_TITLE_TEXT_FLAGS = 0x40;
constexpr int32_t QUEST_STORY_TITLE_TEXT_STYLE = 2;
constexpr uint32_t QUEST_STORY_TEXT_TAG_NAME = 13;
constexpr float QUEST_STORY_TEXT_INSET = 8;
constexpr float QUEST_STORY_TITLE_GAP = 32;
constexpr float QUEST_STORY_ICON_BACK_INSET = 6;
constexpr uint32_t QUEST_STORY_ICON_BACK_COLOR = 0xFF000000;
constexpr uint32_t QUEST_STORY_SHADER = 1;
// The portrait shows the right half of its art.
constexpr FrameRect QUEST_STORY_PORTRAIT_UV = {0.5f, 0, 1, 1};
// A text takes its height off the column it is placed in, so the texts must be placed from top to
// bottom.
constexpr uint32_t QUEST_STORY_PLACE_TEXT =
    FRAME_MARGINS_CONSUME_Y | FRAME_MARGINS_FILL_X | FRAME_MARGINS_PLACE_TOP;
constexpr uint32_t QUEST_STORY_PLACE_ICON =
    FRAME_MARGINS_CONSUME_X | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_BOTTOM;
constexpr uint32_t QUEST_STORY_PLACE_PROFESSION = FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_RIGHT;

// The controlled character's core stats, or null.
const CharClient::CCoreStats* QuestStoryStats() {
    // A missing context or a missing controlled character both end as null, so the caller has to
    // test the result.
    CharClient::CContext* chars = CharClientContext();
    CharClient::CCharacter* character = chars ? chars->GetControlledCharacter() : nullptr;
    return character ? character->GetCoreStats() : nullptr;
}

}  // namespace

namespace Ui::Quest {

// Professions count from 1 and the table from 0, so profession 8 reads entry 7. Anything else, 0
// included, asserts and gives 0, which the painter takes as no banner.
uint32_t QuestStoryBanner(uint32_t profession) {
    if (profession >= 1 && profession <= 8)
        return QUEST_STORY_ART_BANNERS[profession - 1];
    ASSERT_ALWAYS("No valid case for switch variable 'profession'");
    return 0;
}

// The table is indexed by sex first and race second: sex 1 with race 4 reads [1][4]. Race 0 and
// sex 0 are valid here, so a caller can't use them to mean that no character was found. A value
// out of range asserts and gives 0, for no portrait.
uint32_t QuestStoryPortrait(uint32_t race, uint32_t sex) {
    if (sex > 1) {
        ASSERT_ALWAYS("No valid case for switch variable 'sex'");
        return 0;
    }
    if (race > 4) {
        ASSERT_ALWAYS("No valid case for switch variable 'race'");
        return 0;
    }
    return QUEST_STORY_ART_PORTRAITS[sex][race];
}

// The cell is the answer's position among the answers this race and profession may pick, not its
// position in the definition. With answers A, B and C where B is excluded, C is in cell 1. The
// result is -1 when the answer is not in the question or is itself excluded. The answer must not
// be null, since its id is read.
int32_t QuestStoryAnswerCell(const Content::IMadLibQuestion* question, const Content::IMadLibAnswer* answer,
                             uint32_t race, uint32_t profession) {
    int32_t admitted = 0;
    for (uint32_t index = 0; index < question->GetAnswerCount(); ++index) {
        const Content::IMadLibAnswer* candidate = question->GetAnswer(index);
        // This test comes before the id comparison, so an excluded answer neither takes up a cell
        // nor is found.
        if (!candidate || CharShowFlagsExcludes(candidate->GetFlags(), race, profession))
            continue;
        if (candidate->GetId() == answer->GetId())
            return admitted;
        ++admitted;
    }
    return -1;
}

// --- An answer icon ----------------------------------------------------------------

class CMadLibIconFrame final : public TFrame<CMadLibIconFrame, IMadLibIconFrame> {
public:
    // The tooltip is made in the mouse-over handler, which needs hover to be enabled.
    void OnCreate(const void*) { FrameEnableMouse(ThisFrame(), QUEST_STORY_ICON_MOUSE); }

    // The setters only store their values and ask for no repaint, so they belong right after
    // creation, before the first paint.
    void SetIcon(uint32_t atlasFileId) override { m_atlas = atlasFileId; }
    void SetIconRect(const FrameRect& textureRect) override { m_uv = textureRect; }
    // The pointers are kept without taking ownership, so the question and answer must outlive this
    // frame.
    void SetAnswer(const Content::IMadLibQuestion* question, const Content::IMadLibAnswer* answer) override {
        m_question = question;
        m_answer = answer;
    }
    const Content::IMadLibQuestion* GetQuestion() const override { return m_question; }
    const Content::IMadLibAnswer* GetAnswer() const override { return m_answer; }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        const FrameRect rect = {paint->x0, paint->y0, paint->x1, paint->y1};
        // A paint rectangle from 0,0 to 50,50 gets a backing from 6,6 to 44,44.
        const float inset = QUEST_STORY_ICON_BACK_INSET;
        if (CIGrMaterial* back = UiMaterialCache()->GetSolidMaterial(QUEST_STORY_ICON_BACK_COLOR, QUEST_STORY_SHADER)) {
            FrameSetContentQuad(ThisFrame(), {rect.x0 + inset, rect.y0 + inset, rect.x1 - inset, rect.y1 - inset},
                                back, {1, 1}, {0, 0}, 0);
            // Gives back what the cache handed out in this paint; otherwise each repaint would
            // leave one more reference held.
            GrMaterialRelease(back);
        }
        // Without an atlas the icon shows just its backing.
        if (!m_atlas)
            return;
        FrameContentParams params;
        params.Init();
        params.SetTextureRectAll(m_uv);
        // This is the size of the whole atlas, button size times columns, while m_uv cuts out the
        // one cell that is drawn over the frame's full rectangle.
        constexpr float atlas = Ui::CharCreate::CHAR_CREATE_MADLIB_BUTTON_SIZE * float(CHAR_CREATE_ICON_ATLAS_COLUMNS);
        UiArtDrawQuad(ThisFrame(), m_atlas, QUEST_STORY_SHADER, {atlas, atlas}, params, rect, 1);
    }

    // The pointer itself serves as the flag, so it is tested and not read through. An icon without
    // an answer has no tooltip.
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
        if (param && m_answer)
            CtlDialogCreateToolTipCoded(ThisFrame(), 0, Content::ContentTextGet(m_answer->GetTextAnswer()));
    }

    // The size is fixed whatever space is offered, and the page's layout counts on the same
    // constant.
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = QUEST_STORY_ICON_SIZE;
        msg->answer[1] = QUEST_STORY_ICON_SIZE;
    }

private:
    uint32_t m_atlas = 0;
    FrameRect m_uv = {0, 0, 1, 1};
    const Content::IMadLibQuestion* m_question = nullptr;
    const Content::IMadLibAnswer* m_answer = nullptr;
};

// --- The personal story ------------------------------------------------------------

class CPersonalStoryFrame final : public TCtlInstance<CPersonalStoryFrame> {
public:
    void OnCreate(const QuestBookRecord* record) {
        // Stands before the early return below, so the record is taken even when there is no
        // character to show.
        QuestTakeBook(record);
        CharClient::CContext* chars = CharClientContext();
        CharClient::CPlayer* player = chars ? chars->GetControlledPlayer() : nullptr;
        const CharClient::CCoreStats* stats = QuestStoryStats();
        // Leaving here makes no children and keeps m_profession at 0, which is what stops the
        // painter from asking for art.
        if (!player || !stats)
            return;
        // These must be set before the children are made, because the icon filter, the biography
        // text and the profession image read them. They are a snapshot: a later change of the
        // stats does not reach this page.
        m_race = stats->GetRace();
        m_sex = stats->GetSex();
        m_profession = stats->GetProfession();
        // Without the biography definition there are no answers to show.
        const Content::IMadLibDef* madLib = Ui::CharCreate::CharCreateFindMadLibDef();
        if (madLib)
            AddAnswerIcons(*madLib, *player->GetMadLibMgr());
        const uint32_t self = ThisFrame();
        // Needs no null test, as the stats found above came through this same character.
        CharClient::CCharacter* character = chars->GetControlledCharacter();
        const uint32_t title =
            QuestTextCreate(self, QUEST_STORY_CHILD_TITLE,
                            TextFormat(QUEST_STORY_TEXT_TITLE, QUEST_STORY_TEXT_TAG_NAME,
                                       UiCharacterCodedName(*character), TEXT_PARAM_END),
                            QUEST_STORY_TITLE_TEXT_STYLE, 0);
        QuestTextSetFlags(title, QUEST_STORY_TITLE_TEXT_FLAGS);
        if (madLib)
            QuestTextCreate(self, QUEST_STORY_CHILD_BIOGRAPHY,
                            player->GetMadLibMgr()->BuildBiographyText(m_race, m_profession), -1, 0);
        // The profession image does not depend on the biography, so it is added even without a
        // definition.
        AddProfessionImage();
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        // The text column has a fixed width from the left edge. The two insets below move its left
        // and top sides only, so its right edge stays where it is set here.
        FrameRect column = {sized->x0, sized->y0, sized->x0 + QUEST_STORY_TEXT_WIDTH, sized->y1};
        FrameMarginsInset(FRAME_MARGINS_PLACE_LEFT, &column, QUEST_STORY_TEXT_INSET);
        FrameMarginsInset(FRAME_MARGINS_PLACE_TOP, &column, QUEST_STORY_TEXT_INSET);
        if (const uint32_t title = GetChildFrame(QUEST_STORY_CHILD_TITLE))
            FrameSetMargins(title, QUEST_STORY_PLACE_TEXT, &column, nullptr);
        // Must follow the title's placement, so that the gap is added below the height the title
        // took. Without a title the biography starts 8 + 32 = 40 below the frame's top.
        FrameMarginsInset(FRAME_MARGINS_PLACE_TOP, &column, QUEST_STORY_TITLE_GAP);
        if (const uint32_t biography = GetChildFrame(QUEST_STORY_CHILD_BIOGRAPHY))
            FrameSetMargins(biography, QUEST_STORY_PLACE_TEXT, &column, nullptr);
        FrameRect icons = {sized->x0 + QUEST_STORY_ICONS_LEFT, sized->y0, sized->x1, sized->y1};
        // The icons use up this copy from the left, which leaves the original rectangle whole for
        // the profession image.
        FrameRect row = icons;
        for (uint32_t index = 0; index < m_icons; ++index) {
            // The loop never moves the row itself; the consume flag in the placement is what puts
            // each icon beside the one before.
            if (const uint32_t icon = GetChildFrame(QUEST_STORY_CHILD_FIRST_ICON + index))
                FrameSetMargins(icon, QUEST_STORY_PLACE_ICON, &row, nullptr);
        }
        // Keeps one icon's width free at the left before the profession image goes to the bottom
        // right corner.
        FrameMarginsInset(FRAME_MARGINS_PLACE_LEFT, &icons, QUEST_STORY_ICON_SIZE);
        if (const uint32_t profession = GetChildFrame(QUEST_STORY_CHILD_PROFESSION))
            FrameSetMargins(profession, QUEST_STORY_PLACE_PROFESSION, &icons, nullptr);
    }

    // The page asks for all the space it is offered.
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = msg->maxWidth;
        msg->answer[1] = msg->maxHeight;
    }

    // The banner, a square as wide as the frame and 26 more reaching out to
    // the left; over it the right half of the portrait, scaled by 1.3, its
    // right edge on the frame's.
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        FrameContentParams params;
        params.Init();
        // Profession 0 means that no stats were found, and looking up its banner would assert.
        if (const uint32_t banner = m_profession ? QuestStoryBanner(m_profession) : 0) {
            // The reach is added to both dimensions, which keeps the area square: with x0 and y0
            // at 0, a width of 400 and a reach of 26, it runs from -26,0 to 400,426.
            const FrameRect rect = {paint->x0 - QUEST_STORY_BANNER_REACH, paint->y0, paint->x1,
                                    paint->y0 + paint->width + QUEST_STORY_BANNER_REACH};
            UiArtDrawQuad(ThisFrame(), banner, QUEST_STORY_SHADER, QUEST_STORY_ART_SIZE, params, rect, 0);
        }
        // The profession is tested here too, because race 0 and sex 0 would name a real portrait.
        const uint32_t portrait = m_profession ? QuestStoryPortrait(m_race, m_sex) : 0;
        if (!portrait)
            return;
        // Only the width is halved, since half of the art is drawn; this keeps its proportions.
        // Art of 1000 by 1000 at a scale of 1.3 would cover 650 by 1300.
        const float width = QUEST_STORY_ART_SIZE.x / 2 * QUEST_STORY_PORTRAIT_SCALE;
        const float height = QUEST_STORY_ART_SIZE.y * QUEST_STORY_PORTRAIT_SCALE;
        // The banner is drawn with the same params and needs the full texture, so this has to come
        // after it.
        params.SetTextureRectAll(QUEST_STORY_PORTRAIT_UV);
        UiArtDrawQuad(ThisFrame(), portrait, QUEST_STORY_SHADER, QUEST_STORY_ART_SIZE, params,
                      {paint->width - width, paint->y0, paint->width, paint->y0 + height}, 1);
    }

    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out) { QuestPageProtocol(this, hdr, param, out); }

    int32_t ShownPage() const { return m_page; }
    // Only the number is stored: nothing is rebuilt, and neither layout nor painting here depends
    // on it.
    void ShowPage(int32_t page) { m_page = page; }

private:
    // One icon per question the character answered and may see, in order;
    // an answer that is not among those the character may pick is left out
    // and the questions after it still get theirs.
    void AddAnswerIcons(const Content::IMadLibDef& madLib, const CharClient::CMadLibMgr& answers) {
        for (uint32_t index = 0; index < madLib.GetQuestionCount(); ++index) {
            const Content::IMadLibQuestion* question = madLib.GetQuestion(index);
            if (!question || CharShowFlagsExcludes(question->GetFlags(), m_race, m_profession))
                continue;
            const Content::IMadLibAnswer* answer = answers.GetAnswer(question);
            if (!answer)
                continue;
            const int32_t cell = QuestStoryAnswerCell(question, answer, m_race, m_profession);
            // Must be tested before the cast, which would turn -1 into 4294967295.
            if (cell < 0)
                continue;
            AddAnswerIcon(question, answer, uint32_t(cell));
        }
    }
    void AddAnswerIcon(const Content::IMadLibQuestion* question, const Content::IMadLibAnswer* answer, uint32_t cell) {
        // The child code follows from the number of icons made so far, which is how the layout
        // finds them again.
        const uint32_t icon = FrameCreate(ThisFrame(), QUEST_STORY_ICON_STYLE, QUEST_STORY_CHILD_FIRST_ICON + m_icons,
                                          QuestMadLibIconProc, nullptr);
        if (!icon)
            return;
        // Counts only frames that were created, so the child codes run without gaps and a failed
        // creation leaves its code to the next icon.
        ++m_icons;
        IMadLibIconFrame* frame = CtlInstanceFromFrame<IMadLibIconFrame>(icon);
        // Question, profession and race choose the atlas; the cell then chooses the answer's
        // picture within it.
        frame->SetIcon(CharCreateGetAnswerIconAtlas(uint32_t(question->GetQuestionIndex()),
                                                                     m_profession, m_race));
        frame->SetIconRect(CharCreateAnswerIconUv(cell));
        frame->SetAnswer(question, answer);
    }
    void AddProfessionImage() {
        const uint32_t image = FrameCreate(ThisFrame(), QUEST_STORY_PROFESSION_STYLE, QUEST_STORY_CHILD_PROFESSION,
                                           SimpleImageFrameProc, nullptr);
        const uint32_t art = UiProfessionIcon(m_profession, false);
        if (!image || !art)
            return;
        FrameEnableMouse(image, 0);
        // Held in a local so that the name lasts through the SetImageFull call below.
        const CUiArtName name(art);
        const float size[2] = {QUEST_STORY_ICON_SIZE, QUEST_STORY_ICON_SIZE};
        CtlInstanceFromFrame<Ui::ISimpleImageFrame>(image)->SetImageFull(name.Get(), size);
    }

    int32_t m_page = QUEST_PAGE_NONE;
    // Both the number of icon children and the offset of the next one's child code.
    uint32_t m_icons = 0;
    uint32_t m_race = 0;
    uint32_t m_sex = 0;
    // Real professions start at 1; 0 marks a page without a character.
    uint32_t m_profession = 0;
};

}  // namespace Ui::Quest

void QuestPersonalStoryProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Quest::CPersonalStoryFrame::FrameProc(hdr, param, out);
}
void QuestMadLibIconProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Quest::CMadLibIconFrame::FrameProc(hdr, param, out);
}
