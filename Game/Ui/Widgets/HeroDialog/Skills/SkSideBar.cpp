/*
 * Draws a column of view buttons under two points counters and keeps both in step with one
 * preference. A click travels from the button to the bar, which only writes the preference; the
 * preference's change notice then comes back and Refresh sets the selection and the counters.
 * Changes made elsewhere take the same way back, so there is one place where the selection is
 * decided. Each button runs its own highlight animation, and the traits button also listens to the
 * character's core stats to enable or disable itself.
 */
#include "Game/Ui/Widgets/HeroDialog/Skills/SkSideBar.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/ConstChar.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefKeys.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Widgets/HeroDialog/HeroDialog.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkPage.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkPoints.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkShared.h"

namespace Ui::Skills {

namespace {

// The first three values are bits combined in a button's m_flags; the rest are styles, shaders and
// other plain numbers.
enum : uint32_t {
    SIDE_BAR_BUTTON_FLAG_LIT = 0x01,
    SIDE_BAR_BUTTON_FLAG_SELECTED = 0x02,
    SIDE_BAR_BUTTON_FLAG_TRAITS = 0x04,
    SIDE_BAR_BUTTON_MOUSE = FRAME_MOUSE_ENABLE_BUTTON0 | FRAME_MOUSE_ENABLE_HOVER,
    SIDE_BAR_LABEL_STYLE = 0xB0,
    SIDE_BAR_LABEL_TEXT_STYLE = 5,
    SIDE_BAR_LABEL_TEXT_FLAGS = 0x10,
    SIDE_BAR_BACKGROUND_SHADER = 1,
    SIDE_BAR_HIGHLIGHT_SHADER = 9,
    SIDE_BAR_LAYER = 0,
    SIDE_BAR_PRIMARY_BUTTON = 0,
    SIDE_BAR_TRAIT_TIER_FIRST = 1,
};

constexpr Vec2 SIDE_BAR_ART_SIZE = {256, 32};
constexpr float SIDE_BAR_LABEL_INSET = 4;
constexpr float SIDE_BAR_BUTTON_PAD = 20;
// Passed to the damping step as its snap distance, so that an animation ends on its target and
// repaints stop.
constexpr float SIDE_BAR_TWEEN_SNAP = 0.01f;

// With the first tier at level 11, level 10 yields no points and answers false, level 11 answers
// true.
bool SideBarLevelEarnsTraits(uint32_t level) {
    return ConstCharTraitGetPointsForLevel(level) != 0;
}

// Selected and hovered are inputs, lit is derived from them and the enabled state by UpdateLit.
// Whatever changes an input has to call UpdateLit afterwards, or the highlight keeps its old
// state.
class CSkillsSideBarButton final : public TFrame<CSkillsSideBarButton, ISkillsSideBarButton>,
                                   public CharClient::ICoreStatsNotify {
public:
    // The stats are looked up once, here, and m_stats remembers whom to unsubscribe from later.
    CSkillsSideBarButton() {
        CharClient::CCharacter* character = SkillsControlledCharacter();
        m_stats = character ? character->GetCoreStats() : nullptr;
        if (m_stats)
            m_stats->AddNotify(this);
    }
    ~CSkillsSideBarButton() {
        if (m_stats)
            m_stats->RemoveNotify(this);
    }
    // A copy would hold m_stats without being registered there, and its destructor would remove a
    // listener that was never added.
    CSkillsSideBarButton(const CSkillsSideBarButton&) = delete;
    CSkillsSideBarButton& operator=(const CSkillsSideBarButton&) = delete;

    void SetSelected(bool selected) override {
        if (!FrameIsEnabled(ThisFrame()))
            return;
        m_flags = selected ? (m_flags | SIDE_BAR_BUTTON_FLAG_SELECTED) : (m_flags & ~SIDE_BAR_BUTTON_FLAG_SELECTED);
        UpdateLit();
        FrameInvalidate(ThisFrame());
    }

    void SetTitle(const char16_t* title) override {
        // The assert reports a null title, and the test below also keeps null from reaching the
        // text control.
        ASSERTMSG(title, "title");
        if (const uint32_t label = GetChildFrame(SIDE_BAR_BUTTON_CHILD_LABEL); label && title)
            CtlTextSetCodedText(label, title);
    }

    // The flag does two jobs: it lets level notices change the enabled state, and it permits the
    // disabled tool tip, which asserts on other buttons. Level 10 leaves the button disabled,
    // level 11 enables it.
    void MakeTraitsButton() override {
        m_flags |= SIDE_BAR_BUTTON_FLAG_TRAITS;
        FrameEnable(ThisFrame(), SideBarLevelEarnsTraits(SkillsControlledLevel()));
    }

    bool IsSelected() const override { return m_flags & SIDE_BAR_BUTTON_FLAG_SELECTED; }
    bool IsLit() const override { return m_flags & SIDE_BAR_BUTTON_FLAG_LIT; }
    float GetGlow() const override { return m_glow.value; }
    float GetFade() const override { return m_fade.value; }

    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        const uint32_t label = FrameCreate(self, SIDE_BAR_LABEL_STYLE, SIDE_BAR_BUTTON_CHILD_LABEL, CtlTextFrameProc,
                                           nullptr);
        if (label) {
            ICtlText* text = CtlInstanceFromFrame<ICtlText>(label);
            text->SetStyle(SIDE_BAR_LABEL_TEXT_STYLE);
            text->SetTextFlags(SIDE_BAR_LABEL_TEXT_FLAGS);
        }
        FrameEnableMouse(self, SIDE_BAR_BUTTON_MOUSE);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        const FrameRect rect{paint->x0, paint->y0, paint->x1, paint->y1};
        const uint32_t self = ThisFrame();
        FrameContentParams params;
        params.Init();
        // Only even child codes get a background: weapons (0) and traits (2), but not skills (1).
        // Stacked in the order 0, 1, 2 this gives alternating stripes, so renumbering the codes
        // changes the look.
        if (FrameGetChildCode(self) % 2 == 0)
            UiArtDrawQuad(self, SIDE_BAR_ART_BACKGROUND, SIDE_BAR_BACKGROUND_SHADER, SIDE_BAR_ART_SIZE, params, rect,
                          SIDE_BAR_LAYER);
        // The highlight is drawn on every paint; its look comes from the two animated values
        // handed to the shader as the first two insets, not from a branch on the lit flag.
        params.SetInsets(m_glow.value, m_fade.value, 0, 0);
        UiArtDrawQuad2(self, SIDE_BAR_ART_HIGHLIGHT, SIDE_BAR_ART_HIGHLIGHT_MASK, SIDE_BAR_HIGHLIGHT_SHADER,
                       SIDE_BAR_ART_SIZE, params, rect, SIDE_BAR_LAYER);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_ENABLE>, const FrameMsgHdr&, void*, void*) {
        const uint32_t self = ThisFrame();
        if (const uint32_t label = GetChildFrame(SIDE_BAR_BUTTON_CHILD_LABEL))
            CtlInstanceFromFrame<ICtlText>(label)->SetTextColor(FrameIsEnabled(self) ? 0 : SIDE_BAR_COLOR_DISABLED);
        // Lit depends on the enabled state, so a disabled button loses its light here, and one
        // enabled while selected or under the cursor gains it.
        UpdateLit();
    }

