#include "app/serrivue.h"
#include "d3dx9/d3dx9.h"

void SetSceneTransforms() {
    // The world rotation is constant: the animation lives in the geometry.
    D3DXMATRIX world;
    D3DXMatrixRotationX(&world, 2.0f);
    g_device->SetTransform(D3DTS_WORLD, &world);

    const D3DXVECTOR3 eye{0.0f, 3.0f, -5.0f};
    const D3DXVECTOR3 target{0.0f, 0.0f, 0.0f};
    const D3DXVECTOR3 up{0.0f, 1.0f, 0.0f};
    D3DXMATRIX view;
    D3DXMatrixLookAtLH(&view, &eye, &target, &up);
    g_device->SetTransform(D3DTS_VIEW, &view);

    // Aspect 1.0 whatever the back buffer: on 4:3 the tube is stretched sideways.
    D3DXMATRIX projection;
    D3DXMatrixPerspectiveFovLH(&projection, 0.7853982f, 1.0f, 1.0f, 100.0f);
    g_device->SetTransform(D3DTS_PROJECTION, &projection);
}

void SetIdentityTransforms() {
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    g_device->SetTransform(D3DTS_WORLD, &identity);
    g_device->SetTransform(D3DTS_VIEW, &identity);
    g_device->SetTransform(D3DTS_PROJECTION, &identity);
}
