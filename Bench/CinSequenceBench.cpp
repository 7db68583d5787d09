// Advancing a sequence of 200 contents by one frame against evaluating the
// same groups' tracks alone (one CTrackSet::Update per group): the ratio is
// the content layer's cost over the track evaluation it wraps (ratio < 1:
// the contents take that much longer than their tracks).

#include "Apps/CinemaPack/CinemaPack.h"
#include "Bench/BenchRatioReporter.h"
#include "Engine/Cinema/CinSceneFile.h"
#include "Engine/Cinema/CinSequence.h"
#include "Engine/Cinema/CinTrack.h"
#include "Engine/Cinema/Content/CinContent.h"

#include <cmath>
#include <memory>
#include <vector>

using namespace Cinema;

namespace {

// Sets how many groups the scene is built with, and the check after the runs expects the sequence
// to hold just as many contents.
constexpr unsigned SEQUENCE_BENCH_CONTENTS = 200;
// Both sides return to 0 once their time passes this span, so the runs stay on the keyed part of
// the curves. Keys fall at 0 to 8 s inclusive, nine to a curve.
constexpr float SEQUENCE_BENCH_SPAN = 8.0f;  // seconds of keys, one a second
constexpr double SEQUENCE_BENCH_FRAME = 1.0 / 60.0;

// The sequence's time source during the bench. Only the bench moves it, so a step doesn't depend
// on how long a run takes.
uint64_t s_sequenceBenchNow = 0;

uint64_t SequenceBenchClock() {
    return s_sequenceBenchNow;
}

// The content types the core creates, taken in turn.
constexpr uint8_t s_sequenceBenchTypes[] = {CONTENT_CAMERA, CONTENT_CAMERA_TARGET, CONTENT_AMBIENT_LIGHT,
                                            CONTENT_DIRECTIONAL_LIGHT, CONTENT_UI_MARKER};
// Curve tracks of every group: position, pitch, yaw, field of view,
// intensity and opacity; and the visibility step track.
constexpr uint8_t s_sequenceBenchCurves[] = {TRACK_POSITION_X, TRACK_POSITION_Y, TRACK_POSITION_Z, TRACK_PITCH,
                                             TRACK_YAW, TRACK_FIELD_OF_VIEW, TRACK_LIGHT_INTENSITY, TRACK_OPACITY};

SCinemaPackScene SequenceBenchScene() {
    SCinemaPackScene scene;
    scene.name = "Bench.cinp";
    SCinemaPackSequence sequence;
    sequence.name = 1;
    // Far beyond the 8 s span, so the bench's own seek wraps playback long before the sequence
    // could reach its end.
    sequence.length = 1000.0f;
    for (unsigned g = 0; g < SEQUENCE_BENCH_CONTENTS; ++g) {
        SCinemaPackGroup group;
        group.name = g + 1;
        group.type = s_sequenceBenchTypes[g % std::size(s_sequenceBenchTypes)];
        for (uint8_t type : s_sequenceBenchCurves) {
            SCinemaPackTrack track;
            track.type = type;
            for (unsigned k = 0; k <= unsigned(SEQUENCE_BENCH_SPAN); ++k) {
                // Whole values from 0 to 39. From one key to the next the value rises by 13 or, on
                // wrapping at 40, falls by 27, so no stretch has equal ends.
                const float value = float((g * 7 + k * 13 + type) % 40);
                track.curveKeys.push_back({float(k), value, 0.5f, -0.5f});
            }
            group.tracks.push_back(std::move(track));
        }
        SCinemaPackTrack visible;
        visible.type = TRACK_VISIBLE;
        for (unsigned k = 0; k < 4; ++k)
            visible.flagKeys.push_back({2.0f * float(k), float((g + k) % 2)});
        group.tracks.push_back(std::move(visible));
        sequence.groups.push_back(std::move(group));
    }
    scene.sequences.push_back(std::move(sequence));
    return scene;
}

void BM_CinSequenceAdvanceFrame(benchmark::State& state) {
    const std::vector<uint8_t> bytes = CinemaPackWriteScene(SequenceBenchScene());
    CSceneFile file;
    if (file.Read(bytes.data(), uint32_t(bytes.size())) != ESceneFileError::NONE) {
        state.SkipWithError("the scene file was not read");
        return;
    }
    // The sequence and the track sets are both built on pointers to this data, so the file must
    // outlive them.
    const SequenceDataV33& data = file.Root()->sequence.Data()[0];

    // The bench clock goes in before the sequence is initialized and played, so that playback
    // starts on it; the old one is kept for restoring.
    const FCinClock oldClock = CinSequenceSetClock(SequenceBenchClock);
    s_sequenceBenchNow = 1000 * uint64_t(CIN_CLOCK_UNITS_PER_SECOND);
    auto sequence = std::make_unique<CSequence>();
    sequence->Initialize(nullptr, &data);
    sequence->SetListed(true);
    sequence->Play(0.0f);

    std::vector<CTrackSet> tracks;
    // One set per group in file order, so that index g can be matched with content g in the check
    // below.
    for (uint32_t g = 0; g < data.trackGroup.Count(); ++g)
        tracks.emplace_back(&data.trackGroup.Data()[g]);
    double peerTime = 0.0;

    BenchRatioLoop(
        state,
        [&] {
            // The cast drops any fraction of a clock unit, so the sequence's time can drift
            // slightly from the peer's. The two wrap independently.
            s_sequenceBenchNow += uint64_t(SEQUENCE_BENCH_FRAME * CIN_CLOCK_UNITS_PER_SECOND);
            sequence->Advance();
            if (sequence->GetTime() > SEQUENCE_BENCH_SPAN)
                sequence->Seek(0.0f);
        },
        [&] {
            peerTime += SEQUENCE_BENCH_FRAME;
            if (peerTime > SEQUENCE_BENCH_SPAN)
                peerTime = 0.0;
            for (CTrackSet& set : tracks)
                set.Update(float(peerTime));
        });

    // Both sides evaluated the same tracks: at one time they agree.
    sequence->Seek(3.25f);
    // The bench clock stands still here, so this evaluates the contents at the sought position
    // without a further frame step.
    sequence->Advance();
    // The tracks are evaluated at the time the sequence reports, not at 3.25 directly, because the
    // values are compared for exact equality.
    const float time = sequence->GetTime();
    // A wrong count keeps the loop from running, so no content is asked for by an index the
    // sequence lacks.
    bool same = sequence->GetContentCount() == SEQUENCE_BENCH_CONTENTS;
    for (uint32_t g = 0; same && g < SEQUENCE_BENCH_CONTENTS; ++g) {
        tracks[g].Update(time);
        for (uint8_t type : s_sequenceBenchCurves)
            same = same && sequence->GetContent(g)->GetValue(type) == tracks[g].Value(type);
    }
    // The sequence is destroyed while the bench clock is still installed, and only then does the
    // old clock return.
    sequence.reset();
    CinSequenceSetClock(oldClock);
    if (!same)
        state.SkipWithError("the contents and their tracks disagree");
}

BENCHMARK(BM_CinSequenceAdvanceFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv,
                               "A 200-content sequence advanced by one frame against its groups' tracks "
                               "evaluated alone (CinSequenceAdvanceFrame):");
}
