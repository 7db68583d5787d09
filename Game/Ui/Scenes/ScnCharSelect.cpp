/*
 * Runs the character selection scene: a frame that creates its buttons, list, doll and panels as
 * child frames and then reacts to the messages they and the view send. A button press comes back
 * as a child notification, goes through OnButton and ends in a View call such as ViewPlayCharacter
 * or ViewLogout. A change in the list arrives through OnCharacterSelected, which swaps the doll
 * model that Advance renders into a portrait and the paint handler draws. The list has to be
 * populated before the buttons and the count line are updated, since both read it. A second, small
 * frame class paints the strip behind the navigation row.
 */
#include "Game/Ui/Scenes/ScnCharSelect.h"

#include "Core/Basics/Math.h"
#include "Core/Collections/Array.h"
#include "Engine/Cinema/CinContext.h"
#include "Engine/Cinema/CinContextOverride.h"
#include "Engine/Cinema/CinScene.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameKey.h"
#include "Engine/Frame/FrameText.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Model/IModel.h"
#include "Engine/Text/Text.h"
#include "Engine/Text/TextWords.h"
#include "Game/Audio/AuContext.h"
#include "Game/Char/Composite.h"
#include "Game/Guild/Cli/GldCliContext.h"
#include "Game/Net/GcTrans.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlDialogArt.h"
#include "Game/Ui/Controls/CtlDialogButton.h"
#include "Game/Ui/Controls/UiDropList.h"
#include "Game/Ui/Scenes/DollYawControl.h"
#include "Game/Ui/Scenes/ScnDialogManager.h"
#include "Game/Ui/Scenes/ScnLogin.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/Common/CommonLookup.h"
#include "Game/Ui/Services/Error/Error.h"
#include "Game/Ui/UiArt.h"
#include "Game/Ui/Widgets/CharAppearance/CharAppearancePortrait.h"
#include "Game/Ui/Widgets/CharSelect/CharSelectAwards.h"
#include "Game/Ui/Widgets/CharSelect/CharSelectDeletePrompt.h"
#include "Game/Ui/Widgets/CharSelect/CharSelectInfo.h"
#include "Game/Ui/Widgets/CharSelect/CharSelectInt.h"
#include "Game/Ui/Widgets/CharSelect/CharSelectList.h"
#include "Game/Ui/Widgets/CharSelect/CharSelectModel.h"
#include "Game/Ui/Widgets/Dialog/UiEula.h"
#include "Game/Ui/Widgets/QuickLaunch/QuickLaunchTray.h"
#include "Game/Ui/Widgets/ShardSelectDialog/ShardSelectDialog.h"
#include "Game/Ui/Widgets/System/WindowButtons.h"
#include "Game/View/ViewContext.h"
#include "Game/View/ViewSession.h"
#include "Services/File3/File.h"
#include "Services/FileUtil/FileNameTable.h"
#include "Services/StsLib/StsError.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The LAYER values place child frames, while the PAINT values order what the scene frame draws
// itself, so the two sets are separate although both start at 0. The fixed uint32_t type matters
// for the ground colour, since 0xFF000000 does not fit a signed 32-bit integer.
enum : uint32_t {
    CHAR_SELECT_BUTTON_STYLE = 0x10,
    CHAR_SELECT_PLAY_STYLE = 0x210,
    CHAR_SELECT_WIDGET_STYLE = 0x90,
    CHAR_SELECT_PROMPT_STYLE = 6,
    CHAR_SELECT_PROMPT_PARAM = 16,
    CHAR_SELECT_WORLD_STYLE = 0x914,
    CHAR_SELECT_FIRST_WORLD_STYLE = 0x816,
    CHAR_SELECT_LAYER_NAV = 0,
    CHAR_SELECT_LAYER_DOLL = 1,
    CHAR_SELECT_LAYER_CONTROLS = 2,
    CHAR_SELECT_DIALOG_LAYER = 3,
    CHAR_SELECT_NOTIFY_PRESSED = CTL_BTN_NOTIFY_CLICKED,
    CHAR_SELECT_PLACE_BOTTOM_CENTRE = 0x103,
    CHAR_SELECT_PLACE_BOTTOM_LEFT = 0x105,
    CHAR_SELECT_PLACE_BOTTOM_LEFT_SHRINK = 0x85,
    CHAR_SELECT_PLACE_BOTTOM_RIGHT_SHRINK = 0x89,
    CHAR_SELECT_PLACE_PLAY = 0x189,
    CHAR_SELECT_PLACE_DOLL = 0x42,
    CHAR_SELECT_PLACE_NAV = 0x21,
    CHAR_SELECT_PLACE_DROP_LIST = 5,
    CHAR_SELECT_DOLL_PORTRAIT_SIZE = 512,
    CHAR_SELECT_NAV_SHADER = 1,
    CHAR_SELECT_PAINT_GROUND = 0,  // the scene's own layers: the ground, then the doll
    CHAR_SELECT_PAINT_DOLL = 1,
    CHAR_SELECT_GROUND_COLOR = 0xFF000000,
    CHAR_SELECT_TAG_COUNT = TEXT_PARAM_NUMERIC1,      // the count line's characters
    CHAR_SELECT_TAG_SLOTS = TEXT_PARAM_NUMERIC1 + 1,  // and slots
};

