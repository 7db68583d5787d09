#pragma once
// Cloth definitions for the tests and the benchmark, as a model file would
// give them: rectangular grids in the plane z = 0 (x along the columns, y
// down the rows, spacing apart) with structural and shear links, locked
// vertices first, soft locks on the second row, a weld seam down the middle
// column and a second level of detail without the last row. The table
// covers every creation flag, texture-set count and link relationship.

#include "Engine/Gr/GrCloth.h"

#include "Core/Basics/MathHalf.h"

#include <cstdint>
#include <vector>

enum : uint32_t {
    GR_CLOTH_TEST_LOCK_NONE = 0,
    GR_CLOTH_TEST_LOCK_CORNERS = 1,  // the two top corners
    GR_CLOTH_TEST_LOCK_TOP_ROW = 2,
};

struct GrClothTestDef {
    const char* name;
    uint32_t columns;
    uint32_t rows;
    float spacing;
    uint32_t uvSets;
    uint32_t flags;
    uint32_t locks;
    bool lockedFrames;  // packed rest normals (and tangents with the tangent flag)
    uint32_t softLocks;  // on the second row
    bool welds;          // the middle column split and welded
    bool oneSided;       // vertical links of relationship 0
    bool lod;            // level 1 drops the last row
};

inline const GrClothTestDef GR_CLOTH_TEST_DEFS[] = {
    {"Plain", 8, 8, 1.0f, 1, 0, GR_CLOTH_TEST_LOCK_CORNERS, false, 0, false, false, false},
    {"Normalised", 8, 8, 1.0f, 2, GR_CLOTH_FLAG_NORMALIZE, GR_CLOTH_TEST_LOCK_TOP_ROW, true, 0, false, false, false},
    {"DoubleSided", 6, 5, 2.0f, 0, GR_CLOTH_FLAG_DOUBLE_SIDED, GR_CLOTH_TEST_LOCK_CORNERS, false, 0, false, false,
     false},
    {"Tangents", 8, 6, 1.0f, 1, GR_CLOTH_FLAG_TANGENTS, GR_CLOTH_TEST_LOCK_TOP_ROW, true, 0, false, false, false},
    {"DoubleSidedTangents", 5, 5, 1.0f, 2, GR_CLOTH_FLAG_DOUBLE_SIDED | GR_CLOTH_FLAG_TANGENTS,
     GR_CLOTH_TEST_LOCK_CORNERS, false, 0, false, false, false},
    {"SoftLocks", 8, 8, 1.0f, 3, GR_CLOTH_FLAG_NORMALIZE, GR_CLOTH_TEST_LOCK_CORNERS, false, 4, false, false, false},
    {"Welds", 9, 6, 1.0f, 4, GR_CLOTH_FLAG_NORMALIZE, GR_CLOTH_TEST_LOCK_TOP_ROW, false, 0, true, false, false},
    {"OneSided", 8, 8, 1.0f, 1, 0, GR_CLOTH_TEST_LOCK_TOP_ROW, false, 0, false, true, false},
    {"LevelOfDetail", 8, 8, 1.0f, 1, GR_CLOTH_FLAG_NORMALIZE, GR_CLOTH_TEST_LOCK_CORNERS, false, 2, false, false,
     true},
    {"Unlocked", 4, 4, 1.0f, 0, GR_CLOTH_FLAG_TANGENTS, GR_CLOTH_TEST_LOCK_NONE, false, 0, false, false, false},
};

// The benchmark's cloth: 32 x 32, the two top corners locked.
inline const GrClothTestDef GR_CLOTH_TEST_BENCH_DEF = {
    "Bench32", 32, 32, 1.0f, 1, GR_CLOTH_FLAG_NORMALIZE, GR_CLOTH_TEST_LOCK_CORNERS, false, 0, false, false, false};

// Everything GrClothCreate, GrClothSetConstraints and GrClothAddLod take.
struct GrClothTestMesh {
    uint32_t uvSets = 0;
    uint32_t flags = 0;
    uint32_t vertexCount = 0;
    std::vector<Vec3> points;  // by vertex
    std::vector<float> vertices;
    std::vector<uint16_t> indices;
    uint32_t lockCount = 0;
    std::vector<uint32_t> lockedNormals;
    std::vector<uint32_t> lockedTangents;
    std::vector<uint32_t> lockedBitangents;
    std::vector<GrClothSoftLockDef> softLocks;
    GrClothInfluence influence = {0, 1.0f};  // of every vertex group
    uint32_t groupCount = 0;
    std::vector<GrClothLink> links;  // ordinary, then welds
    uint32_t lodVertexCount = 0;
    std::vector<uint16_t> lodIndices;
    std::vector<float> lodWeights;
    std::vector<uint16_t> lodWeightIndices;
    std::vector<GrClothLink> lodLinks;

