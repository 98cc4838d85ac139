# The Debian package: cpack -G DEB in the build folder gives
# vexa_<version>_<arch>.deb from the install tree, stripped, with its
# dependencies found by dpkg-shlibdeps, the copyright file and the changelog.
set(CPACK_PACKAGE_NAME vexa)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Vexa developers")
set(CPACK_PACKAGE_CONTACT "The Vexa developers <vexa@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "trainer for sight reading music at a MIDI keyboard")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Vexa shows music as staff notation, plays it through a MIDI output or its\n"
  "built-in synthesizer and listens to what you play on a MIDI keyboard, the\n"
  "on-screen piano or the computer keyboard. Note Mode is a note-recognition\n"
  "game; Phrase Mode records a passage played after a metronome count-in and\n"
  "judges every note. A course of lessons comes with the program.")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Beside the libraries dpkg-shlibdeps finds: a soundfont for the built-in
# synthesizer and Qt's platform plugins, without which no window opens.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "qt6-qpa-plugins, fluid-soundfont-gm | timgm6mb-soundfont | musescore-general-soundfont-small")
# The music font draws the score sharp at every zoom (without it, the
# score's own pixel glyphs are smoothed).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "lilypond-fonts")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "jackd2")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# Files every Debian package carries in /usr/share/doc/vexa: the copyright
# file as it is, the changelog compressed.
set(doc ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${doc})
add_custom_command(OUTPUT ${doc}/changelog.gz
  COMMAND gzip -n -9 -c ${CMAKE_SOURCE_DIR}/packaging/changelog > ${doc}/changelog.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog)
add_custom_target(package_changelog ALL DEPENDS ${doc}/changelog.gz)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${doc}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vexa)

include(CPack)
