#pragma once
// The frame record and the system state shared by the frame system's files.

#include "Core/Basics/Math.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/List.h"
#include "Engine/Event/Evt.h"
#include "Engine/Frame/FrameCore.h"
#include "Engine/Frame/FrameMouse.h"

#include <cstdint>
#include <string>
#include <vector>

struct CFrame;
class CIGrMaterial;
class CIGrModel;
class CIGrTexture;

// Cursor art: a system cursor's or a frame's own.
struct FrameCursorArt {
    std::u16string name;  // empty for the built-in image
    FrameHotSpot hotSpot{};
    CIGrTexture* texture = nullptr;  // 32 x 32 ARGB 8888 device cursor
    CIGrTexture* source = nullptr;   // while the art loads
    bool dirty = false;              // the device cursor waits for it
};

struct FrameClassEntry {
    FFrameProc proc;
    void* instance;
    uint32_t flags;
};

// One frame's subscription to one message id, in the record's list.
struct FrameSubNode {
    TLink<FrameSubNode> link;
    CFrame* frame;
    uint32_t msgId;
};

struct FrameTimerRec {
    uint32_t id;
    float duration;
    float elapsed;
    uint64_t serial;  // the order timers were set in
};

// Where a frame goes and where it went, all in UI units.
struct FrameLayoutPart {
    bool queued = false;   // in the dirty-layout queue
    Vec2 nativeMax{};      // maxima of the cached natural size, 0 for none
    Vec2 nativeSize{};
    FrameRect clip{};      // screen
    FrameRect rect{};      // screen
    uint32_t anchors = FRAME_ANCHOR_LEFT | FRAME_ANCHOR_BOTTOM;
    float place[4] = {};   // left, bottom, right, top values
    int32_t scroll[2] = {};
    uint64_t pass = 0;     // the last layout pass that took the frame
    uint32_t passCount = 0;
};

// One model of a content layer; the entry owns one reference.
struct FrameLayerEntry {
    CIGrModel* model;
    uint32_t kind;  // FRAME_LAYER_*
    uint8_t alpha;  // scaled by the effective opacity
};
enum : uint32_t {
    FRAME_LAYER_MODEL = 0,   // released when the layer is cleared
    FRAME_LAYER_POOLED = 1,  // goes back to the quad pool
};

// A frame's place in one of the content lists.
struct FrameContentNode {
    TLink<FrameContentNode> link;
    CFrame* frame = nullptr;
};

// The darkening quad under a modal frame, fading in after creation.
struct FrameBackdrop {
    TLink<FrameBackdrop> link;
    float t = 0;
    CIGrModel* model = nullptr;  // made at the frame's paint
};

struct FrameContentPart {
    float fadeDuration = 0;
    float fadeElapsed = 0;
    uint32_t fadeFlags = 0;
    float fadeSource = 0;
    float fadeTarget = 0;
    FrameBackdrop* backdrop = nullptr;
    std::vector<std::vector<FrameLayerEntry>> layers;
    float opacity = 1;
    FrameContentNode fade;  // the fade list or the destroy-after-fade list
    bool destroyAfterFade = false;  // fade is in the second
    FrameContentNode dirty;
    // The texts drawn since the content was last cleared, kept while the
    // frame log is on.
    std::u16string drawnText;
};

// The parts of a frame that later modules fill in (content and render
// cache, cursor, keys, mouse, text) join this record.
struct CFrame {
    // Relations.
    CFrame* parent = nullptr;
    uint32_t childCode = 0;
    std::vector<CFrame*> children;  // creation order
    std::vector<CFrame*> depth;     // by layer, ascending
    int32_t layer = 0;
    // Messages.
    TFArray<FrameClassEntry> classes;
    uint32_t id = 0;
    std::vector<FrameSubNode*> subs;
    uint32_t state = FRAME_STATE_INITIAL;
    uint32_t style = 0;
    void* userData = nullptr;
    FrameLayoutPart layout;
    std::vector<FrameTimerRec> timers;
    FrameContentPart content;
    // Draw order, written by the render-order walk; key and game-pad
    // routing prefer the higher.
    uint32_t paintLevel = 0;
    // Mouse part: bit b set while the frame holds a capture of button b;
    // the mouse-enable flags (FRAME_MOUSE_ENABLE_*).
    uint32_t buttonState = 0;
    uint32_t mouseFlags = 0;
    // Cursor part: the frame's own art, null until it is given one.
    FrameCursorArt* cursorArt = nullptr;
};

