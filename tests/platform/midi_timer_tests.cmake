vexa_test(mm_tests
  test_mm_timer.cpp
  test_mm_midi.cpp
  test_mm_rtmidi.cpp
  test_window_post.cpp
)
target_link_libraries(mm_tests PRIVATE vexa_platform)

# The built-in devices (synthesizer, computer keyboard) and device names,
# through the sequencer library as the program uses them.
vexa_test(midi_builtin_tests
  test_midi_device_names.cpp
  test_midi_builtin.cpp
)
target_link_libraries(midi_builtin_tests PRIVATE ritmo32 vexa_song vexa_platform)

# Vexa's own ports and reconnection against a JACK server of its own.
vexa_test(midi_jack_ports_tests test_midi_jack_ports.cpp ${CMAKE_SOURCE_DIR}/tests/sequencer/jack/jack_processes.cpp LOCK jackd)
target_link_libraries(midi_jack_ports_tests PRIVATE ritmo32 vexa_song vexa_platform)
