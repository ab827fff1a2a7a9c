// The process-wide state. Its values are set in one place, SetStartValues,
// before anything else runs.
#include "app/headless.h"

// User settings.
D3DMULTISAMPLE_TYPE g_fsaaSamples;
int g_filterMode;
bool g_depth24;
D3DDEVTYPE g_deviceType;
bool g_fullscreen;
int g_mipmapping;
int g_fog;
bool g_drawTube;
int g_textureStage;
bool g_animate;
int g_animSpeed;
int g_sequenceLength;

// Window and back-buffer size.
int g_width;
int g_height;

// Graphics objects: ReleaseAll lets go of them.
IDirect3D9* g_d3d = nullptr;
IDirect3DDevice9* g_device = nullptr;
OverlayFont* g_font = nullptr;
IDirect3DTexture9* g_tubeTexture = nullptr;
IDirect3DTexture9* g_spareTexture = nullptr;
IDirect3DVertexBuffer9* g_tubeVB = nullptr;
IDirect3DVertexBuffer9* g_spokesVB = nullptr;
bool g_colouredMipsShown = false;

// Figures read from the device.
DWORD g_maxAnisotropy;
UINT g_initialTextureMem;
UINT g_currentTextureMem;

// Main-loop, animation and capture state.
unsigned int g_frameCounter;
int g_picturesLeft;
DWORD g_sequenceStamp;
char g_fileName[256];

// Command and overlay state.
int g_heldKey;
char g_statusLine[256];
bool g_renderBlocked;

namespace {

// The values every run starts from, set while the program loads.
[[maybe_unused]] const bool kStartValuesSet = (SetStartValues(), true);

}  // namespace
