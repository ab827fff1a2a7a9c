/*
 * Builds the overlay's settings text: snprintf replaces the old line with the sample count and
 * filter, then the other parts are appended in a fixed order. The start values give "0xFSAA,
 * texture filter: point, zb: 24X8, mipmap, HAL, no fog".
 */
#include <cstdio>
#include <cstring>

#include "app/shell.h"

void ComposeStatusLine() {
    auto samples = static_cast<unsigned>(g_fsaaSamples);
    if (g_filterMode == 2) {
        std::snprintf(g_statusLine, sizeof g_statusLine, "%uxFSAA, texture filter: anisotropic (%li)", samples,
                      static_cast<long>(g_maxAnisotropy));
    } else if (g_filterMode == 1) {
        std::snprintf(g_statusLine, sizeof g_statusLine, "%uxFSAA, texture filter: linear", samples);
    } else {
        std::snprintf(g_statusLine, sizeof g_statusLine, "%uxFSAA, texture filter: point", samples);
    }
    std::strcat(g_statusLine, g_depth24 ? ", zb: 24X8" : ", zb: 16");
    std::strcat(g_statusLine, g_mipmapping != 0 ? ", mipmap" : ", no mipmap");
    std::strcat(g_statusLine, g_deviceType == D3DDEVTYPE_REF ? ", REF" : ", HAL");
    std::strcat(g_statusLine, g_fog != 0 ? ", fog" : ", no fog");
}