constexpr float kCharSelectAwardsInset = 25.0f;
constexpr float kCharSelectBottomInset = 8.0f;
constexpr float kCharSelectInfoInset = 80.0f;
// A fraction of the row's width, unlike the insets above, which are lengths in the units of the
// layout rectangle.
constexpr float kCharSelectDollWidth = 0.3333f;
constexpr float kCharSelectDollScale = 1.0f;

// The buttons in the order the scene creates them: {child code, style, text}.
struct CharSelectButton {
    uint32_t childCode;
    uint32_t style;
    uint32_t textId;
};
// A new button needs more than a row here: a case in OnButton to act on it, a place in
// LayOutBottom and, if it depends on the selection or on free slots, a line in UpdateButtons.
// Child codes must differ, because GetChildFrame finds a button by its code.
constexpr CharSelectButton kCharSelectButtons[] = {
    {SCN_CHAR_SELECT_CHILD_PLAY, CHAR_SELECT_PLAY_STYLE, SCN_CHAR_SELECT_TEXT_PLAY},
    {SCN_CHAR_SELECT_CHILD_DELETE, CHAR_SELECT_BUTTON_STYLE, SCN_CHAR_SELECT_TEXT_DELETE},
    {SCN_CHAR_SELECT_CHILD_CREATE, CHAR_SELECT_BUTTON_STYLE, SCN_CHAR_SELECT_TEXT_CREATE},
    {SCN_CHAR_SELECT_CHILD_LOGOUT, CHAR_SELECT_BUTTON_STYLE, SCN_CHAR_SELECT_TEXT_LOGOUT},
    {SCN_CHAR_SELECT_CHILD_WORLD, CHAR_SELECT_BUTTON_STYLE, SCN_CHAR_SELECT_TEXT_WORLD},
};

}  // namespace

// The rectangle goes in by pointer because the layout passes the same one on from child to child,
// each placed in what the one before left. A child id of 0 leaves the rectangle untouched, so a
// child that was not created takes no space.
void ScnCharSelectPlace(uint32_t childId, uint32_t flags, FrameRect* rect) {
    if (childId)
        FrameSetMargins(childId, flags, rect, nullptr);
}

void ScnCharSelectPaintGround(uint32_t frameId, const FramePaintMsg& paint) {
    UiCommonDrawSolid(frameId, {paint.x0, paint.y0, paint.x1, paint.y1}, CHAR_SELECT_PAINT_GROUND,
                      CHAR_SELECT_GROUND_COLOR);
}

// Draws nothing until the portrait has rendered once, so the doll's area shows no unfinished
// picture. The target is the doll child's own rectangle, which makes the picture follow that child
// when the layout moves it.
void ScnCharSelectPaintDoll(uint32_t frameId, uint32_t dollChild, const Ui::CCharAppearancePortrait* portrait) {
    if (dollChild && portrait && portrait->HasRendered())
        portrait->Draw(frameId, FrameGetRect(dollChild), CHAR_SELECT_PAINT_DOLL);
}

// Prefers the device's display viewport to the frame size. The viewport starts zeroed and must
// have positive width and height to be used; an empty one, say x0 = x1 = 0, falls through to the
// frame's size, as does a missing device.
FrameRect ScnCharSelectSceneRect(float width, float height) {
    if (GrDeviceIsAvailable()) {
        GrViewport viewport{};
        GrDevGetDisplayViewport(&viewport);
        if (viewport.x1 > viewport.x0 && viewport.y1 > viewport.y0)
            return {viewport.x0, viewport.y0, viewport.x1, viewport.y1};
    }
    return {0, 0, width, height};
}

namespace Ui {

// Owns the background scene and the doll as references it must release, and the portrait through
// unique_ptr. The guilds are borrowed: the class holds a notification on each and has to remove it
// before it goes away.
class CCharSelect final : public TCtlInstance<CCharSelect>,
                          public Cinema::INotify,
                          public ICharSelectListNotify,
                          public GuildClient::IGuildNotify {
public:
    // The background is requested before OnCreate has made a child frame, so the cinema callbacks
    // may rely on m_scene alone.
    CCharSelect() { StartBackground(); }

    ~CCharSelect() {
        // This body runs before the members are destroyed, so the portrait and its graphics scene
        // still exist while ReleaseDoll takes the model out of that scene. The guild loop removes
        // this object's notifications, which would otherwise point at a destroyed scene.
        StopBackground();
        ReleaseDoll();
        for (GuildClient::IGuild* guild : m_guilds)
            guild->RemoveNotify(this);
    }

    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        for (const CharSelectButton& button : kCharSelectButtons) {
            if (const uint32_t id = CtlBtnCreate(self, button.style, button.childCode, CtlDialogButtonProc,
                                                 TextGetCoded(button.textId)))
                FrameSetLayer(id, CHAR_SELECT_LAYER_CONTROLS);
        }
        CreateWidgets();
        // The rest of the setup runs even while the licence prompt is open. Only the step into
        // world selection or character creation waits: OnEula opens the first world dialog later
        // if it is still needed.
        if (!ViewIsEulaAccepted())
            ShowEula();
        // Comes after CreateWidgets, because a selection reported by the list is passed to the
        // info panel and the portrait. Populate has to precede SelectNamed, which needs the
        // entries to be there.
        if (ICharSelectList* list = List()) {
            list->Populate();
            // A character just created is the one selected.
            if (std::u16string created; ViewTakeCreatedCharacterName(&created))
                list->SelectNamed(created.c_str());
        }
        UpdateButtons();
        UpdateCount();
        // These three messages are the ones OnControlMsg handles; a new case there needs its
        // registration here.
        FrameRegisterMsg(self, VIEW_MSG_DELETE_FAILED);
        FrameRegisterMsg(self, VIEW_MSG_DELETE_DONE);
        FrameRegisterMsg(self, VIEW_MSG_SELECT_FAILED);
        FrameRegisterGamepadButton(self, SCN_CHAR_SELECT_PAD_PLAY, 0);
        m_dialogs.Init(self, SCN_CHAR_SELECT_CHILD_DIALOGS, SCN_CHAR_SELECT_CHILD_DIALOGS_END,
                       CHAR_SELECT_DIALOG_LAYER);
        m_dialogs.RegisterKeys();
        SubscribeGuilds();
        // Stays last because it reads CharacterCount, which comes from the list populated above,
        // and may leave for character creation.
        if (ViewIsEulaAccepted())
            EnterWithAcceptedLicence();
    }

