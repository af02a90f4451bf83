# Cross build for i386 with Debian's cross compiler and the multiarch :i386 libraries.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(mandel_triple i686-linux-gnu)
set(mandel_multiarch i386-linux-gnu)
set(mandel_emulator qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/debian-multiarch.cmake)
