// The platform's test interface: lets tests answer message boxes, make chosen
// platform operations fail on purpose, and set the clock. Nothing here is
// active unless a test turns it on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testhooks {

// Platform operations that a test can make fail.
enum class Fault : int {
    Direct3DCreate,       // Direct3DCreate9 returns null
    AdapterDisplayMode,   // IDirect3D9::GetAdapterDisplayMode
    CreateDevice,         // one IDirect3D9::CreateDevice attempt
    Reset,                // IDirect3DDevice9::Reset (any sample count)
    CreateVertexBuffer,   // IDirect3DDevice9::CreateVertexBuffer
    LockVertexBuffer,     // IDirect3DVertexBuffer9::Lock
    CreateTexture,        // IDirect3DDevice9::CreateTexture
    LockTexture,          // IDirect3DTexture9::LockRect / IDirect3DSurface9::LockRect
    GetBackBuffer,        // IDirect3DDevice9::GetBackBuffer
    LoadResource,         // FindResourceA
    CreateFont,           // CreateFontA
    CreateDIBSection,     // CreateDIBSection
    Count
};

// The next `times` calls of the operation fail; later ones succeed again.
void FailNext(Fault fault, int times = 1);
// Every call fails while on.
void FailAlways(Fault fault, bool on);
// Called by the platform layer at the start of each operation: true when this
// call must fail (it counts one of the FailNext failures).
bool ShouldFail(Fault fault);

// IDirect3DDevice9::Reset fails whenever it is asked for this sample count
// (0 for none, 2 to 16), on every device, until cleared.
void FailResetWithSamples(int samples, bool on);
bool ResetFailsWithSamples(int samples);

struct MessageBoxRecord {
    void* owner;
    std::string text;
    std::string caption;
    unsigned style;
};
// While on, MessageBoxA returns IDOK at once without showing anything and
// records the call.
void AnswerMessageBoxes(bool on);
bool MessageBoxesAnswered();
void RecordMessageBox(MessageBoxRecord record);
const std::vector<MessageBoxRecord>& MessageBoxes();

// A set clock makes timeGetTime return this value; nullopt returns to the system clock.
void SetClock(std::optional<std::uint32_t> milliseconds);
std::optional<std::uint32_t> Clock();

// Presentation. The swap interval a device asked for when it made its back
// buffer (1: each present waits for the vertical retrace, 0: none does), by
// device type (1 HAL, 2 REF); nullopt before it asked.
void RecordSwapInterval(int deviceType, int interval);
std::optional<int> SwapIntervalAsked(int deviceType);
// Which way the reference device's last present went: through the window
// surface, which cannot wait, or through the renderer that waits for the retrace.
enum class PresentPath { NotPresented, WindowSurface, Retrace };
void RecordPresentPath(PresentPath path);
PresentPath LastPresentPath();
// While on, every display counts as having a vertical retrace, so the
// synchronised present runs where there is none (offscreen, Xvfb).
void PretendDisplayRetrace(bool on);
bool DisplayRetracePretended();

// Turns every hook off and forgets what was recorded.
void ResetAll();

}  // namespace testhooks
