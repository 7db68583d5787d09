// World poses with composite matrices of 64 and 256 bones from a local pose
// with scale-shear: the animation kit against the same products in glm
// (local matrix from translation, quaternion and scale-shear; parent times
// local; world times inverse rest).

#include "Bench/BenchRatioReporter.h"
#include "Kits/Anim/Anim.h"
#include "Kits/Anim/AnimTestData.h"

#include <memory>
#include <vector>

namespace {

// Prepares one random pose in both the kit's form and glm's before timing starts, then hands
// BenchRatioLoop two callables that each rebuild all world and composite matrices from it.
void AnimPoseBenchRun(benchmark::State& state) {
    const int bones = static_cast<int>(state.range(0));
    AnimTest::RandomSkeleton data(bones, 77);
    AnimTest::PoseBuffer local(bones);
    std::mt19937 random(78);
    for (int i = 0; i < bones; ++i)
        *Granny::GetLocalPoseTransform(local.pose, i) = AnimTest::RandomTransform(random, true);
    // The kit's own free function is the deleter, so the pose is released on every way out.
    std::unique_ptr<Granny::WorldPose, void (*)(Granny::WorldPose*)> world(
        Granny::NewWorldPose(bones), Granny::FreeWorldPose);
    std::vector<glm::mat4> inverseRest(bones), glmWorld(bones), glmComposite(bones);
    std::vector<glm::quat> orientations(bones);
    std::vector<glm::mat3> scaleShear(bones);
    std::vector<glm::vec3> positions(bones);
    // Conversions and rest inverses are done here, outside the timed callables, so the glm side is
    // charged for matrix building and products only.
    for (int i = 0; i < bones; ++i) {
        inverseRest[i] = glm::inverse(data.restWorld[i]);
        const Granny::Transform& t = *Granny::GetLocalPoseTransform(local.pose, i);
        orientations[i] = AnimTest::ToGlm(t.Orientation);
        positions[i] = {t.Position.x, t.Position.y, t.Position.z};
        // glm indexes column first, so the indices swap: ScaleShear[0][2] lands in column 2, row
        // 0.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                scaleShear[i][c][r] = t.ScaleShear[r][c];
    }
    BenchRatioLoop(
        state,
        [&] {
            Granny::BuildWorldPose(data.skeleton, 0, bones, local.pose, nullptr, world.get());
            // Keeps the compiler from dropping work whose result is never read.
            benchmark::DoNotOptimize(Granny::GetWorldPoseComposite4x4Array(world.get()));
        },
        [&] {
            for (int i = 0; i < bones; ++i) {
                glm::mat4 m = glm::mat4(glm::mat3_cast(orientations[i]) * scaleShear[i]);
                // Widening the mat3 left column 3 as 0, 0, 0, 1; the translation goes there.
                m[3] = glm::vec4(positions[i], 1.0f);
                const int parent = data.desc.bones[i].parentIndex;
                // Parents must come before their children, or this reads a matrix not yet rebuilt
                // in this pass.
                glmWorld[i] = parent < 0 ? m : glmWorld[parent] * m;
                glmComposite[i] = glmWorld[i] * inverseRest[i];
            }
            benchmark::DoNotOptimize(glmComposite.data());
        });
}

BENCHMARK(AnimPoseBenchRun)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv,
                               "World and composite matrices against the same products in glm:");
}