    // With its links and its second level; null when refused.
    CIGrCloth* Create(uint32_t transformCount = 1, const uint32_t* transforms = nullptr) const {
        static const uint32_t s_zero = 0;
        const std::vector<GrClothVertexGroup> groups(groupCount, GrClothVertexGroup{1, &influence});
        CIGrCloth* cloth = GrClothCreate(
            uvSets, vertexCount, vertices.data(), uint32_t(indices.size()), indices.data(), lockCount,
            lockedNormals.empty() ? nullptr : lockedNormals.data(),
            lockedTangents.empty() ? nullptr : lockedTangents.data(),
            lockedBitangents.empty() ? nullptr : lockedBitangents.data(), uint32_t(softLocks.size()),
            softLocks.data(), uint32_t(groups.size()), groups.data(), transformCount,
            transforms ? transforms : &s_zero, flags);
        if (!cloth)
            return nullptr;
        GrClothSetConstraints(cloth, 0, uint32_t(links.size()), links.data());
        if (lodVertexCount) {
            GrClothAddLod(cloth, lodVertexCount, uint32_t(lodIndices.size()), lodIndices.data(), lodWeights.data(),
                          lodWeightIndices.data());
            GrClothSetConstraints(cloth, 1, uint32_t(lodLinks.size()), lodLinks.data());
        }
        return cloth;
    }
};

// The vertex ids of a grid: locked cells first, then row by row; the
// duplicates of the weld column last.
class CGrClothTestGrid {
public:
    explicit CGrClothTestGrid(const GrClothTestDef& def) : m_def(def), m_ids(size_t(def.columns) * def.rows) {
        uint32_t next = 0;
        for (uint32_t c = 0; c < def.columns; ++c)
            if (Locked(0, c))
                m_ids[c] = next++;
        m_lockCount = next;
        for (uint32_t r = 0; r < def.rows; ++r)
            for (uint32_t c = 0; c < def.columns; ++c)
                if (!Locked(r, c))
                    m_ids[r * def.columns + c] = next++;
        m_gridCount = next;
        m_seam = def.columns / 2;
    }

    bool Locked(uint32_t r, uint32_t c) const {
        if (r != 0)
            return false;
        return m_def.locks == GR_CLOTH_TEST_LOCK_TOP_ROW ||
               (m_def.locks == GR_CLOTH_TEST_LOCK_CORNERS && (c == 0 || c + 1 == m_def.columns));
    }
    uint32_t Id(uint32_t r, uint32_t c) const { return m_ids[r * m_def.columns + c]; }
    // Right of the seam, the seam column's cells are their duplicates.
    uint32_t RightId(uint32_t r, uint32_t c) const {
        if (!m_def.welds || c != m_seam || Locked(r, c))
            return Id(r, c);
        return m_gridCount + r - (Locked(0, m_seam) ? 1 : 0);
    }
    uint32_t LockCount() const { return m_lockCount; }
    uint32_t GridCount() const { return m_gridCount; }
    uint32_t Seam() const { return m_seam; }

private:
    const GrClothTestDef& m_def;
    std::vector<uint32_t> m_ids;
    uint32_t m_lockCount = 0;
    uint32_t m_gridCount = 0;
    uint32_t m_seam = 0;
};

inline GrClothLink GrClothTestLink(const std::vector<Vec3>& points, uint32_t a, uint32_t b,
                                            uint16_t relationship) {
    const Vec3 d = points[b] - points[a];
    return {uint16_t(a), uint16_t(b), relationship, Half(MathFloatToHalf(MathLength(d)))};
}

inline void GrClothTestAddLinks(const GrClothTestDef& def, const CGrClothTestGrid& grid, GrClothTestMesh* mesh) {
    const uint16_t vertical = def.oneSided ? GR_CLOTH_CONSTRAINT_RELATIONSHIP_ONE_SIDED
                                           : GR_CLOTH_CONSTRAINT_RELATIONSHIP_TWO_SIDED;
    for (uint32_t r = 0; r < def.rows; ++r)
        for (uint32_t c = 0; c < def.columns; ++c) {
            // A cell's links go right and down; those right of the seam use
            // the duplicates.
            const bool right = c >= grid.Seam();
            const uint32_t self = right ? grid.RightId(r, c) : grid.Id(r, c);
            auto id = [&](uint32_t rr, uint32_t cc) { return right ? grid.RightId(rr, cc) : grid.Id(rr, cc); };
            if (c + 1 < def.columns)
                mesh->links.push_back(GrClothTestLink(mesh->points, self, id(r, c + 1),
                                                      GR_CLOTH_CONSTRAINT_RELATIONSHIP_TWO_SIDED));
            if (r + 1 < def.rows)
                mesh->links.push_back(GrClothTestLink(mesh->points, self, id(r + 1, c), vertical));
            if (r + 1 < def.rows && c + 1 < def.columns) {
                mesh->links.push_back(GrClothTestLink(mesh->points, self, id(r + 1, c + 1),
                                                      GR_CLOTH_CONSTRAINT_RELATIONSHIP_TWO_SIDED));
                mesh->links.push_back(GrClothTestLink(mesh->points, id(r, c + 1), id(r + 1, c),
                                                      GR_CLOTH_CONSTRAINT_RELATIONSHIP_TWO_SIDED));
            }
        }
    if (def.welds)
        for (uint32_t r = 0; r < def.rows; ++r)
            if (grid.RightId(r, grid.Seam()) != grid.Id(r, grid.Seam()))
                mesh->links.push_back({uint16_t(grid.RightId(r, grid.Seam())), uint16_t(grid.Id(r, grid.Seam())),
                                       GR_CLOTH_CONSTRAINT_RELATIONSHIP_WELD, 0});
}