    // The button does not select itself. It reports the click to its notify target, and the
    // selection arrives later through SetSelected.
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
        const auto* mouse = static_cast<const FrameMouseMsg*>(param);
        if (!mouse || mouse->button != SIDE_BAR_PRIMARY_BUTTON || !FrameIsEnabled(ThisFrame()))
            return;
        NotifyTarget(&ISkillsSideBarButtonNotify::OnButtonClicked);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
        const uint32_t self = ThisFrame();
        // A non-null param means the cursor came in, null that it left. The state is kept even
        // while the button is disabled.
        m_hovered = param != nullptr;
        if (m_hovered && !FrameIsEnabled(self)) {
            // MakeTraitsButton and the level notice are the only places here that disable a
            // button, and both concern the traits button.
            ASSERTMSG(m_flags & SIDE_BAR_BUTTON_FLAG_TRAITS, "m_flags & FLAG_TRAITS_BUTTON");
            CtlDialogCreateToolTipCoded(self, SIDE_BAR_BUTTON_CHILD_TOOL_TIP,
                                        TextFormat(SIDE_BAR_TEXT_TRAITS_LEVEL, TEXT_PARAM_NUMERIC1,
                                                   ConstCharTraitTierGetCharacterLevel(SIDE_BAR_TRAIT_TIER_FIRST),
                                                   TEXT_PARAM_END));
        }
        // The handle was copied to a local, so the frame can be tested here before the members are
        // used again.
        if (!FrameIsValid(self))
            return;
        UpdateLit();
        FrameInvalidate(self);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        FrameRect margins{sized->x0, sized->y0, sized->x1, sized->y1};
        FrameMarginsInset(FRAME_MARGINS_PLACE_LEFT, &margins, SIDE_BAR_LABEL_INSET);
        SkillsPlace(GetChildFrame(SIDE_BAR_BUTTON_CHILD_LABEL), FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER,
                    &margins);
    }

