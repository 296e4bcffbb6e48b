# Runs `cmake --install` into PREFIX and checks that every file lands in its
# freedesktop place and that the desktop entry and MIME type are valid.
# -DBINARY_DIR=<build dir> -DPREFIX=<scratch prefix>
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BINARY_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc})")
endif()

set(expected
  bin/orvel-rel
  bin/orvel-rel-viewer
  share/orvel-rel-viewer/Help/ORVELRELVIEWER.CHM
  share/orvel-rel-viewer/samples/sample.rel
  share/applications/io.github.orvel.RelViewer.desktop
  share/metainfo/io.github.orvel.RelViewer.metainfo.xml
  share/mime/packages/orvel-rel-viewer.xml
  share/thumbnailers/orvel-rel.thumbnailer
  share/bash-completion/completions/orvel-rel
  share/man/man1/orvel-rel.1.gz
  share/man/man1/orvel-rel-viewer.1.gz
  share/doc/orvel-rel-viewer/copyright
  share/icons/hicolor/scalable/apps/orvel-rel-viewer.svg)
foreach(size 16 22 24 32 48 64 128 256)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/orvel-rel-viewer.png)
endforeach()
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
  execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${PREFIX}/share/applications/io.github.orvel.RelViewer.desktop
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

# The desktop's own type lookup knows a report by its name and, without
# the extension, by its first bytes.
find_program(XDG_MIME xdg-mime REQUIRED)
file(COPY_FILE ${BINARY_DIR}/samples/sample.rel ${PREFIX}/probe.REL)
file(COPY_FILE ${BINARY_DIR}/samples/sample.rel ${PREFIX}/probe-without-extension)
foreach(probe probe.REL probe-without-extension)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_DIRS=${PREFIX}/share:/usr/share
                          ${XDG_MIME} query filetype ${PREFIX}/${probe}
                  OUTPUT_VARIABLE type OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT type STREQUAL "application/x-orvel-rel")
    message(FATAL_ERROR "xdg-mime query filetype ${probe}: '${type}'")
  endif()
endforeach()
message(STATUS "install layout checked in ${PREFIX}")
