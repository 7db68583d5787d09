#pragma once
// The demonstration set's source files for its content tests: a file of
// the set read whole, and the English text of an id in the client's
// string table.

#include "Apps/AssetContent/ContentDemo.h"
#include "Apps/ToolFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

inline std::string ContentDemoTestRead(const std::string& path) {
    std::string text, error;
    EXPECT_TRUE(ToolReadText((std::string(ContentDemoSourceDir()) + "/" + path).c_str(), &text, &error)) << error;
    return text;
}

// Empty when the id is missing.
inline std::string ContentDemoTestString(const std::string& strings, uint32_t id) {
    const std::string head = "\nstring\t" + std::to_string(id) + "\ten\t";
    const size_t at = strings.find(head);
    if (at == std::string::npos)
        return {};
    const size_t text = strings.find('\t', at + head.size());
    return text == std::string::npos ? std::string() : strings.substr(text + 1, strings.find('\n', text) - text - 1);
}
