#pragma once
// Test support: whole files read and written, for files shared with tools
// that tests run, and those tools' output.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The file's bytes; empty when it cannot be read.
inline std::vector<uint8_t> TestReadFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (FILE* file = fopen(path.c_str(), "rb")) {
        uint8_t buffer[4096];
        for (size_t read; (read = fread(buffer, 1, sizeof(buffer), file)) > 0;)
            bytes.insert(bytes.end(), buffer, buffer + read);
        fclose(file);
    }
    return bytes;
}

// Fails the test when the file cannot be written whole.
inline void TestWriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    EXPECT_EQ(fwrite(bytes.data(), 1, bytes.size(), file), bytes.size()) << path;
    EXPECT_EQ(fclose(file), 0) << path;
}

// What the shell command writes to its standard output; empty when it fails.
inline std::string TestCommandOutput(const std::string& command) {
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (size_t read; (read = fread(buffer, 1, sizeof(buffer), pipe)) > 0;)
            text.append(buffer, read);
        if (pclose(pipe) != 0)
            text.clear();
    }
    return text;
}
