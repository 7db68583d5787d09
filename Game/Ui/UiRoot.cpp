// The root frame: the scene frame of the view's scene kind, the persistent
// scene, the global keys, the dialogs of the view's broadcasts and the
// staff's network graphs.

#include "Game/Ui/UiRoot.h"

#include "Core/Common/Assert.h"
#include "Core/Common/CoreTypes.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlMessageBox.h"
#include "Engine/Event/Evt.h"
#include "Engine/Event/EvtOs.h"
#include "Engine/Frame/FrameKey.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/GrPerfGraph.h"
#include "Engine/Text/Text.h"
#include "Game/Agent/AgAbsorb.h"
#include "Game/Chat/Cli/CtCliContext.h"
#include "Game/Cinematic/Cli/CinCliContext.h"
#include "Game/Comm/CommCli.h"
#include "Game/Language/Language.h"
#include "Game/Net/GcGame.h"
#include "Game/Net/GcTrans.h"
#include "Game/Param/Param.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"
#include "Game/Ui/Controls/CtlMessageBox.h"
#include "Game/Ui/Scenes/GameLoad/GlFrame.h"
#include "Game/Ui/Scenes/GameMapCinematic/GameMapCinematic.h"
#include "Game/Ui/Scenes/Gameplay/Gameplay.h"
#include "Game/Ui/Scenes/ScnBlank.h"
#include "Game/Ui/Scenes/ScnCharCreate.h"
#include "Game/Ui/Scenes/ScnCharSelect.h"
#include "Game/Ui/Scenes/ScnCinema.h"
#include "Game/Ui/Scenes/ScnLogin.h"
#include "Game/Ui/Scenes/ScnPasswordChange.h"
#include "Game/Ui/Scenes/ScnPersistent.h"
#include "Game/Ui/Services/Error/Error.h"
#include "Game/Ui/Services/Screenshot/Screenshot.h"
#include "Game/Ui/Widgets/Options/OptionsDialog.h"
#include "Game/Ui/Widgets/Reconnect/ReconnectDialog.h"
#include "Game/View/ViewContext.h"
#include "Kits/Win32/Win32.h"
#include "Services/Msg/MsgProp.h"

#include <cstring>

