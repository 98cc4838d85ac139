# The shell: the whole program offscreen, and its plain parts.
vexa_test(shell_tests
  ${CMAKE_CURRENT_LIST_DIR}/test_shell_parts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_program_start.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_main_frame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_device_supervisor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_statistics.cpp
)
find_package(Qt6 REQUIRED COMPONENTS Test)
target_link_libraries(shell_tests PRIVATE vexa_shell Qt6::Test)
add_dependencies(shell_tests lessons)
target_compile_definitions(shell_tests PRIVATE VEXA_LESSONS_DIR="${VEXA_OUTPUT_DIR}/Lessons")

# The real program under a virtual X server, seen from outside.
find_program(XVFB_RUN xvfb-run)
find_program(IMPORT_TOOL import)
if(XVFB_RUN AND IMPORT_TOOL)
  add_test(NAME program_screenshot
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/program_screenshot.sh $<TARGET_FILE_DIR:vexa>)
  set_tests_properties(program_screenshot PROPERTIES LABELS program_screenshot TIMEOUT 120)
  # Qt's own options are not lessons to open.
  add_test(NAME program_screenshot_qt_options
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/program_screenshot.sh $<TARGET_FILE_DIR:vexa> -style Fusion)
  set_tests_properties(program_screenshot_qt_options PROPERTIES LABELS program_screenshot TIMEOUT 120)
endif()
