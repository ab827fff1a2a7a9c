#include "app/serrivue.h"
#include "scene/frame.h"

namespace {

constexpr DWORD TubeFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;
constexpr UINT TubeStride = 24;
constexpr UINT TubeTriangles = 48;
constexpr DWORD SpokesFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;
constexpr UINT SpokesStride = 20;
constexpr UINT SpokesTriangles = 60;

void ClearBackground() {
    g_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    // The white half stops one column short of the edge, so the last column
    // stays black.
    const D3DRECT rightHalf{g_width / 2, 0, g_width - 1, g_height};
    g_device->Clear(1, &rightHalf, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFFFFFF, 1.0f, 0);
}

void DrawTube() {
    const DWORD stage = static_cast<DWORD>(g_textureStage);
    g_device->SetStreamSource(0, g_tubeVB, 0, TubeStride);
    g_device->SetTexture(0, g_tubeTexture);
    g_device->SetTexture(stage, g_tubeTexture);
    g_device->SetVertexShader(nullptr);
    g_device->SetFVF(TubeFvf);
    g_device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, TubeTriangles);
}

void DrawSpokes() {
    const DWORD stage = static_cast<DWORD>(g_textureStage);
    SetIdentityTransforms();
    g_device->SetTexture(0, nullptr);
    g_device->SetTexture(stage, nullptr);
    g_device->SetStreamSource(0, g_spokesVB, 0, SpokesStride);
    g_device->SetVertexShader(nullptr);
    g_device->SetFVF(SpokesFvf);
    g_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, SpokesTriangles);
}

}  // namespace

void RenderFrame() {
    // Set while a command rebuilds device objects; the frame would see them half made.
    if (g_renderBlocked) {
        return;
    }
    ClearBackground();
    g_device->BeginScene();
    SetSceneTransforms();

    // Every frame starts from the same states, so a changed setting needs no
    // other work than the next frame.
    const DWORD stage = static_cast<DWORD>(g_textureStage);
    ResetTexturePipeline();
    SetDrawingStageStates(0);
    SetDrawingStageStates(stage);

    g_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    g_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    g_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);

    SetFilterStates(0, g_filterMode);
    SetFilterStates(stage, g_filterMode);

    if (g_drawTube) {
        DrawTube();
    } else {
        DrawSpokes();
    }

    // Without a font object there is no overlay; the scene is still worth seeing.
    if (g_font != nullptr) {
        DrawOverlay();
    }
    g_device->EndScene();
}
