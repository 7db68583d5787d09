#pragma once
// Records failed assertions for the life of the object instead of ending the
// process, so a test can check both the assertion and what the code did next.
// Catchers may nest: each live one records every assertion.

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

private:
    static void Record(const char* expression, const char* file, unsigned line);

    std::vector<std::string> m_texts;
};
