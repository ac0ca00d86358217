# Cross build for the phones' CPU (aarch64) with Debian's cross GCC; the tests run under qemu-user.
# The arm64 builds of the libraries are Debian's own packages unpacked into GAME_ARM64_ROOT
# (./dev test-arm64 makes it): the C library and C++ runtime that the programs run on come from
# there too, so the emulator is pointed at that folder for its loader and libraries.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

if(NOT GAME_ARM64_ROOT AND DEFINED ENV{GAME_ARM64_ROOT})
  set(GAME_ARM64_ROOT "$ENV{GAME_ARM64_ROOT}")
endif()
if(NOT IS_DIRECTORY "${GAME_ARM64_ROOT}/usr/lib/aarch64-linux-gnu")
  message(FATAL_ERROR "GAME_ARM64_ROOT (${GAME_ARM64_ROOT}) holds no arm64 libraries: ./dev test-arm64 makes it")
endif()
# The checks CMake compiles in scratch projects see the same folder.
set(ENV{GAME_ARM64_ROOT} "${GAME_ARM64_ROOT}")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES GAME_ARM64_ROOT)

# Libraries, headers and package files from the arm64 folder only; programs (javac, pkg-config) of
# the build machine.
set(CMAKE_FIND_ROOT_PATH "${GAME_ARM64_ROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} "${GAME_ARM64_ROOT}/usr/lib/aarch64-linux-gnu/pkgconfig:${GAME_ARM64_ROOT}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${GAME_ARM64_ROOT}")

# Their multiarch headers (SDL2's configuration) beside the ones the cross compiler knows.
set(CMAKE_C_STANDARD_INCLUDE_DIRECTORIES "${GAME_ARM64_ROOT}/usr/include/aarch64-linux-gnu")
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES "${GAME_ARM64_ROOT}/usr/include/aarch64-linux-gnu")

# The libraries' own dependencies are found where they were unpacked when linking (the linker reads
# their run paths, such as the sound server's private folder, as the build machine's own).
set(_arm64_libs "${GAME_ARM64_ROOT}/lib/aarch64-linux-gnu:${GAME_ARM64_ROOT}/usr/lib/aarch64-linux-gnu")
string(APPEND _arm64_libs ":${GAME_ARM64_ROOT}/usr/lib/aarch64-linux-gnu/pulseaudio")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,-rpath-link,${_arm64_libs}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-Wl,-rpath-link,${_arm64_libs}")

find_program(GAME_QEMU_AARCH64 qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${GAME_QEMU_AARCH64};-L;${GAME_ARM64_ROOT}")
