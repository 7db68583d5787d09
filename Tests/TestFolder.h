#pragma once
// Test support: a folder of its own under /tmp for the files a test shares
// with outside tools, removed with everything in it when the object goes.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

class CTestFolder {
public:
    // The folder /tmp/<prefix>.XXXXXX; Valid() says whether it was made.
    explicit CTestFolder(const std::string& prefix) {
        std::string pattern = "/tmp/" + prefix + ".XXXXXX";
        if (mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~CTestFolder() {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    CTestFolder(const CTestFolder&) = delete;
    CTestFolder& operator=(const CTestFolder&) = delete;

    bool Valid() const { return !m_path.empty(); }
    std::string Path(const std::string& name) const { return m_path + "/" + name; }

    // The file's bytes; empty when it cannot be read.
    static std::vector<uint8_t> Read(const std::string& path) {
        std::vector<uint8_t> bytes;
        if (FILE* file = fopen(path.c_str(), "rb")) {
            uint8_t buffer[4096];
            for (size_t read; (read = fread(buffer, 1, sizeof(buffer), file)) > 0;)
                bytes.insert(bytes.end(), buffer, buffer + read);
            fclose(file);
        }
        return bytes;
    }
    // Writes the bytes, then more after them; false when that fails.
    static bool Write(const std::string& path, const std::vector<uint8_t>& bytes,
                      const std::vector<uint8_t>& more = {}) {
        FILE* file = fopen(path.c_str(), "wb");
        if (!file)
            return false;
        const bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() &&
                             fwrite(more.data(), 1, more.size(), file) == more.size();
        return fclose(file) == 0 && written;
    }

private:
    std::string m_path;
};
