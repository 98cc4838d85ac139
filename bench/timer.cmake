vexa_bench(bench_timer ${CMAKE_CURRENT_LIST_DIR}/bench_timer.cpp)
target_link_libraries(bench_timer PRIVATE vexa_platform)
