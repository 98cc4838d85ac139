# The sequencer's MIDI input callback.
vexa_bench(bench_input ${CMAKE_CURRENT_LIST_DIR}/bench_input.cpp)
target_link_libraries(bench_input PRIVATE ritmo32 vexa_song vexa_platform)
