// MessageBoxA as a modal SDL message box with one OK button.
#include <SDL.h>

#include "testhooks/testhooks.h"
#include "win32/window_registry.h"
#include "win32/window_system.h"

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    if (testhooks::MessageBoxesAnswered()) {
        testhooks::RecordMessageBox({owner, text != nullptr ? text : "", caption != nullptr ? caption : "", type});
        return IDOK;
    }
    // Where no box can be shown (no display, a driver without a screen) the
    // call returns at once. SDL would otherwise try X11 behind the back of
    // the offscreen driver whenever DISPLAY happens to be set.
    if (!win32::EnsureVideo() || win32::IsHeadlessDriver()) return 0;

    SDL_MessageBoxButtonData ok{};
    ok.flags = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    ok.buttonid = IDOK;
    ok.text = "OK";

    SDL_MessageBoxData box{};
    box.flags = (type & MB_ICONERROR) != 0 ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    box.window = win32::SdlWindowOf(owner);
    box.title = caption != nullptr ? caption : "Error";
    box.message = text != nullptr ? text : "";
    box.numbuttons = 1;
    box.buttons = &ok;

    // Where no box can be shown (no display, the offscreen driver) the call
    // returns at once, as it does on a desktop that cannot show one.
    int pressed = 0;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) return 0;
    return IDOK;
}
