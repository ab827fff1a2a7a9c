// The subset of Win32 GDI that Serrivue calls: memory device contexts, fonts,
// DIB sections and text measuring and drawing, provided on Linux by our own
// layer on fontconfig and FreeType.
#pragma once

#include "common/wintypes.h"

// Only declared here, so code that sees just this header can pass an HDC along but not reach its
// fields.
struct HDC__;
using HDC = HDC__*;
// There is no virtual destructor, so an object must be cast back to its real type before it is
// deleted.
struct HGDIOBJ__ {};
using HGDIOBJ = HGDIOBJ__*;
// Fonts and bitmaps are GDI objects: they convert to HGDIOBJ for SelectObject
// and DeleteObject.
struct HFONT__ : HGDIOBJ__ {};
using HFONT = HFONT__*;
struct HBITMAP__ : HGDIOBJ__ {};
using HBITMAP = HBITMAP__*;

using COLORREF = DWORD;
constexpr COLORREF RGB(unsigned r, unsigned g, unsigned b) {
    // Red is the lowest byte: RGB(255, 128, 0) is 0x000080FF. The masks keep a large value out of
    // its neighbours, so 256 counts as 0.
    return (r & 0xFFu) | ((g & 0xFFu) << 8) | ((b & 0xFFu) << 16);
}

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    // The colour table would start here; CreateDIBSection reads only the header.
    RGBQUAD bmiColors[1];
};

constexpr DWORD BI_RGB = 0;
constexpr UINT DIB_RGB_COLORS = 0;
// The one index for which GetDeviceCaps returns a value other than 0.
constexpr int LOGPIXELSY = 90;
// The lowest mode SetMapMode accepts; since it is above 0, no mode it stores can be mistaken for
// the failure result.
constexpr int MM_TEXT = 1;
constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_NOUPDATECP = 0;

constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;
constexpr DWORD DEFAULT_CHARSET = 1;
constexpr DWORD OUT_DEFAULT_PRECIS = 0;
constexpr DWORD CLIP_DEFAULT_PRECIS = 0;
constexpr DWORD ANTIALIASED_QUALITY = 4;
constexpr DWORD VARIABLE_PITCH = 2;
constexpr DWORD FF_DONTCARE = 0;

HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
int SetMapMode(HDC dc, int mode);
int GetDeviceCaps(HDC dc, int index);
// The sign of height matters: -16 gives an em of 16 pixels, while 16 fits the whole cell, so a
// font with 1000 units per em and a 1250-unit cell gets 13. A weight of 0 or less is matched as
// FW_NORMAL.
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outputPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCSTR faceName);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF SetBkColor(HDC dc, COLORREF color);
UINT SetTextAlign(HDC dc, UINT align);
BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, SIZE* size);
BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT length, const INT* dx);
int MulDiv(int number, int numerator, int denominator);
