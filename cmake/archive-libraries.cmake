# The two libraries behind archive reading: lhasa for .lzh and .lha, zlib's inflate for .zip.
# Native builds take Debian's (liblhasa-dev, zlib1g-dev) through pkg-config. Where either is
# missing, TAVU is built without archive reading and says so when given an archive.
#
# Gives the target tavu_archive_libraries, and TAVU_READS_ARCHIVES ON or OFF.
add_library(tavu_archive_libraries INTERFACE)
set(TAVU_READS_ARCHIVES OFF)

if(NOT EMSCRIPTEN AND NOT WIN32)
  find_package(PkgConfig QUIET)
  if(PKG_CONFIG_FOUND)
    pkg_check_modules(TAVU_LHASA QUIET IMPORTED_TARGET liblhasa)
    pkg_check_modules(TAVU_ZLIB QUIET IMPORTED_TARGET zlib)
  endif()
  if(TAVU_LHASA_FOUND AND TAVU_ZLIB_FOUND)
    target_link_libraries(tavu_archive_libraries INTERFACE PkgConfig::TAVU_LHASA PkgConfig::TAVU_ZLIB)
    set(TAVU_READS_ARCHIVES ON)
  endif()
endif()

if(TAVU_READS_ARCHIVES)
  message(STATUS "Archive reading: lhasa ${TAVU_LHASA_VERSION}, zlib ${TAVU_ZLIB_VERSION}")
else()
  message(WARNING "lhasa (liblhasa-dev) or zlib (zlib1g-dev) not found: TAVU is built without archive reading")
endif()
