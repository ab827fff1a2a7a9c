// Screenshots and picture sequences, written as BMP files into the working directory.
#pragma once

void SaveScreenshot();
// Key S: a screenshot now, or the start of a sequence when the animation runs.
void StartCapture();
// The idle pass's capture step: saves the next picture of the running sequence
// and counts it down.
void CaptureSequencePicture();
