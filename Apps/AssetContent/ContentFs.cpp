/*
 * Reads and writes whole files with messages on stderr, and produces the bytes of a described file
 * version. ContentFileBytes reads the file when a path is given and otherwise generates the
 * content. Generation uses nothing but the base id, seed and size, so a file id listed again in a
 * later build gets the same bytes again.
 */
#include "Apps/AssetContent/ContentFs.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

bool ContentReadFile(const std::string& path, ContentBytes* bytes) {
    bytes->clear();
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        std::fprintf(stderr, "cannot open %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    uint8_t chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0)
        bytes->insert(bytes->end(), chunk, chunk + got);
    // fread returns 0 at the end of the file and on an error alike; ferror tells them apart and
    // has to be asked before the file is closed.
    const bool failed = std::ferror(file);
    std::fclose(file);
    if (failed || bytes->size() > UINT32_MAX) {
        std::fprintf(stderr, "cannot read %s (or it is 4 GiB or larger)\n", path.c_str());
        return false;
    }
    return true;
}

bool ContentWriteFile(const std::string& path, const void* data, size_t bytes) {
    std::error_code error;
    // An error here is not reported on its own: if the folder is really missing, the fopen below
    // fails.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    FILE* file = std::fopen(path.c_str(), "wb");
    bool written = file && std::fwrite(data, 1, bytes, file) == bytes;
    // Buffered data may reach the disk only on closing, so a full disk can show up here first.
    if (file && std::fclose(file))
        written = false;
    if (!written)
        std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), std::strerror(errno));
    return written;
}

bool ContentWriteText(const std::string& path, const std::string& text) {
    return ContentWriteFile(path, text.data(), text.size());
}

namespace {

// splitmix64: a well-mixed 64-bit value from any input.
uint64_t FsMix(uint64_t value) {
    value += 0x9E3779B97F4A7C15ull;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
    return value ^ (value >> 31);
}

const char* const s_fsWords[] = {"stone", "river", "ember", "shield", "lantern", "moss",
                                 "copper", "gale",  "thorn", "harbor", "quill",   "frost",
                                 "cinder", "vale",  "amber", "spire"};

// One line of four to eleven words, drawn from key.
void FsLine(uint64_t key, std::string* line) {
    uint64_t state = FsMix(key);
    const unsigned words = 4 + unsigned(state % 8);
    line->clear();
    for (unsigned word = 0; word < words; ++word) {
        state = FsMix(state);
        line->append(word ? " " : "").append(s_fsWords[state % 16]);
    }
    line->push_back('\n');
}

}  // namespace

ContentBytes ContentGenerate(uint32_t baseId, uint32_t seed, uint32_t size) {
    ContentBytes bytes;
    bytes.reserve(size);
    std::string line;
    for (uint64_t index = 0; bytes.size() < size; ++index) {
        const uint64_t seeded = FsMix(uint64_t(seed) << 32 | index);
        // Fifteen keys in sixteen ignore the seed, so the line at that index is the same in each
        // version; the others come from seed and index. Two seeds replace different lines, so
        // about one line in eight differs between two versions.
        const uint64_t key = seeded % 16 ? uint64_t(baseId) << 32 | index : seeded;
        FsLine(key, &line);
        bytes.insert(bytes.end(), line.begin(), line.end());
    }
    // The last line is cut to fit. A larger size with the same base id and seed only extends the
    // smaller content.
    bytes.resize(size);
    return bytes;
}

bool ContentFileBytes(const ContentFile& file, ContentBytes* bytes) {
    if (file.path.empty()) {
        *bytes = ContentGenerate(file.baseId, file.seed, file.size);
        return true;
    }
    return ContentReadFile(file.path, bytes);
}
