# The shell library (application object, main window, child frames,
# toolbar, statistics) and the program vexa.
add_library(vexa_shell STATIC
  ${CMAKE_CURRENT_LIST_DIR}/shell_resources.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shell_icons.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_placement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/midi_lamp.cpp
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
