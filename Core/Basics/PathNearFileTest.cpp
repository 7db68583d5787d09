/*
 * Runs the resolver through a small wrapper and compares results with std::filesystem's lexical
 * normalisation, which serves as an independent reference. The size limits are checked against
 * literal strings and the returned flag instead.
 */
#include "Core/Basics/PathNearFile.h"

#include "Core/Platform/Common/Env.h"
#include "Tests/TestText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

std::u16string PathNearResolve(const std::u16string& base, const std::u16string& relative,
                               unsigned chars = ENV_MAX_PATH, bool* ok = nullptr) {
    // The filler text exposes a failing call that leaves dest unwritten. chars must not exceed
    // ENV_MAX_PATH, the real size of this buffer.
    char16_t dest[ENV_MAX_PATH] = u"untouched";
    const bool resolved = PathResolveNearFile(base.c_str(), dest, relative.c_str(), chars);
    if (ok)
        *ok = resolved;
    return dest;
}

// The standard library's lexical form of directory / relative.
std::u16string PathNearReference(const std::string& directory, const std::string& relative) {
    return TestWiden((std::filesystem::path(directory) / relative).lexically_normal().string());
}

TEST(PathNearFile, ResolvesFromTheBaseFilesDirectory) {
    const struct {
        const char* base;
        const char* relative;
        const char* directory;
    } cases[] = {
        {"/data/packs/a.pf", "b.pf", "/data/packs"},
        {"/data/packs/a.pf", "../models/c.pf", "/data/packs"},
        {"/data/packs/a.pf", "./sub//d.pf", "/data/packs"},
        {"\\data\\packs\\a.pf", "sub\\e.pf", "/data/packs"},
        {"/data/packs/a.pf", "/elsewhere/f.pf", "/"},
    };
    for (const auto& c : cases) {
        std::string relative = c.relative;
        // std::filesystem on POSIX takes a backslash for an ordinary character, so the reference
        // needs slashes.
        for (char& ch : relative)
            ch = ch == '\\' ? '/' : ch;
        EXPECT_EQ(PathNearResolve(TestWiden(c.base), TestWiden(c.relative)),
                  PathNearReference(c.directory, relative))
            << c.base << " " << c.relative;
    }
}

TEST(PathNearFile, ARelativeBaseIsTakenFromTheCurrentDirectory) {
    const std::string current = std::filesystem::current_path().string();
    EXPECT_EQ(PathNearResolve(u"packs/a.pf", u"b.pf"), PathNearReference(current, "packs/b.pf"));
    // A base without a directory part resolves against the current directory itself.
    EXPECT_EQ(PathNearResolve(u"a.pf", u"b.pf"), PathNearReference(current, "b.pf"));
}

TEST(PathNearFile, AResultThatDoesNotFitFails) {
    bool ok = true;
    // "/data/b.pf" is 10 characters, 11 with its terminator: 8 is too few, 12 is enough.
    EXPECT_EQ(PathNearResolve(u"/data/a.pf", u"b.pf", 8, &ok), u"");
    EXPECT_FALSE(ok);
    EXPECT_EQ(PathNearResolve(u"/data/a.pf", u"b.pf", 12, &ok), u"/data/b.pf");
    EXPECT_TRUE(ok);
    // A base path too long for its directory to be read whole.
    const std::u16string longBase = u"/" + std::u16string(300, u'd') + u"/a.pf";
    EXPECT_EQ(PathNearResolve(longBase, u"b.pf", ENV_MAX_PATH, &ok), u"");
    EXPECT_FALSE(ok);
}

}  // namespace