namespace {

// Numbers and style sets the root uses under names of its own.
enum : uint32_t {
    ROOT_SCENE_STYLE = FRAME_STYLE_ROOT_CHILD,  // the scene frames fill the root
    ROOT_PERSISTENT_LAYER = 1,
    ROOT_ACCOUNT_STAFF = 1,
    ROOT_MODIFIERS_SHIFT = EVT_OS_MOD_SHIFT,  // the key message's modifier word
    ROOT_MODIFIERS_CTRL_SHIFT = EVT_OS_MOD_CTRL | EVT_OS_MOD_SHIFT,
    // Handlers compare against these two codes before they show an error; they differ in whether
    // code 0 is silent too.
    ROOT_RESULT_QUIET = 1,          // a result that shows nothing
    ROOT_RESULT_NONE = 0,
    // Reconnect dialogs: text and mode.
    ROOT_TEXT_RECONNECT_ACCOUNT = 47448,
    ROOT_TEXT_RECONNECT_JOIN = 48580,
    ROOT_TEXT_RECONNECT_CHARACTERS = 48210,
    ROOT_TEXT_SCREENSHOT_MODE = 49787,
    ROOT_TEXT_PARAM_LITERAL = 7,
    ROOT_CHAT_CHANNEL = 4,
    ROOT_CHAT_DISPLAY = 4,
    // Adding and removing the sample timer must pass the same value.
    ROOT_GRAPH_TIMER_PARAM = 0,
    // The quit prompt: an icon, and buttons that leave closing it to us.
    ROOT_QUIT_PROMPT_STYLE = CTL_MESSAGE_BOX_STYLE_ICON_IMAGE1 | CTL_MESSAGE_BOX_STYLE_STAY_OPEN,
    ROOT_TEXT_QUIT = 48807,
    ROOT_TEXT_QUIT_DEMO = 49311,
    ROOT_TEXT_QUIT_LEAVE = 47921,
    ROOT_TEXT_QUIT_STAY = 49370,
    // The options dialog: a titled popup with a close button.
    ROOT_OPTIONS_STYLE = CTL_DIALOG_STYLE_TITLE | CTL_DIALOG_STYLE_CLOSE | FRAME_STYLE_POPUP,
};

// The delay from one sample to the next.
constexpr float kRootGraphSeconds = 1.0f;

// ---- Network graphs ----------------------------------------------------

CIGrPerfGraph* s_netBytesGraph;
// The four graphs are made together in RootCreateGraphs and released together in
// RootReleaseGraphs; the byte graph's pointer stands for the whole set.
CIGrPerfGraph* s_netMsgGraph;
CIGrPerfGraph* s_netPingGraph;
CIGrPerfGraph* s_serverCpuGraph;
// Whether the graphs are shown. Hiding them does not release them, and their sampling goes on.
bool s_netGraphsShown;

// The order of the names is the order of the values that RootSampleGraphs passes; a change in one
// needs the same change in the other. The same holds for the ping and CPU series.
constexpr const char16_t* kRootBytesSeries[] = {u"Bytes in", u"Bytes out"};
constexpr uint32_t kRootBytesColors[] = {0xFFCDCD00, 0xFF00CDCD};
constexpr const char16_t* kRootPingSeries[] = {u"Current Ping", u"Average Ping", u"Client Absorb",
                                               u"Server Absorb"};
constexpr uint32_t kRootPingColors[] = {0xFF00CDCD, 0xFFFFFF00, 0xFFFF00FF, 0xFF00FF00};
// The scale of this graph ends at 100. Players are divided by 5 before they are drawn, so 500 of
// them reach the top.
constexpr const char16_t* kRootCpuSeries[] = {u"CPU (max 100%)", u"Players (max 500)", u"CPU / Player"};
constexpr uint32_t kRootCpuColors[] = {0xFFCDCD00, 0xFF00CDCD, 0xFF00CD00};
// Paired by index with the message groups that MsgPerfReadGroups fills in.
constexpr const char16_t* kRootMsgSeries[] = {
    u"Misc",        u"Account",     u"Agent",     u"Char",         u"cinematic", u"combat",
    u"Comm",        u"conversation", u"DebugInfo", u"Effect",      u"Enviornment", u"Event",
    u"Gadget",      u"Guild",       u"Instances", u"Item",         u"Loot",      u"Map Overlay",
    u"Marker",      u"Missle",      u"Misson",    u"Objective",    u"Party",     u"Point Of Interest",
    u"Scene",       u"Script",      u"Sector",    u"Time of Day",  u"Trade",     u"Transaction Response",
    u"Vendor",      u"Unknown",
};
// The last, "Unknown", is a mid grey of its own.
constexpr uint32_t kRootMsgColors[] = {
    0xFFFFFFFF, 0xFFFFFF00, 0xFFFF00FF, 0xFF00FFFF, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFF8080,
    0xFF8080FF, 0xFF80FF80, 0xFF808080, 0xFF008080, 0xFF800080, 0xFF808000, 0xFF000080, 0xFF008000,
    0xFF800000, 0xFF0080FF, 0xFF80FF00, 0xFFFF0080, 0xFF8000FF, 0xFF00FF80, 0xFFFF8000, 0xFF000000,
    0xFFC4C4C4, 0xFFC400C4, 0xFF00C4C4, 0xFFC4C400, 0xFF0000C4, 0xFF00C400, 0xFFC40000, 0xFF606060,
};
// The graph takes one value per series from the group array, so names, colours and groups must
// agree in number.
static_assert(arrsize(kRootMsgSeries) == MSG_PERF_GROUPS && arrsize(kRootMsgColors) == MSG_PERF_GROUPS);

// N is deduced from both arrays, so a colour table of another length than its names does not
// compile.
template <size_t N>
CIGrPerfGraph* RootMakeGraph(const char16_t* title, float maximum, const char16_t* const (&names)[N],
                             const uint32_t (&colors)[N]) {
    // The vertical range is fixed from 0 to the given maximum.
    return GrPerfGraphCreate(title, N, names, colors, {0, maximum}, 0, nullptr);
}

// Declared ahead because RootCreateGraphs starts it as a timer.
void RootSampleGraphs(const EvtRecord*, const void*);

void RootCreateGraphs() {
    // Showing the graphs a second time finds them still there and must not start a second timer.
    if (s_netBytesGraph)
        return;
    ASSERTMSG(!s_netMsgGraph, "!s_netMsgGraph");
    ASSERTMSG(!s_netPingGraph, "!s_netPingGraph");
    ASSERTMSG(!s_serverCpuGraph, "!s_serverCpuGraph");
    // Creating over a graph that still exists would lose the only pointer to it, so nothing is
    // made then.
    if (s_netMsgGraph || s_netPingGraph || s_serverCpuGraph)
        return;
    s_netBytesGraph = RootMakeGraph(u"Network Traffic", 30000, kRootBytesSeries, kRootBytesColors);
    s_netMsgGraph = RootMakeGraph(u"Messages Count", 50, kRootMsgSeries, kRootMsgColors);
    s_netPingGraph = RootMakeGraph(u"Time (ms)", 1000, kRootPingSeries, kRootPingColors);
    s_serverCpuGraph = RootMakeGraph(u"Server Context CPU Utilization", 100, kRootCpuSeries, kRootCpuColors);
    // No delay for the first sample; the later ones follow at kRootGraphSeconds.
    EvtAddTimer(RootSampleGraphs, ROOT_GRAPH_TIMER_PARAM, 0);
}

// The root's end takes the graphs down: the next root starts with them
// hidden.
void RootReleaseGraphs() {
    s_netGraphsShown = false;
    // Runs at the end of every root, also when the graphs were never shown; the pointers are null
    // then.
    for (CIGrPerfGraph** graph : {&s_netBytesGraph, &s_netMsgGraph, &s_netPingGraph, &s_serverCpuGraph}) {
        GrPerfGraphRelease(*graph);
        *graph = nullptr;
    }
    // A sample after this point would find the pointers null and assert.
    EvtRemoveTimer(RootSampleGraphs, ROOT_GRAPH_TIMER_PARAM);
}

// One sample a second while the graphs exist. The server's player count
// may be 0: its per-player load is then 0.
void RootSampleGraphs(const EvtRecord*, const void*) {
    ASSERTMSG(s_netBytesGraph, "s_netBytesGraph");
    ASSERTMSG(s_netPingGraph, "s_netPingGraph");
    ASSERTMSG(s_serverCpuGraph, "s_serverCpuGraph");
    ASSERTMSG(s_netMsgGraph, "s_netMsgGraph");
    // Returns before the timer is set again, so a missing graph ends the sampling instead of
    // asserting every second.
    if (!s_netBytesGraph || !s_netPingGraph || !s_serverCpuGraph || !s_netMsgGraph)
        return;
    // Each sample sets the timer for the next one.
    EvtAddTimer(RootSampleGraphs, ROOT_GRAPH_TIMER_PARAM, kRootGraphSeconds);
    const float bytes[] = {float(MsgPerfGetRate(MSG_PERF_RECEIVED)), float(MsgPerfGetRate(MSG_PERF_SENT))};
    s_netBytesGraph->Update(bytes);
    TFArray<float> groups;
    MsgPerfReadGroups(groups);
    s_netMsgGraph->Update(groups.Ptr());
    // GcGetPing gives the average first, while the graph's first series is the current ping, so
    // the two change places below.
    uint32_t average = 0, latest = 0;
    GcGetPing(&average, &latest);
    const float ping[] = {float(latest), float(average), float(AgGetClientAbsorb(0)), float(AgGetServerAbsorb(0))};
    s_netPingGraph->Update(ping);
    uint16_t cpu = 0, players = 0;
    GcGetServerLoad(&cpu, &players);
    // With a load of 60 and 20 players the three values are 60, 4 and 3. The division is done in
    // float, so a load per player below 1 does not become 0.
    const float server[] = {float(cpu), float(players) / 5, players ? float(cpu) / float(players) : 0.0f};
    s_serverCpuGraph->Update(server);
}

void RootToggleGraphs() {
    s_netGraphsShown = !s_netGraphsShown;
    // The device's debug mode is what shows and hides the graphs; creating them is needed only the
    // first time.
    GrDevSetDebugMode(s_netGraphsShown);
    if (s_netGraphsShown)
        RootCreateGraphs();
}

// ---- Keys ------------------------------------------------------------

struct RootKey {
    uint32_t key;
    // With FRAME_KEY_ANY_MODIFIERS the key arrives whatever modifiers are held, and OnKey or
    // RootScreenshotFlags looks at them where they matter.
    uint32_t flags;
};

// In registration order.
constexpr RootKey kRootKeys[] = {
    {UI_ROOT_KEY_QUIT, FRAME_KEY_ANY_MODIFIERS},
    {UI_ROOT_KEY_OPTIONS, FRAME_KEY_ANY_MODIFIERS},
    {UI_ROOT_KEY_SCREENSHOT, FRAME_KEY_PRIORITY | FRAME_KEY_ANY_MODIFIERS},
    {UI_ROOT_KEY_SCREENSHOT_STEREO, FRAME_KEY_PRIORITY | FRAME_KEY_ANY_MODIFIERS},
    {UI_ROOT_KEY_SCREENSHOT_HIGH_RES, FRAME_KEY_PRIORITY | FRAME_KEY_ANY_MODIFIERS},
    {UI_ROOT_KEY_RENDER_CACHE, FRAME_KEY_PRIORITY | FRAME_KEY_CTRL | FRAME_KEY_SHIFT},
    {UI_ROOT_KEY_NET_GRAPHS, FRAME_KEY_PRIORITY | FRAME_KEY_SHIFT},
    {UI_ROOT_KEY_NET_GRAPHS, FRAME_KEY_PRIORITY | FRAME_KEY_CTRL | FRAME_KEY_SHIFT},
    {UI_ROOT_KEY_TEXT_LANGUAGE, FRAME_KEY_ANY_MODIFIERS},
};

// The broadcasts, in registration order.
constexpr uint32_t kRootBroadcasts[] = {
    UI_ROOT_MSG_SCENE_CHANGED, UI_ROOT_MSG_ACCOUNT_ERROR,  UI_ROOT_MSG_MAP_TRAVEL,
    UI_ROOT_MSG_JOIN_FAILED,   UI_ROOT_MSG_JOIN_DONE,      UI_ROOT_MSG_CHARACTERS,
    UI_ROOT_MSG_DISCONNECTED,  UI_ROOT_MSG_CLOSE_OPTIONS,  UI_ROOT_MSG_OPEN_OPTIONS,
    UI_ROOT_MSG_TOGGLE_OPTIONS, UI_ROOT_MSG_RELOAD_SCENE,
};

bool RootIsDemo() {
    return ParamGetFlag(PARAM_FLAG_DEMO) != 0;
}

// The view's payload, copied: broadcasts carry unaligned records.
template <class T>
T RootRecord(const void* param) {
    // Zeroed first, so a missing payload reads as a record of zeros: no reconnect flag, result
    // code 0. T must be a type that may be copied byte by byte.
    T record{};
    if (param)
        memcpy(&record, param, sizeof(T));
    return record;
}

// The screenshot flags of a key, from the modifier word's Shift bit.
uint32_t RootScreenshotFlags(uint32_t key, uint32_t modifiers) {
    const bool shift = modifiers & ROOT_MODIFIERS_SHIFT;
    switch (key) {
    case UI_ROOT_KEY_SCREENSHOT_HIGH_RES:
        // Shift makes no difference here, as the render flag is always set.
        return SCREENSHOT_FLAG_HIGH_RES | SCREENSHOT_FLAG_RENDER;
    case UI_ROOT_KEY_SCREENSHOT:
        return shift ? uint32_t(SCREENSHOT_FLAG_RENDER) : 0u;
    // The stereo key; OnKey passes no key but the three screenshot keys.
    default:
        return SCREENSHOT_FLAG_STEREO | (shift ? uint32_t(SCREENSHOT_FLAG_RENDER) : 0u);
    }
}

// Flips a screenshot mode between 0 and 1 and tells the chat which of the
// two texts holds now.
void RootToggleScreenshotMode(uint32_t (*get)(), void (*set)(uint32_t), const char16_t* mode0,
                              const char16_t* mode1) {
    // Works on the low bit: 0 - 1 wraps to 0xFFFFFFFF, whose low bit is 1, and 1 - 1 gives 0.
    const uint32_t mode = (get() - 1) & 1;
    set(mode);
    // Chosen by the new mode, not the one just left. The closing 0 ends the list of text
    // parameters.
    const char16_t* text = TextFormat(ROOT_TEXT_SCREENSHOT_MODE, ROOT_TEXT_PARAM_LITERAL, mode ? mode1 : mode0, 0);
    CtCliContextGet()->AddLine(ROOT_CHAT_CHANNEL, ROOT_CHAT_DISPLAY, text, nullptr, nullptr);
}

void RootShowReconnect(uint32_t root, uint32_t mode, uint32_t textId) {
    // The dialogs for account, join and character list share one child code, so a new reason
    // replaces the one shown before.
    if (const uint32_t old = FrameGetChild(root, UI_ROOT_CHILD_RECONNECT))
        FrameDestroy(old);
    ReconnectDialogCreate(root, UI_ROOT_CHILD_RECONNECT, mode, TextGetCoded(textId));
}

void RootDestroyChild(uint32_t root, uint32_t childCode) {
    // A missing child is no error, so callers need not check first.
    if (const uint32_t child = FrameGetChild(root, childCode))
        FrameDestroy(child);
}

// Centred on the screen at its native size.
void RootOpenOptions(uint32_t root) {
    // An open dialog keeps its place and state; it is not centred again.
    if (FrameGetChild(root, UI_ROOT_CHILD_OPTIONS))
        return;
    const uint32_t dialog = CtlDialogCreate(root, ROOT_OPTIONS_STYLE, UI_ROOT_CHILD_OPTIONS, 0, OptionsDialogProc, nullptr);
    if (!FrameIsValid(dialog))
        return;
    // On a 1024 by 768 screen a dialog of 600 by 400 goes to (212, 184). The size is read from the
    // dialog itself, so it has to exist first.
    const Vec2 screen = FrameGetScreenSize();
    const Vec2 size = FrameGetNativeSize(dialog);
    FrameSetPosAndSize(dialog, {(screen.x - size.x) / 2, (screen.y - size.y) / 2}, size);
}

void RootCloseOptions(uint32_t root) {
    // Goes through FrameClose rather than FrameDestroy, unlike the children the root simply drops.
    if (const uint32_t dialog = FrameGetChild(root, UI_ROOT_CHILD_OPTIONS))
        FrameClose(dialog);
}

void RootToggleOptions(uint32_t root) {
    // A dialog that exists is toggled in place, and only a missing one is created.
    if (const uint32_t dialog = FrameGetChild(root, UI_ROOT_CHILD_OPTIONS))
        CtlDialogToggle(dialog);
    else
        RootOpenOptions(root);
}

// One question at a time: an open prompt stays as it is, and the game
// menu gives way to it (its own log-out question would stand beside it).
void RootShowQuitPrompt(uint32_t root) {
    // When the view does not allow a log-out there is no question to ask, and the key does
    // nothing.
    if (!ViewCanLogout() || FrameGetChild(root, UI_ROOT_CHILD_QUIT_PROMPT))
        return;
    UiDialogMgr()->CloseDialog(Ui::DIALOG_ID_ACCOUNT);
    const uint32_t body = RootIsDemo() ? ROOT_TEXT_QUIT_DEMO : ROOT_TEXT_QUIT;
    // The box stays open after a button is pressed; OnChildNotify takes it down.
    CtlMessageBoxCreate2Btn(root, ROOT_QUIT_PROMPT_STYLE, UI_ROOT_CHILD_QUIT_PROMPT, TextGetCoded(body),
                            TextGetCoded(ROOT_TEXT_QUIT_LEAVE), TextGetCoded(ROOT_TEXT_QUIT_STAY));
}

}  // namespace

