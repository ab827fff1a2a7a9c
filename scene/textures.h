// Pieces of LoadTextures shared between its files.
#pragma once

#include <cstddef>

#include "d3d9/d3d9.h"

// Creates an empty file with a fresh, unguessable name "serrivue-XXXXXX.dds" in
// the system's temporary folder ($TMPDIR, else /tmp) and writes its path into
// `path`. Returns false when no such file can be made.
bool CreatePrivateTemporaryFile(char* path, std::size_t size);

// Replaces g_spareTexture (a copy of the plain texture) by its twin whose levels
// 1 and up are solid green, red and blue in turn. A single-level copy is kept as
// it is. Returns the first failing step's result; g_spareTexture then holds a
// usable texture or null, and no temporary file is left behind.
HRESULT MakeColouredMipTwin();
