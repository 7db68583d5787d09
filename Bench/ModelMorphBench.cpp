// Morph deformation of a 10,000-vertex face mesh (a 100 x 100 grid of
// position, normal and one UV set) with 8 targets, each moving the
// positions and normals of a disc of about 1,000 vertices, all 8 weighted.
// Ours is `ModelMorphVertices` over the targets as file records (14-byte
// deltas read in place): the base positions and normals copied into the
// dynamic set's vertices, every target's weighted deltas added, the bounds
// grown over the moved positions. The peer writes the same sparse updates
// with Eigen: the base copied through a map of the vertices, each target's
// deltas (held as Eigen matrices with their vertex indices) added through
// an indexed view, the bounds taken from the moved columns. Both sides'
// vertices and bounds are compared before timing. The ratio is the peer's
// time over ours.

#include "Bench/BenchRatioReporter.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Model/ModelMorph.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"
#include "Engine/ModelFileFormat/ModelFileWrite.h"
#include "Services/Packfile/PackRecordHeap.h"

#include <Eigen/Dense>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kMorphGrid = 100;
constexpr uint32_t kMorphVertices = kMorphGrid * kMorphGrid;
constexpr uint32_t kMorphTargets = 8;
constexpr float kMorphReach = 0.18f;
constexpr uint32_t kMorphFvf = GR_FVF_POSITION | GR_FVF_NORMAL | 0x100;  // one UV set
constexpr uint32_t kMorphFloats = 8;
constexpr std::array<float, kMorphTargets> kMorphWeights = {0.9f, 0.5f, 0.25f, 0.75f, 0.1f, 0.6f, 0.35f, 0.8f};

using CMorphBenchVertices = Eigen::Matrix<float, int(kMorphFloats), Eigen::Dynamic>;

// One target as the peer holds it: the moved vertices and their deltas
// (indices in an Eigen array: an indexed view copies a std::vector's).
struct SMorphBenchEigenTarget {
    Eigen::ArrayXi positionIndices;
    Eigen::Matrix3Xf positions;
    Eigen::ArrayXi normalIndices;
    Eigen::Matrix3Xf normals;
};

std::array<float, 2> MorphBenchCentre(uint32_t t) {
    return {0.2f + 0.6f * float(t % 4) / 3.0f, t < 4 ? 0.3f : 0.7f};
}

class CMorphBenchScene {
public:
    CMorphBenchScene() {
        static_assert(kMorphFloats * sizeof(float) == 32, "position, normal and UV");
        for (uint32_t j = 0; j < kMorphGrid; ++j) {
            for (uint32_t i = 0; i < kMorphGrid; ++i) {
                const float u = float(i) / float(kMorphGrid - 1), v = float(j) / float(kMorphGrid - 1);
                const float bulge = 0.1f * std::cos(3.0f * (u - 0.5f)) * std::cos(3.0f * (v - 0.5f));
                const float vertex[kMorphFloats] = {u - 0.5f, v - 0.5f, bulge, 0, 0, 1, u, v};
                m_base.insert(m_base.end(), vertex, vertex + kMorphFloats);
            }
        }
        m_targets = ModelFileNew<ModelMeshMorphTarget>(&m_heap, kMorphTargets);
        m_eigenTargets.resize(kMorphTargets);
        for (uint32_t t = 0; t < kMorphTargets; ++t)
            MakeTarget(t);
        m_ours = m_base;
        m_peer = m_base;
        const Eigen::Map<const CMorphBenchVertices> base(m_base.data(), kMorphFloats, kMorphVertices);
        m_meshMin = base.topRows<3>().rowwise().minCoeff();
        m_meshMax = base.topRows<3>().rowwise().maxCoeff();
    }

    void Ours() {
        m_oursMin = {m_meshMin.x(), m_meshMin.y(), m_meshMin.z()};
        m_oursMax = {m_meshMax.x(), m_meshMax.y(), m_meshMax.z()};
        NModel::ModelMorphVertices(kMorphTargets, m_targets, kMorphWeights.data(), m_base.data(), kMorphFvf,
                                   m_ours.data(), kMorphFvf, kMorphVertices, &m_oursMin, &m_oursMax);
        benchmark::DoNotOptimize(m_ours.data());
    }

    void Peer() {
        const Eigen::Map<const CMorphBenchVertices> base(m_base.data(), kMorphFloats, kMorphVertices);
        Eigen::Map<CMorphBenchVertices> out(m_peer.data(), kMorphFloats, kMorphVertices);
        out.topRows<6>() = base.topRows<6>();
        Eigen::Vector3f min = m_meshMin, max = m_meshMax;
        for (uint32_t t = 0; t < kMorphTargets; ++t) {
            const float weight = kMorphWeights[t];
            if (std::fabs(weight) < NModel::MODEL_MORPH_MIN_WEIGHT)
                continue;
            const SMorphBenchEigenTarget& target = m_eigenTargets[t];
            auto moved = out(Eigen::seqN(0, 3), target.positionIndices);
            moved += weight * target.positions;
            min = min.cwiseMin(moved.rowwise().minCoeff());
            max = max.cwiseMax(moved.rowwise().maxCoeff());
            out(Eigen::seqN(3, 3), target.normalIndices) += weight * target.normals;
        }
        m_peerMin = min;
        m_peerMax = max;
        benchmark::DoNotOptimize(m_peer.data());
    }

