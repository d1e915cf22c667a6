# What (WEXA_INSTALL) an installed WexaBASIC is made of: man pages, icons,
# desktop entries, the MIME type, shell completions, documentation, and the
# Debian package (cpack -G DEB). The version both programs print is
# app/version.h, made by app/CMakeLists.txt.
#
# Install components: the unnamed default one holds everything both
# `cmake --install` and the package install; "generic" what only a plain
# install gets (LICENSE, zsh site-functions); "debian", excluded from a
# plain install, what only the package gets (copyright, LICENSE as a link to
# it, changelog.gz, changelog.Debian.gz, zsh vendor-completions).

# The programs load the window and record modules at run time; they are
# built with them.
foreach(program wexapro wexavis)
  foreach(module wexa_window wexa_record wexa_video)
    if(TARGET ${program} AND TARGET ${module})
      add_dependencies(${program} ${module})
    endif()
  endforeach()
endforeach()

if(CMAKE_CROSSCOMPILING)
  set(wexa_install_default OFF)
else()
  set(wexa_install_default ON)
endif()
option(WEXA_INSTALL "Build man pages and icons, add install rules and the Debian package"
       ${wexa_install_default})
if(NOT WEXA_INSTALL)
  return()
endif()

include(GNUInstallDirs)
set(wexa_docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/wexabasic)
set(wexa_datadir ${CMAKE_INSTALL_DATAROOTDIR})
set(WEXA_ZSH_COMPLETION_DIR ${wexa_datadir}/zsh/site-functions CACHE STRING
    "Where a plain install puts the zsh completion (the package: vendor-completions)")

find_program(WEXA_GZIP gzip REQUIRED)
find_program(WEXA_SCDOC scdoc)

# --- programs and modules ---
# wexa_install_binary(TARGET KIND DESTINATION): installs TARGET (when it is
# built) as install(TARGETS) does; a stripped install (the package) also
# drops the compiler's notes, as Debian's own tools do.
find_program(WEXA_OBJCOPY NAMES ${CMAKE_OBJCOPY} objcopy)
# A fourth argument names the install component (default: the unnamed one).
function(wexa_install_binary target kind destination)
  if(NOT TARGET ${target})
    return()
  endif()
  set(component)
  if(ARGC GREATER 3)
    set(component COMPONENT ${ARGV3})
  endif()
  install(TARGETS ${target} ${kind} DESTINATION ${destination} ${component})
  if(WEXA_OBJCOPY)
    install(CODE "
      if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND \"${WEXA_OBJCOPY}\" --remove-section=.comment
          --remove-section=.note
          \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}/$<TARGET_FILE_NAME:${target}>\")
      endif()" ${component})
  endif()
endfunction()
foreach(program wexapro wexavis)
  wexa_install_binary(${program} RUNTIME ${CMAKE_INSTALL_BINDIR})
endforeach()
# The modules, in the programs' private library folder. The video writer
# is a component of its own: the package wexabasic-video.
foreach(module wexa_window wexa_record)
  wexa_install_binary(${module} LIBRARY ${WEXA_MODULE_DIR})
endforeach()
wexa_install_binary(wexa_video LIBRARY ${WEXA_MODULE_DIR} video)

# --- man pages (scdoc source, gzipped roff) ---
if(WEXA_SCDOC)
  set(man_pages)
  foreach(page wexapro.1 wexavis.1)
    set(out ${PROJECT_BINARY_DIR}/man/${page}.gz)
    add_custom_command(
      OUTPUT ${out} ${PROJECT_BINARY_DIR}/man/${page}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
      COMMAND ${CMAKE_COMMAND} -DSCDOC=${WEXA_SCDOC} -DGZIP=${WEXA_GZIP}
              -DINPUT=${PROJECT_SOURCE_DIR}/man/${page}.scd -DOUTPUT=${out}
              -P ${CMAKE_CURRENT_LIST_DIR}/GzipDoc.cmake
      DEPENDS ${PROJECT_SOURCE_DIR}/man/${page}.scd ${CMAKE_CURRENT_LIST_DIR}/GzipDoc.cmake
      COMMENT "Man page ${page}")
    list(APPEND man_pages ${out})
  endforeach()
  add_custom_target(wexabasic_man ALL DEPENDS ${man_pages})
  install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(WARNING "scdoc not found: the man pages are neither built nor "
                  "installed (scripts/install-deps.sh installs it)")
