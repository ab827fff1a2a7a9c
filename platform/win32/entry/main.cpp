// The process entry point answers --help and --version, then hands over to
// the program's WinMain, as Windows does.
#include <cstdio>
#include <cstdlib>

#include "command_line.h"
#include "d3d9/ref/kernels.h"
#include "d3d9/ref/thread_count.h"
#include "win32/quit_signals.h"
#include "win32/win32.h"

namespace {

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

}  // namespace

int main(int argc, char** argv) {
    // The reference device's instruction set and thread count are chosen
    // before anything else, so that a refused SERRIVUE_REF_ISA or
    // SERRIVUE_THREADS ends every run the same way.
    d3d9::ref::ActiveKernels();
    d3d9::ref::ThreadsToUse();
    if (const std::optional<int> status = AnswerCommandLine(argc, argv, stdout, stderr)) return *status;
    // SDL tries its video drivers in its own order, or the ones
    // SDL_VIDEODRIVER names; without either variable there is no display to
    // try, only SDL's offscreen stand-in, where nobody would see the window.
    if (!IsSet("SDL_VIDEODRIVER") && !IsSet("WAYLAND_DISPLAY") && !IsSet("DISPLAY")) {
        std::fprintf(stderr, "serrivue: no display: neither WAYLAND_DISPLAY nor DISPLAY is set\n");
        return 1;
    }
    win32::QuitOnTerminationSignals();
    char commandLine[] = "";
    return WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWDEFAULT);
}
