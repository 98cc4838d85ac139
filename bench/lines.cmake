vexa_bench(bench_lines ${CMAKE_CURRENT_LIST_DIR}/bench_lines.cpp)
target_link_libraries(bench_lines PRIVATE vexa_notation_draw vexa_notation vexa_song vexa_platform)
