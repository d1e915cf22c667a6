# Every library sees the sources through an include root of its own: a
# folder in the build tree with links to the headers it offers, included as
# "FOLDER/NAME.h". A library's users see the roots of what it links and no
# more, so a program library (widgets, interpreter, designer) that includes
# a host header (platform/hosts/) fails to compile: nothing links the hosts
# into it. tests/hosts checks that it does fail.
function(wexa_include_root target folder)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.h)
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${folder})
  foreach(header IN LISTS headers)
    get_filename_component(name ${header} NAME)
    file(CREATE_LINK ${header} ${root}/${folder}/${name} SYMBOLIC)
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
