#pragma once
// A content source built into packs in a temporary folder of its own and
// loaded into the calling thread's content context as the client loads
// it, while the object lives; the folder goes with it.

#include "Apps/ContentPack/ContentPackBuilder.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentPackFormat.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

class CBenchContentPacks {
public:
    // benchName prefixes the line that says why the packs were not written.
    CBenchContentPacks(const ContentPackSource& source, const char* benchName) {
        char folder[] = "/tmp/kx-bench-content.XXXXXX";
        if (!mkdtemp(folder))
            return;
        m_folder = folder;
        ContentPackFiles files;
        std::string error;
        if (!ContentPackBuild(source, &files, &error) || !ContentPackWriteFolder(files, m_folder.c_str(), &error)) {
            std::fprintf(stderr, "%s: the packs cannot be written: %s\n", benchName, error.c_str());
            return;
        }
        const std::u16string wideFolder(m_folder.begin(), m_folder.end());
        ContentDataRelease();
        Content::ContentPackSetFolder(wideFolder.c_str());
        m_loaded = ContentLoadContent(0, nullptr);
    }
    ~CBenchContentPacks() {
        ContentDataRelease();
        Content::ContentPackSetFolder(nullptr);
        std::error_code ignored;
        if (!m_folder.empty())
            std::filesystem::remove_all(m_folder, ignored);
    }
    CBenchContentPacks(const CBenchContentPacks&) = delete;
    CBenchContentPacks& operator=(const CBenchContentPacks&) = delete;

    bool Loaded() const { return m_loaded; }

private:
    std::string m_folder;
    bool m_loaded = false;
};
