# Cross-builds for Linux on arm64 (aarch64) with Debian's cross compiler
# (g++-aarch64-linux-gnu) against the arm64 libraries that multiarch installs
# beside the build machine's own (libsdl2-dev:arm64 and the others that
# scripts/setup --tests names). Programs that the build or CTest runs go
# through qemu-aarch64.
#   cmake -S . -B build-arm64 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# The arm64 .pc files of multiarch, never the build machine's.
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for arm64")

# Libraries and headers from the arm64 folders only; programs (Python, scdoc)
# from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# qemu-aarch64 runs the arm64 programs with the arm64 loader and libraries
# that multiarch installs (libc6:arm64 comes with the -dev packages), as on an
# arm64 machine. (With -L /usr/aarch64-linux-gnu, qemu looks up every path in
# the cross compiler's folder first, and the tests that open a window hung.)
find_program(SERRIVUE_QEMU_AARCH64 qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${SERRIVUE_QEMU_AARCH64})
