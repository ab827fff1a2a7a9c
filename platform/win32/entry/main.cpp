// The process entry point answers --help and --version, then hands over to
// the program's WinMain, as Windows does.
#include "command_line.h"
#include "win32/quit_signals.h"
#include "win32/win32.h"

int main(int argc, char** argv) {
    if (const std::optional<int> status = AnswerCommandLine(argc, argv, stdout, stderr)) return *status;
    win32::QuitOnTerminationSignals();
    char commandLine[] = "";
    return WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWDEFAULT);
}
