/*
 * Runs one track group through time for the content types built on it. Initialize evaluates the
 * tracks at 0 and calls Load; after that each Advance moves the fades, evaluates the tracks,
 * delivers the triggers and ends with Update. The group is kept by pointer, so it must outlive the
 * content. The sequence may be null here, in which case fades stand still and its own fade counts
 * as 1.
 */
#include "Engine/Cinema/Content/CinContent.h"

#include "Engine/Cinema/CinContext.h"
#include "Engine/Cinema/CinSequence.h"

#include <cstring>

namespace Cinema {

std::u16string CinReadText(const NPackFile::TPackPtr<char16_t>& field) {
    std::u16string text;
    const auto* bytes = reinterpret_cast<const uint8_t*>(field.Get());
    for (size_t i = 0; bytes; ++i) {
        char16_t unit;
        std::memcpy(&unit, bytes + sizeof(unit) * i, sizeof(unit));
        if (!unit)
            break;
        text.push_back(unit);
    }
    return text;
}

ECinHighlight CCinHighlight::At(uint64_t now) {
    if (!m_running)
        return CIN_HIGHLIGHT_NONE;
    // The subtraction is unsigned: without this guard a clock before the start would wrap to a
    // huge elapsed time and end the blink at once.
    const uint64_t elapsed = now > m_start ? now - m_start : 0;
    if (elapsed < CIN_HIGHLIGHT_PHASE)
        return CIN_HIGHLIGHT_BLACK;
    if (elapsed < 2 * CIN_HIGHLIGHT_PHASE)
        return CIN_HIGHLIGHT_WHITE;
    // Clearing the flag makes the end final, even if the clock later steps back into the blink.
    m_running = false;
    return CIN_HIGHLIGHT_NONE;
}

CContent::CContent(CSequence* sequence, const TrackGroupDataV33* group)
    : m_sequence(sequence), m_group(group), m_tracks(group) {
    Token64ToStr(m_group->name, m_nameText, CIN_NAME_CHARS);
}

CContent::~CContent() = default;

CScene* CContent::GetScene() const {
    return m_sequence ? m_sequence->GetScene() : nullptr;
}

void CContent::StartHighlight() {
    m_highlight.Start(CinSequenceClockNow());
}

ECinHighlight CContent::GetHighlight() {
    return m_highlight.At(CinSequenceClockNow());
}

void CContent::Initialize(bool soloHidden, uint32_t createdMs) {
    // Evaluated before Load, so that an override of Load can already read the values for time 0.
    m_tracks.Update(0.0f);
    m_createdMs = createdMs;
    m_soloHidden = soloHidden;
    m_opacityFade.Set(1.0f);
    m_intensityFade.Set(1.0f);
    Load();
}

void CContent::Advance(float previous, float time) {
    // Fades follow the sequence's last delta, not time - previous, so a jump in the time passed
    // here does not move them by itself.
    const float step = m_sequence ? m_sequence->GetLastDelta() : 0.0f;
    m_opacityFade.Advance(step);
    m_intensityFade.Advance(step);
    // Tracks come before triggers, so a trigger handler reads values for the new time.
    m_tracks.Update(time);
    for (unsigned id = 0; id < TRACK_PROPERTIES; ++id) {
        const TrackDataV33* track = m_tracks.Track(id);
        if (track && TrackPropertyGet(id)->kind == ETrackKind::TRIGGER)
            DeliverTriggers(id, *track, previous, time);
    }
    Update(previous, time);
}

void CContent::DeliverTriggers(unsigned id, const TrackDataV33& track, float previous, float time) {
    const NPackFile::TPackArray<TriggerKeyDataV33>& keys = track.triggerKey;
    const STriggerRange range = TrackFindTriggers(keys, previous, time);
    for (uint32_t i = 0; i < range.count; ++i) {
        const TriggerKeyDataV33 key = keys.Data()[range.first + i];
        OnTrigger(id, key);
    }
}

Token64 CContent::GetStaticToken(uint8_t id) const {
    return TrackGroupPropertyValue(*m_group, id);
}

int32_t CContent::GetStaticInt(uint8_t id) const {
    // Keeps the low 32 bits and reads them as signed: 0xFFFFFFF9 gives -7, whatever the upper half
    // holds.
    return int32_t(uint32_t(GetStaticToken(id)));
}

float CContent::GetStaticFloat(uint8_t id) const {
    const uint32_t bits = uint32_t(GetStaticToken(id));
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

std::u16string CContent::GetStaticPath(uint8_t id) const {
    const PropertyDataV33* property = TrackGroupFindProperty(*m_group, id);
    return property ? CinReadText(property->pathVal) : std::u16string();
}

const TriggerKeyDataV33* CContent::GetTriggerAt(unsigned id, float time) const {
    const TrackDataV33* track = m_tracks.Track(id);
    const TriggerKeyDataV33* keys = track ? track->triggerKey.Data() : nullptr;
    if (!keys || !track->triggerKey.Count())
        return nullptr;
    const uint32_t index = TrackFindTriggerAt(track->triggerKey, time);
    // TRACK_NONE means that the time lies before the first key.
    return &keys[index == TRACK_NONE ? 0 : index];
}

bool CContent::IsHidden() const {
    return (m_group->flags & GROUP_FLAG_HIDDEN) || m_soloHidden;
}

bool CContent::IsSkipped() const {
    const uint32_t mode = CinemaContextGet()->GetQualityMode();
    // Each flag names the mode that keeps the content, so it skips in the other one. With both
    // flags set, modes 0 and 1 both skip.
    return ((m_group->flags & GROUP_FLAG_QUALITY_MODE_0) && mode == 1) ||
           ((m_group->flags & GROUP_FLAG_QUALITY_MODE_1) && mode == 0);
}

float CContent::GetEffectiveOpacity() const {
    const float sequenceFade = m_sequence ? m_sequence->GetFade() : 1.0f;
    return GetValue(TRACK_OPACITY) / 100.0f * m_opacityFade.Value() * sequenceFade;
}

}  // namespace Cinema
