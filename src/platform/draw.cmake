# The drawing context over Qt images and the program's bitmap resources.
# A static library of its own, so that the platform library stays free of Qt.
find_package(Qt6 REQUIRED COMPONENTS Gui)
qt_add_resources(vexa_draw_resources ${CMAKE_SOURCE_DIR}/resources/glyphs/glyphs.qrc)
add_library(vexa_draw STATIC
  ${CMAKE_CURRENT_LIST_DIR}/draw_bitmap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/draw_bitmaps.cpp
  ${CMAKE_CURRENT_LIST_DIR}/draw_context.cpp
  ${CMAKE_CURRENT_LIST_DIR}/draw_arc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/draw_blit.cpp
  ${vexa_draw_resources}
)
target_include_directories(vexa_draw PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vexa_draw PUBLIC Qt6::Gui)
# The other numbered bitmaps (shell, game) and toolbar pictures, drawn by the
# scripts beside them: resources/bitmaps/<area>/<name>.png, each reached as
# :/bitmaps/<name>.png through one resource file made here.
file(GLOB vexa_area_bitmaps CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/bitmaps/*/*.png)
set(vexa_area_qrc "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/bitmaps\">\n")
foreach(png ${vexa_area_bitmaps})
  get_filename_component(name ${png} NAME)
  string(APPEND vexa_area_qrc "  <file alias=\"${name}\">${png}</file>\n")
endforeach()
string(APPEND vexa_area_qrc "</qresource>\n</RCC>\n")
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/area_bitmaps.qrc CONTENT "${vexa_area_qrc}")
qt_add_resources(vexa_area_resources ${CMAKE_BINARY_DIR}/area_bitmaps.qrc)
target_sources(vexa_draw PRIVATE ${vexa_area_resources})
