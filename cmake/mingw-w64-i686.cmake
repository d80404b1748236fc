# Toolchain for 32-bit Windows programs built with mingw-w64 (Debian's
# g++-mingw-w64-i686 and binutils-mingw-w64-i686), the kind the kit ships. The build
# configures the Windows project with it (windows_builds.cmake); by hand:
#   cmake -S windows -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake ...
set(CMAKE_SYSTEM_PROCESSOR i686)
set(MINGW_PREFIX i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
