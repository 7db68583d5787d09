#pragma once
// Model files of the playback tests, as model pack descriptions: the
// skinned rig, clips of known durations, compound clips (whole, one part,
// parts that exist nowhere) and the zero pose; and bank files of the rig
// with clips of their own.

#include "Tests/ModelTestFiles.h"

#include "Engine/Model/IModel.h"
#include "Services/Token/Token.h"

#include <string>

namespace ModelPlaybackTestFiles {

// The zero pose's name as the builder reads it.
inline std::string ZeroPoseName() { return Token64ToStr(ZERO_POSE_TOKEN); }

// One clip with a key, so that it has a track.
inline std::string Clip(const std::string& name, const char* duration) {
    return "animation " + name + " " + duration + "\nrot Hips 0   0 0 0 1\n";
}

// The skinned rig with its materials and effects, no clips.
inline std::string RigText() {
    return std::string(ModelTestFiles::kRigBones) + ModelTestFiles::kBodyMesh + ModelTestFiles::kEffectsAndMaterials;
}

// Walk 2 s, Start 1 s, Loop 2 s, End 1 s; Swing (Start, Loop, End), Half
// (its loop only), Ghost (parts no clip has); with zeroPose the zero pose.
inline std::string ModelText(bool zeroPose) {
    return RigText() + Clip("Walk", "2") + Clip("Start", "1") + Clip("Loop", "2") + Clip("End", "1") +
           (zeroPose ? Clip(ZeroPoseName(), "0.5") : std::string()) +
           "compound Swing Start Loop End\ncompound Half - Loop -\ncompound Ghost Nope Nada Zilch\n";
}

// A bank of the rig with a clip of each given name and duration.
inline std::string BankText(const std::string& clips) { return std::string(ModelTestFiles::kRigBones) + clips; }

}  // namespace ModelPlaybackTestFiles
