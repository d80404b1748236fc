# Writes the kit's Debian copyright file: the kit's own licence, then what the runtime
# folder bundles and where each bundled source package's copyright file lies.
#
#   cmake -DLICENSE=FILE -DRUNTIME=FOLDER -DOUT=FILE -P write_copyright.cmake
set(here ${CMAKE_CURRENT_LIST_DIR})
file(READ ${here}/copyright-header.txt text)
file(READ ${LICENSE} licence)
string(APPEND text "${licence}")
file(READ ${here}/copyright-bundled.txt bundled)
string(APPEND text "${bundled}")
foreach(part "" midi/ kit/)
    file(GLOB sources LIST_DIRECTORIES true RELATIVE ${RUNTIME}/${part}licences
         ${RUNTIME}/${part}licences/*)
    list(SORT sources)
    foreach(source ${sources})
        if(EXISTS ${RUNTIME}/${part}licences/${source}/copyright)
            string(APPEND text
                   "  ${source}: /usr/lib/quom-kit/quom-runtime/${part}licences/${source}/copyright\n")
        endif()
    endforeach()
endforeach()
file(WRITE ${OUT} "${text}")
