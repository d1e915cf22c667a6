# Every library sees the sources through an include root of its own: a
# folder in the build tree with links to the headers it offers, included as
# "FOLDER/NAME.h". A library's users see the roots of what it links and no
# more, so a program library (widgets, interpreter, designer) that includes
# a host header (platform/port/, hosts/, app/) fails to compile: nothing
# links the hosts into it. What would reach past the roots (a quoted
# include found beside the including file, "../", an absolute path) is
# refused by wexa_check_includes below. tests/hosts checks both
# (hosts_refused_in_*).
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

# Every compiled target waits for tools/check_includes.py, which refuses an
# include that does not name its header from a root folder
# (WEXA_ROOT_FOLDERS): the build fails on one before anything compiles.
function(wexa_check_includes)
  set(sources)
  foreach(root IN LISTS WEXA_ROOT_FOLDERS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
         ${PROJECT_SOURCE_DIR}/${root}/*.h ${PROJECT_SOURCE_DIR}/${root}/*.hpp
         ${PROJECT_SOURCE_DIR}/${root}/*.cpp ${PROJECT_SOURCE_DIR}/${root}/*.cc)
    list(FILTER found EXCLUDE REGEX "/node_modules/")
    list(APPEND sources ${found})
  endforeach()
  set(stamp ${CMAKE_BINARY_DIR}/include_check.stamp)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/tools/check_includes.py
            ${PROJECT_SOURCE_DIR} ${WEXA_ROOT_FOLDERS}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${PROJECT_SOURCE_DIR}/tools/check_includes.py ${sources}
    COMMENT "Checking that every include names its header from a root folder"
    VERBATIM)
  add_custom_target(wexa_include_check ALL DEPENDS ${stamp})
  wexa_compiled_targets(targets ${PROJECT_SOURCE_DIR})
  foreach(target IN LISTS targets)
    add_dependencies(${target} wexa_include_check)
  endforeach()
endfunction()