    // Takes the full width offered. The height is the label's plus the pad: a label 16 high gives
    // 36, a missing label gives 20.
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = msg->maxWidth;
        msg->answer[1] = SkillsNativeSize(GetChildFrame(SIDE_BAR_BUTTON_CHILD_LABEL)).y + SIDE_BAR_BUTTON_PAD;
    }

    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
        const float elapsed = static_cast<const FrameAdvanceMsg*>(param)->elapsed;
        // Both steps run before the results are combined. Written inside the || below, the fade
        // would not advance in any tick where the glow moved.
        const bool glowMoved = UiSmoothDampStep(&m_glow, elapsed, SIDE_BAR_TWEEN_SNAP);
        const bool fadeMoved = UiSmoothDampStep(&m_fade, elapsed, SIDE_BAR_TWEEN_SNAP);
        if (glowMoved || fadeMoved)
            FrameInvalidate(ThisFrame());
    }

    // CharClient::ICoreStatsNotify
    void OnEffectiveLevelChanged(CharClient::CCharacter* character, uint32_t) override {
        // The other buttons hear the same notice but stay enabled at every level.
        if (!(m_flags & SIDE_BAR_BUTTON_FLAG_TRAITS))
            return;
        // Reads the level from the stats, the same measure MakeTraitsButton uses, instead of the
        // number in the notice. A missing character or missing stats disables the button.
        const CharClient::CCoreStats* stats = character ? character->GetCoreStats() : nullptr;
        FrameEnable(ThisFrame(), stats && SideBarLevelEarnsTraits(stats->GetLevel()));
    }
    void OnCoreStatsDestroyed(CharClient::CCharacter*) override {
        if (m_stats)
            m_stats->RemoveNotify(this);
        // Cleared so that the destructor does not call into stats that are gone.
        m_stats = nullptr;
    }

