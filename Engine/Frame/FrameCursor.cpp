// The frame cursor: the art of the frame under the mouse or one of the
// system cursors, handed to the device as its cursor; the show count; the
// frame dragged along under the cursor.

#include "Engine/Event/EvtOs.h"
#include "Engine/Event/EvtQueue.h"
#include "Engine/Frame/FrameInt.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrTexture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwctype>
#include <map>
#include <string>

namespace {

constexpr unsigned CURSOR_MEM_CATEGORY = 72;
// Blit source (CPU only), cursor, the level count as given.
constexpr uint32_t CURSOR_TEXTURE_FLAGS = 270;
// Blit source, cursor, full resolution, one level.
constexpr uint32_t ART_FILE_FLAGS = 106;
constexpr ImgDims CURSOR_DIMS{32, 32};

struct NoCase {
    bool operator()(const std::u16string& a, const std::u16string& b) const {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char16_t x, char16_t y) {
            return std::towlower(wint_t(x)) < std::towlower(wint_t(y));
        });
    }
};

bool SameName(const std::u16string& a, const std::u16string& b) {
    return !NoCase()(a, b) && !NoCase()(b, a);
}

int32_t s_showCount;
uint32_t s_systemCursor;
FrameCursorArt s_sysArt[FRAME_CURSORS];
FrameCursorArt* s_activeArt;
CFrame* s_activePart;  // the frame whose art shows
uint32_t s_cursorCount;
Vec2 s_position{};
uint32_t s_dragFrame;
FrameHotSpot s_dragHotSpot{};
std::map<std::u16string, CIGrTexture*, NoCase> s_artFiles;

// The art file's texture, loaded once per name.
CIGrTexture* CursorArtTexture(const char16_t* filename) {
    auto at = s_artFiles.find(filename);
    if (at == s_artFiles.end()) {
        CIGrTexture* texture = GrTextureCreateFromFile(filename, ART_FILE_FLAGS, CURSOR_MEM_CATEGORY, MEM_ARENA_DEFAULT);
        at = s_artFiles.emplace(filename, texture).first;
    }
    return at->second;
}

void ReleaseTextures(FrameCursorArt* art) {
    GrTextureRelease(art->texture);
    GrTextureRelease(art->source);
    *art = {};
}

// A ready source becomes the art's image.
void Load(FrameCursorArt* art) {
    if (!art->source || !GrTextureIsReady(art->source) || !art->texture)
        return;
    GrTextureBltFull(art->texture, art->source, true, CURSOR_MEM_CATEGORY);
    GrTextureRelease(art->source);
    art->source = nullptr;
    art->dirty = true;
}

void Assign(FrameCursorArt* art, CIGrTexture* texture, const std::u16string& name, FrameHotSpot hotSpot) {
    ASSERTMSG(texture, "texture");
    if (!texture)
        return;
    if (!art->texture)
        art->texture = GrTextureCreateEmptyCpu(GR_FORMAT_ARGB_8888, CURSOR_DIMS, 1, CURSOR_TEXTURE_FLAGS,
                                               CURSOR_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    GrTextureAddRef(texture);
    GrTextureRelease(art->source);
    art->source = texture;
    Load(art);
    art->name = name;
    art->hotSpot = hotSpot;
}

// Setting the same file with the same hot spot again changes nothing; a
// record without an image takes any.
bool IsSame(const FrameCursorArt& art, const std::u16string& name, FrameHotSpot hotSpot) {
    return art.texture && SameName(name, art.name) && hotSpot.x == art.hotSpot.x && hotSpot.y == art.hotSpot.y;
}

void SetArtFile(FrameCursorArt* art, const char16_t* filename, FrameHotSpot hotSpot) {
    if (!IsSame(*art, filename, hotSpot))
        Assign(art, CursorArtTexture(filename), filename, hotSpot);
}

void Activate(FrameCursorArt* art) {
    if (art != s_activeArt) {
        s_activeArt = art;
        art->dirty = true;
    }
    Load(art);
}

bool CheckCursor(uint32_t cursor) {
    ASSERTMSG(cursor < FRAME_CURSORS, "cursor < arrsize(s_sysArt)");
    return cursor < FRAME_CURSORS;
}

void Start() {
    CIGrTexture* builtIn = GrBuildCursorTexture();
    for (FrameCursorArt& art : s_sysArt)
        Assign(&art, builtIn, u"", {0, 0});
    GrTextureRelease(builtIn);
    FrameCursorSelect(FrameMouseGetOver());
}

void Stop() {
    for (FrameCursorArt& art : s_sysArt)
        ReleaseTextures(&art);
    for (auto& [name, texture] : s_artFiles)
        GrTextureRelease(texture);
    s_artFiles.clear();
    s_activeArt = nullptr;
    s_activePart = nullptr;
    s_showCount = 0;
    s_systemCursor = 0;
}

// The frame's own record, made when missing; true when it had none.
bool OwnArt(CFrame* frame) {
    if (frame->cursorArt)
        return false;
    frame->cursorArt = new FrameCursorArt;
    return true;
}

void Reselect(CFrame* frame, bool hadNone) {
    if (hadNone && frame == FrameMouseGetOver())
        FrameCursorSelect(frame);
}

}  // namespace

