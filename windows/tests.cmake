# Tests and test tools built for Windows, run under Wine by the tests of the Linux build
# (tests/selfextract/wine, tests/player/win32, tests/windows). GoogleTest from Debian's
# sources, linked statically so that a test program needs no DLL of the compiler's
# run-time; it needs the compiler's posix thread model (-DMINGW_THREAD_MODEL=posix).
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest googletest EXCLUDE_FROM_ALL)
set(tests_dir ${QUOM_SOURCE_DIR}/tests)
set(tovo_dir ${QUOM_SOURCE_DIR}/selfextract)

# The stub's logic and its Win32 back end: the logic's Windows rules, the drive rules of
# the path routines and the back end's files.
file(GLOB tovo_logic_sources CONFIGURE_DEPENDS ${tovo_dir}/*.cpp)
list(FILTER tovo_logic_sources EXCLUDE REGEX "/main\\.cpp$")
add_executable(tovo_win32_tests ${tovo_logic_sources} ${tovo_dir}/os/os_win32.cpp
    ${tests_dir}/selfextract/tovo_windows_rules_test.cpp)
target_link_libraries(tovo_win32_tests PRIVATE gtest_main kernel32 user32 shell32 advapi32)
target_link_options(tovo_win32_tests PRIVATE -static)

# The program a package's command starts in the end-to-end tests: it writes its working
# folder and its arguments, one a line, to the file named by TOVO_PROBE_RESULT. A GUI
# program, so that starting it opens no console.
add_executable(tovo_command_probe WIN32 ${tests_dir}/selfextract/wine/command_probe.cpp)
target_link_options(tovo_command_probe PRIVATE -static)

# The player core's tests where drives are real: the shared statement cases on Windows'
# own file system, the path rules, the file statements with names Windows reads by rules
# of its own. Wine's drive Z: is the POSIX root the source tree lies on.
set(core_tests_dir ${tests_dir}/player/core)
add_executable(player_core_win_tests
    ${core_tests_dir}/statement_cases_test.cpp
    ${core_tests_dir}/action_paths_test.cpp
    ${core_tests_dir}/windows_share_names_test.cpp
    ${core_tests_dir}/player_title_test.cpp)
target_compile_definitions(player_core_win_tests PRIVATE
    QUOM_STATEMENT_CASES="Z:${tests_dir}/player/statement_cases.json")
target_link_libraries(player_core_win_tests PRIVATE quom_player_core gtest_main)
target_link_options(player_core_win_tests PRIVATE -static)

# The editor core's tables where the temporary folder, the current folder, the program
# folder's rules and the event editor's scratch file are Windows' own; the Windows
# editor's page texts, what its windows hand the core; where comp.exe's window starts,
# from the editor's Test folder, with Windows' folders; and the replacement of a file
# that Save and every other writer of the kit go through; and the window base every
# Windows program's windows are bound to their objects by.
set(editor_core_tests_dir ${tests_dir}/editor/core)
set(editor_widgets_dir ${QUOM_SOURCE_DIR}/editor/shell/win32/widgets)
add_executable(editor_core_win_tests
    ${editor_core_tests_dir}/actions_test.cpp
    ${editor_core_tests_dir}/moving_test.cpp
    ${editor_core_tests_dir}/page_commands_test.cpp
    ${editor_core_tests_dir}/properties_test.cpp
    ${editor_core_tests_dir}/selection_test.cpp
    ${tests_dir}/editor/win32/page_text_win32_test.cpp
    ${tests_dir}/page/atomic_file_test.cpp
    ${editor_widgets_dir}/page_text_win32.cpp
    ${tests_dir}/compiler/start_place_test.cpp
    ${tests_dir}/windows/window_base_test.cpp)
target_link_libraries(editor_core_win_tests PRIVATE quom_editor_core quom_windows_shared
                                                    quom_compiler gtest_main)
target_link_options(editor_core_win_tests PRIVATE -static)

# Tools of the tests of every Windows program (tests/windows): a DLL that leaves a
# marker where it is loaded, to be planted beside a program, and a program that loads
# DLLs by name with the system's default search.
add_library(planted_dll SHARED ${tests_dir}/windows/planted_dll.cpp)
set_target_properties(planted_dll PROPERTIES PREFIX "" OUTPUT_NAME planted)
target_link_libraries(planted_dll PRIVATE kernel32)
target_link_options(planted_dll PRIVATE -static-libgcc -s)
add_executable(dll_search_probe WIN32 ${tests_dir}/windows/dll_search_probe.cpp)
target_compile_options(dll_search_probe PRIVATE -municode)
target_link_libraries(dll_search_probe PRIVATE shell32 kernel32)
target_link_options(dll_search_probe PRIVATE -municode -static -s)

# The GDI drawing of a page: metafiles played from the budget, a bomb and the real
# pictures beside the source tree (../shared/metafiles, skipped where it is missing).
add_executable(pageview_win32_tests ${tests_dir}/pageview/win32/metafile_payment_test.cpp
    ${tests_dir}/pageview/win32/clock_text_test.cpp ${tests_dir}/pageview/win32/page_scaling_test.cpp)
target_compile_definitions(pageview_win32_tests PRIVATE
    QUOM_METAFILE_CORPUS="Z:${QUOM_SOURCE_DIR}/../shared/metafiles/emf")
target_link_libraries(pageview_win32_tests PRIVATE quom_pageview_win32 gtest_main)
target_link_options(pageview_win32_tests PRIVATE -static)

# What a screen reader finds in the player's window through MSAA, printed for the
# player's Wine test (tests/player/win32).
add_executable(accessible_tree ${tests_dir}/player/win32/accessible_tree.cpp)
target_compile_definitions(accessible_tree PRIVATE UNICODE _UNICODE)
target_link_libraries(accessible_tree PRIVATE oleacc oleaut32 ole32 uuid user32 kernel32)
target_link_options(accessible_tree PRIVATE -static)
