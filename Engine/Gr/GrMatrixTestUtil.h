#pragma once
// Renderer matrices as Eigen matrices, for checking products and inverses.

#include "Engine/Gr/GrMatrix.h"

#include <Eigen/Dense>

// The 3x4 matrix with its implied fourth row (0, 0, 0, 1).
inline Eigen::Matrix4d GrMatrixTestToEigen(const GrMatrix& m) {
    Eigen::Matrix4d e = Eigen::Matrix4d::Identity();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            e(i, j) = m.m[i][j];
    return e;
}
