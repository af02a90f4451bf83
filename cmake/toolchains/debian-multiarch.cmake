# What the cross toolchain files share: Debian's cross compiler for mandel_triple, the
# libraries and pkg-config files of the multiarch packages (dpkg --add-architecture), and
# qemu-user to run the programs, the tests and the test discovery. qemu runs them without
# -L, so that each program finds the multiarch loader that matches the multiarch libc.
set(CMAKE_C_COMPILER ${mandel_triple}-gcc)
set(CMAKE_CXX_COMPILER ${mandel_triple}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${mandel_multiarch})
set(CMAKE_CROSSCOMPILING_EMULATOR ${mandel_emulator})
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${mandel_multiarch}/pkgconfig:/usr/share/pkgconfig)
