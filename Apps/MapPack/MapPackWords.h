#pragma once
// The words of a map description's statement, read in order by the
// statement readers of the map pack writer.

#include "Apps/ToolFiles.h"
#include "Core/Basics/Math.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

// The words of a line after its keyword, read in order.
class CMpkWords {
public:
    explicit CMpkWords(const std::string& rest) : m_in(rest) {}

    // value may point into a byte-packed record, so it is written bytewise.
    bool Float(float* value) {
        std::string word;
        if (!(m_in >> word))
            return false;
        char* end = nullptr;
        errno = 0;
        const float number = std::strtof(word.c_str(), &end);
        std::memcpy(value, &number, sizeof(number));
        return !errno && !*end && std::isfinite(number);
    }
    bool Floats(float* values, unsigned count) {
        for (unsigned i = 0; i < count; ++i)
            if (!Float(&values[i]))
                return false;
        return true;
    }
    // count numbers up to 255; bytes may lie in a byte-packed record.
    bool Bytes(uint8_t* bytes, unsigned count) {
        for (unsigned i = 0; i < count; ++i) {
            uint32_t value = 0;
            if (!Number(0xFF, &value))
                return false;
            bytes[i] = uint8_t(value);
        }
        return true;
    }
    bool Vec(Vec3* value) { return Float(&value->x) && Float(&value->y) && Float(&value->z); }
    bool Number(uint32_t limit, uint32_t* value) {
        std::string word;
        return (m_in >> word) && ToolReadNumber(word, limit, value);
    }
    bool Token(uint64_t* value) {
        std::string word;
        if (!(m_in >> word) || word[0] < '0' || word[0] > '9')
            return false;
        char* end = nullptr;
        errno = 0;
        *value = std::strtoull(word.c_str(), &end, 0);
        return !errno && !*end;
    }
    bool SignedByte(int32_t* value) {
        std::string word;
        if (!(m_in >> word))
            return false;
        char* end = nullptr;
        errno = 0;
        const long number = std::strtol(word.c_str(), &end, 10);
        *value = int32_t(number);
        return !errno && !*end && number >= -128 && number <= 127;
    }
    bool Word(std::string* word) { return bool(m_in >> *word); }
    // The rest of the line without its leading spaces.
    std::string Rest() {
        std::string rest;
        std::getline(m_in >> std::ws, rest);
        return rest;
    }
    bool AtEnd() {
        std::string word;
        return !(m_in >> word);
    }
    // Numbers up to limit until the end of the line (at least one); false
    // for any other word among them, the last too.
    bool Numbers(uint32_t limit, std::vector<uint32_t>* values) {
        uint32_t value = 0;
        while (More()) {
            if (!Number(limit, &value))
                return false;
            values->push_back(value);
        }
        return !values->empty();
    }
    bool More() {
        m_in >> std::ws;
        return !m_in.eof();
    }

private:
    std::istringstream m_in;
};
