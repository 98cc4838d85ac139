vexa_bench(bench_layout ${CMAKE_CURRENT_LIST_DIR}/bench_layout.cpp)
target_link_libraries(bench_layout PRIVATE vexa_notation vexa_song vexa_platform)
