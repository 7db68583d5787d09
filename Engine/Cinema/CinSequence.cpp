/*
 * Runs one timeline: Initialize builds contents from the track groups and loads the environment
 * cube, Play, Pause, Resume, Seek and Stop set clock speed and time, and Advance turns the clock
 * into a step and hands the interval to the contents. Draw picks a slice of the same content array
 * by type and draws it from the highest index down. The sequence owns its contents and takes a
 * cube texture that it releases, but only points to its scene and file data, so the data must
 * outlive it.
 */
#include "Engine/Cinema/CinSequence.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Cinema/CinContext.h"
#include "Engine/Cinema/CinScene.h"
#include "Engine/Cinema/CinScreen.h"
#include "Engine/Cinema/Content/CinContent.h"
#include "Engine/Cinema/Content/CinContentCreate.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/GrImage.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/GrTextureInt.h"
#include "Engine/Gr/Img/ImgMem.h"

namespace Cinema {

namespace {

uint64_t CinSystemClock() {
    return TimeGetFileTime();
}

// Shared by all sequences, so a replaced clock holds for the whole process.
FCinClock s_clock = CinSystemClock;

constexpr uint32_t CIN_ENVIRONMENT_STAGE = 1;

void BindEnvironment(const CIGrTexture* texture) {
    if (GrDeviceIsAvailable())
        GrDevSetTexture(texture, CIN_ENVIRONMENT_STAGE);
}

}  // namespace

// Tries the levels from the largest down and returns the first that fits: 4096 by 4096 with 3
// levels fails at 0 and fits at 1 (2048); with 1 level the loop runs out. The bound of 32 keeps
// the shift below the width of a 32-bit value, where it would be undefined.
uint32_t CinSequenceEnvironmentSkip(ImgDims dims, unsigned levels) {
    const auto fits = [dims](uint32_t skip) {
        return (dims.x >> skip) <= CIN_ENVIRONMENT_MAX_SIZE && (dims.y >> skip) <= CIN_ENVIRONMENT_MAX_SIZE;
    };
    for (uint32_t skip = 0; skip < levels && skip < 32; ++skip)
        if (fits(skip))
            return skip;
    return CIN_ENVIRONMENT_TOO_LARGE;
}

CIGrTexture* CinSequenceLoadEnvironment(const char16_t* name) {
    // Names from the scene file open only inside the game's data.
    if (!GrTextureFileNameAllowed(name))
        return nullptr;
    ImgCube* cube = nullptr;
    unsigned format = 0;
    unsigned levels = 0;
    ImgDims dims = {};
    if (!GrImageLoadCube(name, &cube, &format, &dims, &levels))
        return nullptr;
    CIGrTexture* texture = nullptr;
    const uint32_t skip = CinSequenceEnvironmentSkip(dims, levels);
    if (skip != CIN_ENVIRONMENT_TOO_LARGE) {
        // The texture takes its texels at once, so a view of the smaller
        // levels serves.
        ImgCube smaller = {};
        // Each face points at its run of levels, so adding skip steps over the largest ones. The
        // view borrows the cube's memory, which is why the cube is freed only after the texture is
        // made.
        for (unsigned face = 0; face < IMG_CUBE_FACES; ++face)
            smaller.faces[face] = cube->faces[face] + skip;
        texture = GrTextureCubeCreate(&smaller, format, {dims.x >> skip, dims.y >> skip}, levels - skip, 0,
                                      GR_TEXTURE_MEM_CATEGORY);
    }
    GrImageFree(cube);
    return texture;
}

FCinClock CinSequenceSetClock(FCinClock clock) {
    const FCinClock previous = s_clock;
    s_clock = clock ? clock : CinSystemClock;
    return previous;
}

uint64_t CinSequenceClockNow() {
    return s_clock();
}

CSequence::CSequence() = default;

CSequence::~CSequence() {
    Teardown();
}

CContent* CSequence::ContentAt(uint32_t trackGroupIndex) const {
    const bool inside = trackGroupIndex < m_contentArray.size();
    ASSERTMSG(inside, "trackGroupIndex < m_contentArray.Count()");
    return inside ? m_contentArray[trackGroupIndex] : nullptr;
}

IAnimationControl* CSequence::GetContentModelControl(uint32_t trackGroupIndex) {
    CContent* content = ContentAt(trackGroupIndex);
    return content ? content->GetModelControl() : nullptr;
}

uint32_t CSequence::GetContentMaterialConstant(uint32_t trackGroupIndex, uint32_t index) {
    CContent* content = ContentAt(trackGroupIndex);
    return content ? content->GetMaterialConstant(index) : 0;
}

IModel* CSequence::GetContentModel(uint32_t trackGroupIndex) {
    CContent* content = ContentAt(trackGroupIndex);
    return content ? content->GetModel() : nullptr;
}

uint32_t CSequence::QueryContentModel(uint32_t trackGroupIndex, uint32_t index) {
    CContent* content = ContentAt(trackGroupIndex);
    return content ? content->QueryModel(index) : 0;
}

void CSequence::Initialize(CScene* scene, const SequenceDataV33* data) {
    m_scene = scene;
    m_data = data;
    m_fade.Set(1.0f);
    m_name = data->name;
    Token64ToStr(m_name, m_nameText, sizeof(m_nameText) / sizeof(m_nameText[0]));

    const TrackGroupDataV33* groups = data->trackGroup.Data();
    const uint32_t count = groups ? data->trackGroup.Count() : 0;
    // Settled over all groups before any content is initialized, since a solo group hides those
    // without the flag wherever it stands.
    for (uint32_t i = 0; i < count; ++i)
        m_solo = m_solo || (groups[i].flags & GROUP_FLAG_SOLO);
    for (uint32_t i = 0; i < count; ++i) {
        CContent* content = CinContentCreate(this, &groups[i]);
        // A group without a content takes no slot, so the contents after it move up.
        if (!content)
            continue;
        m_contentArray.push_back(content);
        // With a repeated name the table keeps the first content; the later one is reached by
        // index alone.
        m_contentTable.emplace(content->GetName(), content);
        m_hasScreenEffects = m_hasScreenEffects || groups[i].type == CONTENT_SCREEN_EFFECTS;
    }
    const uint32_t createdMs = TimeGetMs();
    for (CContent* content : m_contentArray)
        content->Initialize(m_solo && !(content->GetFlags() & GROUP_FLAG_SOLO), createdMs);
    LoadEnvironment();
    m_initialized = true;
}

void CSequence::LoadEnvironment() {
    const std::u16string name = CinReadText(m_data->environmentMap);
    if (name.empty() || !GrDeviceIsAvailable())
        return;
    m_environmentTexture = CinSequenceLoadEnvironment(name.c_str());
    if (!m_environmentTexture)
        LogMsg(LOG_SEVERITY_ERROR, "Error loading image '%S'.", name.c_str());
}

void CSequence::Teardown() {
    // All contents unload before the first is deleted, so one that refers to another while
    // unloading still finds it alive.
    for (CContent* content : m_contentArray)
        content->Unload();
    for (CContent* content : m_contentArray)
        delete content;
    m_contentArray.clear();
    m_contentTable.clear();
    if (m_environmentTexture)
        GrTextureRelease(m_environmentTexture);
    m_environmentTexture = nullptr;
}

float CSequence::GetLength() const {
    return m_data ? float(m_data->length) : 0.0f;
}

CContent* CSequence::FindContent(Token64 name) const {
    const auto found = m_contentTable.find(name);
    return found == m_contentTable.end() ? nullptr : found->second;
}

CContent* CSequence::GetContent(uint32_t index) const {
    return index < m_contentArray.size() ? m_contentArray[index] : nullptr;
}

bool CSequence::IsCurrent() const {
    return m_scene && m_scene->GetCurrentSequence() == this;
}

bool CSequence::IsReady() const {
    for (CContent* content : m_contentArray) {
        if (!content->IsReady())
            return false;
    }
    return true;
}

void CSequence::Play(float time) {
    // The speed is copied here, so SetSpeed on a running sequence takes effect at the next Play,
    // Resume or Seek.
    m_clockSpeed = m_speed;
    m_lastStamp = CinSequenceClockNow();
    if (time != 0.0f)
        m_time = time;
    m_stopAfterFade = false;
    for (CContent* content : m_contentArray)
        content->OnPlay();
}

void CSequence::Pause() {
    m_clockSpeed = 0.0;
    for (CContent* content : m_contentArray)
        content->OnPause();
    if (IsCurrent())
        m_scene->Notify()->OnScenePaused();
}

void CSequence::Resume() {
    // Without a new stamp the first step could count time spent paused, up to the cap.
    m_lastStamp = CinSequenceClockNow();
    m_clockSpeed = m_speed;
    for (CContent* content : m_contentArray)
        content->OnResume();
}

void CSequence::Seek(float time) {
    m_time = time;
    m_lastDelta = 0.0;
    m_lastStamp = CinSequenceClockNow();
    // IsPlaying is false while the contents seek. The speed is set afterwards whatever it was
    // before, so a seek also starts a paused sequence.
    m_clockSpeed = 0.0;
    for (CContent* content : m_contentArray)
        content->OnSeek(time);
    m_clockSpeed = m_speed;
}

void CSequence::Stop() {
    for (CContent* content : m_contentArray)
        content->OnStop();
    m_time = 0.0;
    m_lastDelta = 0.0;
    m_clockSpeed = 0.0;
    m_stopAfterFade = false;
}

void CSequence::FadeTo(float target, float seconds, bool stopAfter) {
    m_fade.Start(target, seconds);
    // Advance acts on the flag, so even a fade of 0 seconds stops no earlier than the next
    // advance.
    m_stopAfterFade = stopAfter;
}

// A clock that steps back gives no step rather than a negative one.
void CSequence::StepClock() {
    const uint64_t now = CinSequenceClockNow();
    double delta = 0.0;
    // The values are unsigned, so a negative difference would wrap to a huge step. At speed 1,
    // 1,000,000 units give 0.1 s.
    if (now > m_lastStamp)
        delta = double(now - m_lastStamp) / CIN_CLOCK_UNITS_PER_SECOND * m_clockSpeed;
    // The cap comes after the speed: 0.2 s at speed 2 is 0.4 s and becomes 0.25 s.
    if (delta > CIN_MAX_STEP_SECONDS)
        delta = CIN_MAX_STEP_SECONDS;
    // Renewed even after a capped or dropped step, so the lost time is not made up later.
    m_lastStamp = now;
    m_lastDelta = delta;
    m_time += delta;
}

void CSequence::Advance() {
    ASSERTMSG(IsInitialized(), "IsInitialized()");
    StepClock();
    m_fade.Advance(float(m_lastDelta));
    if (m_stopAfterFade && m_fade.IsComplete())
        Stop();
    // Read after a possible Stop, in which case the contents still advance this frame, from 0 to
    // 0. After a seek to 3 and a step of 0.1 s they get 3 to 3.1, without the stretch that was
    // jumped over.
    const float time = float(m_time);
    const float previous = float(m_time - m_lastDelta);
    for (CContent* content : m_contentArray)
        content->Advance(previous, time);
    m_camera.Update();
    if (m_scene && IsPlaying() && m_data->updateScript)
        m_scene->RunScriptOn(m_data->updateScript, this);
}

void CSequence::DrawContent(CContent* content, uint32_t pass) {
    const CScreen* screen = CinemaContextGet()->GetScreen();
    if (screen && GrDeviceIsAvailable()) {
        const CinRect& rect = screen->GetViewport();
        GrDevSetViewport({rect.left, rect.top, rect.right, rect.bottom});
        GrDevFlush();
    }
    content->Draw(pass);
}

namespace {

// The highest index of a content of the type below end, or end when none.
size_t CinLastOfType(const uint8_t* types, size_t type, size_t end) {
    // The condition tests i before lowering it, so the search runs from end - 1 through 0 without
    // wrapping.
    for (size_t i = end; i-- > 0;) {
        if (types[i] == type)
            return i;
    }
    return end;
}

}  // namespace

// Later groups lie below earlier ones: pass 0 draws up to the last
// screen-effects group, pass 1 from there (or the last content) up to the
// last UI marker at or below it, later passes from the last UI marker to
// the top.
bool CinSequenceDrawRange(const uint8_t* types, size_t count, uint32_t pass, CinDrawRange* range) {
    if (!count)
        return false;
    const size_t lastEffects = CinLastOfType(types, CONTENT_SCREEN_EFFECTS, count);
    // Image, effects, image, image gives 3 down to 1. Without an effects group the range written
    // is not valid, and false says so.
    if (pass == CIN_PASS_WORLD) {
        *range = {count - 1, lastEffects};
        return lastEffects != count;
    }
    if (pass == CIN_PASS_SCREEN) {
        const size_t from = lastEffects != count ? lastEffects : count - 1;
        // Searching below from + 1 includes from itself; getting from + 1 back means no marker, so
        // the pass runs to 0. Image, marker, image, effects, image gives 3 down to 1. The effects
        // group at 3 is also in the world pass, and the marker at 1 in the interface pass.
        const size_t marker = CinLastOfType(types, CONTENT_UI_MARKER, from + 1);
        *range = {from, marker == from + 1 ? 0 : marker};
        return true;
    }
    const size_t lastMarker = CinLastOfType(types, CONTENT_UI_MARKER, count);
    *range = {lastMarker, 0};
    return lastMarker != count;
}

void CSequence::Draw(uint32_t pass) {
    std::vector<uint8_t> types(m_contentArray.size());
    for (size_t i = 0; i < types.size(); ++i)
        types[i] = m_contentArray[i]->GetType();
    CinDrawRange range;
    const bool draws = CinSequenceDrawRange(types.data(), types.size(), pass, &range);
    if (pass == CIN_PASS_WORLD)
        BindEnvironment(m_environmentTexture);
    if (!draws)
        return;
    // Counts down with an unsigned index: for 3 down to 1, i starts at 4 and the contents 3, 2 and
    // 1 are drawn; a downTo of 0 ends without wrapping.
    for (size_t i = range.from + 1; i-- > range.downTo;)
        DrawContent(m_contentArray[i], pass);
    if (pass == CIN_PASS_WORLD)
        BindEnvironment(nullptr);
}

}  // namespace Cinema