void FrameSetSystemCursorArt(uint32_t cursor, const char16_t* artFilename, FrameHotSpot hotSpot) {
    ASSERTMSG(artFilename, "filename");
    if (!CheckCursor(cursor) || !artFilename || !s_cursorCount)
        return;
    SetArtFile(&s_sysArt[cursor], artFilename, hotSpot);
}

void FrameSetCursor(uint32_t frameId, uint32_t cursor) {
    CFrame* frame = FrameLookup(frameId);
    if (!frame || !CheckCursor(cursor))
        return;
    const bool hadNone = OwnArt(frame);
    const FrameCursorArt& system = s_sysArt[cursor];
    // The system cursor's image, or what it is still loading.
    CIGrTexture* image = system.source ? system.source : system.texture;
    if (image && !IsSame(*frame->cursorArt, system.name, system.hotSpot))
        Assign(frame->cursorArt, image, system.name, system.hotSpot);
    Reselect(frame, hadNone);
}

void FrameSetCursorArt(uint32_t frameId, const char16_t* artFilename, FrameHotSpot hotSpot) {
    ASSERTMSG(artFilename, "filename");
    CFrame* frame = FrameLookup(frameId);
    if (!frame || !artFilename)
        return;
    const bool hadNone = OwnArt(frame);
    SetArtFile(frame->cursorArt, artFilename, hotSpot);
    Reselect(frame, hadNone);
}

void FrameSetSystemCursor(uint32_t cursor) {
    if (!CheckCursor(cursor))
        return;
    s_systemCursor = cursor;
    if (!s_activePart && s_cursorCount)
        Activate(&s_sysArt[cursor]);
}

void FrameShowCursor(bool show) {
    const bool wasShown = FrameIsCursorShown();
    s_showCount += show ? 1 : -1;
    if (wasShown == FrameIsCursorShown())
        return;
    if (show) {
        FrameMouseRequestHitTest();
        if (s_activeArt)
            s_activeArt->dirty = true;
    } else {
        if (!FrameMouseHasCapture())
            FrameMouseChangeOver(nullptr);
        GrTextureSetCursor(nullptr, 0, 0);
    }
    FrameBroadcast(FRAME_MSG_CURSOR_SHOWN, reinterpret_cast<void*>(uintptr_t(show)), nullptr);
}

void FrameShowCursorAsync(bool show) {
    Event::CContext* context = EvtGetContext();
    if (!context)
        return;
    const uint32_t word = show;
    EvtGetPostQueue(context)->Post(EVENT_MOUSE_CAPTURE, sizeof(word), &word);
}

bool FrameIsCursorShown() {
    return s_showCount >= 0;
}