// Id table.
inline CFrame* const FRAME_RETIRED = reinterpret_cast<CFrame*>(~uintptr_t(0));
uint32_t FrameIdRegister(CFrame* frame);
void FrameIdRetire(uint32_t id);
void FrameIdReleasePending();
void FrameIdReset();
CFrame* FrameIdGet(uint32_t id);  // null when not live, no assertion
// Asserts "frameId" for 0 and "Validate(id)" for a dead id; null then.
CFrame* FrameLookup(uint32_t id);

// Classes and messages.
void FrameDeliver(CFrame* frame, uint32_t msgId, void* param, void* out);
void FrameBroadcast(uint32_t msgId, void* param, void* out);
void FrameBuildClasses(CFrame* frame, FFrameProc proc, void* createParam);
void FrameDestroyClasses(CFrame* frame);
void FrameUnsubscribeAll(CFrame* frame);
void FrameNotifyInternal(CFrame* frame, uint32_t notifyId, uint32_t param, void* data);
// Sends FRAME_MSG_CLASS_SHUTDOWN to every used procedure, latest first.
void FrameClassShutdown();

// State.
void FrameStateChange(CFrame* frame, uint32_t set, uint32_t clear, uint32_t toggle);
bool FrameIsTopLevel(const CFrame* frame);
// Enabled within its window: no disabled frame up to the nearest top level.
bool FrameIsEnabledWithin(const CFrame* frame);
// Popups: listed bottom-most first.
void FramePopupAdd(CFrame* frame);
void FramePopupRemove(CFrame* frame);
const std::vector<CFrame*>& FramePopupList();
CFrame* FrameTooltipGet();
// Forgets the focus, the tool tip and the popups.
void FrameStateReset();
// The layer order or the popup order changed.
void FrameInvalidateDrawOrder();
// A new tool tip closes the one before and takes its place.
void FrameTooltipReplace(CFrame* frame);
// A dying frame stops being the tool tip; later, it gives up the focus.
void FrameForgetTooltip(CFrame* frame);
void FrameForgetFocus(CFrame* frame);

// Timers.
void FrameTimerAdvance(float dt);
void FrameTimerForget(CFrame* frame);

// The UI screen. Window sizes of 0 keep the size set before.
void FrameScreenSetWindowSize(uint32_t width, uint32_t height);
// From the window size the event system recorded.
void FrameScreenUpdate();
void FrameScreenReset();
float FrameGetPixelSize();
// The font manager's calls.
float FontMgrGetScale();
int32_t FontMgrGetScaleStep();
void FontMgrSetLanguage(uint32_t language);
void FontMgrSetScaleStep(int32_t step);

// Layout.
void FrameLayoutJoin(CFrame* frame);
// Queued for the next pass, nothing else.
void FrameLayoutQueue(CFrame* frame);
// The dying frame leaves the queue and its parent's natural size.
void FrameLayoutLeave(CFrame* frame);
void FrameLayoutPass();
// Every frame is laid out again, from the root down.
void FrameLayoutInvalidateAll();
void FrameLayoutReset();
// Mouse routing's test of a screen point against the frame: the element,
// 0 outside.
uint32_t FrameLayoutHitTest(CFrame* frame, float x, float y);

// The render cache's ordered frame list: every drawn frame in draw order,
// its paintLevel written; rebuilt on first use after an invalidation.
const std::vector<CFrame*>& FrameCacheGetOrder();
// Empties the ordered frame list and with it the draw commands.
void FrameCacheInvalidateOrder();
// Empties the draw commands alone.
void FrameCacheInvalidateCommands();

// The drawing transforms of the frame: an orthographic projection of its
// outward-snapped clip rectangle over nearDepth..farDepth, and the view
// moved to its pixel-aligned origin plus scroll offset.
void FrameLayoutSetTransforms(const CFrame* frame, float nearDepth, float farDepth);

// Art files and their materials.
inline constexpr unsigned FRAME_CONTENT_MEM_CATEGORY = 126;
inline constexpr unsigned FRAME_ART_MEM_CATEGORY = 72;
inline constexpr uint32_t FRAME_ART_TEXTURE_FLAGS = 96;
inline constexpr uint32_t FRAME_UI_MATERIAL_FLAGS = 0x5E000;

// Content. Layer add takes the models' references; it asserts count and
// models and adds nothing without them.
void FrameLayerAdd(CFrame* frame, uint32_t count, CIGrModel* const* models, uint32_t kind, uint8_t alpha,
                   uint32_t layer);