private:
    // Derives the lit state and starts the matching animation only when it flips. The glow grows
    // over time after lighting; going dark is set at once.
    void UpdateLit() {
        const uint32_t self = ThisFrame();
        const bool lit = FrameIsEnabled(self) && (IsSelected() || m_hovered);
        // Without this return, hovering a selected button would restart its glow from the
        // beginning, although it is lit already.
        if (lit == IsLit())
            return;
        if (lit) {
            m_flags |= SIDE_BAR_BUTTON_FLAG_LIT;
            // The glow starts at the complement of the fade and heads for 1. A button lit for the
            // first time has fade 0 and starts at 0; one relit after going dark has fade 1 and
            // starts at 1 - 1 = 0.
            m_glow = {SIDE_BAR_TWEEN_TIME, m_fade.value > 0 ? 1 - m_fade.value : 0, 1, 0};
            m_fade.value = 0;
            m_fade.target = 0;
        } else {
            m_flags &= ~SIDE_BAR_BUTTON_FLAG_LIT;
            m_glow = {SIDE_BAR_TWEEN_TIME, 0, 0, 0};
            // Value and target are set together, so the fade stands at 1 immediately and the
            // advance message has nothing left to move.
            m_fade.value = 1;
            m_fade.target = 1;
        }
    }

    uint32_t m_flags = 0;
    bool m_hovered = false;
    MathSmoothDampState m_glow = {SIDE_BAR_TWEEN_TIME, 0, 0, 0};
    MathSmoothDampState m_fade = {SIDE_BAR_TWEEN_TIME, 0, 0, 0};
    CharClient::CCoreStats* m_stats = nullptr;
};

struct SideBarButtonRow {
    uint32_t childCode;
    uint32_t title;
};

// In creation order: the traits button first.
constexpr SideBarButtonRow s_sideBarButtons[] = {
    {SIDE_BAR_CHILD_TRAITS, SIDE_BAR_TEXT_TRAITS},
    {SIDE_BAR_CHILD_SKILLS, SIDE_BAR_TEXT_SKILLS},
    {SIDE_BAR_CHILD_WEAPONS, SIDE_BAR_TEXT_WEAPONS},
};

// Holds no copy of the current view. Refresh reads it from the preference each time, so there is
// no second state that could drift from it.
class CSkillsSideBar final : public TFrame<CSkillsSideBar, ISkillsSideBar>,
                             public IPrefNotify,
                             public ISkillsSideBarButtonNotify {
public:
    CSkillsSideBar() {
        if (IPrefContext* prefs = PrefContextGet())
            prefs->Subscribe(this);
    }
    // The context is fetched again because it may be absent at either end, and the bar keeps no
    // pointer to it.
    ~CSkillsSideBar() {
        if (IPrefContext* prefs = PrefContextGet())
            prefs->Unsubscribe(this);
    }
    CSkillsSideBar(const CSkillsSideBar&) = delete;
    CSkillsSideBar& operator=(const CSkillsSideBar&) = delete;

    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        // The pointer passes through an untyped create parameter, so it must already be the
        // interface's address. With several base classes, plain this can be a different address
        // and would be misread by the button.
        auto* notify = static_cast<ISkillsSideBarButtonNotify*>(this);
        for (const SideBarButtonRow& row : s_sideBarButtons) {
            const uint32_t button = FrameCreate(self, SIDE_BAR_STYLE_CHILD, row.childCode,
                                                CSkillsSideBarButton::FrameProc, notify);
            // A button that could not be created is skipped and the others are still made; later
            // lookups by child code also tolerate the gap.
            if (!button)
                continue;
            ISkillsSideBarButton* face = CtlInstanceFromFrame<ISkillsSideBarButton>(button);
            face->SetTitle(TextGetCoded(row.title));
            if (row.childCode == SIDE_BAR_CHILD_TRAITS)
                face->MakeTraitsButton();
        }
        ISkillPoints* skillPoints = SkillPointsCreate(self, SIDE_BAR_CHILD_SKILL_POINTS, SIDE_BAR_STYLE_CHILD);
        ISkillPoints* traitPoints = SkillPointsCreate(self, SIDE_BAR_CHILD_TRAIT_POINTS, SIDE_BAR_STYLE_CHILD);
        if (skillPoints)
            skillPoints->SetCompact();
        if (traitPoints) {
            traitPoints->SetCompact();
            traitPoints->SetTraitMode();
        }
        // Runs last because it sets state on the children. The preference sends no notice at
        // creation, so the first selection has to be pulled.
        Refresh();
    }

    // Each counter is centred in its half: a bar 235 wide splits at 117.5. Only the right
    // placement consumes height, so right.y0 afterwards marks where the button stack begins.
    // Without a trait counter nothing is consumed and the stack starts at the top.
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        const float middle = (sized->x0 + sized->x1) / 2;
        constexpr uint32_t top = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_CENTER;
        FrameRect left{sized->x0, sized->y0, middle, sized->y1};
        SkillsPlace(GetChildFrame(SIDE_BAR_CHILD_SKILL_POINTS), top, &left);
        FrameRect right{middle, sized->y0, sized->x1, sized->y1};
        SkillsPlace(GetChildFrame(SIDE_BAR_CHILD_TRAIT_POINTS), top | FRAME_MARGINS_CONSUME_Y, &right);
        FrameRect margins{sized->x0, right.y0, sized->x1, right.y1};
        // This list sets the order on screen from top to bottom, which differs from the creation
        // order above. Each placement consumes its height, so the next button lands below it.
        for (uint32_t code : {SIDE_BAR_CHILD_WEAPONS, SIDE_BAR_CHILD_SKILLS, SIDE_BAR_CHILD_TRAITS})
            SkillsPlace(GetChildFrame(code), FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_FILL_X | FRAME_MARGINS_CONSUME_Y,
                        &margins);
    }

    // IPrefNotify
    void OnPrefValueChanged(uint32_t pref, int32_t) override {
        if (pref == PREF_VALUE_HERO_DIALOG_LAST_SKILLS_TAB)
            Refresh();
    }

    // ISkillsSideBarButtonNotify
    void OnButtonClicked(uint32_t childCode) override {
        // Writing the preference is the whole action: the resulting change notice calls Refresh,
        // which moves the selection.
        PrefSetValue(PREF_VALUE_HERO_DIALOG_LAST_SKILLS_TAB, int32_t(SkillsSideBarViewOfButton(childCode)));
    }

