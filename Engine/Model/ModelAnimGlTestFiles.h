#pragma once
// Model files of the animated pictures, as model pack descriptions: a
// two-bone arm along x whose elbow bends a quarter turn up and back over
// two seconds, and a pair of arms mirrored on x whose clip bends the left
// elbow only. The meshes are flat strips 0.4 high facing the eye at -z; a
// strip vertex at an elbow is weighted half and half.

#include <string>
#include <utility>
#include <vector>

namespace ModelAnimGlTestFiles {

// The elbow's quarter turn about +z, which takes +x to +y.
inline constexpr const char* kQuarterTurn = "0 0 0.7071068 0.7071068";

// A strip column: x and the (bone, weight) influences of its two vertices.
struct SColumn {
    float x;
    std::vector<std::pair<int, float>> influences;
};

// The mesh record of a strip over the columns, left to right: each column a
// vertex at y = -0.2 and at y = 0.2, each pair of columns two triangles.
inline std::string Strip(const std::string& bones, const std::vector<SColumn>& columns) {
    std::string text = "mesh Strip skinned material 0\nbind " + bones + "\n";
    for (const SColumn& column : columns) {
        for (const char* y : {"-0.2", "0.2"}) {
            text += "vertex " + std::to_string(column.x) + " " + y + " 0  0 0 -1  0 0";
            for (const auto& [bone, weight] : column.influences)
                text += "  " + std::to_string(bone) + " " + std::to_string(weight);
            text += "\n";
        }
    }
    text += "tri";
    for (size_t i = 0; i + 1 < columns.size(); ++i) {
        const size_t b = 2 * i;
        for (size_t index : {b, b + 1, b + 2, b + 1, b + 3, b + 2})
            text += " " + std::to_string(index);
    }
    return text + "\npermutation Default\nmaterial Paint - id 0\n";
}

// A clip of two seconds bending the bone up a quarter turn at 1 s and back
// straight at 2 s.
inline std::string Bend(const std::string& clip, const std::string& bone) {
    return "animation " + clip + " 2\nrot " + bone + " 0  0 0 0 1\nrot " + bone + " 1  " + kQuarterTurn + "\nrot " +
           bone + " 2  0 0 0 1\n";
}

// The upper arm from x = -2.5 to the elbow at 0, the forearm on to 1.4;
// clip Bend; moreBones (whole lines) follow the arm's bones.
inline std::string ArmText(const std::string& moreBones = {}) {
    return "skeleton Arm\nbone Upper - -2.5 0 0\nbone Fore Upper 2.5 0 0\n" + moreBones +
           Strip("Upper Fore", {{-2.5f, {{0, 1.0f}}},
                                {-0.3f, {{0, 1.0f}}},
                                {0.0f, {{0, 0.5f}, {1, 0.5f}}},
                                {0.3f, {{1, 1.0f}}},
                                {1.4f, {{1, 1.0f}}}}) +
           Bend("Bend", "Fore");
}

// Shoulders at x = +-0.3, elbows at +-1.6, hands at +-2.8, the left arm on
// +x; the mirror spec reflects on x and pairs the sides; clip Lift bends
// the left elbow.
inline std::string ArmsText() {
    return "skeleton Arms\nbone Root - 0 0 0\n"
           "bone Upper_L Root 0.3 0 0\nbone Fore_L Upper_L 1.3 0 0\n"
           "bone Upper_R Root -0.3 0 0\nbone Fore_R Upper_R -1.3 0 0\n" +
           Strip("Upper_L Fore_L Upper_R Fore_R", {{-2.8f, {{3, 1.0f}}},
                                                   {-1.9f, {{3, 1.0f}}},
                                                   {-1.6f, {{2, 0.5f}, {3, 0.5f}}},
                                                   {-1.3f, {{2, 1.0f}}},
                                                   {-0.3f, {{2, 1.0f}}},
                                                   {0.3f, {{0, 1.0f}}},
                                                   {1.3f, {{0, 1.0f}}},
                                                   {1.6f, {{0, 0.5f}, {1, 0.5f}}},
                                                   {1.9f, {{1, 1.0f}}},
                                                   {2.8f, {{1, 1.0f}}}}) +
           Bend("Lift", "Fore_L") + "mirror x\npair Upper_L Upper_R\npair Fore_L Fore_R\n";
}

}  // namespace ModelAnimGlTestFiles
