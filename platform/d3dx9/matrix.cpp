// Row-vector matrices (a point is a row vector multiplied from the left) for a
// left-handed coordinate system.
#include <cmath>

#include "d3dx9/d3dx9.h"

namespace {

D3DXVECTOR3 Subtract(const D3DXVECTOR3& a, const D3DXVECTOR3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

D3DXVECTOR3 Cross(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Dot(const D3DXVECTOR3& a, const D3DXVECTOR3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

D3DXVECTOR3 Normalize(const D3DXVECTOR3& v) {
    const float length = std::sqrt(Dot(v, v));
    // A vector without length has no direction; it stays zero instead of being divided by zero.
    if (length == 0.0f) {
        return {0.0f, 0.0f, 0.0f};
    }
    return {v.x / length, v.y / length, v.z / length};
}

void SetZero(D3DXMATRIX* out) {
    for (auto& row : out->m) {
        for (float& v : row) {
            v = 0.0f;
        }
    }
}

}  // namespace

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out) {
    SetZero(out);
    out->_11 = out->_22 = out->_33 = out->_44 = 1.0f;
    return out;
}

D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b) {
    // Computed into a copy so that `out` may be `a` or `b`.
    D3DXMATRIX product;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += a->m[i][k] * b->m[k][j];
            }
            product.m[i][j] = sum;
        }
    }
    *out = product;
    return out;
}

D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* out, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    D3DXMatrixIdentity(out);
    // With row vectors the second row is the image of the y axis: at 90 degrees (0, 1, 0) becomes
    // (0, c, s) = (0, 0, 1).
    out->_22 = c;
    out->_23 = s;
    out->_32 = -s;
    out->_33 = c;
    return out;
}

D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                               const D3DXVECTOR3* up) {
    // The eye and the target must differ, and `up` must not be parallel to the view direction, or
    // a cross product below is zero. y needs no Normalize, as z and x are perpendicular unit
    // vectors.
    const D3DXVECTOR3 z = Normalize(Subtract(*at, *eye));
    const D3DXVECTOR3 x = Normalize(Cross(*up, z));
    const D3DXVECTOR3 y = Cross(z, x);
    // The axes fill the columns, so a row vector times this matrix yields its dot product with
    // each axis.
    out->_11 = x.x;
    out->_12 = y.x;
    out->_13 = z.x;
    out->_14 = 0.0f;
    out->_21 = x.y;
    out->_22 = y.y;
    out->_23 = z.y;
    out->_24 = 0.0f;
    out->_31 = x.z;
    out->_32 = y.z;
    out->_33 = z.z;
    out->_34 = 0.0f;
    // The translation is measured along the new axes, which puts the eye itself at the origin.
    out->_41 = -Dot(x, *eye);
    out->_42 = -Dot(y, *eye);
    out->_43 = -Dot(z, *eye);
    out->_44 = 1.0f;
    return out;
}

D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovY, float aspect, float zNear, float zFar) {
    const float yScale = 1.0f / std::tan(fovY / 2.0f);
    SetZero(out);
    out->_11 = yScale / aspect;
    out->_22 = yScale;
    // _34 copies z into w, and the division by w then maps zNear to 0 and zFar to 1. For 1 and
    // 101, _33 is 1.01 and _43 is -1.01: z = 101 gives (102.01 - 1.01) / 101 = 1.
    out->_33 = zFar / (zFar - zNear);
    out->_34 = 1.0f;
    out->_43 = -zNear * zFar / (zFar - zNear);
    return out;
}
