# The kit's Windows programs come from one project, windows/, which every build of the
# tree configures with the mingw-w64 toolchains of this folder and builds, where the
# cross compilers are installed, once for each kind of Windows build:
#
#   windows/i686        the programs the kit ships, 32-bit and built for size:
#                       tovo-win32.exe (the Windows stub, exactly 39,424 bytes), run.exe,
#                       quom.exe, comp.exe, help.exe, setup.exe
#   windows/i686-tests  the 32-bit tests and test tools (GoogleTest needs the compiler's
#                       posix threads, which the shipped programs do without)
#   windows/x86_64      the same programs and their tests built for 64-bit Windows, which
#                       Wine runs without emulation: most Windows tests run through them
#
# Each kind builds the libraries every Windows program shares once. Without the cross
# compilers the rest of the tree builds as before and the Windows tests are not
# registered; a sanitizer build makes only the shipped programs, a fuzzing build none.
# What the rest of the build takes from here, as global properties:
#   TOVO_WIN32_STUB, QUOM_WIN32_PLAYER, QUOM_WIN32_EDITOR   the shipped stub, player and
#                                        editor
#   QUOM_WIN32_COMPILER, QUOM_WIN32_HELP the shipped comp.exe and help.exe
#   QUOM_WIN32_SETUP                     the shipped setup.exe
#   QUOM_WINDOWS_SHIPPED                 the target that builds them
#   TOVO_WIN32_TESTS, QUOM_WIN32_CORE_TESTS, QUOM_WIN32_EDITOR_CORE_TESTS   the stub's,
#                                        the player core's and the editor core's 32-bit
#                                        unit tests
#   QUOM_WIN32_TEST_TOOLS                the folder of the 32-bit test tools
#   TOVO_WIN64_DIR                       the folder of the 64-bit build: tovo-win64.exe,
#                                        run.exe, the unit tests and the test tools
#   QUOM_WIN64_PLAYER, QUOM_WIN64_EDITOR, QUOM_WIN64_CORE_TESTS,
#   QUOM_WIN64_EDITOR_CORE_TESTS, QUOM_WIN64_TEST_TOOLS   the same, by name
#   QUOM_WIN64_COMPILER                  the 64-bit comp.exe
# scripts/start.sh turns them off: the Linux kit alone, built in minutes.
option(QUOM_WINDOWS_BUILDS "Build the Windows programs where the cross compilers are installed"
       ON)
if(CMAKE_CROSSCOMPILING OR QUOM_FUZZ OR NOT QUOM_WINDOWS_BUILDS)
    return()
endif()
find_program(QUOM_MINGW32_CXX NAMES i686-w64-mingw32-g++-win32 i686-w64-mingw32-g++)
find_program(QUOM_MINGW32_POSIX_CXX NAMES i686-w64-mingw32-g++-posix)
find_program(QUOM_MINGW64_POSIX_CXX NAMES x86_64-w64-mingw32-g++-posix)
if(NOT QUOM_MINGW32_CXX)
    return()
endif()
include(ExternalProject)
set(quom_have_gtest OFF)
if(EXISTS /usr/src/googletest/CMakeLists.txt)
    set(quom_have_gtest ON)
endif()

# One kind of Windows build: the project in windows/ configured with the toolchain of
# ARCH (i686 or x86_64) into build/<preset>/windows/NAME, where its programs lie side by
# side. PRODUCTS are the files the rest of the build uses.
function(quom_windows_build name)
    cmake_parse_arguments(ARG "" "ARCH;BUILD_TYPE" "OPTIONS;PRODUCTS" ${ARGN})
    set(dir ${CMAKE_BINARY_DIR}/windows/${name})
    list(TRANSFORM ARG_PRODUCTS PREPEND ${dir}/)
    ExternalProject_Add(quom_windows_${name}
        SOURCE_DIR ${PROJECT_SOURCE_DIR}/windows
        BINARY_DIR ${dir}
        CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-w64-${ARG_ARCH}.cmake
                   -DCMAKE_BUILD_TYPE=${ARG_BUILD_TYPE} ${ARG_OPTIONS}
        BUILD_ALWAYS ON
        INSTALL_COMMAND ""
        BUILD_BYPRODUCTS ${ARG_PRODUCTS})
