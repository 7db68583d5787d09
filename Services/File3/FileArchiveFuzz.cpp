// Stores arbitrary bytes as a file of an archive and reads it back through
// the file layer: size, streamed read into one buffer, streamed read piece
// by piece, and a random-access read. Every path must end in data or a clean
// failure: no crash, no read beyond the end of the archive file (the
// platform makes a short read fatal), no hang.
//
// Input: byte 0 holds flags (bit 0: frame the rest with valid CRC words, so
// that mutations reach the header and the decoder; bits 1-4: the header
// length in 4-byte steps), the rest is the file.

#include "Services/File3/FileArchive.h"
#include "Services/File3/FileRandom.h"

#include "Core/Platform/Common/Env.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

enum : uint32_t { FUZZ_FILE_ID = 7, FUZZ_COMMIT_EVERY = 64 };

std::filesystem::path s_fuzzFolder;
IArchive* s_fuzzArchive;

std::u16string FuzzWiden(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// Corruption reports land in the user data folder: a folder of our own,
// emptied after every input.
void FuzzClearReports() {
    for (const auto& entry : std::filesystem::directory_iterator(s_fuzzFolder)) {
        if (entry.path().filename() != "Fuzz.dat")
            std::filesystem::remove(entry.path());
    }
}

unsigned FuzzPieceCallback(const void* data, uint32_t bytes, uint32_t offset, uint32_t total,
                           uint32_t flags, void* userData) {
    if (!(flags & ARCHIVE_READ_CLOSE) && (offset > total || bytes > total - offset))
        abort();
    return ARCHIVE_READ_RESULT_CONTINUE;
}

void FuzzReadBack(IArchive* archive) {
    // The read open waits for the write in flight; the size may be asked
    // only then.
    bool started = false;
    if (archive->OpenFile(FUZZ_FILE_ID, 0, FILE_OPEN_READ, &started)) {
        uint32_t bytes = 0;
        const uint8_t* data =
            static_cast<const uint8_t*>(archive->GetFileData(FUZZ_FILE_ID, 0, &bytes));
        volatile uint8_t sink = 0;
        for (uint32_t i = 0; data && i < bytes; i += 4096)
            sink = sink + data[i];
        archive->ReleaseFileData(FUZZ_FILE_ID, 0);
    }
    archive->CloseFile(FUZZ_FILE_ID, 0, &started);
    uint32_t size = 0;
    archive->GetFileSize(FUZZ_FILE_ID, 0, &size);

    unsigned error = 0;
    if (archive->OpenStreamed(FUZZ_FILE_ID, 0, FuzzPieceCallback, nullptr, nullptr, false,
                              &error)) {
        started = true;
        uint32_t result = 0;
        archive->IsFileLoaded(FUZZ_FILE_ID, 0, true, &result);
        archive->CloseFile(FUZZ_FILE_ID, 0, &started);
    }

    uint32_t randomSize = 0;
    IFileRandomAccess* random =
        archive->OpenRandomAccess(FUZZ_FILE_ID, 0, FILE_OPEN_READ, &randomSize, &error);
    if (random) {
        std::vector<uint8_t> buffer(randomSize);
        random->ReadAndWait(randomSize, buffer.data());
        random->CloseAndWait();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char pattern[] = "/tmp/FileArchiveFuzzXXXXXX";
    s_fuzzFolder = mkdtemp(pattern);
    PlatformSetUserDataPath(FuzzWiden(s_fuzzFolder.string()).c_str());
    const std::u16string path = FuzzWiden((s_fuzzFolder / "Fuzz.dat").string());
    s_fuzzArchive = ArchiveOpen(path.c_str(), 101, FILE_OPEN_READ | FILE_OPEN_WRITE, nullptr,
                                nullptr, nullptr, 1);
    if (!s_fuzzArchive)
        abort();
    s_fuzzArchive->SetAutoFlush(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static unsigned s_inputs;
    if (!size || size > (1u << 18))
        return 0;
    const uint8_t flags = data[0];
    const uint8_t* content = data + 1;
    const uint32_t contentBytes = uint32_t(size - 1);
    uint32_t headerBytes = 4u * ((flags >> 1) & 15);
    if (headerBytes > contentBytes)
        headerBytes = contentBytes;

    std::vector<uint8_t> stored(content, content + contentBytes);
    if (flags & 1) {
        stored.resize(ArchiveFramedSize(contentBytes));
        ArchiveFrameStored(stored.data(), content, headerBytes, content + headerBytes,
                           contentBytes - headerBytes, false);
    }
    s_fuzzArchive->WriteFileRaw(FUZZ_FILE_ID, 0, stored.data(), uint32_t(stored.size()),
                                headerBytes);
    FuzzReadBack(s_fuzzArchive);
    // A commit now and then, so that freed space is reused.
    if (++s_inputs % FUZZ_COMMIT_EVERY == 0) {
        s_fuzzArchive->SetAutoFlush(true);
        s_fuzzArchive->SetAutoFlush(false);
    }
    FuzzClearReports();
    return 0;
}
