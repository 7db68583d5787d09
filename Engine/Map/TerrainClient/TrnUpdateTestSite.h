/*
 * Test doubles for a terrain build site and a block module, both answering from memory. The site
 * holds a flag word and an existence bit for each chunk of a grid, logs the tasks it is given in
 * call order and feeds follow-up work into the attached update: a split queues a triangulation,
 * which in turn queues stitches, modeling and installing. The update must therefore be attached
 * before the first split. Tests steer the answers through the public sets and switches, then read
 * the log, the flags and the counters. The block double reports loads to its listener and counts
 * open pins.
 */
#pragma once
// A chunk site for the update state's tests: chunks are flag words in a
// grid, the task work is logged as text ("load 1,2", "split 1,2", ...).

#include "Engine/Map/MapModuleApi.h"
#include "Engine/Map/TerrainClient/TrnUpdate.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

class CTrnUpdateTestSite final : public NTerrain::ITrnBuildSite {
public:
    // m_exists takes its size from m_flags, so m_flags must stay declared before it: members are
    // initialised in declaration order.
    explicit CTrnUpdateTestSite(const NTerrain::TrnCoord& dims)
        : m_dims(dims), m_flags(size_t(dims.x) * dims.y, 0), m_exists(m_flags.size(), false) {}

    // The update is not owned, and the follow-up steps use it without a null test, so it must stay
    // alive while they can run.
    void Attach(NTerrain::CTrnUpdate* update) { m_update = update; }

