#pragma once
// Test support of the audio script data: the audio log's lines caught in
// its memory sink, and script files written from records built in a heap.

#include "Engine/Audio/AuLog.h"
#include "Engine/Audio/AuScriptFormat.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackRecordHeap.h"

#include <algorithm>
#include <string>
#include <vector>

// A fresh audio log at level 1 writing to its memory buffer.
class CAuTestLog {
public:
    CAuTestLog() {
        AudioLogReset();
        AudioLogInit(AUDIO_LOG_SINK_MEMORY);
        AudioLogSetLevel(1);
    }
    ~CAuTestLog() { AudioLogReset(); }
    CAuTestLog(const CAuTestLog&) = delete;
    CAuTestLog& operator=(const CAuTestLog&) = delete;

    // The lines written since the last call.
    std::vector<std::u16string> Take() {
        TFArray<char16_t, CArenaAllocator> text;
        AudioLogGetText(text);
        std::vector<std::u16string> lines;
        std::u16string line;
        for (const char16_t unit : text) {
            if (unit) {
                line += unit;
            } else {
                lines.push_back(line);
                line.clear();
            }
        }
        return lines;
    }
    bool Saw(const std::u16string& line) {
        const std::vector<std::u16string> lines = Take();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

// A pack file of the given type with the root as its "AMSP" chunk.
inline std::vector<uint8_t> AuTestScriptFile(const Audio::ScriptFileData* root, uint32_t version,
                                             uint32_t fileType = Audio::SCRIPT_FILE_TYPE) {
    IPackFile* file = PackFileCreateEmpty(fileType);
    if (root)
        file->WriteChunk(Audio::SCRIPT_CHUNK, version, Audio::g_scriptFileDataDef, root);
    TFArray<uint8_t> bytes;
    file->Save(&bytes);
    file->Release();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

template <class T>
T* AuTestNew(NPackFile::CRecordHeap& heap, unsigned count = 1) {
    return static_cast<T*>(heap.Alloc(unsigned(sizeof(T)) * count));
}
