vexa_bench(bench_timer ${CMAKE_CURRENT_LIST_DIR}/bench_timer.cpp)
target_link_libraries(bench_timer PRIVATE vexa_platform)

# The bare absolute-deadline loop that bench/clock_goal.sh runs beside play.
add_executable(deadline_loop ${CMAKE_CURRENT_LIST_DIR}/deadline_loop.cpp)