    // On false *flags keeps its old value, so callers may read it only after a true result.
    bool GetChunkFlags(const NTerrain::TrnCoord& c, uint32_t* flags) override {
        if (!Inside(c) || !m_exists[Index(c)])
            return false;
        *flags = m_flags[Index(c)];
        return true;
    }
    void SetChunkFlags(const NTerrain::TrnCoord& c, uint32_t mask) override {
        if (Inside(c) && m_exists[Index(c)])
            m_flags[Index(c)] |= mask;
    }
    void ClearChunkFlags(const NTerrain::TrnCoord& c, uint32_t mask) override {
        if (Inside(c) && m_exists[Index(c)])
            m_flags[Index(c)] &= ~mask;
    }
    // Creating an existing chunk succeeds and keeps its flags, so marks for work already queued
    // are not lost.
    bool CreateChunk(const NTerrain::TrnCoord& c) override {
        if (!Inside(c))
            return false;
        if (!m_exists[Index(c)]) {
            m_exists[Index(c)] = true;
            m_flags[Index(c)] = NTerrain::CHUNK_FLAGS_NEW;
        }
        return true;
    }
    // The coordinate must lie inside the grid. The awaiting marks go with the flag word, but
    // nothing is withdrawn from the update's queues here.
    void ReleaseChunk(const NTerrain::TrnCoord& c) override {
        Log("release", c);
        m_exists[Index(c)] = false;
        m_flags[Index(c)] = 0;
    }
    // Only the no-build bit is answered, from the excluded set; a mask without it gives false for
    // every chunk.
    bool TestTerrainFlags(const NTerrain::TrnCoord& c, uint32_t mask) override {
        return (mask & NTerrain::TRN_TERRAIN_FLAG_NO_BUILD) && excluded.count(Key(c));
    }
    void LoadChunk(const NTerrain::TrnCoord& c, const Vec3&) override {
        Log("load", c);
        if (nearChunks)
            SetChunkFlags(c, NTerrain::CHUNK_FLAG_FULL_DETAIL);
    }
    uint32_t TestLodDistance(const NTerrain::TrnCoord& c, const Vec3&) override {
        return lodChanged.count(Key(c)) ? NTerrain::TRN_LOD_CHANGED : NTerrain::TRN_LOD_UNCHANGED;
    }
    void ComputeErrorField(const NTerrain::TrnCoord& c) override { Log("error", c); }
    void SplitChunk(const NTerrain::TrnCoord& c, const Vec3&) override {
        Log("split", c);
        MarkOnce(c, NTerrain::CHUNK_FLAG_AWAITING_TRIANGULATION,
                 [this](const NTerrain::TrnCoord& m) { m_update->AppendTriangulation(m); });
    }
    uint32_t GetLeafCount(const NTerrain::TrnCoord&) override { return leafCount; }
    void TriangulateChunk(const NTerrain::TrnCoord& c) override {
        Log("triangulate", c);
        ClearChunkFlags(c, NTerrain::CHUNK_FLAG_AWAITING_TRIANGULATION);
        // Entries are matched by chunk and stay in the list, so triangulating the same chunk again
        // appends them again.
        for (const NTerrain::TrnStitchEntry& entry : stitches) {
            if (entry.x == c.x && entry.y == c.y)
                m_update->AppendStitch(entry);
        }
        MarkModeling(c);
        MarkAwaitingInstall(c);
    }
    void StitchChunk(const NTerrain::TrnStitchEntry& e) override {
        Log("stitch", {e.x, e.y});
    }
    void ModelChunk(const NTerrain::TrnCoord& c) override {
        Log("model", c);
        ClearChunkFlags(c, NTerrain::CHUNK_FLAG_AWAITING_MODELING);
    }
    void ActivateMaterials(const NTerrain::TrnCoord& c) override { Log("activate", c); }
    // Each refused question adds one to waits, which lets a test see how often the update asked in
    // vain.
    bool IsPagedImageReady() override {
        if (!pagedImageReady)
            ++waits;
        return pagedImageReady;
    }
    void BuildMaterials(const NTerrain::TrnCoord& c) override { Log("material", c); }
    // A chunk without the built flag is passed over, so a triangulation alone does not queue an
    // install.
    void MarkAwaitingInstall(const NTerrain::TrnCoord& c) override {
        uint32_t flags = 0;
        if (GetChunkFlags(c, &flags) && (flags & NTerrain::CHUNK_FLAG_BUILT))
            MarkOnce(c, NTerrain::CHUNK_FLAG_AWAITING_INSTALL,
                     [this](const NTerrain::TrnCoord& m) { m_update->AppendInstall(m); });
    }
    void InstallChunk(const NTerrain::TrnCoord& c) override {
        Log("install", c);
        ClearChunkFlags(c, NTerrain::CHUNK_FLAG_AWAITING_INSTALL |
                               NTerrain::CHUNK_FLAG_FULL_DETAIL_PENDING);
        installed.insert(Key(c));
    }
    bool IsChunkReady(const NTerrain::TrnCoord& c) override { return installed.count(Key(c)); }

    // The coordinates of the chunks that exist, row by row.
    std::vector<std::pair<uint32_t, uint32_t>> Existing() const {
        std::vector<std::pair<uint32_t, uint32_t>> out;
        for (uint32_t y = 0; y < m_dims.y; ++y) {
            for (uint32_t x = 0; x < m_dims.x; ++x) {
                if (m_exists[size_t(y) * m_dims.x + x])
                    out.push_back({x, y});
            }
        }
        return out;
    }
    // The log lines that start with the word.
    size_t CountOf(const std::string& word) const {
        size_t n = 0;
        // rfind with position 0 can match only at the start of the line, and the added space
        // demands the whole word: "st" does not count "stitch 1,2".
        for (const std::string& line : log)
            n += line.rfind(word + " ", 0) == 0 ? 1 : 0;
        return n;
    }

    static std::pair<uint32_t, uint32_t> Key(const NTerrain::TrnCoord& c) { return {c.x, c.y}; }

