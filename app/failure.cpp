/*
 * Pairs the step messages with one sticky flag: a report prints its step and raises the flag,
 * which stays up until ForgetFailure, so WinMain can still turn it into the exit status after the
 * main loop.
 */
#include <cstdio>

#include "app/shell.h"

const char* const CannotCreateWindow = "cannot create the window";
const char* const CannotCreateDevice = "cannot create the Direct3D device";
const char* const CannotResetDevice = "cannot reset the Direct3D device";
const char* const CannotLoadTextures = "cannot load the test textures";
const char* const CannotBuildGeometry = "cannot build the test geometry";

namespace {

bool failureReported = false;

}  // namespace

void ReportFailure(const char* step) {
    std::fprintf(stderr, "serrivue: %s\n", step);
    failureReported = true;
}

bool FailureReported() { return failureReported; }

void ForgetFailure() { failureReported = false; }