namespace Ui {

// The state behind the root frame. TCtlInstance turns the frame's messages into calls of OnCreate,
// OnMsg and OnControlMsg, and ICommNotify brings the screenshot and scene requests that arrive as
// commands. The scene, prompts and dialogs are not held as members: they are children found by
// their child codes, so a child that closes itself leaves no stale handle here.
class CRootFrame final : public TCtlInstance<CRootFrame>, public ICommNotify {
public:
    // Undoes what OnCreate set up outside the frame; keys and broadcasts belong to the frame
    // itself.
    ~CRootFrame() {
        RootReleaseGraphs();
        WinSwapMouseButton(s_savedMouseSwap);
        CommRemoveNotify(this);
    }

    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        for (const RootKey& key : kRootKeys)
            FrameRegisterKey(self, key.key, key.flags);
        // A child of its own beside the scene: ChangeScene replaces only UI_ROOT_CHILD_SCENE, so
        // this one lasts as long as the root. Its layer differs from the scene's, so their order
        // does not hang on which was made last.
        const uint32_t persistent = FrameCreate(self, ROOT_SCENE_STYLE, UI_ROOT_CHILD_PERSISTENT, UiScnPersistentProc, nullptr);
        FrameSetLayer(persistent, ROOT_PERSISTENT_LAYER);
        // Read once per root; the destructor and a demonstration's return to the login put this
        // value back.
        s_savedMouseSwap = WinGetMouseButtonsSwapped();
        for (const uint32_t msgId : kRootBroadcasts)
            FrameRegisterMsg(self, msgId);
        // Comes last, so that a call through ICommNotify meets a root that is fully set up.
        CommAddNotify(this);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_KEY_DOWN>, const FrameMsgHdr&, void* param, void*) {
        // A null payload is dropped here, as RootRecord would turn it into a press of key 0.
        if (param)
            OnKey(RootRecord<FrameKeyMsg>(param));
    }

    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        // Dropped when null for the same reason: a zeroed record would pass for a notice from
        // child 0.
        if (param)
            OnChildNotify(RootRecord<FrameNotifyMsg>(param));
    }

    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
        switch (hdr.msgId) {
        // Not among the registered broadcasts, so it reaches the root only when it is sent to this
        // frame.
        case UI_ROOT_MSG_LEAVE_GAME:
            OnLeaveGame();
            break;
        case UI_ROOT_MSG_SCENE_CHANGED:
            // The payload is the new scene kind itself.
            OnSceneChanged(RootRecord<uint32_t>(param));
            break;
        case UI_ROOT_MSG_CLOSE_OPTIONS:
            RootCloseOptions(ThisFrame());
            break;
        case UI_ROOT_MSG_OPEN_OPTIONS:
            RootOpenOptions(ThisFrame());
            break;
        case UI_ROOT_MSG_TOGGLE_OPTIONS:
            RootToggleOptions(ThisFrame());
            break;
        case UI_ROOT_MSG_ACCOUNT_ERROR:
            OnAccountError(RootRecord<UiRootAccountErrorMsg>(param));
            break;
        case UI_ROOT_MSG_MAP_TRAVEL:
            // The old map's transient child must not stay over the next one.
            RootDestroyChild(ThisFrame(), UI_ROOT_CHILD_TRANSIENT);
            break;
        case UI_ROOT_MSG_JOIN_FAILED:
            OnJoinFailed(RootRecord<ViewJoinFailedMsg>(param));
            break;
        case UI_ROOT_MSG_CHARACTERS:
            // The payload is a flag: nonzero asks for the reconnect dialog.
            OnCharacters(RootRecord<uint32_t>(param));
            break;
        case UI_ROOT_MSG_DISCONNECTED:
            OnDisconnected(static_cast<const ViewErrorMsg*>(param));
            break;
        case UI_ROOT_MSG_RELOAD_SCENE:
            OnReloadScene();
            break;
        default:
            break;
        }
    }

    // ICommNotify
    void OnReloadScene() override { ChangeScene(ViewGetSceneKind()); }
    // The texts go in the order of the modes: mode 0 is the high-detail rendering, mode 1 the raw
    // settings.
    void OnToggleScreenshotDetail() override {
        RootToggleScreenshotMode(
            ScreenshotGetDetailMode, ScreenshotSetDetailMode,
            u"Screen shots will now use a standard high-detail rendering for each capture.",
            u"Screen shots will now use raw detail settings. For example: Imposters will be present in each "
            u"capture (instead of being replaced with the full model).");
    }
    // Mode 0 names the files by position, mode 1 by the standard sequence.
    void OnToggleScreenshotNames() override {
        RootToggleScreenshotMode(ScreenshotGetNameMode, ScreenshotSetNameMode,
                                 u"Screen shot names will now use the position of the player as the file name.",
                                 u"Screen shot names will now use the standard sequencing scheme.");
    }

