# tavu.html in a build that does not itself use Emscripten: these same sources are configured again
# with Emscripten's toolchain in page-build/ below this build, and only the page is built there.
# Without Emscripten the configuration stops here, so that no package is made without the page.
find_program(TAVU_EMXX em++)
find_program(TAVU_NODE node)
set(TAVU_EMSCRIPTEN_TOOLCHAIN "" CACHE FILEPATH "Emscripten's CMake toolchain file, for tavu.html (empty: found beside em++)")
set(toolchain ${TAVU_EMSCRIPTEN_TOOLCHAIN})
if(NOT toolchain AND TAVU_EMXX)
  # em++ on the PATH is a link into Emscripten's own folder, which holds the toolchain file.
  file(REAL_PATH ${TAVU_EMXX} emxx)
  get_filename_component(emscripten_root ${emxx} DIRECTORY)
  set(toolchain ${emscripten_root}/cmake/Modules/Platform/Emscripten.cmake)
endif()
if(NOT TAVU_NODE OR NOT EXISTS "${toolchain}")
  message(FATAL_ERROR "TAVU_SINGLE_FILE_PAGE is on, and tavu.html is built with Emscripten and node "
    "(Debian packages emscripten and nodejs), but em++ (${TAVU_EMXX}), its toolchain file "
    "(${toolchain}) or node (${TAVU_NODE}) is missing. Install them, set TAVU_EMSCRIPTEN_TOOLCHAIN, "
    "or configure with -DTAVU_SINGLE_FILE_PAGE=OFF for a build without the page.")
endif()
message(STATUS "tavu.html: built with ${toolchain}")

# Emscripten's node scripts load acorn, which Debian keeps in /usr/share/nodejs, where a node not
# from Debian does not look; the page's build is told to look there, whatever the environment of a
# later build.
set(node_path "$ENV{NODE_PATH}")
if(EXISTS /usr/share/nodejs/acorn)
  list(APPEND node_path /usr/share/nodejs)
endif()
list(REMOVE_ITEM node_path "")
string(REPLACE ";" ":" node_path "${node_path}")
set(page_env ${CMAKE_COMMAND} -E env "NODE_PATH=${node_path}")
if(CMAKE_GENERATOR MATCHES "Makefiles")
  set(page_build_command ${page_env} $(MAKE) tavu_single_page)  # shares the outer make's jobs
else()
  set(page_build_command ${page_env} ${CMAKE_COMMAND} --build <BINARY_DIR> --target tavu_single_page)
endif()

include(ExternalProject)
set(TAVU_SINGLE_FILE_PAGE_FILE ${PROJECT_BINARY_DIR}/page-build/tavu.html)
ExternalProject_Add(tavu_page_build
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${PROJECT_BINARY_DIR}/page-build
  CONFIGURE_COMMAND ${page_env} ${CMAKE_COMMAND} -G ${CMAKE_GENERATOR} -S <SOURCE_DIR> -B <BINARY_DIR>
    -DCMAKE_TOOLCHAIN_FILE=${toolchain} -DCMAKE_BUILD_TYPE=Release -DTAVU_BUILD_TESTS=OFF
    -DTAVU_WARNINGS_AS_ERRORS=${TAVU_WARNINGS_AS_ERRORS} -DTAVU_ACCESS_WORD=${TAVU_ACCESS_WORD}
    -DTAVU_DEBIAN_SOURCE_CACHE=${TAVU_DEBIAN_SOURCE_CACHE}
  BUILD_COMMAND ${page_build_command}
  # The inner build knows what changed; it runs with every build of this one.
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS ${TAVU_SINGLE_FILE_PAGE_FILE})
