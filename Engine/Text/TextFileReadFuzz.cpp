// Arbitrary bytes as a string file: every entry the reader hands on lies
// inside the file, follows the one before it and is one the cache may
// store; the reader stops at the first entry that is not.
#include "Engine/Text/TextFile.h"

#include "Core/Platform/Common/Error.h"

#include <cstdlib>
#include <vector>

namespace {

void TextFileFuzzIgnoreAssert(const char*, const char*, unsigned) {}

class CTextFileFuzzSink final : public ITextFileEntrySink {
public:
    CTextFileFuzzSink(const uint8_t* file, uint32_t bytes, uint32_t start)
        : m_file(file), m_bytes(bytes), m_next(start) {}

    void OnEntry(uint32_t index, const TextFileEntry* entry) override {
        const auto* at = reinterpret_cast<const uint8_t*>(entry);
        if (index != m_count || at != m_file + m_next)
            abort();  // entries in order, each after the one before
        if (entry->bytes < TEXT_ENTRY_HEADER_BYTES || m_next + entry->bytes > m_bytes)
            abort();  // inside the file
        if (entry->bits > TEXT_ENTRY_BITS_MAX || (!TextEntryIsPlain(*entry) && !entry->bits))
            abort();  // a width the decoder can read
        m_next += entry->bytes;
        ++m_count;
    }

    uint32_t Count() const { return m_count; }
    uint32_t Next() const { return m_next; }

private:
    const uint8_t* m_file;
    uint32_t m_bytes;
    uint32_t m_next;
    uint32_t m_count = 0;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ErrorSetAssertRecorder(TextFileFuzzIgnoreAssert);
    return 0;
}

// Input: the first byte is the number of text ids of the file, the rest the
// file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 0x10000)
        return 0;
    const uint32_t count = data[0];
    // A copy of exactly the file's bytes, so that a read past them is seen.
    const std::vector<uint8_t> file(data + 1, data + size);
    const uint32_t bytes = uint32_t(file.size());
    const bool signature = bytes >= 4 && NPackFile::PackReadU32(file.data()) == TEXT_FILE_SIGNATURE;
    CTextFileFuzzSink sink(file.data(), bytes, signature ? 4 : 0);
    const uint32_t stop = TextFileRead(file.data(), bytes, count, &sink);
    if (stop != sink.Count() || stop > count)
        abort();  // the answer is the number of entries handed on
    if (stop < count && TextFileEntryAt(file.data(), bytes, sink.Next()))
        abort();  // it stopped at an invalid entry
    return 0;
}
