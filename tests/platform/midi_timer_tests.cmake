vexa_test(mm_tests
  test_mm_timer.cpp
  test_mm_midi.cpp
  test_mm_rtmidi.cpp
  test_window_post.cpp
)
target_link_libraries(mm_tests PRIVATE vexa_platform)
