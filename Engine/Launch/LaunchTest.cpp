/*
 * Starts small shell scripts through LaunchApplication and checks the outcome from outside: the
 * file a script leaves, the set of child processes, and the errors logged. The fixture holds a
 * fresh folder and a key pair whose public half is set in KX_PATCH_PUBLIC_KEY. Tests that expect a
 * start take the child set first, wait for the script's ".args" file, then reap the new children.
 * The last test calls LaunchVerifySignature directly on bytes in memory.
 */
#include "Engine/Launch/Launch.h"
#include "Engine/Launch/LaunchTestSupport.h"

#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class LaunchTest : public ::testing::Test {
protected:
    // The recording script at name, signed with signature (none when empty).
    fs::path Script(const std::string& name, const std::string& signature) {
        const fs::path path = m_folder / name;
        LaunchTestWrite(path, LaunchTestArgsScript(), 0755);
        // An empty signature leaves the ".sig" file out altogether, which is a different case from
        // a file with the wrong bytes.
        if (!signature.empty())
            LaunchTestWrite(path.string() + ".sig", signature);
        return path;
    }

    CLaunchTestFolder m_folder;
    CLaunchTestKey m_key;
};

struct LaunchArgsCase {
    std::vector<std::u16string> args;
    std::vector<std::string> recorded;
};

