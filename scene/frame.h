// The steps of RenderFrame, each in its own file.
#pragma once

#include "d3d9/d3d9.h"

// Unbinds the textures of all 16 stages and puts stages 0 to 7 and samplers
// 0 to 15 back to the states every frame starts from.
void ResetTexturePipeline();
// The states of the stage that carries the tube's texture.
void SetDrawingStageStates(DWORD stage);
// The filter states of `filterMode` (0 point, 1 linear, 2 anisotropic) on `sampler`.
void SetFilterStates(DWORD sampler, int filterMode);
// The overlay's second block: the FSAA memory figure, the texture stage, the
// animation speed, the sequence length and the current picture number.
void ComposeFiguresBlock(char (&block)[256]);
// The status line and the block with the memory, stage, speed and sequence figures.
void DrawOverlay();
