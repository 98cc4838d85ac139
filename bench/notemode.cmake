# The Note Mode game: one frame of the game with its drawing, and one
# played note from its arrival to the target drawn.
if(TARGET vexa_notemode)
  # Its own main: the views need a QApplication.
  add_executable(bench_notemode ${CMAKE_CURRENT_LIST_DIR}/bench_notemode.cpp)
  target_link_libraries(bench_notemode PRIVATE vexa_notemode benchmark::benchmark)
  target_include_directories(bench_notemode PRIVATE ${CMAKE_SOURCE_DIR}/tests)
endif()
