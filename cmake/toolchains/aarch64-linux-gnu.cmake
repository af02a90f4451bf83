# Cross build for arm64 with Debian's cross compiler and the multiarch :arm64 libraries.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(mandel_triple aarch64-linux-gnu)
set(mandel_multiarch aarch64-linux-gnu)
set(mandel_emulator qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-multiarch.cmake)
