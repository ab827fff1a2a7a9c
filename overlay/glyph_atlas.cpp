// The glyph atlas: the printable characters painted by GDI into a DIB section
// and converted into a square A4R4G4B4 texture, with each character's cell.
#include <cmath>
#include <cstdio>

#include "overlay/atlas_texel.h"
#include "overlay/overlay_font.h"

namespace {

constexpr char kFirstChar = 32;
constexpr char kLastChar = 126;
constexpr DWORD kFirstAtlasSize = 128;
constexpr float kShrinkStep = 0.9f;

// The program runs on without its overlay, but the user learns why, once:
// the atlas is built anew every frame.
void SayNoUsableFont() {
    static bool said = false;
    if (said) return;
    said = true;
    std::fprintf(stderr, "serrivue: no usable font; the frames are drawn without the text overlay\n");
}

}  // namespace

HRESULT OverlayFont::LayoutGlyphs(HDC dc, bool paint) {
    SIZE size{};
    if (!GetTextExtentPoint32A(dc, "x", 1, &size)) return E_FAIL;
    cellMargin = static_cast<DWORD>(std::ceil(0.3f * static_cast<float>(size.cy)));

    DWORD x = cellMargin;
    DWORD y = 0;
    for (char c = kFirstChar; c <= kLastChar; ++c) {
        const char text[2] = {c, '\0'};
        if (!GetTextExtentPoint32A(dc, text, 1, &size)) return E_FAIL;
        DWORD cx = static_cast<DWORD>(size.cx);
        DWORD cy = static_cast<DWORD>(size.cy);
        if (x + cx + cellMargin > atlasWidth) {
            x = cellMargin;
            y = y + cy + 1;
        }
        if (y + cy > atlasHeight) return D3DERR_MOREDATA;
        if (paint) {
            if (!ExtTextOutA(dc, static_cast<int>(x), static_cast<int>(y), ETO_OPAQUE, nullptr, text, 1, nullptr))
                return E_FAIL;
            float* cell = glyphCells[c - kFirstChar];
            cell[0] = static_cast<float>(x - cellMargin) / static_cast<float>(atlasWidth);
            cell[1] = static_cast<float>(y) / static_cast<float>(atlasHeight);
            cell[2] = static_cast<float>(x + cx + cellMargin) / static_cast<float>(atlasWidth);
            cell[3] = static_cast<float>(y + cy) / static_cast<float>(atlasHeight);
        }
        x = x + cx + 2 * cellMargin;
    }
    return S_OK;
}

// The three colour bytes of a pixel painted white on black are equal; the
// first (blue) stands for them.
void OverlayFont::ConvertDibToTexels(const BYTE* dibPixels, const D3DLOCKED_RECT& locked) const {
    auto* texels = static_cast<BYTE*>(locked.pBits);
    for (DWORD y = 0; y < atlasHeight; ++y) {
        auto* row = reinterpret_cast<WORD*>(texels + static_cast<std::ptrdiff_t>(y) * locked.Pitch);
        for (DWORD x = 0; x < atlasWidth; ++x) {
            row[x] = AtlasTexel(dibPixels[4 * (static_cast<std::size_t>(atlasWidth) * y + x)]);
        }
    }
}

HRESULT OverlayFont::BuildAtlas(IDirect3DDevice9* buildDevice) {
    device = buildDevice;
    glyphScale = 1.0f;

    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return E_FAIL;
    SetMapMode(dc, MM_TEXT);

    HFONT font = nullptr;
    HGDIOBJ previousFont = nullptr;
    HBITMAP dib = nullptr;
    HGDIOBJ previousBitmap = nullptr;
    bool locked = false;

    HRESULT result = [&]() -> HRESULT {
        HRESULT hr = CreateGdiFont(dc, &font);
        if (FAILED(hr)) {
            SayNoUsableFont();
            return hr;
        }
        previousFont = SelectObject(dc, font);

        // The smallest power-of-two square, from 128 up, that holds the layout.
        atlasWidth = atlasHeight = kFirstAtlasSize;
        while ((hr = LayoutGlyphs(dc, false)) == D3DERR_MOREDATA) {
            atlasWidth *= 2;
            atlasHeight *= 2;
        }
        if (FAILED(hr)) return hr;

        // Wider than the device allows: keep the device's width and paint the
        // glyphs at a lower density until they fit.
        D3DCAPS9 caps{};
        device->GetDeviceCaps(&caps);
        if (atlasWidth > caps.MaxTextureWidth) {
            glyphScale = static_cast<float>(caps.MaxTextureWidth) / static_cast<float>(atlasWidth);
            atlasWidth = atlasHeight = caps.MaxTextureWidth;
            bool firstTry = true;
            do {
                if (!firstTry) glyphScale = glyphScale * kShrinkStep;
                firstTry = false;
                // At height 0 GDI would pick its default size and the font
                // would stop shrinking: the glyphs cannot fit this device.
                if (GdiFontHeight(dc) == 0) return E_FAIL;
                SelectObject(dc, previousFont);
                DeleteObject(font);
                font = nullptr;
                if (FAILED(CreateGdiFont(dc, &font))) return E_FAIL;
                SelectObject(dc, font);
                hr = LayoutGlyphs(dc, false);
            } while (hr == D3DERR_MOREDATA);
            if (FAILED(hr)) return hr;
        }

        hr = device->CreateTexture(atlasWidth, atlasHeight, 1, 0, D3DFMT_A4R4G4B4, D3DPOOL_MANAGED, &atlasTexture,
                                   nullptr);
        if (FAILED(hr)) {
            atlasTexture = nullptr;
            return hr;
        }

        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = static_cast<LONG>(atlasWidth);
        info.bmiHeader.biHeight = -static_cast<LONG>(atlasHeight);
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* dibBits = nullptr;
        dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &dibBits, nullptr, 0);
        if (!dib || !dibBits) return E_FAIL;
        previousBitmap = SelectObject(dc, dib);
        SetTextColor(dc, RGB(255, 255, 255));
        SetBkColor(dc, RGB(0, 0, 0));
        SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);

        hr = LayoutGlyphs(dc, true);
        if (FAILED(hr)) return hr;

        D3DLOCKED_RECT lockedRect{};
        if (FAILED(atlasTexture->LockRect(0, &lockedRect, nullptr, 0))) return E_FAIL;
        locked = true;
        if (!lockedRect.pBits) return E_FAIL;
        ConvertDibToTexels(static_cast<const BYTE*>(dibBits), lockedRect);
        return S_OK;
    }();

    if (locked) atlasTexture->UnlockRect(0);
    if (previousBitmap) SelectObject(dc, previousBitmap);
    if (previousFont) SelectObject(dc, previousFont);
    if (dib) DeleteObject(dib);
    if (font) DeleteObject(font);
    DeleteDC(dc);
    return result;
}

HRESULT OverlayFont::ReleaseAtlas() {
    if (atlasTexture) {
        atlasTexture->Release();
        atlasTexture = nullptr;
    }
    device = nullptr;
    return S_OK;
}
