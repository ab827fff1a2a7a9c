// The program's two device types.
#pragma once

namespace judge {

enum class Device { Hal, Ref };

// "HAL" or "REF", as the program's status line names them.
constexpr const char* DeviceName(Device device) { return device == Device::Ref ? "REF" : "HAL"; }

}  // namespace judge