endif()

# --- icons, desktop entries, MIME type, completions ---
set(WEXA_ICON_SIZES 16 22 24 32 48 64 128 256)
set(WEXA_ICON_DIR ${PROJECT_BINARY_DIR}/icons)
add_subdirectory(${PROJECT_SOURCE_DIR}/tools/make_icons
                 ${PROJECT_BINARY_DIR}/tools/make_icons)
foreach(size IN LISTS WEXA_ICON_SIZES)
  set(hicolor ${wexa_datadir}/icons/hicolor/${size}x${size})
  install(FILES ${WEXA_ICON_DIR}/wexabasic-${size}.png
          DESTINATION ${hicolor}/apps RENAME wexabasic.png)
  install(FILES ${WEXA_ICON_DIR}/wexabasic-${size}.png
          DESTINATION ${hicolor}/mimetypes RENAME text-x-wexabasic.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/data/wexapro.desktop
              ${PROJECT_SOURCE_DIR}/data/wexavis.desktop
        DESTINATION ${wexa_datadir}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/wexabasic.xml
        DESTINATION ${wexa_datadir}/mime/packages)
foreach(program wexapro wexavis)
  install(FILES ${PROJECT_SOURCE_DIR}/completions/wexabasic.bash
          DESTINATION ${wexa_datadir}/bash-completion/completions RENAME ${program})
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/completions/_wexabasic.zsh
        DESTINATION ${WEXA_ZSH_COMPLETION_DIR} RENAME _wexabasic COMPONENT generic)
install(FILES ${PROJECT_SOURCE_DIR}/completions/_wexabasic.zsh
        DESTINATION ${wexa_datadir}/zsh/vendor-completions RENAME _wexabasic
        COMPONENT debian EXCLUDE_FROM_ALL)

# --- documentation ---
# The guides with everything they link to (pictures, recordings, the
# reference's scripts, the designer's events file); the README's links to
# CHANGELOG.md and LICENSE resolve in both installs.
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/CHANGELOG.md
        DESTINATION ${wexa_docdir})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${wexa_docdir}/docs)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${wexa_docdir}/examples
        FILES_MATCHING PATTERN "*.wex")
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${wexa_docdir} COMPONENT generic)

# Debian's forms: the licences in copyright, the changelogs gzipped.
set(debian_docs ${PROJECT_BINARY_DIR}/debian/changelog.Debian.gz
                ${PROJECT_BINARY_DIR}/debian/changelog.gz)
add_custom_command(
  OUTPUT ${debian_docs}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/debian
  COMMAND ${CMAKE_COMMAND} -DGZIP=${WEXA_GZIP}
          -DINPUT=${PROJECT_SOURCE_DIR}/data/debian/changelog
          -DOUTPUT=${PROJECT_BINARY_DIR}/debian/changelog.Debian.gz
          -P ${CMAKE_CURRENT_LIST_DIR}/GzipDoc.cmake
  COMMAND ${CMAKE_COMMAND} -DGZIP=${WEXA_GZIP}
          -DINPUT=${PROJECT_SOURCE_DIR}/CHANGELOG.md
          -DOUTPUT=${PROJECT_BINARY_DIR}/debian/changelog.gz
          -P ${CMAKE_CURRENT_LIST_DIR}/GzipDoc.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/data/debian/changelog ${PROJECT_SOURCE_DIR}/CHANGELOG.md
          ${CMAKE_CURRENT_LIST_DIR}/GzipDoc.cmake
  COMMENT "Debian changelogs")