private:
    // At most one counter is active. The weapons view lights neither, as it matches neither
    // comparison.
    void Refresh() const {
        const uint32_t view = HeroDialogPrefGetSkillsTab();
        SetCounterActive(SIDE_BAR_CHILD_SKILL_POINTS, view == SKILLS_VIEW_SKILLS);
        SetCounterActive(SIDE_BAR_CHILD_TRAIT_POINTS, view == SKILLS_VIEW_TRAITS);
        // SetSelected does nothing on a disabled button, so a remembered traits view does not mark
        // the traits button while the level is too low.
        SetButtonSelected(SIDE_BAR_CHILD_TRAITS, view == SKILLS_VIEW_TRAITS);
        SetButtonSelected(SIDE_BAR_CHILD_SKILLS, view == SKILLS_VIEW_SKILLS);
        SetButtonSelected(SIDE_BAR_CHILD_WEAPONS, view == SKILLS_VIEW_WEAPONS);
    }
    void SetCounterActive(uint32_t code, bool active) const {
        if (const uint32_t counter = GetChildFrame(code))
            CtlInstanceFromFrame<ISkillPoints>(counter)->SetActive(active);
    }
    void SetButtonSelected(uint32_t code, bool selected) const {
        if (const uint32_t button = GetChildFrame(code))
            CtlInstanceFromFrame<ISkillsSideBarButton>(button)->SetSelected(selected);
    }
};

}  // namespace

uint32_t SkillsSideBarViewOfButton(uint32_t childCode) {
    switch (childCode) {
        case SIDE_BAR_CHILD_WEAPONS:
            return SKILLS_VIEW_WEAPONS;
        case SIDE_BAR_CHILD_SKILLS:
            return SKILLS_VIEW_SKILLS;
        case SIDE_BAR_CHILD_TRAITS:
            return SKILLS_VIEW_TRAITS;
        default:
            ASSERTMSG(false, "No valid case for switch variable 'code'");
            // Reached when the assert lets execution go on, so that the caller still gets a valid
            // view to store.
            return SKILLS_VIEW_TRAITS;
    }
}

}  // namespace Ui::Skills

void SkillsSideBarProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Skills::CSkillsSideBar::FrameProc(hdr, param, out);
}
