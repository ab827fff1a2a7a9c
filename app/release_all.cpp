/*
 * Tears down the graphics objects in dependency order: textures, buffers and font before the
 * device, the device before g_d3d. Each pointer is nulled once released, so a repeated call does
 * no harm.
 */
#include "app/serrivue.h"
#include "overlay/overlay_font.h"

namespace {

template <class Interface>
void ReleaseObject(Interface*& object) {
    if (object != nullptr) {
        object->Release();
        object = nullptr;
    }
}

}  // namespace

void ReleaseAll() {
    g_renderBlocked = true;
    ReleaseObject(g_spareTexture);
    ReleaseObject(g_tubeTexture);
    g_colouredMipsShown = false;
    ReleaseObject(g_tubeVB);
    ReleaseObject(g_spokesVB);
    // The font is deleted rather than reference-counted, so ReleaseObject does not fit it.
    if (g_font != nullptr) {
        g_font->ReleaseDeviceResources();
        g_font->ReleaseAtlas();
        delete g_font;
        g_font = nullptr;
    }
    ReleaseObject(g_device);
    ReleaseObject(g_d3d);
}
