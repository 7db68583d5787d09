#pragma once
// Shared by the description's readers.

#include <string>

namespace Audio {
struct ScriptFileData;
}
namespace NPackFile {
class CRecordHeap;
}

// The line without its "#" comment and surrounding blanks.
std::string SoundPackTrim(const std::string& text);

// Puts the settings' snapshots, and each snapshot's buss and category
// entries, in the token order of their names that the engine searches.
void SoundPackSortSettings(NPackFile::CRecordHeap& heap, Audio::ScriptFileData* root);
