// The application shell's own helpers, shared by its files and its tests.
#pragma once

#include "app/serrivue.h"

// One pass of the main loop while no message waits: advance the phase,
// rebuild the geometry, draw, capture while a sequence runs, present.
void RunIdlePass();

// Takes messages and runs idle passes until the quit message has been taken.
void RunMainLoop(MSG& record);

// Rewrites g_statusLine from the current settings.
void ComposeStatusLine();

// A failed start-up step or command chain: writes one line naming the step
// to standard error and makes the process end with status 1.
void ReportFailure(const char* step);
bool FailureReported();
void ForgetFailure();

// What ReportFailure says for each step.
extern const char* const CannotCreateWindow;
extern const char* const CannotCreateDevice;
extern const char* const CannotResetDevice;
extern const char* const CannotLoadTextures;
extern const char* const CannotBuildGeometry;