void FrameLayerClearAll(CFrame* frame);
// A quad over rect (pixel-snapped) with texture coordinates from uvOrigin
// to uvOrigin + uvSize, (x0, y0) taking (ua, vb); one reference, or null.
CIGrModel* FrameContentMakePlainQuad(const FrameRect& rect, CIGrMaterial* material, Vec2 uvSize, Vec2 uvOrigin);
// The root's transforms at the last paint's depths, the current frustum and
// an identity world transform for the model.
void FrameContentPlaceOnRoot(CIGrModel* model);
float FrameContentEffectiveOpacity(const CFrame* frame);
void FrameContentJoin(CFrame* frame);
void FrameContentLeave(CFrame* frame);
// The state-change hook: old is the state before the change.
void FrameContentStateChanged(CFrame* frame, uint32_t old);
// Queues the frame at the tail of the dirty list.
void FrameContentQueue(CFrame* frame);
// The frame moved: its models are placed again at the last depths.
void FrameContentPlace(CFrame* frame);
// Opacity factor e reaches the frame and its children: the transparent
// state, FRAME_MSG_OPACITY or the model alphas. False when the frame died.
bool FrameContentPropagate(CFrame* frame, float e);
// The render object of the last FrameSystemPreRender.
CIGrTexture* FrameContentRenderObject();
void FrameFadeAdvance(float seconds);
void FrameBackdropCreate(CFrame* frame);
void FrameBackdropDestroy(CFrame* frame);
void FrameBackdropBuild(CFrame* frame);
void FrameFadeForget(CFrame* frame);
// Releases the pooled quads, the unit quad, the cached textures, the
// render object and the cache arrays.
void FrameContentShutdown();
void FrameQuadPoolReturn(CIGrModel* model);
void FrameQuadPoolShutdown();
// Vertices (16 of x, y, z, u, v) and indices (54) of a nine-grid over r;
// a mirrored r mirrors the grid.
void FrameNineGridVertices(const FrameRect& r, Vec2 artDims, float* vertices, uint16_t* indices);
void FrameCacheShutdown();
// The command list and flat model array as built, for tests.
struct FrameCacheCommand {
    uint32_t type;  // FRAME_CACHE_*
    uint32_t index;
    uint32_t count;
};
enum : uint32_t {
    FRAME_CACHE_SELF_RENDER = 0,
    FRAME_CACHE_DRAW = 1,
    FRAME_CACHE_VIEWPORT = 2,
};
// Builds the commands when they are empty.
const std::vector<FrameCacheCommand>& FrameCacheGetCommands();
const std::vector<CIGrModel*>& FrameCacheGetModels();

// What is left to do before the screen stands still, for the frame log.
bool FrameContentIsDirty();
bool FrameFadeIsRunning();
bool FrameTextIsDecoding();

// The frame log (FrameLog.h): the text a frame drew, and the step after
// each drawn frame.
void FrameLogTextDrawn(CFrame* frame, const char16_t* text, uint32_t length);
void FrameLogRendered();
void FrameLogReset();

// Tree.
CFrame* FrameTreeRoot();
void FrameTreeStart();
void FrameTreeStop();
void FrameDestroyRecord(CFrame* frame);

// Input events the frame system handles (ids of Engine/Event/Evt.h).
void FrameOnCharEvent(const EvtRecord* record, const void* payload);
void FrameOnImeEvent(const EvtRecord* record, const void* payload);
void FrameOnImeStatusEvent(const EvtRecord* record, const void* payload);
void FrameOnWindowEvent(const EvtRecord* record, const void* payload);
uint32_t FrameGetInputLanguage();

// Focus and modal frames.
// A modal frame opens: the focus is saved beside it and cleared.
void FrameModalPush(CFrame* frame);
// A dying frame leaves the saved focus entries; a modal one restores the
// focus saved when it opened.
void FrameModalForget(CFrame* frame);
// Enabled within its window, and the focus, or no modal frame is open, or
// inside the top modal frame.
bool FrameCanTakeInput(const CFrame* frame);
void FrameModalReset();

// Keys and the game pad.
void FrameKeyAddHandlers();
void FrameOnKeyEvent(const EvtRecord* record, const void* payload);
void FrameOnPadEvent(const EvtRecord* record, const void* payload);
// A dying frame's registrations and pressed-key receivers go.
void FrameKeyForget(CFrame* frame);
void FramePadForget(CFrame* frame);
void FrameKeyReset();
void FramePadReset();

