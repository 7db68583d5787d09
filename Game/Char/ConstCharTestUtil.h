#pragma once
// What the character constants' tests share: the error lines a call wrote.

#include "Tests/LogCatcher.h"

#include <string>
#include <vector>

inline std::vector<std::string> ConstCharTestErrors(const CLogCatcher& log) {
    std::vector<std::string> errors;
    for (const std::u16string& text : log.Texts(LOG_SEVERITY_ERROR))
        errors.push_back(std::string(text.begin(), text.end()));
    return errors;
}

using ConstCharTestLines = std::vector<std::string>;
