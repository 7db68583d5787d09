#pragma once
// Sets or removes an environment variable for a test and puts it back at
// the end.

#include <cstdlib>
#include <optional>
#include <string>

class CTestEnvVar {
public:
    // Keeps the current value only; the test may change it freely.
    explicit CTestEnvVar(const char* name) : m_name(name) {
        if (const char* old = getenv(name))
            m_old = old;
    }
    CTestEnvVar(const char* name, const char* value) : CTestEnvVar(name) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~CTestEnvVar() {
        if (m_old)
            setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }
    CTestEnvVar(const CTestEnvVar&) = delete;
    CTestEnvVar& operator=(const CTestEnvVar&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};
