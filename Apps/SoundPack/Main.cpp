// SoundPack <description> <output folder>
// The sound pack writer: audio script and settings files, tones and their
// Ogg Vorbis and FLAC forms from a description (docs/audio-scripts.md).

#include "Apps/SoundPack/SoundPack.h"

int main(int argc, char** argv) { return SoundPackToolRun(argc, argv); }
