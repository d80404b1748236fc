# The kit as a Debian package: `cmake --build build/default --target deb` (or cpack -G DEB
# in the build folder) writes build/<preset>/quom-kit_<version>_<arch>.deb of what
# `cmake --install` installs below /usr. The installed programs load the system's
# libraries, so the package depends on their Debian packages (found by dpkg-shlibdeps
# when packing, see debian_depends.cmake) instead of carrying copies; the runtime folder
# it installs is only packed into packages by comp.exe.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quom-kit)
set(CPACK_PACKAGE_VENDOR "Quom kit")
# The project has no mail host of its own: an address of the domain kept for examples.
set(CPACK_PACKAGE_CONTACT "Quom kit maintainers <quom-kit@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Page editor, player and package compiler (Visual Quom++)")
# Lines as the control file shows them (at most 80 characters).
set(CPACK_PACKAGE_DESCRIPTION "Design interactive pages with buttons, labels and pictures, give them
click actions, test them in the player and compile them into self-extracting
packages that play on Linux desktops without the kit.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://example.org/quom-kit")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/packaging/debian_depends.cmake)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR})

# The programs dpkg-shlibdeps reads, and what they open without linking it: FluidSynth
# (at the first Midi statement) and the faces pages are drawn in (fonts-liberation2, also
# carried by the runtime folder). The sound font comes with the runtime folder.
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/packaging/debian_programs.txt CONTENT
     "$<TARGET_FILE:quom>;$<TARGET_FILE:run_exe>;$<TARGET_FILE:comp_exe>;$<TARGET_FILE:help_exe>;$<TARGET_FILE:qmx>;$<TARGET_FILE:tovo-pack>")
set(QUOM_DEBIAN_EXTRA_DEPENDS "libfluidsynth3;fonts-liberation2")
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian_depends.cmake.in
               ${CMAKE_BINARY_DIR}/packaging/debian_depends.cmake @ONLY)
include(CPack)

# What Debian asks of every package beside its programs, in /usr/share/doc/quom-kit:
# the copyright file (the kit's licence, and where the copyright files of the libraries
# the runtime folder bundles lie) and the changelog, compressed as dpkg expects; and
# lintian's overrides, each with its reason.
set(debian_docs ${CMAKE_BINARY_DIR}/packaging/debian)
set(debian_sources ${CMAKE_CURRENT_LIST_DIR}/debian)
configure_file(${debian_sources}/changelog.in ${debian_docs}/changelog @ONLY)
add_custom_command(OUTPUT ${debian_docs}/copyright ${debian_docs}/changelog.gz
    COMMAND ${CMAKE_COMMAND} -DLICENSE=${PROJECT_SOURCE_DIR}/LICENSE
            -DRUNTIME=${QUOM_LINUX_RUNTIME} -DOUT=${debian_docs}/copyright
            -P ${debian_sources}/write_copyright.cmake
    COMMAND gzip -9nf -k ${debian_docs}/changelog
    DEPENDS ${debian_sources}/write_copyright.cmake ${debian_sources}/copyright-header.txt
            ${debian_sources}/copyright-bundled.txt ${PROJECT_SOURCE_DIR}/LICENSE
            ${debian_docs}/changelog ${CMAKE_BINARY_DIR}/packaging/quom-runtime.stamp
    COMMENT "Writing the Debian copyright file and changelog"
    VERBATIM)
add_custom_target(debian_docs ALL DEPENDS ${debian_docs}/copyright ${debian_docs}/changelog.gz)
install(FILES ${debian_docs}/copyright ${debian_docs}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quom-kit)
install(FILES ${debian_sources}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME quom-kit)

add_custom_target(deb
    COMMAND cpack -G DEB --config ${CMAKE_BINARY_DIR}/CPackConfig.cmake
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    DEPENDS quom run_exe comp_exe help_exe qmx tovo-pack tovo linux_runtime debian_docs
    COMMENT "Making the kit's Debian package"
    VERBATIM)
