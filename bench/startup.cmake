# Start-up of the program: from the application object to the first paint
# of the lesson's window, offscreen.
if(TARGET vexa_shell)
  add_executable(bench_startup ${CMAKE_CURRENT_LIST_DIR}/bench_startup.cpp)
  target_link_libraries(bench_startup PRIVATE vexa_shell benchmark::benchmark)
  add_dependencies(bench_startup lessons)
  target_compile_definitions(bench_startup PRIVATE VEXA_LESSONS_DIR="${VEXA_OUTPUT_DIR}/Lessons")
  target_include_directories(bench_startup PRIVATE ${CMAKE_SOURCE_DIR}/tests)
endif()
