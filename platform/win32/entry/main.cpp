// The process entry point hands over to the program's WinMain, as Windows does.
#include "win32/quit_signals.h"
#include "win32/win32.h"

int main(int, char**) {
    win32::QuitOnTerminationSignals();
    char commandLine[] = "";
    return WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWDEFAULT);
}
