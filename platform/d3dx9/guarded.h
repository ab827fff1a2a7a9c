// No exception leaves the D3DX functions: a picture too large for memory (or
// for a vector) is an HRESULT to the caller, as on Windows, not an abort.
#pragma once

#include <new>
#include <stdexcept>

#include "common/wintypes.h"

namespace d3dx {

template <class Work>
HRESULT Guarded(Work&& work) noexcept {
    try {
        return work();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (const std::length_error&) {
        return E_OUTOFMEMORY;
    }
}

}  // namespace d3dx
