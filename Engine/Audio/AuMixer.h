#pragma once
// The mixer: the busses of the audio settings and the mixing snapshots. A
// snapshot is a named set of targets for busses and categories with blend
// times and a priority, requested through trackers: the engine's own
// requests (SetMixSnapshot) and the snapshots of playing scripts push
// trackers onto one stack. The top tracker decides the snapshot in effect
// (highest priority first, among equals the most recent); with none pushed
// the settings' default snapshot applies. Changing the snapshot in effect
// blends every buss and category toward it. Update thread only.

#include "Engine/Audio/AuDevice.h"
#include "Engine/Audio/AuScriptFormat.h"

#include "Core/Collections/List.h"
#include "Services/Token/Token.h"

namespace Audio {

class CSnapshotTracker {
public:
    explicit CSnapshotTracker(Token64 name = 0) : m_name(name) {}
    CSnapshotTracker(const CSnapshotTracker&) = delete;
    CSnapshotTracker& operator=(const CSnapshotTracker&) = delete;

    bool IsPushed() const { return m_stackLink.IsLinked(); }

    Token64 m_name;
    // The snapshot's record while pushed.
    const SnapshotData* m_record = nullptr;
    TLink<CSnapshotTracker> m_stackLink;
    // In its owner's list: the context's trackers, or a script's own.
    TLink<CSnapshotTracker> m_ownerLink;
};

// The settings load: busses from the buss records, joined into their tree,
// then the default snapshot at once.
void MixerSetUp(const AudioSettingsData* settings);
// The settings unload: every buss goes; the trackers leave the stack.
void MixerDestroyBusses();
// Once a pass: applies the snapshot in effect when it changed, then
// advances every buss.
void MixerUpdate();

// Places the tracker on the stack by its snapshot's priority; its record,
// or null (the tracker stays off the stack) for an unknown name.
const SnapshotData* MixerPushSnapshot(CSnapshotTracker* tracker);
// Takes the tracker off the stack (nothing when it is not on it).
void MixerReleaseSnapshot(CSnapshotTracker* tracker);

// The engine's own requests. Set: every context tracker is released, then
// one is pushed for the name. Release: the context trackers of that name,
// or all for 0 (never a script's). Free: the engine's shutdown.
void MixerSetContextSnapshot(Token64 name);
void MixerReleaseContextSnapshots(Token64 name);
void MixerFreeContextTrackers();

// The channel group of the named buss, or 0: the sounds place their
// channels under their category's output buss.
ChannelGroupHandle MixerFindBussGroup(Token64 name);
// The master buss's group, or 0: the reverb chain feeds its head.
ChannelGroupHandle MixerGetMasterGroup();
// The name of the snapshot applied last (0 before any).
Token64 MixerGetAppliedSnapshot();

}  // namespace Audio
