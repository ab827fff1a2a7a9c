#include "app/serrivue.h"
#include "capture/capture.h"

void StartCapture() {
    g_sequenceStamp = timeGetTime();
    if (!g_animate) {
        // The picture is the back buffer as the last idle pass left it.
        g_picturesLeft = 0;
        SaveScreenshot();
    } else {
        // The idle pass takes the pictures, one per frame, from the next pass on.
        g_picturesLeft = g_sequenceLength;
    }
}

void CaptureSequencePicture() {
    SaveScreenshot();
    // Counted also when not saved, so a sequence always ends after its length.
    g_picturesLeft -= 1;
}
