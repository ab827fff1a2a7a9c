#include <cstdint>
#include <cstdio>

#include "app/serrivue.h"
#include "overlay/overlay_font.h"
#include "scene/frame.h"

namespace {

constexpr DWORD OverlayYellow = 0xFFFFFF00;

// Adapter memory that the chosen FSAA level costs. The two readings are taken
// back to back and cancel; the difference of the baselines remains.
DWORD FsaaMemoryFigure() {
    const UINT m1 = g_device->GetAvailableTextureMem();
    const UINT m2 = g_device->GetAvailableTextureMem();
    return (g_initialTextureMem - m1) - (g_currentTextureMem - m2);
}

}  // namespace

void ComposeFiguresBlock(char (&block)[256]) {
    char figures[256];
    // More memory after the reset than at creation wraps and shows negative.
    std::snprintf(block, sizeof block, "%d bytes used for FSAA", static_cast<std::int32_t>(FsaaMemoryFigure()));
    std::snprintf(figures, sizeof figures,
                  "\ntexture stage: %li\n(LEFT/RIGHT) animation speed: %li\n(UP/DOWN) number of pics in a "
                  "sequence: %li\n(current %li)",
                  static_cast<long>(g_textureStage), static_cast<long>(g_animSpeed),
                  static_cast<long>(g_sequenceLength), static_cast<long>(g_sequenceLength - g_picturesLeft));
    // Both parts together stay well under 256 characters for any values.
    lstrcatA(block, figures);
}

void DrawOverlay() {
    g_font->BuildAtlas(g_device);
    g_font->CreateDeviceResources();
    g_font->DrawString(2.0f, 0.0f, OverlayYellow, g_statusLine, 0);

    char block[256];
    ComposeFiguresBlock(block);
    g_font->DrawString(2.0f, 20.0f, OverlayYellow, block, 0);

    g_font->ReleaseDeviceResources();
    g_font->ReleaseAtlas();
}
