#pragma once
// The seeds of fuzz programs whose input is a run of records {choice,
// length, body}: each record written here, and the stored seed compared
// with the written one (KX_WRITE_FUZZ_SEEDS set writes it again first).

#include "Tests/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

class CFuzzRecords {
public:
    CFuzzRecords& Record(uint8_t choice, const std::vector<uint8_t>& body = {}) {
        m_bytes.push_back(choice);
        m_bytes.push_back(uint8_t(body.size()));
        m_bytes.insert(m_bytes.end(), body.begin(), body.end());
        return *this;
    }
    // A record whose length runs past the end of the input.
    CFuzzRecords& Cut(uint8_t choice, const std::vector<uint8_t>& body) {
        Record(choice, body);
        m_bytes[m_bytes.size() - body.size() - 1] = uint8_t(body.size() + 10);
        return *this;
    }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

// Whether the seed stored at the path (from the checkout) holds the bytes.
inline void FuzzExpectStoredSeed(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::string full = std::string(KX_SOURCE_DIR) + "/" + path;
    if (getenv("KX_WRITE_FUZZ_SEEDS"))
        TestWriteFile(full, bytes);
    EXPECT_EQ(TestReadFile(full), bytes) << "write the seeds again with KX_WRITE_FUZZ_SEEDS=1";
}
