#pragma once
// Test support for starting programs: a signing key installed as the
// configured public key, a fresh folder, files, a script that records its
// arguments, and the child processes of the calling thread.

#include "Tests/TestEnvVar.h"
#include "Tests/TestWait.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// An Ed25519 key pair made for one test; its public key is the configured
// one while the object lives.
class CLaunchTestKey {
public:
    CLaunchTestKey() : m_setting("KX_PATCH_PUBLIC_KEY") {
        EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
        EVP_PKEY_keygen_init(context);
        EVP_PKEY_keygen(context, &m_key);
        EVP_PKEY_CTX_free(context);
        setenv("KX_PATCH_PUBLIC_KEY", PublicHex().c_str(), 1);
    }
    ~CLaunchTestKey() { EVP_PKEY_free(m_key); }
    CLaunchTestKey(const CLaunchTestKey&) = delete;
    CLaunchTestKey& operator=(const CLaunchTestKey&) = delete;

    std::string PublicHex() const {
        uint8_t raw[32];
        size_t size = sizeof(raw);
        EVP_PKEY_get_raw_public_key(m_key, raw, &size);
        static const char digits[] = "0123456789abcdef";
        std::string hex;
        for (uint8_t byte : raw)
            hex += std::string{digits[byte >> 4], digits[byte & 15]};
        return hex;
    }
    // The 64-byte signature of bytes.
    std::string Sign(const std::string& bytes) const {
        std::string signature(64, '\0');
        size_t size = signature.size();
        EVP_MD_CTX* context = EVP_MD_CTX_new();
        EVP_DigestSignInit(context, nullptr, nullptr, nullptr, m_key);
        EVP_DigestSign(context, reinterpret_cast<uint8_t*>(signature.data()), &size,
                       reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        EVP_MD_CTX_free(context);
        return signature;
    }

private:
    CTestEnvVar m_setting;
    EVP_PKEY* m_key = nullptr;
};

inline std::string LaunchTestRead(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    std::string bytes(file ? size_t(file.tellg()) : 0, '\0');
    file.seekg(0);
    file.read(bytes.data(), std::streamsize(bytes.size()));
    return bytes;
}

inline void LaunchTestWrite(const std::filesystem::path& path, const std::string& bytes,
                            mode_t mode = 0644) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    chmod(path.c_str(), mode);
}

inline std::u16string LaunchTestWide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// A script that writes its arguments, one a line, to "<its path>.args".
inline std::string LaunchTestArgsScript() {
    return "#!/bin/sh\n"
           "for arg in \"$@\"; do printf '%s\\n' \"$arg\"; done > \"$0.part\"\n"
           "mv \"$0.part\" \"$0.args\"\n";
}

// Waits for the file that a started program writes last.
inline ::testing::AssertionResult LaunchTestWaitForFile(const std::filesystem::path& path) {
    return TestWaitUntil(path.c_str(), [&] { return std::filesystem::exists(path); });
}

// The arguments a started script recorded.
inline std::vector<std::string> LaunchTestRecordedArgs(const std::filesystem::path& script) {
    std::istringstream text(LaunchTestRead(script.string() + ".args"));
    std::vector<std::string> args;
    for (std::string line; std::getline(text, line);)
        args.push_back(line);
    return args;
}

// The children that the calling thread started, running or ended.
inline std::set<pid_t> LaunchTestChildren() {
    std::ifstream file("/proc/self/task/" + std::to_string(gettid()) + "/children");
    std::set<pid_t> children;
    for (pid_t pid; file >> pid;)
        children.insert(pid);
    return children;
}

// A fresh folder for one test, removed at the end.
class CLaunchTestFolder {
public:
    CLaunchTestFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kx-launch-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~CLaunchTestFolder() {
        if (!m_path.empty())
            std::filesystem::remove_all(m_path);
    }
    CLaunchTestFolder(const CLaunchTestFolder&) = delete;
    CLaunchTestFolder& operator=(const CLaunchTestFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

// Waits for the children started since before to end, and answers them.
inline std::set<pid_t> LaunchTestReapNew(const std::set<pid_t>& before) {
    std::set<pid_t> started;
    for (pid_t pid : LaunchTestChildren()) {
        if (before.count(pid))
            continue;
        started.insert(pid);
        int status = 0;
        waitpid(pid, &status, 0);
    }
    return started;
}
