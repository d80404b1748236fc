# The Windows kit laid out in the build tree as it ships, so that the Windows editor's
# Test, Help and Compile work from the build under Wine: build/<preset>/kit-windows/
# (QUOM_WINDOWS_KIT_DIR) holds quom.exe, the Windows player run.exe and the Test folder
# temp\; the Windows comp.exe (with the Windows stub in compiler\windows\) and help.exe
# (with the manual) go into compiler\ and help\ below it. Copied
# again on every build, as the Windows programs are built every time.
get_property(quom_win32_player GLOBAL PROPERTY QUOM_WIN32_PLAYER)
get_property(quom_win32_editor GLOBAL PROPERTY QUOM_WIN32_EDITOR)
if(NOT quom_win32_player)
    return()
endif()
set(windows_kit_copies COMMAND ${CMAKE_COMMAND} -E copy_if_different ${quom_win32_player}
                               ${QUOM_WINDOWS_KIT_DIR}/run.exe)
set(windows_kit_files ${QUOM_WINDOWS_KIT_DIR}/run.exe)
if(quom_win32_editor)
    list(APPEND windows_kit_copies COMMAND ${CMAKE_COMMAND} -E copy_if_different
                                           ${quom_win32_editor} ${QUOM_WINDOWS_KIT_DIR}/quom.exe)
    list(APPEND windows_kit_files ${QUOM_WINDOWS_KIT_DIR}/quom.exe)
endif()
# comp.exe with the Windows stub below it (it packs the kit's own run.exe, one folder
# up) and the caption face its web pages carry and are measured by in fonts\, help.exe
# with the manual beside it.
get_property(quom_win32_compiler GLOBAL PROPERTY QUOM_WIN32_COMPILER)
# Debian's fonts-liberation2, the face every kit draws captions in.
set(QUOM_CAPTION_FACE /usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf)
get_property(quom_win32_help GLOBAL PROPERTY QUOM_WIN32_HELP)
get_property(tovo_win32_stub GLOBAL PROPERTY TOVO_WIN32_STUB)
if(quom_win32_compiler AND tovo_win32_stub)
    list(APPEND windows_kit_copies
         COMMAND ${CMAKE_COMMAND} -E make_directory ${QUOM_WINDOWS_KIT_DIR}/compiler/windows
         COMMAND ${CMAKE_COMMAND} -E copy_if_different ${quom_win32_compiler}
                 ${QUOM_WINDOWS_KIT_DIR}/compiler/comp.exe
         COMMAND ${CMAKE_COMMAND} -E copy_if_different ${tovo_win32_stub}
                 ${QUOM_WINDOWS_KIT_DIR}/compiler/windows/tovo.exe
         COMMAND ${CMAKE_COMMAND} -E make_directory ${QUOM_WINDOWS_KIT_DIR}/compiler/fonts
         COMMAND ${CMAKE_COMMAND} -E copy_if_different ${QUOM_CAPTION_FACE}
                 ${QUOM_WINDOWS_KIT_DIR}/compiler/fonts/LiberationSerif-Regular.ttf)
    list(APPEND windows_kit_files ${QUOM_WINDOWS_KIT_DIR}/compiler/comp.exe
                                  ${QUOM_WINDOWS_KIT_DIR}/compiler/windows/tovo.exe
                                  ${QUOM_WINDOWS_KIT_DIR}/compiler/fonts/LiberationSerif-Regular.ttf)
    # The sound font the web target cuts the pages' instruments from, unless the Linux
    # part's runtime carries it (compiler/linux/quom-runtime/midi).
    if(EXISTS /usr/share/sounds/sf2/TimGM6mb.sf2 AND NOT QUOM_WINDOWS_LINUX_PART)
        list(APPEND windows_kit_copies
             COMMAND ${CMAKE_COMMAND} -E make_directory ${QUOM_WINDOWS_KIT_DIR}/compiler/midi
             COMMAND ${CMAKE_COMMAND} -E copy_if_different /usr/share/sounds/sf2/TimGM6mb.sf2
                     ${QUOM_WINDOWS_KIT_DIR}/compiler/midi/TimGM6mb.sf2)
        list(APPEND windows_kit_files ${QUOM_WINDOWS_KIT_DIR}/compiler/midi/TimGM6mb.sf2)
    else()
        # A copy left by an earlier build would be read instead, and hide a kit that
        # lost the one it carries.
        list(APPEND windows_kit_copies COMMAND ${CMAKE_COMMAND} -E rm -rf
                                               ${QUOM_WINDOWS_KIT_DIR}/compiler/midi)
    endif()
endif()
if(quom_win32_help)
    list(APPEND windows_kit_copies
         COMMAND ${CMAKE_COMMAND} -E make_directory ${QUOM_WINDOWS_KIT_DIR}/help
         COMMAND ${CMAKE_COMMAND} -E copy_if_different ${quom_win32_help} ${QUOM_MANUAL_PAGES}
                 ${QUOM_WINDOWS_KIT_DIR}/help)
    list(APPEND windows_kit_files ${QUOM_WINDOWS_KIT_DIR}/help/help.exe)
endif()
add_custom_target(windows_kit ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QUOM_WINDOWS_KIT_DIR}/temp
    ${windows_kit_copies}
    BYPRODUCTS ${windows_kit_files}
    COMMENT "Laying out the Windows kit in kit-windows"
    VERBATIM)
get_property(quom_windows_shipped GLOBAL PROPERTY QUOM_WINDOWS_SHIPPED)
add_dependencies(windows_kit ${quom_windows_shipped})
