// The window name, the message-box caption and the usage text, and the
// texts the command line answers with.
#include "app/serrivue.h"
#include "serrivue_version.h"
#include "win32/entry/command_line.h"

// WinMain also registers and unregisters the window class under this name. The macros must be
// string literals, since the pieces are joined at compile time.
const char* const WindowName = SERRIVUE_HOME_PAGE " - Serrivue";
const char* const UsageCaption = SERRIVUE_HOME_PAGE " - Serrivue V" SERRIVUE_VERSION;

// Shown at start-up and again on F1. The key list is plain text with no link to kKeyCommands in
// window_proc.cpp, so a key changed there has to be changed here by hand.
const char* const UsageText =
    "Usage:\n"
    "\n"
    "key --- action:\n"
    "---------------\n"
    "'F1' - Help\n"
    "\n"
    "'1' - no FSAA\n"
    "'2' - 2x FSAA\n"
    "'3' - 3x FSAA\n"
    "'4' - 4x FSAA\n"
    "'5' - 5x FSAA\n"
    "'6' - 6x FSAA\n"
    "'7' - 7x FSAA\n"
    "'8' - 8x FSAA\n"
    "'9' - 9x FSAA\n"
    "\n"
    "'s' - save a screenshot/sequence\n"
    "'a' - animate\n"
    "'b' - change zbuffer depth(16/32)\n"
    "'v' - change fullscreen/windowed\n"
    "'d' - change render device (HAL/REF)\n"
    "'z' - change 3d object\n"
    "'t' - change texture sampler stage\n"
    "'c' - color mip map levels\n"
    "'m' - enable/disable mipmapping\n"
    "'f' - enable/disable fog\n"
    "\n"
    "'q' - point filter\n"
    "'w' - linear filter\n"
    "'e' - anisotropic (max.) filter\n"
    "\n"
    "ESC - exit\n"
    "\n"
    "Please report errors to\n"
    SERRIVUE_CONTACT;

// The command line gets the same usage text as the message box, followed by the version line.
CommandLineTexts ProgramCommandLineTexts() { return {UsageText, "serrivue " SERRIVUE_VERSION}; }