// Mouse routing. Positions are normalised to 0..1, +infinity before the
// first one arrives.
struct FrameMouseEvent {
    uint32_t button;  // the button; the wheel delta; 5 for moves
    uint32_t flags;   // bit 0: the press is a double click
    float x, y;
    uint32_t buttons;    // held buttons
    uint32_t modifiers;  // bit 0 Alt, bit 1 Ctrl, bit 2 Shift
};
void FrameMouseAddHandlers();
// Events 23 to 28.
void FrameOnMouseEvent(const EvtRecord* record, const void* payload);
const FrameMouseEvent& FrameMouseGetLast();
// The frame under the point for the mouse-enable mask; its element, or 0
// with no frame.
uint32_t FrameMouseHitTest(const FrameMouseEvent& evt, uint32_t mask, CFrame** frame);
// Runs the last position through the routing again: at the next advance
// (request) or now (process).
void FrameMouseRequestHitTest();
void FrameMouseAdvance();
void FrameMouseProcessLast();
void FrameMouseChangeOver(CFrame* frame);
CFrame* FrameMouseGetOver();
bool FrameMouseHasCapture();
// Closes the tool tip unless the frame is its parent.
void FrameMouseCloseTooltipUnless(const CFrame* owner);
// A frame's mouse message, its point local to the frame.
FrameMouseMsg FrameMouseMessage(const CFrame* frame, uint32_t button, const FrameMouseEvent& evt, bool inside);
// Hooks: the ephemeral rule while a frame's classes are built; a state
// change; the tool tip's placement by the layout pass of its parent;
// Escape (true when taken).
void FrameMouseOnCreate(CFrame* frame);
void FrameMouseOnStateChange(CFrame* frame, uint32_t oldState);
void FrameMousePlaceTooltip(CFrame* parent);
bool FrameMouseTakeEscape();
// Releases the frame's captures, drag and mouse-over with their
// messages; false when the frame died meanwhile.
bool FrameMouseRelease(CFrame* frame);
// The dying record leaves every mouse, drag and cursor pointer.
void FrameMouseForget(CFrame* frame);
void FrameMouseReset();

// Drag and drop.
bool FrameDragIsRunning();
CFrame* FrameDragGetSource();
CFrame* FrameDragGetTarget();
// The frame under the cursor that takes drops (or none) at the position.
void FrameDragStep(CFrame* target, const FrameMouseEvent& evt);
// On every press and release during a drag; true when the drag ended.
bool FrameDragButtonStep();
// The drop: the drag ends with the target's last effect.
void FrameDragEnd();
// The target leaves, with its message.
void FrameDragLoseTarget();
void FrameDragForget(CFrame* frame);
void FrameDragReset();

// Window moving and sizing of the mouse-over frame.
void FrameTrackPress(CFrame* frame, uint32_t element);
void FrameTrackStep(CFrame* frame, uint32_t element, const FrameMouseEvent& evt);
void FrameTrackRelease(CFrame* frame, uint32_t element);
// The frame stops being the tracked frame.
void FrameTrackLeave(CFrame* frame);
// The same without messages, for a dying frame.
void FrameTrackForget();
// The pressed and tracked elements for the frame's paint; 0 unless it is
// the tracked frame.
void FrameTrackGetElements(const CFrame* frame, uint32_t* clickElement, uint32_t* trackElement);
void FrameTrackReset();

// The cursor.
void FrameCursorAddHandlers();
// Event 5: a word, non-zero shows the cursor once more, zero hides it.
void FrameOnCursorEvent(const EvtRecord* record, const void* payload);
// The art shown now, and each system cursor's.
const FrameCursorArt* FrameCursorGetActive();
const FrameCursorArt* FrameCursorGetSystemArt(uint32_t cursor);
void FrameCursorPartCreate();
void FrameCursorPartDestroy(CFrame* frame);
void FrameCursorMove(float x, float y);
// The art of the mouse-over frame's cursor part, or the system cursor.
void FrameCursorSelect(CFrame* over);
void FrameCursorAdvance(float dt);
// Hands changed art to the device before the frame is drawn.
void FrameCursorUpdate();
CFrame* FrameCursorGetDragFrame();
void FrameCursorDragEnd();

// Capture mode, when the current folder holds "Capture": true when on.
bool FrameCaptureStart();
// Writes the current render target as the next numbered file.
void FrameCaptureWrite();
void FrameCaptureStop();

// Brings the system up or down without a device: the root, the state.
void FrameSystemStart(uint32_t defaultTextStyle);
void FrameSystemStop();