// Two triangles a cell, wound clockwise seen from -z.
inline void GrClothTestAddTriangles(const GrClothTestDef& def, const CGrClothTestGrid& grid, uint32_t rows,
                                    std::vector<uint16_t>* indices) {
    for (uint32_t r = 0; r + 1 < rows; ++r)
        for (uint32_t c = 0; c + 1 < def.columns; ++c) {
            auto id = [&](uint32_t rr, uint32_t cc) {
                return uint16_t(c >= grid.Seam() ? grid.RightId(rr, cc) : grid.Id(rr, cc));
            };
            const uint16_t quad[6] = {id(r, c), id(r, c + 1), id(r + 1, c), id(r, c + 1), id(r + 1, c + 1),
                                      id(r + 1, c)};
            indices->insert(indices->end(), quad, quad + 6);
        }
}

inline void GrClothTestAddLod(const GrClothTestDef& def, const CGrClothTestGrid& grid, GrClothTestMesh* mesh) {
    // The last row holds the last ids (no locks or seam there).
    const uint32_t last = def.rows - 1;
    mesh->lodVertexCount = mesh->vertexCount - def.columns;
    GrClothTestAddTriangles(def, grid, last, &mesh->lodIndices);
    for (uint32_t c = 0; c < def.columns; ++c) {
        // Rebuilt as the cell above, continued by the step between the two
        // rows above: 2 p(r-1) - p(r-2), written with a third weight 0.
        mesh->lodWeights.insert(mesh->lodWeights.end(), {2.0f, -1.0f, 0.0f});
        const uint16_t above[3] = {uint16_t(grid.Id(last - 1, c)), uint16_t(grid.Id(last - 2, c)),
                                   uint16_t(grid.Id(last - 1, c))};
        mesh->lodWeightIndices.insert(mesh->lodWeightIndices.end(), above, above + 3);
    }
    for (const GrClothLink& link : mesh->links)
        if (link.vertIndexA < mesh->lodVertexCount && link.vertIndexB < mesh->lodVertexCount)
            mesh->lodLinks.push_back(link);
}

inline GrClothTestMesh GrClothTestBuild(const GrClothTestDef& def) {
    GrClothTestMesh mesh;
    const CGrClothTestGrid grid(def);
    mesh.uvSets = def.uvSets;
    mesh.flags = def.flags;
    const uint32_t duplicates = def.welds ? def.rows - (grid.Locked(0, grid.Seam()) ? 1 : 0) : 0;
    mesh.vertexCount = grid.GridCount() + duplicates;
    mesh.points.resize(mesh.vertexCount);
    std::vector<Vec2> uv(mesh.vertexCount);
    for (uint32_t r = 0; r < def.rows; ++r)
        for (uint32_t c = 0; c < def.columns; ++c) {
            const Vec3 p = {float(c) * def.spacing, 0.0f - float(r) * def.spacing, 0};
            const Vec2 t = {float(c) / float(def.columns - 1), float(r) / float(def.rows - 1)};
            mesh.points[grid.Id(r, c)] = p;
            mesh.points[grid.RightId(r, c)] = p;
            uv[grid.Id(r, c)] = t;
            uv[grid.RightId(r, c)] = t;
        }
    for (uint32_t v = 0; v < mesh.vertexCount; ++v) {
        mesh.vertices.insert(mesh.vertices.end(), {mesh.points[v].x, mesh.points[v].y, mesh.points[v].z});
        for (uint32_t k = 0; k < def.uvSets; ++k)
            mesh.vertices.insert(mesh.vertices.end(), {uv[v].x + float(k), uv[v].y});
    }
    GrClothTestAddTriangles(def, grid, def.rows, &mesh.indices);
    mesh.lockCount = grid.LockCount();
    if (def.lockedFrames) {
        mesh.lockedNormals.assign(mesh.lockCount, 0x00808000);  // (0, 0, -1), as the faces
        if (def.flags & GR_CLOTH_FLAG_TANGENTS) {
            mesh.lockedTangents.assign(mesh.lockCount, 0x00FF8080);    // (1, 0, 0)
            mesh.lockedBitangents.assign(mesh.lockCount, 0x00800080);  // (0, -1, 0)
        }
    }
    for (uint32_t s = 0; s < def.softLocks; ++s)
        mesh.softLocks.push_back({uint16_t(grid.Id(1, s)), 0.5f});
    mesh.groupCount = mesh.lockCount + def.softLocks;
    GrClothTestAddLinks(def, grid, &mesh);
    if (def.lod)
        GrClothTestAddLod(def, grid, &mesh);
    return mesh;
}
