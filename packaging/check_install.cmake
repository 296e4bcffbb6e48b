# Runs `cmake --install` into PREFIX and checks that every file lands in its
# freedesktop place and that the desktop entry and MIME type are valid.
# -DBINARY_DIR=<build dir> -DPREFIX=<scratch prefix> -DVIEWER=<1 when the viewer is built>
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BINARY_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc})")
endif()

set(expected
  bin/orvel-rel
  bin/Help/ORVELRELVIEWER.CHM
  share/applications/orvel-rel-viewer.desktop
  share/mime/packages/orvel-rel-viewer.xml
  share/icons/hicolor/scalable/apps/orvel-rel-viewer.svg)
foreach(size 16 22 24 32 48 64 128 256)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/orvel-rel-viewer.png)
endforeach()
if(VIEWER)
  list(APPEND expected bin/orvel-rel-viewer)
endif()
foreach(f ${expected})
  if(NOT EXISTS ${PREFIX}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
foreach(f bin/orvel-rel bin/orvel-rel-viewer)
  if(EXISTS ${PREFIX}/${f} AND NOT IS_DIRECTORY ${PREFIX}/${f})
    file(READ ${PREFIX}/${f} head LIMIT 4 HEX)
    if(NOT head STREQUAL "7f454c46")
      message(FATAL_ERROR "${f} is not a program")
    endif()
  endif()
endforeach()

# The installed icons are drawn at their sizes.
file(READ ${PREFIX}/share/icons/hicolor/48x48/apps/orvel-rel-viewer.png png HEX)
string(SUBSTRING "${png}" 32 16 size)  # IHDR width and height
if(NOT size STREQUAL "0000003000000030")
  message(FATAL_ERROR "the 48x48 icon is ${size}")
endif()

find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(DESKTOP_FILE_VALIDATE)
  execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${PREFIX}/share/applications/orvel-rel-viewer.desktop
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0 OR NOT out STREQUAL "")
    message(FATAL_ERROR "desktop entry: ${out}")
  endif()
endif()

# The MIME database built from the package knows *.rel in any case.
find_program(UPDATE_MIME_DATABASE update-mime-database)
if(UPDATE_MIME_DATABASE)
  execute_process(COMMAND ${UPDATE_MIME_DATABASE} ${PREFIX}/share/mime RESULT_VARIABLE rc
                  OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "update-mime-database: ${out}")
  endif()
  file(STRINGS ${PREFIX}/share/mime/globs2 globs REGEX "application/x-orvel-rel")
  if(NOT globs STREQUAL "50:application/x-orvel-rel:*.rel")
    message(FATAL_ERROR "MIME globs: '${globs}'")
  endif()
endif()
message(STATUS "install layout checked in ${PREFIX}")
