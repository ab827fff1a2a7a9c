// The subset of the Win32 user, kernel and multimedia services that Serrivue
// calls, provided on Linux by our own layer on SDL2.
#pragma once

#include "common/wintypes.h"

#define WINAPI
#define CALLBACK

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

struct WNDCLASSEXA {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
    HICON hIconSm;
};

// The queue fills this by position, in the order hwnd, message, wParam, lParam, time, pt, so
// reordering the fields breaks it. It sets pt to 0,0 rather than a cursor position.
struct MSG {
    HWND hwnd;
    UINT message;
    // Depends on the message: the virtual key for key messages, the character for WM_CHAR, the
    // exit code for WM_QUIT.
    WPARAM wParam;
    LPARAM lParam;
    // Taken from timeGetTime when the message is made. WM_QUIT is made only as PeekMessageA hands
    // it out, so its time is not that of PostQuitMessage.
    DWORD time;
    POINT pt;
};

// Window messages.
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
// PeekMessageA returns TRUE for this too, so a loop must compare the message itself to end. A
// filter has to include 0x0012 or be 0 to 0: with 0x0100 to 0x0106 the quit stays pending.
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_SETICON = 0x0080;
constexpr UINT WM_NCCREATE = 0x0081;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
// Posted by TranslateMessage, so it comes out ahead of key input still waiting in the queue.
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_SIZING = 0x0214;
constexpr UINT WM_EXITSIZEMOVE = 0x0232;

// Virtual-key codes.
constexpr WPARAM VK_BACK = 0x08;
constexpr WPARAM VK_TAB = 0x09;
constexpr WPARAM VK_RETURN = 0x0D;
constexpr WPARAM VK_SHIFT = 0x10;
constexpr WPARAM VK_CONTROL = 0x11;
constexpr WPARAM VK_MENU = 0x12;
constexpr WPARAM VK_ESCAPE = 0x1B;
constexpr WPARAM VK_SPACE = 0x20;
constexpr WPARAM VK_LEFT = 0x25;
constexpr WPARAM VK_UP = 0x26;
constexpr WPARAM VK_RIGHT = 0x27;
constexpr WPARAM VK_DOWN = 0x28;
constexpr WPARAM VK_NUMPAD0 = 0x60;
constexpr WPARAM VK_NUMPAD9 = 0x69;
constexpr WPARAM VK_F1 = 0x70;
constexpr WPARAM VK_F10 = 0x79;
constexpr WPARAM VK_F12 = 0x7B;

// Window class and window styles.
constexpr UINT CS_CLASSDC = 0x0040;
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_SYSMENU = 0x00080000;

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWDEFAULT = 10;

constexpr UINT PM_NOREMOVE = 0x0000;
// Tested as a bit. Without it the message stays queued and the next matching peek can return it
// again.
constexpr UINT PM_REMOVE = 0x0001;

constexpr WPARAM ICON_SMALL = 0;
constexpr WPARAM ICON_BIG = 1;

// Message boxes.
constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_ICONERROR = 0x00000010;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONWARNING = 0x00000030;
constexpr UINT MB_ICONINFORMATION = 0x00000040;
// The icons are values of one field, not separate flags: 0x30 equals 0x10 | 0x20. Mask the type
// first, then compare for equality.
constexpr UINT MB_ICONMASK = 0x000000F0;
constexpr int IDOK = 1;

// Resources. Integer identifiers travel in the pointer, as on Windows.
inline LPCSTR MAKEINTRESOURCEA(UINT_PTR id) { return reinterpret_cast<LPCSTR>(id); }
// True for values up to 65535, null included; a string's address lies above that.
inline bool IS_INTRESOURCE(LPCSTR name) { return (reinterpret_cast<UINT_PTR>(name) >> 16) == 0; }
#define RT_ICON MAKEINTRESOURCEA(3)
#define RT_BITMAP MAKEINTRESOURCEA(2)
#define RT_RCDATA MAKEINTRESOURCEA(10)
#define RT_GROUP_ICON MAKEINTRESOURCEA(14)

// Application entry point, called by the platform's main().
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);

// Module and resources.
HMODULE GetModuleHandleA(LPCSTR moduleName);
// The handle points into a table built once, so it is never freed. The first entry matching both
// type and id wins.
HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
// Returns the address of the embedded bytes themselves, not a copy, so there is nothing to free.
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL resource);
// For a bitmap whose file header was dropped, the size is 14 less than the file's: 1078 bytes give
// 1064.
DWORD SizeofResource(HMODULE module, HRSRC resource);
HICON LoadIconA(HINSTANCE instance, LPCSTR name);

// Window class and window.
WORD RegisterClassExA(const WNDCLASSEXA* windowClass);
BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance);
HWND GetDesktopWindow();
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
BOOL DestroyWindow(HWND window);
BOOL ShowWindow(HWND window, int command);
BOOL UpdateWindow(HWND window);
BOOL IsWindowVisible(HWND window);
BOOL GetClientRect(HWND window, RECT* rect);
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Message queue.
BOOL PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
// Call it right after PeekMessageA: the character depends on the modifiers of the input message
// handed out last, not on anything in the MSG.
BOOL TranslateMessage(const MSG* message);
LRESULT DispatchMessageA(const MSG* message);
// Only one exit code is kept, so a later call before the quit is taken replaces it.
void PostQuitMessage(int exitCode);

// User interaction.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
int ShowCursor(BOOL show);

// Kernel, strings and time.
BOOL DeleteFileA(LPCSTR fileName);
// Renames a file; never replaces an existing one (ERROR_ALREADY_EXISTS).
BOOL MoveFileA(LPCSTR existingName, LPCSTR newName);
// Why the last failed call of this thread failed.
DWORD GetLastError();
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_ALREADY_EXISTS = 183;
LPSTR lstrcatA(LPSTR destination, LPCSTR source);
// Milliseconds that wrap to 0 after about 49.7 days. Subtract as DWORD to get an interval: 5 -
// 0xFFFFFFFB gives 10.
DWORD timeGetTime();
