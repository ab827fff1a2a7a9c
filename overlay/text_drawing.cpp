// Drawing strings from the glyph atlas: one textured quad per visible
// character, batched into a dynamic vertex buffer, with the caller's states
// saved and restored around each string by two recorded state blocks.
#include "overlay/overlay_font.h"

namespace {

// An OverlayVertex takes 28 bytes, so the buffer holds 342 whole vertices. A batch grows to at
// most 300 (50 glyphs of six vertices, 8400 bytes) before it is drawn; a larger batch limit or
// vertex must still fit this size.
constexpr UINT kVertexBufferBytes = 9600;
// A batch is drawn once it holds more than this many vertices (50 glyphs).
constexpr DWORD kBatchVertexLimit = 294;
// Pre-transformed vertices carry their depth unchanged, so the value matters once FontDepthTest
// turns the depth test on. The comparison itself, D3DRS_ZFUNC, is not among the recorded text
// states and stays the caller's.
constexpr float kTextDepth = 0.9f;

// The same range that LayoutGlyphs fills, so c - 32 runs from 0 to 94 and stays inside the 96 rows
// of glyphCells.
bool HasCell(unsigned char c) { return c >= 32 && c <= 126; }

}  // namespace

// Asks whether the format of render target 0 can be blended, for the device's own adapter and
// type. Where the Direct3D object or the target cannot be had, the answer stays true and blending
// is switched on.
bool OverlayFont::RenderTargetBlends() {
    IDirect3D9* direct3D = nullptr;
    if (FAILED(device->GetDirect3D(&direct3D)) || !direct3D) return true;
    D3DCAPS9 caps{};
    device->GetDeviceCaps(&caps);
    D3DDISPLAYMODE mode{};
    device->GetDisplayMode(0, &mode);

    bool blendable = true;
    IDirect3DSurface9* renderTarget = nullptr;
    if (SUCCEEDED(device->GetRenderTarget(0, &renderTarget)) && renderTarget) {
        D3DSURFACE_DESC desc{};
        renderTarget->GetDesc(&desc);
        blendable = SUCCEEDED(direct3D->CheckDeviceFormat(
            caps.AdapterOrdinal, caps.DeviceType, mode.Format,
            D3DUSAGE_RENDERTARGET | D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING, D3DRTYPE_SURFACE, desc.Format));
        // GetRenderTarget and GetDirect3D both hand over a counted reference, so each successful
        // call is paired with a Release here.
        renderTarget->Release();
    }
    direct3D->Release();
    return blendable;
}

// The atlasTexture of this moment goes into the block, so BuildAtlas has to run first and a
// rebuilt atlas needs newly recorded blocks. The caller owns the returned block; null means that
// recording failed.
IDirect3DStateBlock9* OverlayFont::RecordTextStates(bool blendable) {
    // Without recording, the calls below would change the device itself.
    if (FAILED(device->BeginStateBlock())) return nullptr;
    device->SetTexture(0, atlasTexture);

    device->SetRenderState(D3DRS_ZENABLE, (styleFlags & FontDepthTest) ? D3DZB_TRUE : D3DZB_FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, blendable ? TRUE : FALSE);
    if (blendable) {
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    }
    // Drops empty texels even on a target that cannot blend. The tested alpha is texel times
    // colour: the faintest visible texel, 1 of 15, is 17 of 255 and passes with an opaque colour,
    // but with a colour alpha of 64 it comes to about 4 and is dropped.
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHAREF, 0x08);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    // DrawString winds both triangles of a quad clockwise on screen; a changed corner order there
    // would make the glyphs vanish here.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    device->SetRenderState(D3DRS_STENCILENABLE, FALSE);
    device->SetRenderState(D3DRS_CLIPPING, TRUE);
    device->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
    device->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_DISABLE);
    device->SetRenderState(D3DRS_INDEXEDVERTEXBLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    device->SetRenderState(D3DRS_COLORWRITEENABLE, D3DCOLORWRITEENABLE_RED | D3DCOLORWRITEENABLE_GREEN |
                                                       D3DCOLORWRITEENABLE_BLUE | D3DCOLORWRITEENABLE_ALPHA);

    // Visible texels are white, so the product is the vertex colour, with its alpha scaled by the
    // glyph's coverage.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);

    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);

    IDirect3DStateBlock9* block = nullptr;
    if (FAILED(device->EndStateBlock(&block))) return nullptr;
    return block;
}

// Needs the device that BuildAtlas stores, and overwrites the three pointers, so an earlier set is
// released first. A block that could not be recorded stays null, and DrawString then returns
// E_FAIL.
HRESULT OverlayFont::CreateDeviceResources() {
    HRESULT hr = device->CreateVertexBuffer(kVertexBufferBytes, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, 0,
                                            D3DPOOL_DEFAULT, &vertexBuffer, nullptr);
    if (FAILED(hr)) {
        vertexBuffer = nullptr;
        return hr;
    }
    bool blendable = RenderTargetBlends();
    // Both blocks hold the same states: capturing the first saves exactly
    // what applying the second changes.
    savedState = RecordTextStates(blendable);
    textState = RecordTextStates(blendable);
    return S_OK;
}

