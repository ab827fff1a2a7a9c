// A recorded state block: which states it holds and their values.
#pragma once

#include "d3d9/runtime/state.h"

namespace d3d9 {

class StateBlock final : public DeviceChild<IDirect3DStateBlock9> {
public:
    StateBlock(Device& device, const StateMask& mask, const StateValues& values);

    HRESULT Capture() override;
    HRESULT Apply() override;

private:
    StateMask mask_;
    StateValues values_{};
};

}  // namespace d3d9