    // The pair's first value is the button. OnCreate registers just the play button, so a
    // different value means a registration without a handler and trips the assert.
    void OnMsg(TCtlMsg<FRAME_MSG_GAMEPAD_BUTTON>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FramePairMsg*>(param);
        if (!msg)
            return;
        if (msg->first == SCN_CHAR_SELECT_PAD_PLAY)
            Press(SCN_CHAR_SELECT_CHILD_PLAY);
        else
            ASSERT_SWITCH_DEFAULT(msg->first);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_KEY_DOWN>, const FrameMsgHdr&, void* param, void*) {
        if (const auto* msg = static_cast<const FrameKeyMsg*>(param))
            m_dialogs.OnKey(msg->key, msg->modifiers);
    }

    // A failed deletion left the characters as they were, so refreshing the buttons is enough; a
    // finished one also changes the count line and the list's entries.
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
        switch (hdr.msgId) {
        case VIEW_MSG_DELETE_FAILED:
            UpdateButtons();
            break;
        case VIEW_MSG_DELETE_DONE:
            UpdateCount();
            UpdateButtons();
            if (ICharSelectList* list = List())
                list->Populate();
            break;
        case VIEW_MSG_SELECT_FAILED:
            if (param)
                OnSelectionFailed(*static_cast<const GcCharacterSelectResult*>(param));
            break;
        default:
            break;
        }
    }

    // Dialog children are told apart by child code first, because their notify ids have their own
    // meaning. For the rest only a click counts, and OnButton ignores clicks from codes it does
    // not know.
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameNotifyMsg*>(param);
        if (!msg)
            return;
        switch (msg->childCode) {
        case SCN_CHAR_SELECT_CHILD_DELETE_PROMPT:
            OnDeletePrompt(*msg);
            break;
        case SCN_CHAR_SELECT_CHILD_EULA:
            OnEula(msg->notifyId);
            break;
        case SCN_CHAR_SELECT_CHILD_WORLD_SELECT:
            // The dialog's destruction, however it was closed, gives back the world button that
            // ShowWorldSelect disabled.
            if (msg->notifyId == FRAME_NOTIFY_DESTROY)
                FrameEnable(GetChildFrame(SCN_CHAR_SELECT_CHILD_WORLD), true);
            break;
        case SCN_CHAR_SELECT_CHILD_FIRST_WORLD_SELECT:
            // Once the first world dialog is gone, an account without characters goes on to
            // character creation; one with characters stays in this scene.
            if (msg->notifyId == FRAME_NOTIFY_DESTROY && !CharacterCount())
                ViewStartCharCreate();
            break;
        default:
            if (msg->notifyId == CHAR_SELECT_NOTIFY_PRESSED)
                OnButton(msg->childCode);
            break;
        }
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        if (const auto* msg = static_cast<const FrameSizedMsg*>(param))
            LayOut(msg->width, msg->height);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void*, void*) { Advance(); }

    // Without the background cut-scene (none, or its file could not be
    // read) nothing else fills the 3D view: the scene clears it to black
    // under the doll.
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        if (!paint)
            return;
        // The ground must be drawn before the doll; swapping the paint layers would cover the doll
        // with black.
        if (!m_scene || m_scene->IsFinished())
            ScnCharSelectPaintGround(ThisFrame(), *paint);
        // The portrait keeps its last picture after the selection is cleared, so m_doll is what
        // decides whether a doll is shown. Without this test the previous character would stay on
        // screen with nothing selected.
        if (m_doll)
            ScnCharSelectPaintDoll(ThisFrame(), GetChildFrame(SCN_CHAR_SELECT_CHILD_DOLL), m_portrait.get());
    }

    // Cinema::INotify: the background plays once it is ready and loops:
    // at its end it plays again from its start, without being read again
    // (a new read would leave the view empty until it loaded).
    void OnSceneReady() override { PlayBackground(); }
    void OnSceneEnded() override { PlayBackground(); }

    // ICharSelectListNotify
    void OnCharacterSelected(const GcCharacter* character) override {
        if (ICharSelectInfo* info = Info())
            info->SetCharacter(character);
        ReleaseDoll();
        m_dollDrawn = false;
        if (character) {
            m_doll = CharSelectMakeModel(*character, CHAR_SELECT_MODEL_FULL_SIZE);
            // The portrait may not exist yet if the list reports a selection while the widgets are
            // still being created, hence the null tests here and below.
            SetDollScene(m_portrait ? m_portrait->GetScene() : nullptr);
        }
        if (m_portrait)
            m_portrait->MarkDirty();
        UpdateButtons();
    }
    // Activating an entry clicks the matching button instead of acting directly, so the sound and
    // the checks in OnButton and Play stay in one place. An entry without a character leads to
    // Create.
    void OnCharacterActivated(bool hasSelection) override {
        Press(hasSelection ? SCN_CHAR_SELECT_CHILD_PLAY : SCN_CHAR_SELECT_CHILD_CREATE);
    }

    // GuildClient::IGuildNotify
    void OnGuildDestroyed(GuildClient::IGuild* guild) override {
        ASSERTMSG(guild, "guild");
        // A guild that is not in the vector was not subscribed and is left alone. Removing a found
        // one from the vector keeps the destructor from calling RemoveNotify on a guild that no
        // longer exists.
        const auto it = std::find(m_guilds.begin(), m_guilds.end(), guild);
        if (it == m_guilds.end())
            return;
        guild->RemoveNotify(this);
        m_guilds.erase(it);
    }

    // Returns the doll without adding a reference: the caller must not release it, and the pointer
    // is good only until the next selection change. It is null with no selection.
    IComposite* GetDoll() const { return m_doll; }
    float GetDollYaw() const { return m_yaw; }
    size_t GetGuildCount() const { return m_guilds.size(); }

