#pragma once
// Helpers shared by the tests of the file modules.

#include "Core/Platform/Common/File.h"
#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Common/ThreadPool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

inline constexpr uint32_t FILE_TEST_TIMEOUT_MS = 10000;

inline std::u16string FileTestWide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// A folder in the temporary directory, removed with the object.
class CFileTestFolder {
public:
    CFileTestFolder() {
        char pattern[] = "/tmp/FileTestXXXXXX";
        m_path = mkdtemp(pattern);
    }
    ~CFileTestFolder() { std::filesystem::remove_all(m_path); }

    std::string Path(const std::string& name) const { return m_path + "/" + name; }
    std::u16string Wide(const std::string& name) const { return FileTestWide(Path(name)); }
    void Write(const std::string& name, const std::string& data) const {
        std::ofstream(Path(name), std::ios::binary) << data;
    }
    std::string Read(const std::string& name) const {
        std::ifstream file(Path(name), std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

private:
    std::string m_path;
};

// One notification as a test sees it.
struct FileTestEvent {
    char kind;  // 'r', 'w', 'f' or 's'
    uint32_t ioId;
    uint64_t value;  // offset, or the new size of a flush
    uint32_t bytes;
    std::u16string thread;
};

// Records notifications; a read can be held at its notification until the
// test opens the gate.
class CFileTestNotify final : public IFileNotify {
public:
    void OnFileRead(IFileAsync*, uint32_t ioId, uint64_t offset, uint32_t bytes, void*) override {
        m_readEntered.Signal();
        if (m_holdReads)
            m_gate.Wait();
        Record('r', ioId, offset, bytes);
    }
    void OnFileWrite(IFileAsync*, uint32_t ioId, uint64_t offset, uint32_t bytes,
                     const void*) override {
        Record('w', ioId, offset, bytes);
    }
    void OnFileFlush(IFileAsync*, uint32_t ioId, uint64_t newSize) override {
        Record('f', ioId, newSize, 0);
    }
    void OnFileSync(IFileAsync*, uint32_t ioId) override { Record('s', ioId, 0, 0); }

    // Waits until count notifications have arrived.
    bool WaitFor(size_t count) {
        std::unique_lock<std::mutex> hold(m_mutex);
        return m_changed.wait_for(hold, std::chrono::milliseconds(FILE_TEST_TIMEOUT_MS),
                                  [&] { return m_events.size() >= count; });
    }
    std::vector<FileTestEvent> Events() {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_events;
    }
    std::string Kinds() {
        std::string kinds;
        for (const FileTestEvent& event : Events())
            kinds += event.kind;
        return kinds;
    }

    bool m_holdReads = false;
    CEvent m_gate;
    CEvent m_readEntered;

private:
    void Record(char kind, uint32_t ioId, uint64_t value, uint32_t bytes) {
        char16_t name[THREAD_NAME_CHARS];
        ThreadGetName(ThreadGetCurrentId(), THREAD_NAME_CHARS, name);
        std::lock_guard<std::mutex> hold(m_mutex);
        m_events.push_back({kind, ioId, value, bytes, name});
        m_changed.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<FileTestEvent> m_events;
};

inline IFileAsync* FileTestOpen(const std::u16string& path, unsigned flags, unsigned mode,
                                unsigned* error = nullptr, uint64_t* size = nullptr) {
    return FileOpenAsync(path.c_str(), flags, mode, error, size);
}

inline unsigned FileTestOpenError(const std::u16string& path, unsigned flags, unsigned mode) {
    unsigned error = 0xDEAD;
    IFileAsync* file = FileTestOpen(path, flags, mode, &error);
    if (file)
        file->Close();
    return file ? 0 : error;
}

// Runs body in a fresh process whose File pool has one thread, so that its
// completions come one at a time in issue order; passes when body answers
// true.
inline void FileTestInChild(const std::function<bool()>& body) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ThreadPoolSetThreadPoolCount(THREAD_POOL_FILE, 1);
            _exit(body() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// With one File thread: returns once everything posted to it before has run.
inline bool FileTestDrainFilePool() {
    CEvent drained;
    ThreadPoolPostCallbackTo(
        THREAD_POOL_FILE, [](void* event) { static_cast<CEvent*>(event)->Signal(); }, &drained);
    return drained.Wait(FILE_TEST_TIMEOUT_MS);
}
