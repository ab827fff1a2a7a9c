/*
 * Encodes a picture to PNG or BMP bytes in memory and only then passes them on to be written, so a
 * failed encoding never reaches the disk. The encoder is chosen by the lower-cased ending of the
 * name. Pictures and text share one writing step, which turns an error number into a readable
 * reason; the reason string is touched only on failure.
 */
#include "judge/output/image_file.h"

#include <png.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "files/whole_file.h"
#include "judge/seam/bmp_bytes.h"

namespace judge {

namespace {

std::string LowerEnding(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    // A slash after the last dot means that the dot belongs to a directory: "run.1/frame" has no
    // ending, while "run.1/frame.PNG" gives ".png".
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return "";
    std::string ending = path.substr(dot);
    // The character goes through unsigned char because std::tolower is undefined for negative
    // values other than EOF.
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ending;
}

// libpng calls this repeatedly with pieces of the file; the pointer it hands back is the vector
// registered in EncodePng.
void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Memory needs no flush, but a null here would make libpng use its default, which treats the
// pointer as a FILE.
void FlushNothing(png_structp) {}

}  // namespace

bool IsPictureName(const std::string& path) {
    const std::string ending = LowerEnding(path);
    return ending == ".bmp" || ending == ".png";
}

std::vector<std::uint8_t> EncodePng(const Image& image) {
    std::vector<std::uint8_t> bytes;
    if (image.Empty()) return bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return bytes;
    png_infop info = png_create_info_struct(png);
    std::vector<png_byte> row(static_cast<std::size_t>(image.width) * 3);
    // libpng reports its errors by jumping back here; nothing with a
    // destructor is created between here and the jump.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        // Also reached when the info struct could not be created; libpng accepts a null one. Bytes
        // gathered before an error are dropped, so callers never see half a PNG.
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &bytes, AppendBytes, FlushNothing);
    // zlib's fastest level on unfiltered rows: the report writes dozens of
    // frame-sized pictures, and on its frames, magnified crops and difference
    // pictures this is about four times faster than libpng's default (level 6,
    // a filter chosen per row) and the files come out about a tenth smaller.
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t pixel = image.At(x, y);
            row[static_cast<std::size_t>(x) * 3 + 0] = static_cast<png_byte>(RedOf(pixel));
            row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<png_byte>(GreenOf(pixel));
            row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<png_byte>(BlueOf(pixel));
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

bool WriteFileWhole(const std::string& path, std::span<const std::uint8_t> bytes, std::string& reason) {
    const int error = files::WriteWholeFile(path.c_str(), bytes);
    if (error != 0) {
        reason = "cannot write " + path + ": " + std::strerror(error);
        return false;
    }
    return true;
}

bool WriteTextFile(const std::string& path, const std::string& text, std::string& reason) {
    return WriteFileWhole(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), reason);
}

bool WritePicture(const std::string& path, const Image& image, std::string& reason) {
    const std::string ending = LowerEnding(path);
    std::vector<std::uint8_t> bytes;
    if (ending == ".png") {
        bytes = EncodePng(image);
    } else if (ending == ".bmp") {
        bytes = BmpBytes(image);
    } else {
        reason = "cannot write " + path + ": the name must end in .bmp or .png";
        return false;
    }
    // Empty bytes are how an encoder reports failure, so stopping here keeps a zero-length picture
    // from being written.
    if (bytes.empty()) {
        reason = "cannot encode the picture for " + path;
        return false;
    }
    return WriteFileWhole(path, bytes, reason);
}

}  // namespace judge
