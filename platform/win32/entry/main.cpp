// The process entry point answers --help and --version, then hands over to
// the program's WinMain, as Windows does.
#include "command_line.h"
#include "d3d9/ref/kernels.h"
#include "win32/quit_signals.h"
#include "win32/win32.h"

int main(int argc, char** argv) {
    // The reference device's instruction set is chosen before anything else, so
    // that a refused SERRIVUE_REF_ISA ends every run the same way.
    d3d9::ref::ActiveKernels();
    if (const std::optional<int> status = AnswerCommandLine(argc, argv, stdout, stderr)) return *status;
    win32::QuitOnTerminationSignals();
    char commandLine[] = "";
    return WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWDEFAULT);
}
