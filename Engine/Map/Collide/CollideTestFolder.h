#pragma once
// Test support: a folder of its own that is the working folder while it
// lives, so that the collision files a test writes have relative names, as
// names inside the game data have.

#include "Tests/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

class CCollideWorkingFolder {
public:
    CCollideWorkingFolder() : m_oldFolder(std::filesystem::current_path()) {
        if (m_folder.Valid())
            std::filesystem::current_path(m_folder.Path(""));
    }
    ~CCollideWorkingFolder() { std::filesystem::current_path(m_oldFolder); }
    CCollideWorkingFolder(const CCollideWorkingFolder&) = delete;
    CCollideWorkingFolder& operator=(const CCollideWorkingFolder&) = delete;

    bool Valid() const { return m_folder.Valid(); }
    std::string Path(const std::string& name) const { return m_folder.Path(name); }

private:
    CTestFolder m_folder{"CollideFiles"};
    std::filesystem::path m_oldFolder;
};

class CCollideTestFolderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.Valid()); }

    CCollideWorkingFolder m_folder;
};
