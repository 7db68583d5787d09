// Two-bone solves of a set of chains (bent both ways, targets within, beyond
// and inside the reach, some in the hyperextension zone): the animation
// kit's solver, which turns the local pose and rebuilds the world pose,
// against the Eigen solution of the same chains from their world pose.

#include "Bench/BenchRatioReporter.h"
#include "Kits/Anim/Anim.h"
#include "Kits/Anim/AnimTestData.h"
#include "Tests/TwoBoneReference.h"

#include <memory>
#include <random>
#include <vector>

namespace {

// Times two solvers over one set of chains, built before timing starts so that neither side pays
// for construction. TwoBoneBenchCases makes the cases from a fixed seed, and TwoBoneBenchRun hands
// BenchRatioLoop one closure for each side. Both closures walk the same cases and share one local
// and one world pose buffer, so each must reset the pose before it solves.
struct TwoBoneBenchCase {
    std::unique_ptr<TwoBoneReferenceChain> chain;
    Vec3 target;
    float hyperStart, hyperScale;
};

std::vector<TwoBoneBenchCase> TwoBoneBenchCases(int count) {
    std::mt19937 random(91);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::vector<TwoBoneBenchCase> cases;
    for (int i = 0; i < count; ++i) {
        const float upper = 1.5f + 0.5f * unit(random), lower = 1.2f + 0.4f * unit(random);
        // Odd cases bend by 0.5 to 1.1 and even ones by -1.1 to -0.5, so no chain starts straight.
        auto chain = std::make_unique<TwoBoneReferenceChain>(upper, lower, (i % 2 ? 0.8f : -0.8f) + 0.3f * unit(random));
        // z stays between 1 and 3, so the direction never has zero length to normalize.
        const Vec3 towards = {unit(random), unit(random), unit(random) + 2.0f};
        // Share of the full length upper + lower, from 0.1 to 1.3: with unit at 0.5 it is 1.0, and
        // above that the target is out of reach.
        const float share = 0.1f + 0.6f * (1.0f + unit(random));
        const Vec3 base = {0.3f, 0.1f, 1.0f};
        const bool hyper = i % 3 == 0;
        cases.push_back({std::move(chain), base + MathNormalizeCopy(towards, 0.0f) * (share * (upper + lower)),
                         hyper ? 0.1f : 0.0f, hyper ? 0.5f : 1.0f});
    }
    return cases;
}

void TwoBoneBenchRun(benchmark::State& state) {
    const std::vector<TwoBoneBenchCase> cases = TwoBoneBenchCases(static_cast<int>(state.range(0)));
    AnimTest::PoseBuffer local(TwoBoneReferenceChain::BONES);
    AnimTest::WorldPosePtr world(Granny::NewWorldPose(TwoBoneReferenceChain::BONES));
    BenchRatioLoop(
        state,
        [&] {
            for (const TwoBoneBenchCase& c : cases) {
                // The solve changes the local pose, so without this the next chain would start
                // from the previous result.
                c.chain->Rest(local.pose);
                Granny::SolveTwoBone(c.chain->skeleton, TwoBoneReferenceChain::END, c.target, {0, 0, 1}, nullptr,
                                     local.pose, world.get(), c.hyperStart, c.hyperScale);
                benchmark::DoNotOptimize(Granny::GetWorldPose4x4Array(world.get()));
            }
        },
        [&] {
            for (const TwoBoneBenchCase& c : cases) {
                c.chain->Rest(local.pose);
                // The reference takes joint origins from the world pose, so building it counts in
                // this side's time.
                Granny::BuildWorldPose(c.chain->skeleton, 0, TwoBoneReferenceChain::BONES, local.pose, nullptr,
                                       world.get());
                const TwoBoneReferenceResult result = TwoBoneReferenceSolve(
                    TwoBoneReferenceOrigin(world.get(), TwoBoneReferenceChain::BASE),
                    TwoBoneReferenceOrigin(world.get(), TwoBoneReferenceChain::JOINT),
                    TwoBoneReferenceOrigin(world.get(), TwoBoneReferenceChain::END), c.target, c.hyperStart,
                    c.hyperScale);
                benchmark::DoNotOptimize(result);
            }
        });
}

BENCHMARK(TwoBoneBenchRun)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv, "Two-bone solves against the Eigen solution of the same chains:");
}
