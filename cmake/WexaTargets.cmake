# Helpers that act on every target the project builds.

# Sets OUT to every library and executable defined in DIR and the folders
# below it (imported targets and custom targets are not included).
function(wexa_compiled_targets out dir)
  set(found)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    wexa_compiled_targets(below ${subdir})
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The warning set of every target: g++'s -Wconversion in C++ leaves sign
# changes alone, and clang's is told to do the same. WEXA_WERROR makes each
# warning an error, except g++ 12's -Wrestrict, which at -O3 reports
# overlaps that cannot happen inside std::string's operator+ (a known
# false positive of that release); it stays a warning.
function(wexa_strict_warnings)
  set(flags -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wold-style-cast)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    list(APPEND flags -Wno-sign-conversion)
  endif()
  if(WEXA_WERROR)
    list(APPEND flags -Werror)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND
       CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12 AND
       CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
      list(APPEND flags -Wno-error=restrict)
    endif()
  endif()
  wexa_compiled_targets(targets ${PROJECT_SOURCE_DIR})
  foreach(target IN LISTS targets)
    target_compile_options(${target} PRIVATE ${flags})
  endforeach()
endfunction()

# wexa_runs_programs(TARGET PROGRAM...): TARGET runs the built programs
# (wexapro, wexavis): each one's path is the macro NAME_PATH
# (WEXAPRO_PATH, ...), and each is built before TARGET.
function(wexa_runs_programs target)
  foreach(program IN LISTS ARGN)
    string(TOUPPER ${program} name)
    target_compile_definitions(${target} PRIVATE ${name}_PATH="$<TARGET_FILE:${program}>")
  endforeach()
  add_dependencies(${target} ${ARGN})
endfunction()
