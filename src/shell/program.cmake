# The shell library (application object, main window, child frames,
# toolbar, statistics) and the program vexa.
add_library(vexa_shell STATIC
  ${CMAKE_CURRENT_LIST_DIR}/shell_resources.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shell_icons.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_placement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/midi_lamp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/device_supervisor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/recent_files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_pane.cpp
  ${CMAKE_CURRENT_LIST_DIR}/up_down.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vex_toolbar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/child_frames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/statistics_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_frame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vex_app.cpp
  ${CMAKE_CURRENT_LIST_DIR}/doc_templates.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shell_hooks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shell_start.cpp
)
target_link_libraries(vexa_shell PUBLIC vexa_lesson_view vexa_lesson vexa_framework Qt6::Widgets)
foreach(part vexa_notemode vexa_dialogs vexa_piano vexa_chooser)
  if(TARGET ${part})
    target_link_libraries(vexa_shell PUBLIC ${part})
  endif()
endforeach()

add_executable(vexa ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(vexa PRIVATE vexa_shell)
add_dependencies(vexa lessons)

# Installed, the program keeps its folder (settings files, user folder,
# lessons and the sequencer library beside it); the desktop opens lessons
# with it through its desktop entry and the lesson file type, in place of
# registering at each start.
include(GNUInstallDirs)
set(VEXA_INSTALL_DIR ${CMAKE_INSTALL_FULL_LIBDIR}/vexa)
configure_file(${CMAKE_SOURCE_DIR}/resources/desktop/vexa.desktop.in ${CMAKE_BINARY_DIR}/vexa.desktop @ONLY)
install(DIRECTORY ${VEXA_OUTPUT_DIR}/ DESTINATION ${CMAKE_INSTALL_LIBDIR}/vexa USE_SOURCE_PERMISSIONS
  FILES_MATCHING PATTERN "vexa" PATTERN "vexa-lesson*" PATTERN "*.so" PATTERN "*.vex"
  PATTERN "*_tests" EXCLUDE PATTERN "bench_*" EXCLUDE)
install(DIRECTORY DESTINATION ${CMAKE_INSTALL_LIBDIR}/vexa/user)
install(FILES ${CMAKE_BINARY_DIR}/vexa.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/vexa-lesson.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
