#include "Tests/AssertCatcher.h"

#include "Core/Platform/Common/Error.h"

#include <algorithm>
#include <mutex>

namespace {
std::mutex s_catcherLock;
std::vector<std::string>* s_caught = nullptr;

void RecordAssert(const char* expression, const char*, unsigned) {
    std::lock_guard<std::mutex> hold(s_catcherLock);
    if (s_caught)
        s_caught->emplace_back(expression);
}
}  // namespace

CAssertCatcher::CAssertCatcher() {
    std::lock_guard<std::mutex> hold(s_catcherLock);
    s_caught = new std::vector<std::string>;
    ErrorSetAssertRecorder(RecordAssert);
}

CAssertCatcher::~CAssertCatcher() {
    ErrorSetAssertRecorder(nullptr);
    std::lock_guard<std::mutex> hold(s_catcherLock);
    delete s_caught;
    s_caught = nullptr;
}

std::vector<std::string> CAssertCatcher::Texts() const {
    std::lock_guard<std::mutex> hold(s_catcherLock);
    return *s_caught;
}

bool CAssertCatcher::Saw(const std::string& text) const {
    std::lock_guard<std::mutex> hold(s_catcherLock);
    return std::find(s_caught->begin(), s_caught->end(), text) != s_caught->end();
}

size_t CAssertCatcher::Count() const {
    std::lock_guard<std::mutex> hold(s_catcherLock);
    return s_caught->size();
}

void CAssertCatcher::Clear() {
    std::lock_guard<std::mutex> hold(s_catcherLock);
    s_caught->clear();
}
