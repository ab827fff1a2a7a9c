// Serrivue's process-wide state, the application shell's functions and the
// test scene's (the device and capture have headers of their own).
#pragma once

#include "d3d9/d3d9.h"
#include "win32/win32.h"

class OverlayFont;

// User settings.
extern D3DMULTISAMPLE_TYPE g_fsaaSamples;
extern int g_filterMode;
extern bool g_depth24;
extern D3DDEVTYPE g_deviceType;
extern bool g_fullscreen;
extern int g_mipmapping;
extern int g_fog;
extern bool g_drawTube;
extern int g_textureStage;
extern bool g_animate;
extern int g_animSpeed;
extern int g_sequenceLength;

// Window and back-buffer size.
extern int g_width;
extern int g_height;

// Graphics objects.
extern IDirect3D9* g_d3d;
extern IDirect3DDevice9* g_device;
extern OverlayFont* g_font;
extern IDirect3DTexture9* g_tubeTexture;
extern IDirect3DTexture9* g_spareTexture;
extern IDirect3DVertexBuffer9* g_tubeVB;
extern IDirect3DVertexBuffer9* g_spokesVB;
// True while g_tubeTexture holds the twin with coloured mip levels: key C
// inverts it, LoadTextures and ReleaseAll clear it with the pair they renew.
extern bool g_colouredMipsShown;

// Figures read from the device.
extern DWORD g_maxAnisotropy;
extern UINT g_initialTextureMem;
extern UINT g_currentTextureMem;

// Main-loop, animation and capture state.
extern unsigned int g_frameCounter;
extern int g_picturesLeft;
extern DWORD g_sequenceStamp;
extern char g_fileName[256];

// Command and overlay state.
extern int g_heldKey;
extern char g_statusLine[256];
extern bool g_renderBlocked;

// Application shell.
LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void ReleaseAll();
extern const char* const WindowName;
extern const char* const UsageCaption;
extern const char* const UsageText;

// Test scene.
HRESULT BuildGeometry(double phase);
HRESULT LoadTextures();
void RenderFrame();
void SetSceneTransforms();
void SetIdentityTransforms();
