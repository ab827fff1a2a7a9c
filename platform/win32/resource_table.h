// The module's resources, compiled into the executable from resources/.
#pragma once

#include <cstddef>
#include <span>

#include "common/wintypes.h"

namespace win32 {

struct EmbeddedResource {
    UINT_PTR type;  // RT_BITMAP, RT_GROUP_ICON, ... as integers
    UINT_PTR id;
    const unsigned char* data;  // the file as it lies in resources/
    std::size_t size;
};

// Defined by the generated resource table that the build links in.
std::span<const EmbeddedResource> EmbeddedResources();

}  // namespace win32
