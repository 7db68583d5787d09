/*
 * Passes each failed assertion to every live catcher through one process-wide table. The first
 * catcher installs Record as the assert recorder and the last one to go removes it. A single mutex
 * guards the table and all the recorded texts.
 */
#include "Tests/AssertCatcher.h"

#include "Core/Common/CoreTypes.h"
#include "Core/Platform/Common/Error.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace {
// Not recursive: an assertion that reaches Record while this is held would deadlock.
std::mutex s_assertCatcherLock;
// The live catchers, innermost last; a fixed table, so that creating one
// leaves no allocation behind.
CAssertCatcher* s_assertCatchers[8];
unsigned s_assertCatchersCount;
}  // namespace

void CAssertCatcher::Record(const char* expression, const char*, unsigned) {
    std::lock_guard<std::mutex> hold(s_assertCatcherLock);
    for (unsigned i = 0; i < s_assertCatchersCount; ++i)
        s_assertCatchers[i]->m_texts.emplace_back(expression);
}

CAssertCatcher::CAssertCatcher() {
    std::lock_guard<std::mutex> hold(s_assertCatcherLock);
    // Eight catchers fit; a ninth ends the process.
    if (s_assertCatchersCount == arrsize(s_assertCatchers))
        abort();  // nested deeper than any test needs
    if (!s_assertCatchersCount)
        ErrorSetAssertRecorder(Record);
    s_assertCatchers[s_assertCatchersCount++] = this;
}

CAssertCatcher::~CAssertCatcher() {
    std::lock_guard<std::mutex> hold(s_assertCatcherLock);
    unsigned index = 0;
    // Has no bound, relying on the constructor having entered every catcher.
    while (s_assertCatchers[index] != this)
        ++index;
    // Closes the gap and keeps the order: with A, B, C live, destroying B moves C to slot 1 and
    // leaves two.
    std::copy(s_assertCatchers + index + 1, s_assertCatchers + s_assertCatchersCount, s_assertCatchers + index);
    --s_assertCatchersCount;
    if (!s_assertCatchersCount)
        ErrorSetAssertRecorder(nullptr);
}

std::vector<std::string> CAssertCatcher::Texts() const {
    // The copy is made under the lock, so the caller can walk it while assertions still arrive.
    std::lock_guard<std::mutex> hold(s_assertCatcherLock);
    return m_texts;
}

bool CAssertCatcher::Saw(const std::string& text) const {
    std::lock_guard<std::mutex> hold(s_assertCatcherLock);
    // Matches the whole expression text, not a part of it.
    return std::find(m_texts.begin(), m_texts.end(), text) != m_texts.end();
}

size_t CAssertCatcher::Count() const {
    std::lock_guard<std::mutex> hold(s_assertCatcherLock);
    return m_texts.size();
}

void CAssertCatcher::Clear() {
    std::lock_guard<std::mutex> hold(s_assertCatcherLock);
    m_texts.clear();
}