    // Both sides once: the same vertices and bounds, and the targets moved
    // something.
    const char* Check() {
        Ours();
        Peer();
        if (m_ours == m_base)
            return "the targets moved nothing";
        for (size_t k = 0; k < m_ours.size(); ++k)
            if (std::fabs(m_ours[k] - m_peer[k]) > 1e-5f)
                return "the two sides' vertices differ";
        const Eigen::Vector3f oursMin(m_oursMin.x, m_oursMin.y, m_oursMin.z);
        const Eigen::Vector3f oursMax(m_oursMax.x, m_oursMax.y, m_oursMax.z);
        if (!oursMin.isApprox(m_peerMin, 1e-5f) || !oursMax.isApprox(m_peerMax, 1e-5f) || oursMax == m_meshMax)
            return "the two sides' bounds differ or did not grow";
        return nullptr;
    }

private:
    // Target t: the vertices within reach of its centre, pushed out and
    // along x by a falloff, their normals tilted by it.
    void MakeTarget(uint32_t t) {
        const std::array<float, 2> centre = MorphBenchCentre(t);
        std::vector<ModelMeshMorphVert> deltas;
        std::vector<ModelMeshMorphVert> normalDeltas;
        for (uint32_t v = 0; v < kMorphVertices; ++v) {
            const float du = m_base[v * kMorphFloats + 6] - centre[0], dv = m_base[v * kMorphFloats + 7] - centre[1];
            const float distance = std::sqrt(du * du + dv * dv);
            if (distance >= kMorphReach)
                continue;
            const float falloff = 1.0f - distance / kMorphReach;
            const float position[3] = {0.02f * falloff * float(t % 2 ? 1 : -1), 0.01f * falloff, 0.06f * falloff};
            const float normal[3] = {-du * falloff, -dv * falloff, 0.05f * falloff};
            deltas.push_back(Record(v, position));
            normalDeltas.push_back(Record(v, normal));
        }
        SMorphBenchEigenTarget& eigen = m_eigenTargets[t];
        Store(&m_targets[t].positions, deltas, &eigen.positionIndices, &eigen.positions);
        Store(&m_targets[t].normals, normalDeltas, &eigen.normalIndices, &eigen.normals);
        m_targets[t].mesh = Token64(t + 1);
    }

    static ModelMeshMorphVert Record(uint32_t v, const float vector[3]) {
        ModelMeshMorphVert record;
        record.index = uint16_t(v);
        std::memcpy(record.vector, vector, sizeof(record.vector));
        return record;
    }

    // The deltas as a file's list and as the peer's indices and matrix.
    void Store(NPackFile::TPackArray<ModelMeshMorphVert>* field, const std::vector<ModelMeshMorphVert>& deltas,
               Eigen::ArrayXi* indices, Eigen::Matrix3Xf* matrix) {
        ModelFileCopyArray(&m_heap, field, deltas.data(), uint32_t(deltas.size()));
        indices->resize(Eigen::Index(deltas.size()));
        matrix->resize(3, Eigen::Index(deltas.size()));
        for (size_t k = 0; k < deltas.size(); ++k) {
            const ModelMeshMorphVert delta = deltas[k];
            float vector[3];
            std::memcpy(vector, delta.vector, sizeof(vector));
            (*indices)(Eigen::Index(k)) = delta.index;
            matrix->col(Eigen::Index(k)) = Eigen::Vector3f(vector[0], vector[1], vector[2]);
        }
    }

    NPackFile::CRecordHeap m_heap{4u << 20};
    ModelMeshMorphTarget* m_targets = nullptr;
    std::vector<SMorphBenchEigenTarget> m_eigenTargets;
    std::vector<float> m_base;
    std::vector<float> m_ours;
    std::vector<float> m_peer;
    Eigen::Vector3f m_meshMin, m_meshMax;
    Vec3 m_oursMin{}, m_oursMax{};
    Eigen::Vector3f m_peerMin, m_peerMax;
};

void BM_ModelMorph(benchmark::State& state) {
    CMorphBenchScene scene;
    if (const char* fault = scene.Check()) {
        state.SkipWithError(fault);
        return;
    }
    BenchRatioLoop(
        state, [&] { scene.Ours(); }, [&] { scene.Peer(); });
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("ModelMorphRatio", BM_ModelMorph);
    return BenchMainWithRatios(argc, argv,
                               "The deformation of a 10,000-vertex mesh by 8 weighted morph targets against the "
                               "same sparse updates in Eigen (Eigen / ours):");
}
