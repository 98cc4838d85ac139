# MIDI devices (ALSA and JACK through RtMidi, and virtual ones), the
# periodic timer and the posted window messages.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(RTMIDI REQUIRED IMPORTED_TARGET rtmidi)
pkg_check_modules(JACK REQUIRED IMPORTED_TARGET jack)
target_sources(vexa_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/midi_message.cpp
  ${CMAKE_CURRENT_LIST_DIR}/midi_port_names.cpp
  ${CMAKE_CURRENT_LIST_DIR}/midi_device_names.cpp
  ${CMAKE_CURRENT_LIST_DIR}/midi_backend_choice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/midi_devices.cpp
  ${CMAKE_CURRENT_LIST_DIR}/midi_rtmidi_loader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/midi_module.cpp
  ${CMAKE_CURRENT_LIST_DIR}/midi_virtual.cpp
  ${CMAKE_CURRENT_LIST_DIR}/midi_builtin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/midi_synth.cpp
  ${CMAKE_CURRENT_LIST_DIR}/midi_default_devices.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mm_timer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_post.cpp
)
target_link_libraries(vexa_platform PRIVATE ${CMAKE_DL_LIBS})
target_link_libraries(vexa_platform PUBLIC Threads::Threads)

# ALSA and JACK through RtMidi, loaded by the platform library on first use.
add_library(vexa_midi_rtmidi MODULE ${CMAKE_CURRENT_LIST_DIR}/midi_rtmidi.cpp)
target_link_libraries(vexa_midi_rtmidi PRIVATE vexa_platform PkgConfig::RTMIDI PkgConfig::JACK)
# Vexa's own ports, one client for both, over the ALSA and JACK APIs.
pkg_check_modules(ALSA REQUIRED IMPORTED_TARGET alsa)
target_sources(vexa_midi_rtmidi PRIVATE ${CMAKE_CURRENT_LIST_DIR}/midi_own_ports.cpp)
target_link_libraries(vexa_midi_rtmidi PRIVATE PkgConfig::ALSA)
set_target_properties(vexa_midi_rtmidi PROPERTIES PREFIX "lib" CXX_VISIBILITY_PRESET hidden)

# The built-in synthesizer over FluidSynth, loaded like the RtMidi module.
pkg_check_modules(FLUIDSYNTH REQUIRED IMPORTED_TARGET fluidsynth)
add_library(vexa_midi_synth MODULE ${CMAKE_CURRENT_LIST_DIR}/midi_synth_fluid.cpp)
target_link_libraries(vexa_midi_synth PRIVATE vexa_platform PkgConfig::FLUIDSYNTH)
set_target_properties(vexa_midi_synth PROPERTIES PREFIX "lib" CXX_VISIBILITY_PRESET hidden)
