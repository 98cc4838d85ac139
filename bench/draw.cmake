vexa_bench(bench_draw ${CMAKE_CURRENT_LIST_DIR}/bench_draw.cpp)
target_link_libraries(bench_draw PRIVATE vexa_draw)
