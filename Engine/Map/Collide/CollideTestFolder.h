#pragma once
// Test support: a folder of its own that is the working folder while the
// fixture lives, so that the collision files a test writes have relative
// names, as names inside the game data have.

#include "Tests/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

class CCollideTestFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.Valid());
        m_oldFolder = std::filesystem::current_path();
        std::filesystem::current_path(m_folder.Path(""));
    }
    void TearDown() override { std::filesystem::current_path(m_oldFolder); }

    CTestFolder m_folder{"CollideFiles"};
    std::filesystem::path m_oldFolder;
};
