// The module's embedded resources, found by type and integer id. A bitmap is
// handed out as a DIB (the file without its 14-byte file header), as Windows
// keeps bitmaps in a module.
#include <cstring>
#include <vector>

#include "testhooks/testhooks.h"
#include "win32/resource_table.h"
#include "win32/win32.h"

struct HINSTANCE__ {};

struct HRSRC__ {
    const unsigned char* data;
    std::size_t size;
};

namespace {

constexpr std::size_t kBitmapFileHeaderSize = 14;

HINSTANCE__ thisModule;

// One record per table entry, made once: handles stay valid for the process.
const std::vector<HRSRC__>& Records() {
    static const std::vector<HRSRC__> records = [] {
        std::vector<HRSRC__> made;
        for (const win32::EmbeddedResource& entry : win32::EmbeddedResources()) {
            HRSRC__ record{entry.data, entry.size};
            bool isBitmapFile = entry.type == reinterpret_cast<UINT_PTR>(RT_BITMAP) &&
                                entry.size > kBitmapFileHeaderSize && std::memcmp(entry.data, "BM", 2) == 0;
            if (isBitmapFile) {
                record.data += kBitmapFileHeaderSize;
                record.size -= kBitmapFileHeaderSize;
            }
            made.push_back(record);
        }
        return made;
    }();
    return records;
}

bool IsThisModule(HMODULE module) { return module == nullptr || module == &thisModule; }

}  // namespace

HMODULE GetModuleHandleA(LPCSTR moduleName) { return moduleName == nullptr ? &thisModule : nullptr; }

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
    if (testhooks::ShouldFail(testhooks::Fault::LoadResource)) return nullptr;
    // Only integer names and types are compiled in.
    if (!IsThisModule(module) || !IS_INTRESOURCE(name) || !IS_INTRESOURCE(type)) return nullptr;
    auto table = win32::EmbeddedResources();
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i].type == reinterpret_cast<UINT_PTR>(type) && table[i].id == reinterpret_cast<UINT_PTR>(name))
            return const_cast<HRSRC>(&Records()[i]);
    }
    return nullptr;
}

HGLOBAL LoadResource(HMODULE module, HRSRC resource) {
    if (!IsThisModule(module) || resource == nullptr) return nullptr;
    return const_cast<unsigned char*>(resource->data);
}

LPVOID LockResource(HGLOBAL resource) { return resource; }

DWORD SizeofResource(HMODULE module, HRSRC resource) {
    if (!IsThisModule(module) || resource == nullptr) return 0;
    return static_cast<DWORD>(resource->size);
}
