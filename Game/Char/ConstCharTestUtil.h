#pragma once
// What the character constants' tests share: the error lines a call wrote
// and the loaded items by name.

#include "Core/Basics/StrPtr.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentItem.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

inline std::vector<std::string> ConstCharTestErrors(const CLogCatcher& log) {
    std::vector<std::string> errors;
    for (const std::u16string& text : log.Texts(LOG_SEVERITY_ERROR))
        errors.push_back(std::string(text.begin(), text.end()));
    return errors;
}

using ConstCharTestLines = std::vector<std::string>;

// The item Kx2.Common.Item.<name> of the loaded content.
inline const Content::IItemDef* ConstCharTestItem(const std::string& name) {
    const std::u16string full = u"Kx2.Common.Item." + std::u16string(name.begin(), name.end());
    const Content::IContentDef* def = CnContextGet()->Find(CStrPtr::Make(full.c_str()));
    EXPECT_NE(def, nullptr) << name;
    return static_cast<const Content::IItemDef*>(def);
}
