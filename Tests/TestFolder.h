#pragma once
// Test support: a folder of its own under /tmp for the files a test shares
// with outside tools (read and write them with Tests/TestFiles.h), removed
// with everything in it when the object goes.

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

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

private:
    std::string m_path;
};