add_custom_target(wexabasic_debian_docs ALL DEPENDS ${debian_docs})
# The terms are in copyright alone; the README's LICENSE is a link to it.
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/debian)
file(CREATE_LINK copyright ${PROJECT_BINARY_DIR}/debian/LICENSE SYMBOLIC)
install(FILES ${PROJECT_SOURCE_DIR}/data/debian/copyright ${debian_docs}
              ${PROJECT_BINARY_DIR}/debian/LICENSE
        DESTINATION ${wexa_docdir} COMPONENT debian EXCLUDE_FROM_ALL)
# The video package's own copyright and changelogs.
install(FILES ${PROJECT_SOURCE_DIR}/data/debian/copyright ${debian_docs}
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/wexabasic-video
        COMPONENT video_debian EXCLUDE_FROM_ALL)

# --- the Debian package ---
# The maintainer is the one who signs the latest entry of the Debian
# changelog.
file(STRINGS ${PROJECT_SOURCE_DIR}/data/debian/changelog wexa_trailer
     REGEX "^ -- .+>  " LIMIT_COUNT 1)
string(REGEX REPLACE "^ -- (.+>)  .*" "\\1" wexa_maintainer "${wexa_trailer}")
find_program(WEXA_DPKG dpkg)
if(WEXA_DPKG)
  execute_process(COMMAND ${WEXA_DPKG} --print-architecture
                  OUTPUT_VARIABLE wexa_deb_arch OUTPUT_STRIP_TRAILING_WHITESPACE)
else()
  set(wexa_deb_arch amd64)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME wexabasic)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen presentations in the 16-colour PC graphics mode")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
# Two packages: wexabasic (the programs, the window and record modules,
# everything else) and wexabasic-video (the video writer, libav*), which
# wexabasic recommends, so the player itself depends on no video library.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ONE_PER_GROUP)
set(CPACK_COMPONENTS_ALL Unspecified debian video video_debian)
set(CPACK_COMPONENT_UNSPECIFIED_GROUP main)
set(CPACK_COMPONENT_DEBIAN_GROUP main)
set(CPACK_COMPONENT_VIDEO_GROUP video)
set(CPACK_COMPONENT_VIDEO_DEBIAN_GROUP video)
set(CPACK_DEBIAN_MAIN_PACKAGE_NAME wexabasic)
set(CPACK_DEBIAN_MAIN_FILE_NAME wexabasic_${PROJECT_VERSION}_${wexa_deb_arch}.deb)
set(CPACK_DEBIAN_MAIN_PACKAGE_RECOMMENDS "wexabasic-video (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_VIDEO_PACKAGE_NAME wexabasic-video)
set(CPACK_DEBIAN_VIDEO_FILE_NAME
    wexabasic-video_${PROJECT_VERSION}_${wexa_deb_arch}.deb)
set(CPACK_DEBIAN_VIDEO_PACKAGE_DEPENDS "wexabasic (= ${PROJECT_VERSION})")
# (CPack gives every package the summary above.)
set(CPACK_DEBIAN_VIDEO_DESCRIPTION
"This package holds the video writer of WexaBASIC's wexapro and wexavis:
--record FILE.webm (VP9, Opus) and --record FILE.mp4 (H.264, AAC), through
libavformat. GIF recordings, slides and handouts need only the wexabasic
package.")
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${wexa_deb_arch})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${wexa_maintainer}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# The extended description (CPack puts the summary above it).
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"WexaBASIC makes screens of coloured text, framed windows with a title bar
and bevelled push buttons captioned in big bitmap letters, in an emulated
640x350 16-colour PC graphics mode.
.
wexapro plays .wex presentation scripts; wexavis is the visual designer,
which lays out windows and buttons with the mouse and writes them to a
script. Both run in a window, or headless for scripted rendering.")
include(CPack)
