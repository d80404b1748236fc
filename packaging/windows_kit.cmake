# The Windows kit laid out in the build tree as it ships, so that the Windows editor's
# Test, Help and Compile work from the build under Wine: build/<preset>/kit-windows/
# (QUOM_WINDOWS_KIT_DIR) holds quom.exe, the Windows player run.exe and the Test folder
# temp\; the Windows comp.exe and help.exe go into compiler\ and help\ below it. Copied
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
add_custom_target(windows_kit ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QUOM_WINDOWS_KIT_DIR}/temp
    ${windows_kit_copies}
    BYPRODUCTS ${windows_kit_files}
    COMMENT "Laying out the Windows kit in kit-windows"
    VERBATIM)
get_property(quom_windows_shipped GLOBAL PROPERTY QUOM_WINDOWS_SHIPPED)
add_dependencies(windows_kit ${quom_windows_shipped})