TEST_F(LaunchTest, SignedProgramStartsWithItsArgumentVector) {
    // The recorded side is UTF-8, so U+00FC comes back as C3 BC. "$HOME;*" must come back
    // unexpanded, which it would not if a shell had parsed the arguments on the way. The literal
    // is split before "e" because the hex escape would take that letter as a further digit.
    const LaunchArgsCase cases[] = {
        {{}, {}},
        {{u"repair"}, {"repair"}},
        {{u"two words", u"-x", u""}, {"two words", "-x", ""}},
        {{u"gr\u00FC\u00DFe", u"$HOME;*"}, {"gr\xC3\xBC\xC3\x9F" "e", "$HOME;*"}},
        {{std::u16string(300, u'a')}, {std::string(300, 'a')}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        // A new name for each case keeps the waits apart: under a shared name, the ".args" file of
        // the case before would end the wait at once.
        const fs::path script = Script("run" + std::to_string(i), m_key.Sign(LaunchTestArgsScript()));
        std::vector<const char16_t*> args;
        for (const std::u16string& arg : cases[i].args)
            args.push_back(arg.c_str());
        args.push_back(nullptr);
        const std::set<pid_t> before = LaunchTestChildren();
        ASSERT_TRUE(LaunchApplication(LaunchTestWide(script.string()).c_str(), args.data(), true));
        ASSERT_TRUE(LaunchTestWaitForFile(script.string() + ".args"));
        EXPECT_EQ(LaunchTestRecordedArgs(script), cases[i].recorded);
        // One new child means the program was started once, as a direct child. Reaping it also
        // keeps it out of the next case's set.
        EXPECT_EQ(LaunchTestReapNew(before).size(), 1u);
    }
}

TEST_F(LaunchTest, RefusedSignatureStartsNothing) {
    const std::string script = LaunchTestArgsScript();
    // Making this key puts its own public half in KX_PATCH_PUBLIC_KEY in place of m_key's, so the
    // loop has to set the variable again for each case.
    CLaunchTestKey stranger;
    struct RefusalCase {
        const char* name;
        std::string signature;  // empty: no signature file
        const char* key;        // null: the test key; "" no key
    } cases[] = {
        {"unsigned", "", nullptr},
        {"signature of other bytes", m_key.Sign(script + " "), nullptr},
        {"short signature", m_key.Sign(script).substr(0, 63), nullptr},
        {"long signature", m_key.Sign(script) + "x", nullptr},
        {"signed by another key", stranger.Sign(script), nullptr},
        {"no key", m_key.Sign(script), ""},
        {"key of 63 digits", m_key.Sign(script), "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcde"},
        {"key with a non-digit", m_key.Sign(script), "x123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string publicKey = c.key ? c.key : m_key.PublicHex();
        CTestEnvVar setting("KX_PATCH_PUBLIC_KEY", *publicKey.c_str() ? publicKey.c_str() : nullptr);
        const fs::path path = Script(c.name, c.signature);
        const char16_t* args[] = {u"repair", nullptr};
        CLogCatcher log;
        const std::set<pid_t> before = LaunchTestChildren();
        EXPECT_FALSE(LaunchApplication(LaunchTestWide(path.string()).c_str(), args, true));
        EXPECT_EQ(LaunchTestChildren(), before);
        ASSERT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
        EXPECT_NE(log.Texts(LOG_SEVERITY_ERROR)[0].find(u"refused"), std::u16string::npos);
    }
}

TEST_F(LaunchTest, WithoutVerifyingAnUnsignedProgramStarts) {
    const fs::path script = Script("plain", "");
    const std::set<pid_t> before = LaunchTestChildren();
    ASSERT_TRUE(LaunchApplication(LaunchTestWide(script.string()).c_str(), nullptr, false));
    ASSERT_TRUE(LaunchTestWaitForFile(script.string() + ".args"));
    EXPECT_TRUE(LaunchTestRecordedArgs(script).empty());
    EXPECT_EQ(LaunchTestReapNew(before).size(), 1u);
}

TEST_F(LaunchTest, StartedProgramHoldsNoDescriptorOfThisProcess) {
    const fs::path held = m_folder / "held-open-marker";
    LaunchTestWrite(held, "x");
    const int file = open(held.c_str(), O_RDONLY);  // inherited unless closed at the start
    ASSERT_GE(file, 0);
    const fs::path script = m_folder / "fds";
    // $$ is the shell's own process id, so ls lists the descriptors of the started program and not
    // its own. The link targets it prints would show the marker's name.
    LaunchTestWrite(script, "#!/bin/sh\nls -l /proc/$$/fd > \"$0.part\"\nmv \"$0.part\" \"$0.args\"\n", 0755);
    const std::set<pid_t> before = LaunchTestChildren();
    const bool started = LaunchApplication(LaunchTestWide(script.string()).c_str(), nullptr, false);
    // Closed before the assertions, which leave the test when they fail.
    close(file);
    ASSERT_TRUE(started);
    ASSERT_TRUE(LaunchTestWaitForFile(script.string() + ".args"));
    const std::string listing = LaunchTestRead(script.string() + ".args");
    // Standard input must be listed, otherwise an empty listing would pass the next check.
    EXPECT_NE(listing.find("0 ->"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("held-open-marker"), std::string::npos) << listing;
    LaunchTestReapNew(before);
}

TEST_F(LaunchTest, FailedStartIsLogged) {
    const std::u16string missing = LaunchTestWide((m_folder / "missing").string());
    const char16_t* args[] = {u"a", u"b c", nullptr};
    CLogCatcher log;
    EXPECT_FALSE(LaunchApplication(missing.c_str(), args, false));
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{u"LaunchApplication failed for " + missing +
                                          u" with error " + LaunchTestWide(std::to_string(ENOENT)) +
                                          u" (a b c)"});
}

TEST_F(LaunchTest, NoExecutableAsserts) {
    CAssertCatcher catcher;
    EXPECT_FALSE(LaunchApplication(nullptr, nullptr, false));
    EXPECT_TRUE(catcher.Saw("executable"));
}

TEST_F(LaunchTest, SignatureOfBytesInMemory) {
    const std::string bytes = "new executable bytes";
    const std::string signature = m_key.Sign(bytes);
    const auto* raw = reinterpret_cast<const uint8_t*>(signature.data());
    EXPECT_TRUE(LaunchVerifySignature(bytes.data(), bytes.size(), raw));
    // An empty message has a valid signature too, and a null pointer is accepted with size 0. The
    // temporary string lives until the call is over.
    EXPECT_TRUE(LaunchVerifySignature(nullptr, 0, reinterpret_cast<const uint8_t*>(m_key.Sign("").data())));
    CLogCatcher log;
    EXPECT_FALSE(LaunchVerifySignature(bytes.data(), bytes.size() - 1, raw));
    std::string flipped = signature;
    flipped[10] ^= 1;
    EXPECT_FALSE(LaunchVerifySignature(bytes.data(), bytes.size(),
                                       reinterpret_cast<const uint8_t*>(flipped.data())));
    // Two refusals give two equal lines: one for a message a byte short, one for a signature with
    // a single bit changed.
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>(2, u"Signature check refused: the signature does not verify"));
}

}  // namespace
