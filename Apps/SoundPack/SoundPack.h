#pragma once
// The sound pack writer (docs/audio-scripts.md): audio script and settings
// files ("AMSP" pack files) from a text description whose blocks follow the
// records' field names, byte code assembled from its text form, generated
// tones as WAV, and Ogg Vorbis and FLAC through the oggenc and flac tools.

#include <cstdint>
#include <string>
#include <vector>

// Byte code from its text form, one instruction a line ("name:" lines are
// labels, "#" starts a comment). False with a message naming the line.
bool SoundPackAssemble(const std::vector<std::string>& lines, std::vector<uint8_t>* code,
                       std::string* error);

// An "AMSP" pack file from the lines of a script block (the root record's
// fields; "version N" picks the chunk version, 24 by default).
bool SoundPackWriteScript(const std::vector<std::string>& lines, std::vector<uint8_t>* file,
                          std::string* error);

// A mono 16-bit PCM WAV file of a sine tone at half scale.
std::vector<uint8_t> SoundPackToneWav(double frequency, double seconds, uint32_t rate);

// The statements of a description, files written below the output folder.
bool SoundPackRunDescription(const std::vector<std::string>& lines, const std::string& outputFolder,
                             std::string* error);

// SoundPack <description> <output folder>
int SoundPackToolRun(int argc, char** argv);