private:
    // Null when the list child does not exist, so callers test the result. The list is looked up
    // anew on each call and no pointer to it is stored.
    ICharSelectList* List() const {
        return CtlInstanceFromFrame<ICharSelectList>(GetChildFrame(SCN_CHAR_SELECT_CHILD_LIST));
    }
    ICharSelectInfo* Info() const {
        return CtlInstanceFromFrame<ICharSelectInfo>(GetChildFrame(SCN_CHAR_SELECT_CHILD_INFO));
    }
    IDollYawControl* DollYaw() const {
        return CtlInstanceFromFrame<IDollYawControl>(GetChildFrame(SCN_CHAR_SELECT_CHILD_DOLL));
    }

    // Creates the child frames other than the buttons and dialogs, with positions left to LayOut.
    // Each result is tested before a layer is set, so one failed child does not stop the others.
    void CreateWidgets() {
        const uint32_t self = ThisFrame();
        if (const uint32_t doll = FrameCreate(self, CHAR_SELECT_WIDGET_STYLE, SCN_CHAR_SELECT_CHILD_DOLL,
                                              DollYawControlProc, nullptr))
            FrameSetLayer(doll, CHAR_SELECT_LAYER_DOLL);
        FrameCreate(self, CHAR_SELECT_BUTTON_STYLE, SCN_CHAR_SELECT_CHILD_TRAY, UiQuickLaunchTray, nullptr);
        CreateOnLayer(SCN_CHAR_SELECT_CHILD_AWARDS, CharSelectAwardsProc);
        CreateOnLayer(SCN_CHAR_SELECT_CHILD_INFO, CharSelectInfoProc);
        // Passing this makes the scene the list's listener, so selection callbacks can come from
        // here on. The info panel is created before it and is therefore found by Info().
        CharSelectListCreate(self, this);
        if (const uint32_t nav = FrameCreate(self, CHAR_SELECT_WIDGET_STYLE, SCN_CHAR_SELECT_CHILD_NAV,
                                             UiSelectNavBackgroundProc, nullptr)) {
            // With the mouse turned off, the strip does not take input meant for the frames around
            // it.
            FrameEnableMouse(nav, 0);
            FrameSetLayer(nav, CHAR_SELECT_LAYER_NAV);
        }
        if (const uint32_t drop = FrameCreate(self, CHAR_SELECT_BUTTON_STYLE, SCN_CHAR_SELECT_CHILD_DROP_LIST,
                                              UiDropListProc, nullptr)) {
            FrameEnableMouse(drop, 0);
            FrameSetLayer(drop, CHAR_SELECT_LAYER_CONTROLS);
        }
        FrameCreate(self, CHAR_SELECT_BUTTON_STYLE, SCN_CHAR_SELECT_CHILD_WINDOW, WindowButtonsFrameProc, nullptr);
        if (const uint32_t count = FrameCreate(self, CHAR_SELECT_BUTTON_STYLE, SCN_CHAR_SELECT_CHILD_COUNT,
                                               CtlTextFrameProc, nullptr))
            FrameSetLayer(count, CHAR_SELECT_LAYER_CONTROLS);
        m_portrait = std::make_unique<CCharAppearancePortrait>(CHAR_SELECT_DOLL_PORTRAIT_SIZE,
                                                               CHAR_SELECT_DOLL_PORTRAIT_SIZE);
    }

    void CreateOnLayer(uint32_t childCode, FFrameProc proc) {
        if (const uint32_t id = FrameCreate(ThisFrame(), CHAR_SELECT_WIDGET_STYLE, childCode, proc, nullptr))
            FrameSetLayer(id, CHAR_SELECT_LAYER_CONTROLS);
    }

    void Press(uint32_t childCode) const {
        if (const uint32_t button = GetChildFrame(childCode))
            CtlBtnClick(button);
    }

    // The selected character's name; empty with no selection.
    std::u16string SelectedName() const {
        TFArray<char16_t> name;
        if (ICharSelectList* list = List())
            list->GetSelectedName(&name);
        // The string is built up to the terminator, not from Count, so the list has to hand over a
        // null-terminated name. An empty array is caught first, and its pointer is not read.
        return name.Count() ? std::u16string(name.Ptr()) : std::u16string();
    }

    void OnButton(uint32_t childCode) {
        switch (childCode) {
        case SCN_CHAR_SELECT_CHILD_CREATE:
            AuPlayUiSound(SCN_CHAR_SELECT_SOUND_PLAY);
            ViewStartCharCreate();
            break;
        case SCN_CHAR_SELECT_CHILD_DELETE:
            AuPlayUiSound(SCN_CHAR_SELECT_SOUND_OTHER);
            OpenDeletePrompt();
            break;
        case SCN_CHAR_SELECT_CHILD_LOGOUT:
            AuPlayUiSound(SCN_CHAR_SELECT_SOUND_OTHER);
            ViewLogout();
            break;
        // No sound here, because Play picks its own: with an empty name it calls OnButton for
        // Create, which plays one, so a sound here would be heard twice.
        case SCN_CHAR_SELECT_CHILD_PLAY:
            Play();
            break;
        case SCN_CHAR_SELECT_CHILD_WORLD:
            ShowWorldSelect();
            break;
        default:
            break;
        }
    }

    // With no character selected, Play acts as Create. Otherwise it sends the name and disables
    // the play button, so that a second click does not send the request again; UpdateButtons is
    // what enables the button again.
    void Play() {
        const std::u16string name = SelectedName();
        if (name.empty()) {
            OnButton(SCN_CHAR_SELECT_CHILD_CREATE);
            return;
        }
        AuPlayUiSound(SCN_CHAR_SELECT_SOUND_PLAY);
        LogMsg(LOG_SEVERITY_DEBUG, u"Character select: playing %s.", name.c_str());
        ViewPlayCharacter(name.c_str());
        FrameEnable(GetChildFrame(SCN_CHAR_SELECT_CHILD_PLAY), false);
    }

    void OpenDeletePrompt() {
        const std::u16string name = SelectedName();
        // An open prompt is kept as it is, so repeated clicks do not stack prompts under the same
        // child code.
        if (name.empty() || GetChildFrame(SCN_CHAR_SELECT_CHILD_DELETE_PROMPT))
            return;
        // The name belongs to the local string and is gone when this method returns, so the prompt
        // may use the pointer only while it is being created. The const_cast merely fits the
        // creation parameter's type.
        CtlDialogCreate(ThisFrame(), CHAR_SELECT_PROMPT_STYLE, SCN_CHAR_SELECT_CHILD_DELETE_PROMPT,
                        CHAR_SELECT_PROMPT_PARAM, CharSelectDeletePromptProc, const_cast<char16_t*>(name.c_str()));
    }

    void OnDeletePrompt(const FrameNotifyMsg& msg) {
        // A confirmation without a name falls to the second test, is not a cancel and returns with
        // the prompt still open. Confirm with a name and cancel both go on to destroy the prompt.
        if (msg.notifyId == CHAR_SELECT_DELETE_NOTIFY_CONFIRM && msg.data) {
            // The name is copied out, bounded by GC_CHAR_NAME_CHARS, so the delete request does
            // not use the notification's data, which comes from the prompt destroyed below.
            char16_t name[GC_CHAR_NAME_CHARS];
            StrCopy(name, static_cast<const char16_t*>(msg.data), GC_CHAR_NAME_CHARS);
            ViewDeleteCharacter(name);
        } else if (msg.notifyId != CHAR_SELECT_DELETE_NOTIFY_CANCEL) {
            return;
        }
        if (const uint32_t prompt = GetChildFrame(SCN_CHAR_SELECT_CHILD_DELETE_PROMPT))
            FrameDestroy(prompt);
    }

    // The licence prompt while the current licence is not accepted.
    void ShowEula() const {
        CtlDialogCreate(ThisFrame(), CHAR_SELECT_PROMPT_STYLE, SCN_CHAR_SELECT_CHILD_EULA, CHAR_SELECT_PROMPT_PARAM,
                        UiEulaProc, nullptr);
    }

    // Accepting stores the acceptance first and then asks for a world if the shard id is still 0.
    // Declining logs out, as the scene cannot be used without the licence.
    void OnEula(uint32_t notifyId) const {
        if (notifyId == EULA_NOTIFY_ACCEPTED) {
            ViewAcceptEula();
            if (!GcGetShardId())
                ShowFirstShardSelect();
        } else if (notifyId == EULA_NOTIFY_DECLINED) {
            ViewLogout();
        }
    }

    // Without a world the account chooses its first; without characters
    // character creation starts at once.
    void EnterWithAcceptedLicence() const {
        if (!GcGetShardId())
            ShowFirstShardSelect();
        else if (!CharacterCount())
            ViewStartCharCreate();
    }

    void ShowFirstShardSelect() const {
        // Reached both from OnCreate and from OnEula, so a dialog already open is left in place.
        if (GetChildFrame(SCN_CHAR_SELECT_CHILD_FIRST_WORLD_SELECT))
            return;
        CentreAtNaturalSize(CtlDialogCreate(ThisFrame(), CHAR_SELECT_FIRST_WORLD_STYLE,
                                            SCN_CHAR_SELECT_CHILD_FIRST_WORLD_SELECT, 0,
                                            UiFirstShardSelectDialogProc, nullptr));
    }

    // The world selection dialog; the scene waits while it is open.
    void ShowWorldSelect() const {
        if (GetChildFrame(SCN_CHAR_SELECT_CHILD_WORLD_SELECT))
            return;
        const uint32_t dialog = CtlDialogCreate(ThisFrame(), CHAR_SELECT_WORLD_STYLE,
                                                SCN_CHAR_SELECT_CHILD_WORLD_SELECT, 0, UiShardSelectDialogProc, nullptr);
        // The button is disabled only once the dialog exists, because the dialog's destruction is
        // what enables it again. Disabling it after a failed creation would leave it off.
        if (!dialog)
            return;
        FrameEnable(GetChildFrame(SCN_CHAR_SELECT_CHILD_WORLD), false);
        CentreAtNaturalSize(dialog);
    }

    // Takes the size the dialog asks for, limited by SIZE_LIMIT on both axes, and centres it in
    // the scene frame. In a 1280 by 720 scene at the origin, a 400 by 300 dialog goes to x = (1280
    // - 400) / 2 = 440 and y = (720 - 300) / 2 = 210.
    void CentreAtNaturalSize(uint32_t dialog) const {
        if (!dialog)
            return;
        const Vec2 size = FrameGetNativeSizeFit(dialog, {SIZE_LIMIT, SIZE_LIMIT});
        const FrameRect scene = FrameGetRect(ThisFrame());
        FrameSetPosAndSize(dialog, {scene.x0 + (scene.x1 - scene.x0 - size.x) / 2, scene.y0 + (scene.y1 - scene.y0 - size.y) / 2},
                           size);
    }

    // A missing list counts as 0 characters, the same answer as an empty account.
    uint32_t CharacterCount() const {
        ICharSelectList* list = List();
        return list ? list->GetCharacterCount() : 0;
    }

    // The selection's text names the server it was sent to.
    void OnSelectionFailed(const GcCharacterSelectResult& result) {
        const uint32_t self = ThisFrame();
        // An error still shown from an earlier attempt is destroyed first, so the child code
        // belongs to the new one alone. Fields of the record not named below are
        // default-initialised.
        if (const uint32_t old = GetChildFrame(SCN_CHAR_SELECT_CHILD_ERROR))
            FrameDestroy(old);
        const ErrorRecord record{.result = result.error, .address = result.address};
        ErrorShowForKind(self, SCN_CHAR_SELECT_CHILD_ERROR, ERROR_KIND_CHARACTER_SELECT, record);
        FrameEnable(self, false);
    }

    // Create while there is a free slot; delete and play while the list has
    // a character to act on.
    void UpdateButtons() const {
        // The count must be strictly below the slots: with 8 slots, 7 characters leave Create
        // enabled and 8 disable it.
        FrameEnable(GetChildFrame(SCN_CHAR_SELECT_CHILD_CREATE), CharacterCount() < UiCharacterSlotCount());
        const bool selected = !SelectedName().empty();
        FrameEnable(GetChildFrame(SCN_CHAR_SELECT_CHILD_DELETE), selected);
        FrameEnable(GetChildFrame(SCN_CHAR_SELECT_CHILD_PLAY), selected);
    }

    void UpdateCount() const {
        if (const uint32_t text = GetChildFrame(SCN_CHAR_SELECT_CHILD_COUNT))
            CtlTextSetCodedText(text, TextFormat(SCN_CHAR_SELECT_TEXT_COUNT, CHAR_SELECT_TAG_COUNT, CharacterCount(),
                                                 CHAR_SELECT_TAG_SLOTS, UiCharacterSlotCount(), TEXT_PARAM_END));
    }

    // Each guild of the account's characters once.
    void SubscribeGuilds() {
        GuildClient::IContext* guilds = GldCliContextGet();
        if (!guilds)
            return;
        GcCharacter record{};
        // The index runs until GcGetCharacter returns false: with 3 characters, 0, 1 and 2 are
        // read and 3 ends the loop. Records that cannot be decoded or have no guild are skipped.
        for (uint32_t index = 0; GcGetCharacter(index, &record); ++index) {
            CharSelectSummary summary{};
            if (!CharSelectDecodeSummary(record, &summary) || !CharSelectSummaryHasGuild(summary))
                continue;
            // A guild the guild client does not know yet (it learns them
            // from the portal once the game server is connected) is not
            // followed.
            GuildClient::IGuild* guild = GuildClient::GldCliFindGuild(guilds, CharSelectSummaryGuildId(summary));
            // Two characters in one guild reach this with the same pointer, and the second is
            // skipped. AddNotify thus runs once per guild, matching the single RemoveNotify in the
            // destructor or in OnGuildDestroyed.
            if (!guild || std::find(m_guilds.begin(), m_guilds.end(), guild) != m_guilds.end())
                continue;
            // Inserting at upper_bound keeps the vector ordered by pointer value; the search above
            // is what prevents duplicates.
            m_guilds.insert(std::upper_bound(m_guilds.begin(), m_guilds.end(), guild), guild);
            guild->AddNotify(this);
        }
    }

    // The doll turns with the yaw control and is drawn again when it turned
    // (the gameplay contexts step the composites, the doll's among them).
    void Advance() {
        if (IDollYawControl* yaw = DollYaw())
            m_yaw = yaw->GetYaw();
        if (m_portrait && m_doll) {
            // GetModel hands over a reference, which is released at the end of this block. The
            // model may be null, so the release is tested.
            IModel* model = m_doll->GetModel();
            m_portrait->SetYaw(m_yaw);
            // Until the new doll is ready the last one stays drawn.
            if (m_portrait->Update(model, m_doll->IsReady(), CHAR_APPEARANCE_FRAMING_BODY, kCharSelectDollScale) &&
                !m_dollDrawn) {
                m_dollDrawn = true;
                LogMsg(LOG_SEVERITY_DEBUG, u"Character select: the doll of %s is drawn.", SelectedName().c_str());
            }
            if (model)
                model->Release();
        }
        // Requests a repaint on each advance, whether or not a doll is shown.
        FrameInvalidate(ThisFrame());
    }

    // The doll's model stands in the doll portrait's scene while shown.
    void SetDollScene(CIGrScene* scene) const {
        IModel* model = m_doll ? m_doll->GetModel() : nullptr;
        if (!model)
            return;
        model->SetScene(scene);
        model->Release();
    }

    void ReleaseDoll() {
        if (!m_doll)
            return;
        // The model leaves the portrait's scene while the doll is still held; after the release
        // m_doll could no longer be used to reach it.
        SetDollScene(nullptr);
        m_doll->Release();
        m_doll = nullptr;
    }

    // The object registers itself as the listener, so OnSceneReady starts playback once the file
    // is loaded. A null result is allowed: the paint handler then fills the ground.
    void StartBackground() {
        char16_t file[8];
        MakeArchiveFileIdPath(SCN_CHAR_SELECT_SCENE_FILE, file);
        m_scene = CinemaContextInUse()->CreateSceneFromFile(FileUtilResolvePath(file), this);
    }

    void PlayBackground() const {
        if (m_scene)
            m_scene->Play(0.0f);
    }

    // Clearing the pointer makes a second call harmless and lets the paint handler see that no
    // background is left.
    void StopBackground() {
        if (!m_scene)
            return;
        m_scene->Stop();
        m_scene->Release();
        m_scene = nullptr;
    }

    // The navigation strip and the tray get their own copies of the scene rectangle, so placing
    // them takes nothing from the others. The remaining children share a rectangle inset left and
    // right by half a text line: a line height of 20 gives a gap of 10. The window buttons are
    // placed by the frame's size, not by the viewport.
    void LayOut(float width, float height) {
        FrameRect r = ScnCharSelectSceneRect(width, height);
        m_dialogs.Layout(r);
        ScnPlaceWindowButtons(GetChildFrame(SCN_CHAR_SELECT_CHILD_WINDOW), width, height);
        FrameRect nav = r;
        ScnCharSelectPlace(GetChildFrame(SCN_CHAR_SELECT_CHILD_NAV), CHAR_SELECT_PLACE_NAV, &nav);
        FrameRect tray = r;
        ScnCharSelectPlace(GetChildFrame(SCN_CHAR_SELECT_CHILD_TRAY), FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT,
                        &tray);
        const float gap = FrameGetTextLineHeight(FRAME_TEXT_STYLE_DEFAULT) / 2;
        FrameRect s = r;
        FrameMarginsInset(FRAME_MARGINS_PLACE_LEFT, &s, gap);
        FrameMarginsInset(FRAME_MARGINS_PLACE_RIGHT, &s, gap);
        LayOutTop(s);
        LayOutBottom(s, gap);
    }

    // The awards top right; the count text and the list along the bottom
    // centre; the doll in the middle third of what is left; the info
    // bottom left.
    void LayOutTop(const FrameRect& s) {
        // A copy, so that the inset and the space used by the awards do not narrow the row below.
        FrameRect awards = s;
        FrameMarginsInset(FRAME_MARGINS_PLACE_RIGHT, &awards, kCharSelectAwardsInset);
        ScnCharSelectPlace(GetChildFrame(SCN_CHAR_SELECT_CHILD_AWARDS), FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_RIGHT,
                        &awards);
        // One rectangle carries through the next steps, so their order is the stacking from the
        // bottom up: the count line, half a line of space, then the list. The doll and the info
        // panel get what remains.
        FrameRect row = s;
        FrameMarginsInset(FRAME_MARGINS_PLACE_BOTTOM, &row, kCharSelectBottomInset);
        ScnCharSelectPlace(GetChildFrame(SCN_CHAR_SELECT_CHILD_COUNT), CHAR_SELECT_PLACE_BOTTOM_CENTRE, &row);
        FrameMarginsInset(FRAME_MARGINS_PLACE_BOTTOM, &row, FrameGetTextLineHeight(FRAME_TEXT_STYLE_DEFAULT) / 2);
        ScnCharSelectPlace(GetChildFrame(SCN_CHAR_SELECT_CHILD_LIST), CHAR_SELECT_PLACE_BOTTOM_CENTRE, &row);
        if (const uint32_t doll = GetChildFrame(SCN_CHAR_SELECT_CHILD_DOLL)) {
            // For a row from 0 to 1500 the width is 1500 * 0.3333 = 499.95 and x0 is (1500 -
            // 499.95) / 2 = 500.025, leaving equal margins on both sides.
            const float width = (row.x1 - row.x0) * kCharSelectDollWidth;
            const float x0 = row.x0 + ((row.x1 - row.x0) - width) / 2;
            FrameSetPosAndSize(doll, {x0, row.y0}, {width, row.y1 - row.y0});
        }
        // Starts from the row after the list was placed, so the panel's inset is measured from
        // there and not from the bottom of the scene.
        FrameRect info = row;
        FrameMarginsInset(FRAME_MARGINS_PLACE_BOTTOM, &info, kCharSelectInfoInset);
        FrameMarginsInset(FRAME_MARGINS_PLACE_LEFT, &info, kCharSelectInfoInset);
        ScnCharSelectPlace(GetChildFrame(SCN_CHAR_SELECT_CHILD_INFO), CHAR_SELECT_PLACE_BOTTOM_LEFT, &info);
    }

    // Log out, world selection and the drop list from the bottom left;
    // delete, create and play from the bottom right.
    void LayOutBottom(const FrameRect& s, float gap) {
        // The left and right groups start from separate copies and do not see each other's
        // buttons. Within a group the call order is the order on screen, starting at the edge:
        // Delete is outermost on the right, then Create, then Play.
        FrameRect left = s;
        FrameMarginsInset(FRAME_MARGINS_PLACE_BOTTOM, &left, kCharSelectBottomInset);
        ScnCharSelectPlace(GetChildFrame(SCN_CHAR_SELECT_CHILD_LOGOUT), CHAR_SELECT_PLACE_BOTTOM_LEFT_SHRINK, &left);
        FrameMarginsInset(FRAME_MARGINS_PLACE_LEFT, &left, gap);
        ScnCharSelectPlace(GetChildFrame(SCN_CHAR_SELECT_CHILD_WORLD), CHAR_SELECT_PLACE_BOTTOM_LEFT_SHRINK, &left);
        ScnCharSelectPlace(GetChildFrame(SCN_CHAR_SELECT_CHILD_DROP_LIST), CHAR_SELECT_PLACE_DROP_LIST, &left);
        FrameRect right = s;
        ScnCharSelectPlace(GetChildFrame(SCN_CHAR_SELECT_CHILD_DELETE), CHAR_SELECT_PLACE_BOTTOM_RIGHT_SHRINK, &right);
        FrameMarginsInset(FRAME_MARGINS_PLACE_RIGHT, &right, gap);
        ScnCharSelectPlace(GetChildFrame(SCN_CHAR_SELECT_CHILD_CREATE), CHAR_SELECT_PLACE_BOTTOM_RIGHT_SHRINK, &right);
        FrameMarginsInset(FRAME_MARGINS_PLACE_RIGHT, &right, gap);
        ScnCharSelectPlace(GetChildFrame(SCN_CHAR_SELECT_CHILD_PLAY), CHAR_SELECT_PLACE_PLAY, &right);
    }

    Cinema::IScene* m_scene = nullptr;
    IComposite* m_doll = nullptr;
    bool m_dollDrawn = false;  // since the selection changed
    // The last yaw read from the control; it is kept when the control is missing and carries over
    // to the next doll.
    float m_yaw = 0;
    // Null until CreateWidgets has run, so its users test it.
    std::unique_ptr<CCharAppearancePortrait> m_portrait;
    // Borrowed pointers without duplicates; an entry here means that a notification is registered
    // on that guild.
    std::vector<GuildClient::IGuild*> m_guilds;
    CDialogManager m_dialogs;
};