HRESULT OverlayFont::DrawString(float x, float y, DWORD colour, const char* text, DWORD flags) {
    if (!device) return E_FAIL;
    // Without its buffer, its states or its atlas the text cannot be drawn
    // right (without the atlas every glyph would be a solid block).
    if (!vertexBuffer || !savedState || !textState || !atlasTexture) return E_FAIL;

    // Capture comes before Apply: the other way round, the text states would be saved as the
    // caller's.
    savedState->Capture();
    textState->Apply();
    // Format, shader and stream are set outside the recorded blocks, so the closing Apply does not
    // bring back earlier ones; whoever draws next sets its own.
    device->SetFVF(OverlayVertexFvf);
    device->SetPixelShader(nullptr);
    device->SetStreamSource(0, vertexBuffer, 0, sizeof(OverlayVertex));
    // Overrides the recorded point filters. Both filters are part of savedState too, so the
    // caller's values return at the end.
    if (flags & TextLinearFilter) {
        device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    }

    const float margin = static_cast<float>(cellMargin);
    const float lineHeight = (glyphCells[0][3] - glyphCells[0][1]) * static_cast<float>(atlasHeight);
    auto glyphWidth = [&](unsigned char c) {
        const float* cell = glyphCells[c - 32];
        return (cell[2] - cell[0]) * static_cast<float>(atlasWidth) / glyphScale;
    };

    if (flags & TextCenterHorizontal) {
        D3DVIEWPORT9 viewport{};
        device->GetViewport(&viewport);
        float width = 0.0f;
        // Only the first line is measured; later lines start at the same x. Each cell includes a
        // margin on both sides, which is taken off to leave the character's advance.
        for (const char* p = text; *p && *p != '\n'; ++p) {
            auto c = static_cast<unsigned char>(*p);
            if (HasCell(c)) width = width + (glyphWidth(c) - 2.0f * margin);
        }
        x = (static_cast<float>(viewport.Width) - width) / 2.0f;
    }
    if (flags & TextCenterVertical) {
        D3DVIEWPORT9 viewport{};
        device->GetViewport(&viewport);
        y = (static_cast<float>(viewport.Height) - lineHeight) / 2.0f;
    }
    // The cell begins one margin left of the character, so the quad starts that much earlier and
    // the character itself lands on the requested x.
    x = x - margin;
    const float lineStart = x;

    // Every batch starts in a freshly discarded buffer.
    auto lockBatch = [&]() -> OverlayVertex* {
        void* bits = nullptr;
        if (FAILED(vertexBuffer->Lock(0, 0, &bits, D3DLOCK_DISCARD))) return nullptr;
        // A successful lock without memory is undone here, so that null tells the callers that
        // nothing is left locked.
        if (!bits) vertexBuffer->Unlock();
        return static_cast<OverlayVertex*>(bits);
    };
    OverlayVertex* vertices = lockBatch();
    if (!vertices) {
        savedState->Apply();
        return E_FAIL;
    }
    DWORD triangles = 0;

    for (const char* p = text; *p; ++p) {
        auto c = static_cast<unsigned char>(*p);
        if (c == '\n') {
            x = lineStart;
            y = y + lineHeight;
            continue;
        }
        if (!HasCell(c)) continue;
        const float* cell = glyphCells[c - 32];
        const float w = glyphWidth(c);
        const float h = (cell[3] - cell[1]) * static_cast<float>(atlasHeight) / glyphScale;
        if (c != ' ') {
            // Direct3D 9 puts pixel centres at whole coordinates, so half a pixel is taken off to
            // line texels up with pixels: x = 10 gives a left edge of 9.5.
            const float left = x - 0.5f;
            const float top = y - 0.5f;
            const float right = x + w - 0.5f;
            const float bottom = y + h - 0.5f;
            OverlayVertex* quad = vertices + 3 * triangles;
            quad[0] = {left, bottom, kTextDepth, 1.0f, colour, cell[0], cell[3]};
            quad[1] = {left, top, kTextDepth, 1.0f, colour, cell[0], cell[1]};
            quad[2] = {right, bottom, kTextDepth, 1.0f, colour, cell[2], cell[3]};
            quad[3] = {right, top, kTextDepth, 1.0f, colour, cell[2], cell[1]};
            quad[4] = {right, bottom, kTextDepth, 1.0f, colour, cell[2], cell[3]};
            quad[5] = {left, top, kTextDepth, 1.0f, colour, cell[0], cell[1]};
            triangles += 2;
            // The 49th glyph makes 294 vertices and stays in the batch; the 50th makes 300 and
            // draws it. The buffer is unlocked before the draw, and the next batch starts again at
            // vertex 0.
            if (3 * triangles > kBatchVertexLimit) {
                vertexBuffer->Unlock();
                device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, triangles);
                triangles = 0;
                vertices = lockBatch();
                if (!vertices) {
                    savedState->Apply();
                    return E_FAIL;
                }
            }
        }
        // Spaces advance too, though they get no quad. At scale 1, a character 8 wide with a
        // margin of 5 has w = 18 and advances by 8, so neighbouring quads overlap in their
        // margins.
        x = x + w - 2.0f * margin;
    }

    vertexBuffer->Unlock();
    // Nothing is pending when the text has no visible character or its last one just completed a
    // batch.
    if (triangles > 0) device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, triangles);
    savedState->Apply();
    return S_OK;
}

// Clears each pointer after its release, so a second call does nothing and DrawString fails until
// the resources are created again. The buffer lives in the default pool and must be gone before a
// device Reset.
HRESULT OverlayFont::ReleaseDeviceResources() {
    if (vertexBuffer) {
        vertexBuffer->Release();
        vertexBuffer = nullptr;
    }
    if (savedState) {
        savedState->Release();
        savedState = nullptr;
    }
    if (textState) {
        textState->Release();
        textState = nullptr;
    }
    return S_OK;
}
