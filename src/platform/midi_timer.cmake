# MIDI devices (ALSA and JACK through RtMidi, and virtual ones), the
# periodic timer and the posted window messages.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(RTMIDI REQUIRED IMPORTED_TARGET rtmidi)
pkg_check_modules(JACK REQUIRED IMPORTED_TARGET jack)
target_sources(vexa_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/midi_message.cpp
  ${CMAKE_CURRENT_LIST_DIR}/midi_port_names.cpp
  ${CMAKE_CURRENT_LIST_DIR}/midi_backend_choice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/midi_devices.cpp
  ${CMAKE_CURRENT_LIST_DIR}/midi_rtmidi.cpp
  ${CMAKE_CURRENT_LIST_DIR}/midi_virtual.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mm_timer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_post.cpp
)
target_link_libraries(vexa_platform PRIVATE PkgConfig::RTMIDI PkgConfig::JACK)
target_link_libraries(vexa_platform PUBLIC Threads::Threads)
