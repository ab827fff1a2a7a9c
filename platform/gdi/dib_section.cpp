// DIB sections: device-independent 32-bit bitmaps whose pixels the caller
// reads directly.
#include <cstdint>
#include <limits>
#include <new>

#include "gdi/gdi_objects.h"
#include "testhooks/testhooks.h"

namespace {

// The largest picture made: 1 GiB of pixels. Larger requests fail instead of
// overcommitting memory that zero-filling would then touch.
constexpr std::uint64_t kMaxPixels = std::uint64_t{1} << 28;

bool IsSupportedHeader(const BITMAPINFOHEADER& header) {
    return header.biSize >= sizeof(BITMAPINFOHEADER) && header.biWidth > 0 && header.biHeight != 0 &&
           header.biHeight != std::numeric_limits<LONG>::min() && header.biPlanes == 1 &&
           header.biBitCount == 32 && header.biCompression == BI_RGB;
}

}  // namespace

// Only 32-bit uncompressed pictures in memory of their own are made (no file
// mapping); rows are top-down for a negative height, bottom-up otherwise. The
// pixels start black.
HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bits, HANDLE section, DWORD) {
    if (bits) *bits = nullptr;
    if (testhooks::ShouldFail(testhooks::Fault::CreateDIBSection)) return nullptr;
    if (!info || !bits || section || !IsSupportedHeader(info->bmiHeader)) return nullptr;

    const BITMAPINFOHEADER& header = info->bmiHeader;
    std::uint64_t width = static_cast<std::uint64_t>(header.biWidth);
    std::uint64_t height = static_cast<std::uint64_t>(header.biHeight < 0 ? -header.biHeight : header.biHeight);
    if (width * height > kMaxPixels) return nullptr;

    auto* bitmap = new (std::nothrow) gdi::Bitmap;
    if (!bitmap) return nullptr;
    bitmap->width = static_cast<int>(width);
    bitmap->height = static_cast<int>(height);
    bitmap->topDown = header.biHeight < 0;
    bitmap->pixels.reset(new (std::nothrow) std::uint32_t[width * height]());
    if (!bitmap->pixels) {
        delete bitmap;
        return nullptr;
    }
    gdi::RegisterObject(bitmap, gdi::ObjectKind::Bitmap);
    *bits = bitmap->pixels.get();
    return bitmap;
}