// The navigation row's strip.
class ISelectNavBackground {
protected:
    // Protected and not virtual, so a frame cannot be deleted through this interface.
    ~ISelectNavBackground() = default;
};

// Stretches one cached file material over the painted rectangle and reports the artwork's width
// and height as its native size, which the layout can use when placing the strip.
class CSelectNavBackground final : public TFrame<CSelectNavBackground, ISelectNavBackground> {
public:
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        if (!paint)
            return;
        // Init has to run before the parameters are passed to the drawing call, since the
        // declaration alone is not relied on to fill them.
        FrameContentParams params;
        params.Init();
        char16_t file[8];
        MakeArchiveFileIdPath(SCN_CHAR_SELECT_NAV_FILE, file);
        CtlDialogArtDrawQuad(ThisFrame(), params, UiMaterialCache()->GetFileMaterial(file, CHAR_SELECT_NAV_SHADER),
                             {float(SCN_CHAR_SELECT_NAV_WIDTH), float(SCN_CHAR_SELECT_NAV_HEIGHT)},
                             {paint->x0, paint->y0, paint->x1, paint->y1}, 0, 0xFFFFFFFF);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = float(SCN_CHAR_SELECT_NAV_WIDTH);
        msg->answer[1] = float(SCN_CHAR_SELECT_NAV_HEIGHT);
    }
};

}  // namespace Ui

// The entry point for creating the scene by frame procedure; the class itself stays private to
// this source, and TCtlInstance routes each message to its handler.
void UiScnCharSelectProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<Ui::CCharSelect>::FrameProc(hdr, param, out);
}

// CreateWidgets passes this procedure to FrameCreate for the navigation strip.
void UiSelectNavBackgroundProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CSelectNavBackground::FrameProc(hdr, param, out);
}
