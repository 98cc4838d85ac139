# vexa_headers(TARGET [PRIVATE] [ONLY h...] [EXCEPT h...]): makes the headers
# of the calling folder visible under their path from src/ ("song/x.h") to
# TARGET and, unless PRIVATE, to whatever links it; nothing else. Each target
# gets an include root of its own in the build tree holding links to just its
# folder's headers (ONLY these, or all but EXCEPT these where two targets
# share a folder), so a file can include only the headers of its own target
# and of the targets it links: an include of a higher layer's header does not
# compile.
function(vexa_headers target)
  cmake_parse_arguments(H "PRIVATE" "" "ONLY;EXCEPT" ${ARGN})
  file(RELATIVE_PATH prefix ${CMAKE_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${prefix})
  if(H_ONLY)
    list(TRANSFORM H_ONLY PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE headers)
  else()
    file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  endif()
  foreach(header ${headers})
    get_filename_component(name ${header} NAME)
    if(NOT name IN_LIST H_EXCEPT)
      file(CREATE_LINK ${header} ${root}/${prefix}/${name} SYMBOLIC)
    endif()
  endforeach()
  get_target_property(type ${target} TYPE)
  if(H_PRIVATE)
    set(scope PRIVATE)
  elseif(type STREQUAL "INTERFACE_LIBRARY")
    set(scope INTERFACE)
  else()
    set(scope PUBLIC)
  endif()
  target_include_directories(${target} ${scope} ${root})
endfunction()
