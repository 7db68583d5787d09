// The defaults of an animation request.

#include "Engine/Model/IModel.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A request full of bytes no default has, so every field must be written.
ModelAnimRequest DirtyRequest() {
    ModelAnimRequest request;
    // Every tested field then starts wrong: the integers are nonzero, the pointers non-null and
    // the floats tiny negative numbers, so a default the initialiser skips fails its check below.
    std::memset(&request, 0xA5, sizeof(request));
    return request;
}

struct InitCase {
    const char* name;
    bool withToken;
    // Both the argument and the expected result. A row without withToken never passes it on, so it
    // must hold 0, the token the plain initialiser writes.
    Token64 token;
};

class ModelAnimRequestInitTest : public ::testing::TestWithParam<InitCase> {};

TEST_P(ModelAnimRequestInitTest, WritesEveryDefault) {
    const InitCase& c = GetParam();
    ModelAnimRequest request = DirtyRequest();
    if (c.withToken) {
        ModelAnimRequestInitToken(&request, c.token);
    } else {
        ModelAnimRequestInit(&request);
    }
    // The HighWord row has bits set above the low 32: a token cut to 32 bits would come back as
    // 0x9ABCDEF0 and fail here.
    EXPECT_EQ(request.token, c.token);
    EXPECT_EQ(request.replace, 1u);
    EXPECT_EQ(request.flags, 0u);
    EXPECT_EQ(request.weight, 1.0f);
    EXPECT_EQ(request.startDelay, 0.0f);
    EXPECT_EQ(request.easeIn, 0.0f);
    EXPECT_EQ(request.easeOut, 0.0f);
    EXPECT_EQ(request.playTime, -1.0f);
    EXPECT_EQ(request.startOffset, 0.0f);
    EXPECT_EQ(request.quaternionMode, 0u);
    EXPECT_EQ(request.maskTokenCount, 0u);
    EXPECT_EQ(request.maskTokens, nullptr);
    EXPECT_EQ(request.rootTransform, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Inits, ModelAnimRequestInitTest,
                         ::testing::Values(InitCase{"Plain", false, 0},
                                           InitCase{"ZeroPose", true, ZERO_POSE_TOKEN},
                                           InitCase{"HighWord", true, 0x123456789ABCDEF0ull}),
                         [](const ::testing::TestParamInfo<InitCase>& info) {
                             // Becomes part of the test's name, so each must be unique and made of
                             // letters, digits or underscores.
                             return std::string(info.param.name);
                         });

}  // namespace
