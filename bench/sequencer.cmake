# The sequencer's playback step.
vexa_bench(bench_playback ${CMAKE_CURRENT_LIST_DIR}/bench_playback.cpp)
target_link_libraries(bench_playback PRIVATE ritmo32 vexa_song vexa_platform)
