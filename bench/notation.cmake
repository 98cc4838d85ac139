vexa_bench(bench_notation ${CMAKE_CURRENT_LIST_DIR}/bench_notation.cpp)
target_link_libraries(bench_notation PRIVATE vexa_notation vexa_song vexa_platform)
