# vexa_headers(TARGET [PRIVATE]): makes the headers of the calling folder
# visible under their path from src/ ("song/x.h") to TARGET and, unless
# PRIVATE, to whatever links it; nothing else. Each target gets an include
# root of its own in the build tree holding links to just its folder's
# headers, so a file can include only the headers of its own target and of
# the targets it links: an include of a higher layer's header does not
# compile.
function(vexa_headers target)
  file(RELATIVE_PATH prefix ${CMAKE_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${prefix})
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(header ${headers})
    get_filename_component(name ${header} NAME)
    file(CREATE_LINK ${header} ${root}/${prefix}/${name} SYMBOLIC)
  endforeach()
  get_target_property(type ${target} TYPE)
  if(ARGV1 STREQUAL "PRIVATE")
    set(scope PRIVATE)
  elseif(type STREQUAL "INTERFACE_LIBRARY")
    set(scope INTERFACE)
  else()
    set(scope PUBLIC)
  endif()
  target_include_directories(${target} ${scope} ${root})
endfunction()
