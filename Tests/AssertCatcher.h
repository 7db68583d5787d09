#pragma once
// Records failed assertions for the life of the object instead of ending the
// process, so a test can check both the assertion and what the code did next.

#include <string>
#include <vector>

class CAssertCatcher {
public:
    CAssertCatcher();
    ~CAssertCatcher();
    CAssertCatcher(const CAssertCatcher&) = delete;
    CAssertCatcher& operator=(const CAssertCatcher&) = delete;

    // Expression texts of the failed assertions, oldest first.
    std::vector<std::string> Texts() const;
    bool Saw(const std::string& text) const;
    size_t Count() const;
    void Clear();
};
