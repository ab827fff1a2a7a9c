// The process-wide state, with the values every run starts from.
#include "app/serrivue.h"

// User settings.
D3DMULTISAMPLE_TYPE g_fsaaSamples = D3DMULTISAMPLE_NONE;
int g_filterMode = 0;
bool g_depth24 = true;
D3DDEVTYPE g_deviceType = D3DDEVTYPE_HAL;
bool g_fullscreen = false;
int g_mipmapping = 1;
int g_fog = 0;
bool g_drawTube = true;
int g_textureStage = 0;
bool g_animate = false;
int g_animSpeed = 100;
int g_sequenceLength = 25;

// Window and back-buffer size.
int g_width = 800;
int g_height = 600;

// Graphics objects.
IDirect3D9* g_d3d = nullptr;
IDirect3DDevice9* g_device = nullptr;
OverlayFont* g_font = nullptr;
IDirect3DTexture9* g_tubeTexture = nullptr;
IDirect3DTexture9* g_spareTexture = nullptr;
IDirect3DVertexBuffer9* g_tubeVB = nullptr;
IDirect3DVertexBuffer9* g_spokesVB = nullptr;

// Figures read from the device.
DWORD g_maxAnisotropy = 0;
UINT g_initialTextureMem = 0;
UINT g_currentTextureMem = 0;

// Main-loop, animation and capture state.
unsigned int g_frameCounter = 0;
int g_picturesLeft = 0;
DWORD g_sequenceStamp = 0;
char g_fileName[256] = "";

// Command and overlay state.
int g_heldKey = 0;
char g_statusLine[256] = "";
bool g_renderBlocked = true;
