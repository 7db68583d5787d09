// The pose push of a 128-bone model: every bone's composite matrix (inverse
// rest world times world) written as a 3x4 into the renderer's palette, and
// each written matrix given the core validity test (identity for a bad one).
// Ours against the same palette built with glm and with Eigen.

#include "Bench/BenchRatioReporter.h"
#include "Engine/Model/ModelBones.h"
#include "Kits/Anim/Anim.h"
#include "Kits/Anim/AnimTestData.h"

#include <Eigen/Dense>
#include <Eigen/StdVector>

#include <vector>

namespace {

constexpr int kPosePushBones = 128;

// A posed skeleton and the same world and inverse rest matrices as glm and
// Eigen hold them (column-vector: element [i][j] of ours is glm's [i][j]
// and Eigen's (j, i)).
struct PosePushBenchScene {
    AnimTest::RandomSkeleton data{kPosePushBones, 91};
    AnimTest::PoseBuffer local{kPosePushBones};
    AnimTest::WorldPosePtr world{Granny::NewWorldPose(kPosePushBones)};
    std::vector<glm::mat4> glmWorld, glmInverseRest;
    std::vector<Eigen::Matrix4f, Eigen::aligned_allocator<Eigen::Matrix4f>> eigenWorld, eigenInverseRest;
    std::vector<Transform> palette = std::vector<Transform>(kPosePushBones);

    PosePushBenchScene() {
        std::mt19937 random(92);
        for (int i = 0; i < kPosePushBones; ++i)
            *Granny::GetLocalPoseTransform(local.pose, i) = AnimTest::RandomTransform(random, true);
        Granny::BuildWorldPose(data.skeleton, 0, kPosePushBones, local.pose, nullptr, world.get());
        for (int i = 0; i < kPosePushBones; ++i) {
            const Matrix& w = *Granny::GetWorldPose4x4(world.get(), i);
            Matrix inverse;
            std::memcpy(&inverse, data.Bone(i).InverseWorld4x4, sizeof(inverse));
            glmWorld.push_back(ToGlm(w));
            glmInverseRest.push_back(ToGlm(inverse));
            eigenWorld.push_back(ToEigen(w));
            eigenInverseRest.push_back(ToEigen(inverse));
        }
    }

    static glm::mat4 ToGlm(const Matrix& m) {
        glm::mat4 out;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                out[i][j] = m.m[i][j];
        return out;
    }

    static Eigen::Matrix4f ToEigen(const Matrix& m) {
        Eigen::Matrix4f out;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                out(j, i) = m.m[i][j];
        return out;
    }
};

// Ours: the model's palette write, then the core test on each matrix.
void PosePushBenchOurs(PosePushBenchScene& scene) {
    Transform* palette = scene.palette.data();
    NModel::ModelWriteCompositePalette(scene.data.skeleton, scene.world.get(), palette, kPosePushBones);
    for (int i = 0; i < kPosePushBones; ++i)
        if (!MathTransformIsValid(palette[i]))
            MathTransformIdentity(&palette[i]);
    benchmark::DoNotOptimize(palette);
}

// The peer's validity test: |det| of the 3x3 above 1e-16, squared
// translation below 1e20.
bool PosePushBenchValid(float determinant, float translationSq) {
    return std::fabs(determinant) > 1e-16f && translationSq < 1e20f;
}

void PosePushBenchGlm(PosePushBenchScene& scene) {
    Transform* palette = scene.palette.data();
    for (int i = 0; i < kPosePushBones; ++i) {
        const glm::mat4 composite = scene.glmWorld[i] * scene.glmInverseRest[i];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                palette[i].m[r][c] = composite[c][r];
        const glm::vec3 translation(composite[3]);
        if (!PosePushBenchValid(glm::determinant(glm::mat3(composite)), glm::dot(translation, translation)))
            MathTransformIdentity(&palette[i]);
    }
    benchmark::DoNotOptimize(palette);
}

void PosePushBenchEigen(PosePushBenchScene& scene) {
    Transform* palette = scene.palette.data();
    for (int i = 0; i < kPosePushBones; ++i) {
        const Eigen::Matrix4f composite = scene.eigenWorld[i] * scene.eigenInverseRest[i];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                palette[i].m[r][c] = composite(r, c);
        if (!PosePushBenchValid(composite.topLeftCorner<3, 3>().determinant(),
                                composite.block<3, 1>(0, 3).squaredNorm()))
            MathTransformIdentity(&palette[i]);
    }
    benchmark::DoNotOptimize(palette);
}

void ModelPosePushVsGlm(benchmark::State& state) {
    PosePushBenchScene scene;
    BenchRatioLoop(state, [&] { PosePushBenchOurs(scene); }, [&] { PosePushBenchGlm(scene); });
}

void ModelPosePushVsEigen(benchmark::State& state) {
    PosePushBenchScene scene;
    BenchRatioLoop(state, [&] { PosePushBenchOurs(scene); }, [&] { PosePushBenchEigen(scene); });
}

BENCHMARK(ModelPosePushVsGlm)->Unit(benchmark::kMicrosecond);
BENCHMARK(ModelPosePushVsEigen)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv,
                               "Pose push of 128 bones (composites into the palette, validity test) "
                               "against glm and Eigen:");
}