    std::vector<std::string> log;
    std::set<std::pair<uint32_t, uint32_t>> excluded;
    std::set<std::pair<uint32_t, uint32_t>> lodChanged;
    std::set<std::pair<uint32_t, uint32_t>> installed;
    std::vector<NTerrain::TrnStitchEntry> stitches;
    uint32_t leafCount = 1;
    bool pagedImageReady = true;
    bool nearChunks = false;
    uint64_t waits = 0;

private:
    bool Inside(const NTerrain::TrnCoord& c) const { return c.x < m_dims.x && c.y < m_dims.y; }
    // Row by row: on a grid 4 wide {1, 2} is 9. {4, 0} would give 4, the index of {0, 1}, which is
    // why Inside tests x and y separately.
    size_t Index(const NTerrain::TrnCoord& c) const { return size_t(c.y) * m_dims.x + c.x; }
    void Log(const char* what, const NTerrain::TrnCoord& c) {
        log.push_back(std::string(what) + " " + std::to_string(c.x) + "," + std::to_string(c.y));
    }
    // The flag stands for an entry in the update's queue, so a chunk is appended once until its
    // task clears the flag. A chunk that does not exist is neither marked nor appended.
    template <class F>
    void MarkOnce(const NTerrain::TrnCoord& c, uint32_t flag, F&& append) {
        uint32_t flags = 0;
        if (GetChunkFlags(c, &flags) && !(flags & flag)) {
            SetChunkFlags(c, flag);
            append(c);
        }
    }
    void MarkModeling(const NTerrain::TrnCoord& c) {
        MarkOnce(c, NTerrain::CHUNK_FLAG_AWAITING_MODELING,
                 [this](const NTerrain::TrnCoord& m) { m_update->AppendModeling(m); });
    }

    NTerrain::TrnCoord m_dims;
    std::vector<uint32_t> m_flags;
    std::vector<bool> m_exists;
    NTerrain::CTrnUpdate* m_update = nullptr;
};

// A block module that streams a grid of blocks; tests load and unload them
// through the listener.
class CTrnUpdateTestBlocks final : public IBlockContext {
public:
    explicit CTrnUpdateTestBlocks(const BlockCoord& dims) : m_dims(dims) {}

    void Load(const BlockCoord& block) {
        // Recorded before the listener is told, so a block pinned from within the callback already
        // reads as loaded.
        m_loaded.insert({block.x, block.y});
        if (m_listener)
            m_listener->OnBlockLoaded(&block);
    }

    void Update(const Vec3&) override {}
    bool IsStreaming() override { return true; }
    uint32_t GetPendingLoadCount() override { return 0; }
    void AdvanceLoads() override {}
    // All pins share one record, which takes the state of the block pinned last; a pointer from an
    // earlier pin then shows that state too.
    IBlock* PinBlock(const BlockCoord& b) override {
        ++pins;
        m_record.loaded = m_loaded.count({b.x, b.y}) != 0;
        return &m_record;
    }
    void UnpinBlock(const BlockCoord&) override { --pins; }
    const BlockCoord* GetBlockDims() override { return &m_dims; }
    MapRect BlockToLocalRect(const BlockCoord&) override { return {}; }
    MapRect BlockRectToLocalRect(const BlockRect&) override { return {}; }
    BlockCoord PosToBlock(const Vec3&) override { return {}; }
    BlockRect RectToBlockRect(const MapRect&) override { return {}; }
    void AddListener(IBlockNotify* listener) override { m_listener = listener; }
    void RemoveListener(IBlockNotify*) override { m_listener = nullptr; }

    // Pins not yet given back through UnpinBlock; the record's own Unpin does not change it. Zero
    // at the end of a test means that they balance.
    int pins = 0;

private:
    class CRecord final : public IBlock {
    public:
        bool IsLoaded() override { return loaded; }
        IPackFile* GetPackFile() override { return nullptr; }
        void Unpin() override {}
        bool loaded = false;
    };

    BlockCoord m_dims;
    std::set<std::pair<uint32_t, uint32_t>> m_loaded;
    IBlockNotify* m_listener = nullptr;
    CRecord m_record;
};
