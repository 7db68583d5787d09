// Test code is built without exceptions (cmake/KxModule.cmake), so the
// Boost references some tests compare with raise their errors here: the
// test program reports the error and ends, as an uncaught exception would
// have ended it.
#include <boost/assert/source_location.hpp>

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace boost {

[[noreturn]] void throw_exception(const std::exception& error) {
    std::fprintf(stderr, "Boost raised an error in a test: %s\n", error.what());
    std::abort();
}

[[noreturn]] void throw_exception(const std::exception& error, const boost::source_location& where) {
    std::fprintf(stderr, "Boost raised an error in a test at %s:%u: %s\n", where.file_name(),
                 unsigned(where.line()), error.what());
    std::abort();
}

}  // namespace boost
