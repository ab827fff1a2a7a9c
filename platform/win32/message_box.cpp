// MessageBoxA: a modal box of our own, an SDL window showing a picture drawn
// with our GDI text, so that it needs nothing the main window does not. While
// it is open its owner takes no input, as on Windows, where the box disables
// its owner. Where no window can be shown the text goes to standard error.
#include <SDL.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "testhooks/testhooks.h"
#include "win32/display_connection.h"
#include "win32/message_box_drawing.h"
#include "win32/message_box_layout.h"
#include "win32/quit_signals.h"
#include "win32/stall_guard.h"
#include "win32/window_registry.h"
#include "win32/window_system.h"

namespace {

// How long the box sleeps when no event is waiting, in milliseconds.
constexpr Uint32 kPollInterval = 10;

Uint32 WindowIdOf(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return event.key.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return event.button.windowID;
    case SDL_MOUSEMOTION:
        return event.motion.windowID;
    case SDL_WINDOWEVENT:
        return event.window.windowID;
    default:
        return 0;
    }
}

bool Inside(const RECT& rect, int x, int y) {
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

// Where the box goes: the work area of the owner's display, and the owner's
// client area and frame when there is an owner.
bool PlaceOfOwner(SDL_Window* owner, RECT& workArea, RECT& ownerRect, win32::WindowFrame& frame) {
    int display = owner != nullptr ? SDL_GetWindowDisplayIndex(owner) : 0;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &usable) != 0) return false;
    workArea = RECT{usable.x, usable.y, usable.x + usable.w, usable.y + usable.h};
    if (owner == nullptr) return false;
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(owner, &x, &y);
    SDL_GetWindowSize(owner, &width, &height);
    ownerRect = RECT{x, y, x + width, y + height};
    // The box gets the frame its owner has; a hidden owner has none yet.
    if (SDL_GetWindowBordersSize(owner, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0)
        frame = win32::WindowFrame{};
    return true;
}

class ModalBox {
public:
    ModalBox(SDL_Window* window, SDL_Surface* picture, const RECT& button)
        : window(window), picture(picture), button(button), id(SDL_GetWindowID(window)) {}

    // Runs until Return, Escape, Space, a click on OK, the window's close
    // request or a termination signal, which stays pending and ends the
    // program through its own loop; everything meant for other windows goes
    // to the message queue.
    void Run() {
        Present();
        while (open && !win32::QuitSignalPending()) {
            // Polled, not waited for: SDL's X11 wait wakes itself with a
            // message sent to the box over a second connection, and one still
            // on its way when the box is destroyed ends the process with an X
            // error.
            SDL_Event event;
            if (SDL_PollEvent(&event) == 0) {
                SDL_Delay(kPollInterval);
                continue;
            }
            if (event.type == SDL_QUIT)
                win32::EndIfDisplayLost(window);
            else if (WindowIdOf(event) == id)
                Handle(event);
            else
                win32::QueueEvent(event);
        }
    }

private:
    void Present() {
        SDL_ClearError();
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        // A box that shows nothing is never mapped on Wayland and takes no key.
        if (surface == nullptr)
            win32::EndForWindowSystem(win32::WithSdlReason("the message box's window has no surface to draw in"));
        SDL_BlitSurface(picture, nullptr, surface, nullptr);
        SDL_UpdateWindowSurface(window);
    }

    void Handle(const SDL_Event& event) {
        switch (event.type) {
        case SDL_KEYDOWN:
            switch (event.key.keysym.sym) {
            case SDLK_RETURN:
            case SDLK_KP_ENTER:
            case SDLK_ESCAPE:
            case SDLK_SPACE:
                open = false;
                break;
            default:
                break;
            }
            return;
        // A click is a press and a release both on the button, as for any button.
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT)
                pressedOnButton = Inside(button, event.button.x, event.button.y);
            return;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && pressedOnButton &&
                Inside(button, event.button.x, event.button.y))
                open = false;
            pressedOnButton = false;
            return;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE)
                open = false;
            else if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SHOWN ||
                     event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                Present();
            return;
        default:
            return;
        }
    }

    SDL_Window* window;
    SDL_Surface* picture;
    RECT button;
    Uint32 id;
    bool open = true;
    bool pressedOnButton = false;
};

// Shows the box and returns once it is closed; false when it could not be
// shown at all.
bool ShowBox(HWND owner, std::string_view text, const char* caption, UINT type) {
    SDL_Window* ownerWindow = win32::SdlWindowOf(owner);
    RECT workArea{}, ownerRect{};
    win32::WindowFrame frame;
    bool centreOnOwner = PlaceOfOwner(ownerWindow, workArea, ownerRect, frame);
    if (workArea.right <= workArea.left) return false;

    win32::BoxTextMeasure measure;
    if (!measure.Ready()) return false;
    win32::BoxIcon icon = win32::IconOfStyle(type);
    win32::MessageBoxLayout layout;
    win32::MeasureLine measureLine = [&measure](int em, std::string_view line) { return measure.Measure(em, line); };
    if (!win32::LayOutMessageBox(text, icon != win32::BoxIcon::None, workArea, centreOnOwner ? &ownerRect : nullptr,
                                 frame, measureLine, layout))
        return false;
    win32::BoxPicture picture;
    if (!win32::DrawMessageBox(layout, icon, measure, picture)) return false;

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(picture.pixels.data(), picture.width, picture.height, 32,
                                                              picture.width * 4, SDL_PIXELFORMAT_RGB888);
    if (surface == nullptr) return false;
    SDL_ClearError();
    SDL_Window* window = nullptr;
    {
        win32::StallGuard guard("cannot create the message box's window: the display does not answer");
        window = SDL_CreateWindow(caption, layout.client.left, layout.client.top, picture.width, picture.height,
                                  SDL_WINDOW_HIDDEN);
    }
    if (window == nullptr) win32::EndForWindowSystem(win32::WithSdlReason("cannot create the message box's window"));
    // Window managers keep a box over its owner and centre it there.
    if (ownerWindow != nullptr) SDL_SetWindowModalFor(window, ownerWindow);
    {
        // SDL waits until the window system has mapped the box.
        win32::StallGuard guard("cannot show the message box: the display does not map it");
        SDL_ShowWindow(window);
        SDL_RaiseWindow(window);
    }

    bool ownerTookInput = win32::SetInputEnabled(owner, false);
    ModalBox(window, surface, layout.button).Run();
    if (ownerTookInput) win32::SetInputEnabled(owner, true);

    SDL_DestroyWindow(window);
    SDL_FreeSurface(surface);
    // The owner becomes the active window again, as on Windows; without a
    // window manager nobody else would give it the keyboard back.
    if (ownerTookInput && IsWindowVisible(owner)) {
        SDL_RaiseWindow(ownerWindow);
        SDL_SetWindowInputFocus(ownerWindow);
    }
    return true;
}

}  // namespace

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    if (testhooks::MessageBoxesAnswered()) {
        testhooks::RecordMessageBox({owner, text != nullptr ? text : "", caption != nullptr ? caption : "", type});
        return IDOK;
    }
    const char* shownText = text != nullptr ? text : "";
    const char* shownCaption = caption != nullptr ? caption : "Error";
    // A driver without a screen (offscreen, dummy) would show the box to
    // nobody.
    if (win32::EnsureVideo() && !win32::IsHeadlessDriver() && ShowBox(owner, shownText, shownCaption, type))
        return IDOK;
    // Nowhere to show it: the text must not be lost. The call fails, as it
    // does on Windows when no box can be made.
    std::fprintf(stderr, "%s\n%s\n", shownCaption, shownText);
    return 0;
}