private:
    // The user's mouse-button swap when the root was made.
    static inline bool s_savedMouseSwap = false;

    void OnKey(const FrameKeyMsg& msg) {
        switch (msg.key) {
        case UI_ROOT_KEY_NET_GRAPHS:
            // An exact comparison: Shift with any further modifier does not pass. The account kind
            // is asked at each press, so it may change while the root lives.
            if (msg.modifiers == ROOT_MODIFIERS_SHIFT && GcGetAccountKind() == ROOT_ACCOUNT_STAFF)
                RootToggleGraphs();
            break;
        case UI_ROOT_KEY_RENDER_CACHE:
            // Exactly Ctrl and Shift, like the registration of the key.
            if (msg.modifiers == ROOT_MODIFIERS_CTRL_SHIFT)
                FrameSetCacheEnabled(!FrameIsCacheEnabled());
            break;
        case UI_ROOT_KEY_QUIT:
            RootShowQuitPrompt(ThisFrame());
            break;
        case UI_ROOT_KEY_OPTIONS:
            // A demonstration opens the options only during gameplay, not from the login or the
            // character scenes.
            if (!RootIsDemo() || ViewGetSceneKind() == VIEW_GAMEPLAY)
                RootToggleOptions(ThisFrame());
            break;
        case UI_ROOT_KEY_SCREENSHOT_HIGH_RES:
        case UI_ROOT_KEY_SCREENSHOT:
        case UI_ROOT_KEY_SCREENSHOT_STEREO:
            // One call serves the three keys; the key and Shift together give the flags.
            ScreenshotTake(RootScreenshotFlags(msg.key, msg.modifiers));
            break;
        case UI_ROOT_KEY_TEXT_LANGUAGE:
            // A demonstration keeps its language unless the press flag is set as well.
            if (!RootIsDemo() || ParamGetFlag(PARAM_FLAG_PRESSDEMO))
                LanguageToggleTextPreview();
            break;
        default:
            break;
        }
    }

    // The quit prompt's first button logs out, its second one only closes
    // it.
    void OnChildNotify(const FrameNotifyMsg& msg) {
        // Other children of the root notify it too; only the quit prompt is answered here.
        if (msg.childCode != UI_ROOT_CHILD_QUIT_PROMPT)
            return;
        if (msg.notifyId == CTL_MESSAGE_BOX_NOTIFY_ACCEPT) {
            // Taken down before the log-out, so the prompt does not stand over whatever scene
            // follows.
            RootDestroyChild(ThisFrame(), UI_ROOT_CHILD_QUIT_PROMPT);
            ViewLogout();
        } else if (msg.notifyId == CTL_MESSAGE_BOX_NOTIFY_CANCEL) {
            RootDestroyChild(ThisFrame(), UI_ROOT_CHILD_QUIT_PROMPT);
        }
    }

    // In the game-load scene the scene stays; kind 6 and unknown kinds have
    // no business here, but their scene goes all the same.
    void OnLeaveGame() {
        const uint32_t sceneKind = ViewGetSceneKind();
        // Loading may belong to the next map already, and its scene has to remain on the screen.
        if (sceneKind == VIEW_GAME_LOAD)
            return;
        // The assertion reports the kind but does not end the method; the scene is destroyed below
        // in these cases too.
        if (sceneKind == VIEW_LOGIN_WAIT || sceneKind >= UI_SCENE_KINDS)
            ASSERT_SWITCH_DEFAULT(sceneKind);
        RootDestroyChild(ThisFrame(), UI_ROOT_CHILD_SCENE);
    }

    // A demonstration restores the mouse buttons for the next visitor when
    // it returns to the login.
    void OnSceneChanged(uint32_t kind) {
        // The scene changes first and in every case; the mouse buttons are a matter for
        // demonstrations alone. Elsewhere the saved swap comes back only with the root's end.
        ChangeScene(kind);
        if (RootIsDemo() && kind == VIEW_LOGIN)
            WinSwapMouseButton(s_savedMouseSwap);
    }

    void ChangeScene(uint32_t kind) {
        const uint32_t self = ThisFrame();
        // The old scene goes first because the new one takes the same child code. This holds for
        // the same kind as well, which is how a reload gets a fresh scene.
        RootDestroyChild(self, UI_ROOT_CHILD_SCENE);
        // Without a procedure, for an unknown kind or a cinema kind with no cinematic playing, the
        // root is left without a scene frame.
        if (const FFrameProc proc = UiRootGetSceneProc(kind))
            FrameCreate(self, ROOT_SCENE_STYLE, UI_ROOT_CHILD_SCENE, proc, nullptr);
    }

    void OnAccountError(const UiRootAccountErrorMsg& msg) {
        // The reconnect flag outweighs the result: the dialog is shown and the error code is not
        // looked at.
        if (msg.reconnect) {
            RootShowReconnect(ThisFrame(), 0, ROOT_TEXT_RECONNECT_ACCOUNT);
            return;
        }
        // Codes 0 and 1 show nothing; from 2 on the error box appears.
        if (msg.result.code != ROOT_RESULT_NONE && msg.result.code != ROOT_RESULT_QUIET)
            ErrorShowForKind(ThisFrame(), UI_ROOT_CHILD_ERROR, ERROR_KIND_ACCOUNT, ErrorRecord{msg.result});
    }

    // The join values: the reconnect flag first, the detail block after it.
    void OnJoinFailed(const ViewJoinFailedMsg& msg) {
        const uint32_t self = ThisFrame();
        // Goes whatever the reason of the failure, also when nothing is shown afterwards.
        RootDestroyChild(self, UI_ROOT_CHILD_TRANSIENT);
        if (msg.values[0]) {
            // Mode 1 sets the failed join apart from the account and character cases, which use
            // mode 0.
            RootShowReconnect(self, 1, ROOT_TEXT_RECONNECT_JOIN);
            return;
        }
        // Only the quiet code is silent here. Code 0 is shown, unlike in OnAccountError, as the
        // join has failed even without a reason given.
        if (msg.result.code != ROOT_RESULT_QUIET)
            ErrorShowForKind(self, UI_ROOT_CHILD_JOIN_ERROR, ERROR_KIND_JOIN_FAILED, ErrorRecord{msg.result});
    }

    void OnCharacters(uint32_t reconnect) {
        // Checked before the dialog, so that its text is fetched in the language that holds
        // afterwards.
        if (!LanguageIsPermitted(LanguageGet(LANGUAGE_USE_TEXT), LANGUAGE_USE_TEXT, nullptr))
            LanguageLoadFromPrefs();
        if (reconnect)
            RootShowReconnect(ThisFrame(), 0, ROOT_TEXT_RECONNECT_CHARACTERS);
    }

    void OnDisconnected(const ViewErrorMsg* msg) {
        // Taken as a pointer because a missing record shows nothing, while a zeroed copy would
        // carry code 0, which does bring up the error box.
        if (!msg || msg->result.code == ROOT_RESULT_QUIET)
            return;
        const uint32_t self = ThisFrame();
        // The new error uses the same child code as an account error, so an older box has to make
        // room.
        RootDestroyChild(self, UI_ROOT_CHILD_ERROR);
        ErrorShow(self, UI_ROOT_CHILD_ERROR, ErrorRecord{msg->result});
    }
};

}  // namespace Ui

void UiRootFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<Ui::CRootFrame>::FrameProc(hdr, param, out);
}

// Maps a scene kind to the procedure of its scene frame. Null means that the kind has no scene at
// the moment; ChangeScene then creates nothing.
FFrameProc UiRootGetSceneProc(uint32_t sceneKind) {
    switch (sceneKind) {
    case VIEW_CHAR_CREATE_CINEMA:
    case VIEW_CINEMA:
    case VIEW_GAME_CINEMA:
        // The cinema scene follows the cinematic being played.
        if (!CinCliContextGet()->GetPlayingCinematic()) {
            // Logged rather than asserted: the kind itself is valid, and only the cinematic it
            // depends on is absent.
            LogMsg(LOG_SEVERITY_ERROR, "Scene kind %u: no cinematic is playing, so there is no cinema scene.",
                   sceneKind);
            return nullptr;
        }
        return UiScnCinemaProc;
    // Kinds that wait or load before a cinema or login show the blank scene.
    case VIEW_CHAR_CREATE_CINEMA_LOAD:
    case VIEW_LOGIN_WAIT:
    case VIEW_CINEMA_LOAD:
    case VIEW_GAME_CINEMA_LOAD:
    case VIEW_BLANK:
        return UiScnBlankProc;
    case VIEW_CHAR_SELECT_LOAD:
        return UiScnPreloadProc;
    case VIEW_MAP_CINEMATIC:
        return UiGameMapCinematicProc;
    case VIEW_SCENE_EDITOR:
        return UiScnEditorProc;
    // Leads to the password change, not to the persistent scene, which the root makes itself in
    // OnCreate and which is never chosen by kind.
    case VIEW_PERSISTENT:
        return UiScnPasswordChangeProc;
    case VIEW_LOGIN:
        return UiScnLoginProc;
    case VIEW_CHAR_SELECT:
        return UiScnCharSelectProc;
    case VIEW_CHAR_CREATE:
        return UiScnCharCreateProc;
    // Moving within the game shows the same loading scene as entering it.
    case VIEW_GAME_LOAD:
    case VIEW_GAME_RELOCATE:
        return UiScnGameLoadProc;
    case VIEW_GAMEPLAY:
        return UiScnGameplayProc;
    default:
        // A kind without a case of its own is reported, and the caller still gets a null it can
        // handle.
        ASSERT_SWITCH_DEFAULT(sceneKind);
        return nullptr;
    }
}
