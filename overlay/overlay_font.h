// OverlayFont: text drawn from a glyph-atlas texture that GDI paints.
#pragma once

#include "d3d9/d3d9.h"
#include "gdi/gdi.h"

// Style flags.
constexpr DWORD FontBold = 1;
constexpr DWORD FontItalic = 2;
constexpr DWORD FontDepthTest = 4;

// Drawing flags of DrawString.
constexpr DWORD TextCenterHorizontal = 1;
constexpr DWORD TextCenterVertical = 2;
constexpr DWORD TextLinearFilter = 8;

// One glyph-quad corner: pre-transformed position, colour, atlas coordinates.
struct OverlayVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};
constexpr DWORD OverlayVertexFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

class OverlayFont {
public:
    OverlayFont(const char* faceName, DWORD pointSize, DWORD styleFlags);

    HRESULT CreateGdiFont(HDC dc, HFONT* font);
    HRESULT BuildAtlas(IDirect3DDevice9* device);
    HRESULT ReleaseAtlas();

    HRESULT CreateDeviceResources();
    HRESULT DrawString(float x, float y, DWORD colour, const char* text, DWORD flags);
    HRESULT ReleaseDeviceResources();

    char faceName[80];
    DWORD pointSize;
    DWORD styleFlags;
    IDirect3DDevice9* device;
    IDirect3DTexture9* atlasTexture;
    IDirect3DVertexBuffer9* vertexBuffer;
    DWORD atlasWidth;
    DWORD atlasHeight;
    float glyphScale;
    float glyphCells[96][4];
    DWORD cellMargin;
    IDirect3DStateBlock9* savedState;
    IDirect3DStateBlock9* textState;

private:
    // The height CreateGdiFont asks GDI for at the current glyphScale.
    int GdiFontHeight(HDC dc) const;
    // The layout pass: positions only, or painting into `dc` and filling glyphCells.
    HRESULT LayoutGlyphs(HDC dc, bool paint);
    // Fills the locked atlas level from the painted DIB.
    void ConvertDibToTexels(const BYTE* dibPixels, const D3DLOCKED_RECT& locked) const;
    // Records the text states (stage 0 bound to the atlas) into a new state block.
    IDirect3DStateBlock9* RecordTextStates(bool blendable);
    // Whether the render target can be alpha-blended.
    bool RenderTargetBlends();
};
