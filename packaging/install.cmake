# The install tree (cmake --install, and the Debian package built from it):
#   bin/vexa, bin/vexa-lesson
#   lib/<triplet>/vexa/   the private libraries, the MIDI modules, vexa-lesson-render
#   share/vexa/           Lessons/, help/ (the manual the program shows)
#   share/applications, share/mime/packages, share/icons/hicolor,
#   share/metainfo, share/man/man1
# Run paths are relative to each file ($ORIGIN), so the tree works wherever
# it is unpacked and names no folder of the build.

set(vexa_private_libs ritmo32 vexa_platform vexa_midi vexa_midi_rtmidi vexa_midi_synth)
set_target_properties(vexa vexa-lesson PROPERTIES INSTALL_RPATH "$ORIGIN/${VEXA_BIN_TO_PKGLIB}")
set_target_properties(vexa-lesson-render ${vexa_private_libs} PROPERTIES INSTALL_RPATH "$ORIGIN")

install(TARGETS vexa vexa-lesson RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS vexa-lesson-render RUNTIME DESTINATION ${VEXA_PKGLIBDIR})
install(TARGETS ${vexa_private_libs} LIBRARY DESTINATION ${VEXA_PKGLIBDIR} NAMELINK_SKIP)

install(DIRECTORY ${VEXA_OUTPUT_DIR}/Lessons/ DESTINATION ${VEXA_PKGDATADIR}/Lessons
  FILES_MATCHING PATTERN "*.vex")
install(DIRECTORY ${VEXA_OUTPUT_DIR}/help/ DESTINATION ${VEXA_PKGDATADIR}/help)

set(desktop ${CMAKE_SOURCE_DIR}/resources/desktop)
install(FILES ${desktop}/vexa.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${desktop}/vexa-lesson.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME vexa.xml)
# The release the metainfo names: the version and date of the changelog's
# first entry, which must be the project's version.
file(STRINGS ${CMAKE_SOURCE_DIR}/packaging/changelog vexa_changelog)
list(GET vexa_changelog 0 vexa_top)
if(NOT vexa_top MATCHES "^vexa \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog starts with '${vexa_top}', not version ${PROJECT_VERSION}")
endif()
foreach(line ${vexa_changelog})
  if(line MATCHES "^ -- .*  [A-Z][a-z][a-z], ([0-9][0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9])")
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(FIND months ${CMAKE_MATCH_2} m)
    math(EXPR m "${m} + 1")
    if(m LESS 10)
      set(m 0${m})
    endif()
    set(VEXA_RELEASE_DATE ${CMAKE_MATCH_3}-${m}-${CMAKE_MATCH_1})
    break()
  endif()
endforeach()
configure_file(${desktop}/vexa.metainfo.xml.in ${CMAKE_BINARY_DIR}/vexa.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/vexa.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
  RENAME org.vexa.Vexa.metainfo.xml)

set(icons ${CMAKE_SOURCE_DIR}/resources/bitmaps/about)
install(FILES ${icons}/vexa.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${icons}/vexa-${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME vexa.png)
endforeach()

install(FILES ${CMAKE_BINARY_DIR}/manual/vexa.1.gz ${CMAKE_BINARY_DIR}/manual/vexa-lesson.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