endfunction()

quom_windows_build(i686 ARCH i686 BUILD_TYPE MinSizeRel
    PRODUCTS tovo-win32.exe run.exe quom.exe comp.exe help.exe setup.exe)
set_property(GLOBAL PROPERTY QUOM_WINDOWS_SHIPPED quom_windows_i686)
set_property(GLOBAL PROPERTY TOVO_WIN32_STUB ${CMAKE_BINARY_DIR}/windows/i686/tovo-win32.exe)
set_property(GLOBAL PROPERTY QUOM_WIN32_PLAYER ${CMAKE_BINARY_DIR}/windows/i686/run.exe)
set_property(GLOBAL PROPERTY QUOM_WIN32_EDITOR ${CMAKE_BINARY_DIR}/windows/i686/quom.exe)
set_property(GLOBAL PROPERTY QUOM_WIN32_COMPILER ${CMAKE_BINARY_DIR}/windows/i686/comp.exe)
set_property(GLOBAL PROPERTY QUOM_WIN32_HELP ${CMAKE_BINARY_DIR}/windows/i686/help.exe)
set_property(GLOBAL PROPERTY QUOM_WIN32_SETUP ${CMAKE_BINARY_DIR}/windows/i686/setup.exe)

# The Windows tests run once, in the build without sanitizers.
if(QUOM_SANITIZE OR NOT quom_have_gtest)
    return()
endif()
if(QUOM_MINGW32_POSIX_CXX)
    quom_windows_build(i686-tests ARCH i686 BUILD_TYPE RelWithDebInfo
        OPTIONS -DMINGW_THREAD_MODEL=posix -DQUOM_WINDOWS_PROGRAMS=OFF -DQUOM_WINDOWS_TESTS=ON
        PRODUCTS tovo_win32_tests.exe player_core_win_tests.exe editor_core_win_tests.exe
                 planted.dll dll_search_probe.exe)
    set(tools ${CMAKE_BINARY_DIR}/windows/i686-tests)
    set_property(GLOBAL PROPERTY TOVO_WIN32_TESTS ${tools}/tovo_win32_tests.exe)
    set_property(GLOBAL PROPERTY QUOM_WIN32_CORE_TESTS ${tools}/player_core_win_tests.exe)
    set_property(GLOBAL PROPERTY QUOM_WIN32_EDITOR_CORE_TESTS ${tools}/editor_core_win_tests.exe)
    set_property(GLOBAL PROPERTY QUOM_WIN32_TEST_TOOLS ${tools})
endif()
if(QUOM_MINGW64_POSIX_CXX)
    # A 64-bit stub cannot be 39,424 bytes; it has a StubSize of its own.
    quom_windows_build(x86_64 ARCH x86_64 BUILD_TYPE RelWithDebInfo
        OPTIONS -DMINGW_THREAD_MODEL=posix -DQUOM_WINDOWS_TESTS=ON -DTOVO_STUB_SIZE=65536
        PRODUCTS tovo-win64.exe run.exe quom.exe comp.exe help.exe tovo_win32_tests.exe
                 tovo_command_probe.exe player_core_win_tests.exe editor_core_win_tests.exe
                 pageview_win32_tests.exe planted.dll dll_search_probe.exe
                 accessible_tree.exe)
    set(dir ${CMAKE_BINARY_DIR}/windows/x86_64)
    set_property(GLOBAL PROPERTY TOVO_WIN64_DIR ${dir})
    set_property(GLOBAL PROPERTY QUOM_WIN64_PLAYER ${dir}/run.exe)
    set_property(GLOBAL PROPERTY QUOM_WIN64_EDITOR ${dir}/quom.exe)
    set_property(GLOBAL PROPERTY QUOM_WIN64_COMPILER ${dir}/comp.exe)
    set_property(GLOBAL PROPERTY QUOM_WIN64_CORE_TESTS ${dir}/player_core_win_tests.exe)
    set_property(GLOBAL PROPERTY QUOM_WIN64_EDITOR_CORE_TESTS ${dir}/editor_core_win_tests.exe)
    set_property(GLOBAL PROPERTY QUOM_WIN64_TEST_TOOLS ${dir})
endif()
