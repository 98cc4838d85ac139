vexa_test(draw_tests
  test_draw_context.cpp
  test_draw_blit.cpp
  test_draw_bitmaps.cpp
)
target_link_libraries(draw_tests PRIVATE vexa_draw)