uint32_t FrameCursorDragBegin(uint32_t style, FFrameProc frameProc, void* createParam, Vec2 size,
                              FrameHotSpot hotSpot) {
    ASSERTMSG(frameProc && !FrameIdGet(s_dragFrame), "frameProc && !s_dragFrame");
    if (!frameProc || FrameIdGet(s_dragFrame))
        return 0;
    // Named as the root's child: a frame made with no parent would fill the screen.
    const uint32_t rootId = FrameTreeRoot() ? FrameTreeRoot()->id : 0;
    const uint32_t id = rootId ? FrameCreate(rootId, style | FRAME_STYLE_POPUP, uint32_t(-2), frameProc, createParam) : 0;
    if (!FrameIdGet(id))
        return 0;
    s_dragFrame = id;
    s_dragHotSpot = hotSpot;
    FrameEnableMouse(id, 0);
    FrameSetPosAndSize(id, {0, 0}, size);
    FrameCursorMove(s_position.x, s_position.y);
    return id;
}

void FrameOnCursorEvent(const EvtRecord* record, const void* payload) {
    uint32_t show;
    if (!payload || record->bytes < sizeof(show))
        return;
    std::memcpy(&show, payload, sizeof(show));
    FrameShowCursor(show != 0);
}

void FrameCursorAddHandlers() {
    EvtAddHandler(EVENT_MOUSE_CAPTURE, FrameOnCursorEvent, 0);
}

const FrameCursorArt* FrameCursorGetActive() {
    return s_activeArt;
}

const FrameCursorArt* FrameCursorGetSystemArt(uint32_t cursor) {
    return CheckCursor(cursor) ? &s_sysArt[cursor] : nullptr;
}

void FrameCursorPartCreate() {
    if (!s_cursorCount++)
        Start();
}

void FrameCursorPartDestroy(CFrame* frame) {
    if (frame == s_activePart) {
        s_activePart = nullptr;
        if (s_cursorCount > 1)
            Activate(&s_sysArt[s_systemCursor]);
    }
    if (frame->cursorArt) {
        if (s_activeArt == frame->cursorArt)
            s_activeArt = nullptr;
        ReleaseTextures(frame->cursorArt);
        delete frame->cursorArt;
        frame->cursorArt = nullptr;
    }
    ASSERTMSG(s_cursorCount, "s_cursorCount");
    if (s_cursorCount && !--s_cursorCount)
        Stop();
}

void FrameCursorMove(float x, float y) {
    s_position = {x, y};
    CFrame* drag = FrameIdGet(s_dragFrame);
    if (!drag || !std::isfinite(x) || !std::isfinite(y))
        return;
    const Vec2 screen = FrameGetScreenSize();
    FrameSetPosKeepSize(s_dragFrame, {x * screen.x - float(s_dragHotSpot.x), y * screen.y - float(s_dragHotSpot.y)});
}

void FrameCursorSelect(CFrame* over) {
    if (!s_cursorCount)
        return;
    FrameCursorArt* art = &s_sysArt[s_systemCursor];
    if (over)
        art = over->cursorArt ? over->cursorArt : &s_sysArt[0];
    s_activePart = over;
    Activate(art);
}

void FrameCursorAdvance(float) {
    for (FrameCursorArt& art : s_sysArt)
        Load(&art);
}

void FrameCursorUpdate() {
    if (!FrameIsCursorShown() || !s_activeArt || !s_activeArt->dirty)
        return;
    ASSERTMSG(s_activeArt->texture, "m_texture");
    s_activeArt->dirty = false;
    if (s_activeArt->texture)
        GrTextureSetCursor(s_activeArt->texture, int32_t(s_activeArt->hotSpot.x), int32_t(s_activeArt->hotSpot.y));
}

CFrame* FrameCursorGetDragFrame() {
    return FrameIdGet(s_dragFrame);
}

void FrameCursorDragEnd() {
    const uint32_t id = s_dragFrame;
    s_dragFrame = 0;
    if (FrameIdGet(id))
        FrameClose(id);
}
