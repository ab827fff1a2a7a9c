/*
 * Hands the program's read-back to tests, moving the pixels and making the signed sizes unsigned.
 */
#include "tests/support/readback.h"

#include "app/headless.h"

namespace testsupport {

Image ReadBackBuffer(IDirect3DDevice9* device) {
    BackBufferPixels read = ::ReadBackBuffer(device);
    return Image{static_cast<UINT>(read.width), static_cast<UINT>(read.height), std::move(read.pixels)};
}

}  // namespace testsupport
