/*
 * Resolves a path against the running executable's folder on the first request for it and answers
 * repeats from a mutex-guarded map.
 */
#include "Tests/TestBuildPath.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <string>

const char* TestBuildPath(const char* fromProgram) {
    static std::mutex lock;
    static std::map<std::string, std::string> paths;
    const std::lock_guard<std::mutex> guard(lock);
    auto [entry, added] = paths.try_emplace(fromProgram);
    if (added) {
        const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe");
        std::string path = (program.parent_path() / fromProgram).lexically_normal().string();
        // Normalising keeps a trailing slash: "../data/" from /b/tests gives "/b/data/", cut here
        // to "/b/data"; a bare "/" stays.
        if (path.size() > 1 && path.back() == '/')
            path.pop_back();
        entry->second = path;
    }
    // Map nodes do not move when others are added, so the pointer outlives the lock.
    return entry->second.c_str();
}
