// The text-services path's records, queued as the input-method layer's own
// messages; the blocks are MemAlloc'd for the receiver to free.

#include "Engine/Input/Input.h"
#include "Engine/Input/InputTsfInt.h"

#include "Core/Platform/Common/Mem.h"

#include <algorithm>
#include <cstring>

namespace {

// Packs what the framework reports into flat messages for the input layer. Status and selection
// fit in wParam and lParam; compositions, candidate pages and readings go as one block of header
// words followed by their characters. The InputTsfQueue functions fill a CInputTsfBlock where they
// need one and hand it to InputTsfQueue, the one place that allocates and pushes. A file-wide flag
// set by InputTsfStopRecords closes that exit. The order of the header words is an agreement with
// the receiver, so a change here needs the same change there.
enum : unsigned { INPUT_TSF_MEM_CATEGORY = 26 };  // "UI"

// Starts open, so records go out unless InputTsfStopRecords(true) has been called.
bool s_inputTsfRecordsStopped = false;

// A block of u32 words and bytes, copied into a MemAlloc'd payload.
class CInputTsfBlock {
public:
    // Words and bytes are appended back to back without padding, in the machine's byte order.
    void Word(uint32_t word) { Bytes(&word, sizeof(word)); }
    void Bytes(const void* bytes, size_t count) {
        const uint8_t* first = static_cast<const uint8_t*>(bytes);
        m_bytes.insert(m_bytes.end(), first, first + count);
    }
    // Each call makes a new allocation with its own owner, so it is called once per message
    // pushed.
    void* Payload() const {
        void* payload = MemAlloc(MEM_ARENA_DEFAULT, unsigned(m_bytes.size()), alignof(uint32_t), false,
                                 __FILE__, __LINE__, INPUT_TSF_MEM_CATEGORY, 0);
        memcpy(payload, m_bytes.data(), m_bytes.size());
        return payload;
    }

private:
    std::vector<uint8_t> m_bytes;
};

void InputTsfQueue(uint32_t message, uint64_t wParam, int64_t lParam, const CInputTsfBlock* block) {
    // Checked before Payload() runs, so a stopped record allocates no block that no receiver would
    // free.
    if (s_inputTsfRecordsStopped)
        return;
    const InputMessage msg = {nullptr, message, wParam, lParam,
                              block ? reinterpret_cast<uintptr_t>(block->Payload()) : 0};
    InputQueuePush(&msg);
}

// A candidate as the record keeps it: up to its first character of code 32
// or less, at most INPUT_TSF_CANDIDATE_CHARS characters.
std::u16string InputTsfCandidateText(const std::u16string& text) {
    // "ab cd" is kept as "ab", and a leading space gives an empty string. Cutting at code 0 as
    // well keeps a stray terminator from splitting one candidate into two in the joined list.
    const auto end = std::find_if(text.begin(), text.end(), [](char16_t c) { return c <= 32; });
    return std::u16string(text.begin(), end).substr(0, INPUT_TSF_CANDIDATE_CHARS);
}

}  // namespace

uint32_t InputTsfCurrentLanguage(ITfInputProcessorProfiles* profiles) {
    uint16_t languageId = 0;
    if (!profiles || FAILED(profiles->GetCurrentLanguage(&languageId)))
        return IME_LANG_NONE;
    return InputImeLanguage(languageId);
}

// Holds back new records only; messages already pushed stay in the queue.
void InputTsfStopRecords(bool stopped) {
    s_inputTsfRecordsStopped = stopped;
}

void InputTsfQueueStatus(bool open, uint32_t language) {
    // Open is in the low half of lParam and the language in the high half: open with language 3
    // gives 0x0000000300000001.
    InputTsfQueue(INPUT_MSG_IME_STATUS, 1, int64_t(uint64_t(open) | uint64_t(language) << 32), nullptr);
}

void InputTsfQueueSelection(uint32_t caret, uint32_t start, uint32_t end) {
    InputTsfQueue(INPUT_MSG_IME_SELECTION, caret, int64_t(uint64_t(start) | uint64_t(end) << 32), nullptr);
}

void InputTsfQueueClosed(uint32_t message) {
    InputTsfQueue(message, 0, 0, nullptr);
}

void InputTsfQueueComposition(const InputTsfCompositionHeader& header, const char16_t* text, uint32_t length,
                              const std::vector<InputImeAttributeRange>& ranges) {
    // Counts the terminator: 2 characters take 6 bytes.
    const uint32_t textBytes = (length + 1) * uint32_t(sizeof(char16_t));
    CInputTsfBlock block;
    // Eight words, 32 bytes, then the text and directly after it the ranges. With 6 bytes of text
    // the ranges begin at byte 38, so a reader must not assume they are aligned.
    for (uint32_t word : {header.start, header.end, header.caret, uint32_t(header.composing),
                          uint32_t(header.interim), uint32_t(ranges.size()), textBytes,
                          uint32_t(ranges.size() * 3 * sizeof(uint32_t))})
        block.Word(word);
    block.Bytes(text, textBytes);
    for (const InputImeAttributeRange& range : ranges) {
        block.Word(range.start);
        block.Word(range.end);
        block.Word(range.attribute);
    }
    InputTsfQueue(INPUT_MSG_IME_COMPOSITION, 0, 0, &block);
}

void InputTsfQueueCandidates(uint32_t message, const InputTsfCandidatePage& page) {
    std::u16string strings;
    for (const std::u16string& text : page.strings) {
        strings += InputTsfCandidateText(text);
        strings += u'\0';
    }
    const uint32_t entries = uint32_t(page.strings.size());
    CInputTsfBlock block;
    // The sixth word is never below 9, even for a shorter page; the seventh is the true number of
    // strings that follow, each ended by a 0.
    for (uint32_t word : {uint32_t(page.vertical), page.count, uint32_t(page.numbered), page.selection,
                          page.pageStart, std::max(entries, 9u), entries,
                          uint32_t(strings.size() * sizeof(char16_t))})
        block.Word(word);
    block.Bytes(strings.data(), strings.size() * sizeof(char16_t));
    InputTsfQueue(message, 0, 0, &block);
}

void InputTsfQueueReading(bool horizontal, const std::u16string& text, uint32_t errorIndex) {
    CInputTsfBlock block;
    for (uint32_t word : {uint32_t(horizontal), uint32_t(text.size()), errorIndex,
                          uint32_t(text.size() * sizeof(uint32_t))})
        block.Word(word);
    // A cell reads as a one-character string with its terminator.
    for (char16_t c : text)
        block.Word(c);
    InputTsfQueue(INPUT_MSG_IME_READING, 0, 0, &block);
}
