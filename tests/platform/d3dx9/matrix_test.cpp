// The matrices the scene sets: checked against their defining formulas and
// against the values for the scene's own camera.
#include <gtest/gtest.h>

#include <cmath>

#include "d3dx9/d3dx9.h"

namespace {

constexpr float kTolerance = 1e-6f;

void ExpectMatrix(const D3DXMATRIX& actual, const float (&expected)[4][4]) {
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_NEAR(actual.m[i][j], expected[i][j], kTolerance) << "element _" << i + 1 << j + 1;
        }
    }
}

// A row vector times the matrix.
D3DXVECTOR3 TransformPoint(const D3DXVECTOR3& v, const D3DXMATRIX& m, float* w = nullptr) {
    const float x = v.x * m._11 + v.y * m._21 + v.z * m._31 + m._41;
    const float y = v.x * m._12 + v.y * m._22 + v.z * m._32 + m._42;
    const float z = v.x * m._13 + v.y * m._23 + v.z * m._33 + m._43;
    if (w != nullptr) {
        *w = v.x * m._14 + v.y * m._24 + v.z * m._34 + m._44;
    }
    return {x, y, z};
}

TEST(Matrix, IdentityAndMultiply) {
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    ExpectMatrix(identity, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});

    D3DXMATRIX a, b;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            a.m[i][j] = static_cast<float>(i * 4 + j + 1);
            b.m[i][j] = static_cast<float>((i == j ? 2 : 0) + (j == 3 ? i : 0));
        }
    }
    D3DXMATRIX product;
    D3DXMatrixMultiply(&product, &a, &b);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) {
                sum += a.m[i][k] * b.m[k][j];
            }
            EXPECT_FLOAT_EQ(product.m[i][j], sum);
        }
    }
    // The result may be written over an operand.
    D3DXMATRIX inPlace = a;
    D3DXMatrixMultiply(&inPlace, &inPlace, &b);
    ExpectMatrix(inPlace, product.m);
    inPlace = b;
    D3DXMatrixMultiply(&inPlace, &a, &inPlace);
    ExpectMatrix(inPlace, product.m);
}

TEST(Matrix, RotationXTurnsYTowardsZ) {
    D3DXMATRIX m;
    const float a = 2.0f;
    D3DXMatrixRotationX(&m, a);
    ExpectMatrix(m, {{1, 0, 0, 0},
                     {0, std::cos(a), std::sin(a), 0},
                     {0, -std::sin(a), std::cos(a), 0},
                     {0, 0, 0, 1}});
    // A quarter turn carries +y onto +z (left-handed, row vectors).
    D3DXMatrixRotationX(&m, static_cast<float>(M_PI / 2));
    const D3DXVECTOR3 turned = TransformPoint({0, 1, 0}, m);
    EXPECT_NEAR(turned.y, 0.0f, kTolerance);
    EXPECT_NEAR(turned.z, 1.0f, kTolerance);
}

TEST(Matrix, LookAtOfTheSceneCamera) {
    const D3DXVECTOR3 eye{0, 3, -5}, at{0, 0, 0}, up{0, 1, 0};
    D3DXMATRIX view;
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    // z = (0, -3, 5) / sqrt(34), x = (1, 0, 0), y = z x x = (0, 5, 3) / sqrt(34).
    const float n = std::sqrt(34.0f);
    ExpectMatrix(view, {{1, 0, 0, 0},
                        {0, 5 / n, -3 / n, 0},
                        {0, 3 / n, 5 / n, 0},
                        {0, 0, n, 1}});
    // The eye goes to the origin and the target straight ahead.
    const D3DXVECTOR3 eyeInView = TransformPoint(eye, view);
    EXPECT_NEAR(eyeInView.x, 0, 1e-5f);
    EXPECT_NEAR(eyeInView.y, 0, 1e-5f);
    EXPECT_NEAR(eyeInView.z, 0, 1e-5f);
    const D3DXVECTOR3 atInView = TransformPoint(at, view);
    EXPECT_NEAR(atInView.x, 0, 1e-5f);
    EXPECT_NEAR(atInView.y, 0, 1e-5f);
    EXPECT_NEAR(atInView.z, n, 1e-5f);
}

TEST(Matrix, PerspectiveOfTheSceneCamera) {
    D3DXMATRIX projection;
    D3DXMatrixPerspectiveFovLH(&projection, 0.7853982f, 1.0f, 1.0f, 100.0f);
    const float s = 1.0f / std::tan(0.7853982f / 2);
    ExpectMatrix(projection, {{s, 0, 0, 0}, {0, s, 0, 0}, {0, 0, 100.0f / 99.0f, 1}, {0, 0, -100.0f / 99.0f, 0}});
    // Near and far planes land on depth 0 and 1; w is the eye-space depth.
    float w = 0;
    const D3DXVECTOR3 nearPoint = TransformPoint({0, 0, 1}, projection, &w);
    EXPECT_NEAR(nearPoint.z / w, 0.0f, 1e-6f);
    const D3DXVECTOR3 farPoint = TransformPoint({0, 0, 100}, projection, &w);
    EXPECT_NEAR(farPoint.z / w, 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(w, 100.0f);

    D3DXMatrixPerspectiveFovLH(&projection, 0.7853982f, 2.0f, 1.0f, 100.0f);
    EXPECT_FLOAT_EQ(projection._11, s / 2.0f);
}

}  // namespace
