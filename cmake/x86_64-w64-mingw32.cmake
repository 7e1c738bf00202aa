# Cross-compiling for 64-bit Windows with mingw-w64 from a Linux host.
#   cmake -S . -B build/windows -G Ninja \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/x86_64-w64-mingw32.cmake
# The posix thread model where it is installed: it has std::mutex and
# std::thread (GoogleTest needs them), and since the build links statically
# its winpthread adds no DLL to the programs.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QV_MINGW_PREFIX x86_64-w64-mingw32 CACHE STRING "Prefix of the mingw-w64 tools")

if(EXISTS /usr/bin/${QV_MINGW_PREFIX}-g++-posix)
  set(CMAKE_C_COMPILER ${QV_MINGW_PREFIX}-gcc-posix)
  set(CMAKE_CXX_COMPILER ${QV_MINGW_PREFIX}-g++-posix)
else()
  set(CMAKE_C_COMPILER ${QV_MINGW_PREFIX}-gcc)
  set(CMAKE_CXX_COMPILER ${QV_MINGW_PREFIX}-g++)
endif()
set(CMAKE_RC_COMPILER ${QV_MINGW_PREFIX}-windres)
set(CMAKE_AR ${QV_MINGW_PREFIX}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${QV_MINGW_PREFIX}-ranlib CACHE FILEPATH "")

# Target headers and libraries come from the mingw-w64 sysroot only; programs
# run during the build (code generators) are host programs.
# QV_MINGW_DEPS: a folder of extra Windows libraries built for this build
# (scripts/build-windows puts stb there).
set(CMAKE_FIND_ROOT_PATH /usr/${QV_MINGW_PREFIX} ${QV_MINGW_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Sources are UTF-8; wide literals become UTF-16 for the W functions.
set(CMAKE_C_FLAGS_INIT "-finput-charset=UTF-8")
set(CMAKE_CXX_FLAGS_INIT "-finput-charset=UTF-8")

# Reproducible programs: the same sources give the same bytes wherever they
# are built. File names in __FILE__ and in debug information are relative to
# the source and the build folder (the build folder's map comes last, so it
# wins where that folder lies inside the sources), and the linker writes no
# time stamp into the PE header.
get_filename_component(QV_SOURCE_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(qv_prefix_maps "-ffile-prefix-map=${QV_SOURCE_ROOT}/= -ffile-prefix-map=${CMAKE_BINARY_DIR}/=")
string(APPEND CMAKE_C_FLAGS_INIT " ${qv_prefix_maps}")
string(APPEND CMAKE_CXX_FLAGS_INIT " ${qv_prefix_maps}")
string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -Wl,--no-insert-timestamp")
string(APPEND CMAKE_SHARED_LINKER_FLAGS_INIT " -Wl,--no-insert-timestamp")

# Runs the test programs of a cross build under Wine when asked to.
find_program(QV_WINE wine)
if(QV_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QV_WINE})
endif()
