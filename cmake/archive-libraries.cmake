# The two libraries behind archive reading: lhasa for .lzh and .lha, zlib's inflate for .zip.
# Native builds take Debian's (liblhasa-dev, zlib1g-dev) through pkg-config. Where either is
# missing, TAVU is built without archive reading and says so when given an archive.
# The WebAssembly build compiles both from Debian's source packages; the Windows build compiles
# lhasa so, and links zlib from Debian's libz-mingw-w64-dev statically, so that tavu.exe needs no
# DLL. Those sources are fetched once into TAVU_DEBIAN_SOURCE_CACHE and checked against the
# SHA-256 below.
#
# Gives the target tavu_archive_libraries, and TAVU_READS_ARCHIVES ON or OFF.
add_library(tavu_archive_libraries INTERFACE)
set(TAVU_READS_ARCHIVES OFF)

# Debian 12's source packages, pinned to the release's own versions: the source of a security
# update may be missing from the archive a machine uses.
set(TAVU_LHASA_DEBIAN_VERSION 0.3.1-4)
set(TAVU_LHASA_TARBALL lhasa_0.3.1.orig.tar.xz)
set(TAVU_LHASA_TARBALL_SHA256 fe7b76fa4359e42c80cb11537f8769da2f5d6c479f41717394d9409d46aa983d)
set(TAVU_LHASA_TOP lhasa-0.3.1)
set(TAVU_ZLIB_DEBIAN_VERSION 1:1.2.13.dfsg-1)
set(TAVU_ZLIB_TARBALL zlib_1.2.13.dfsg.orig.tar.bz2)
set(TAVU_ZLIB_TARBALL_SHA256 71feb7947e3c00ef125f83b79a4e529bde31171e5babe48b391f06758d1ab0a1)
set(TAVU_ZLIB_TOP zlib-1.2.13.dfsg)
set(TAVU_DEBIAN_SOURCE_CACHE ${PROJECT_SOURCE_DIR}/build/debian-sources CACHE PATH
  "Where the Debian source packages that the WebAssembly and Windows builds compile are kept")

# The source package's tarball fetched (or found in the cache) and unpacked below this build;
# sets <prefix>_SOURCE_DIR to its top folder.
function(tavu_debian_source prefix package)
  set(version ${TAVU_${prefix}_DEBIAN_VERSION})
  set(tarball ${TAVU_${prefix}_TARBALL})
  set(sha256 ${TAVU_${prefix}_TARBALL_SHA256})
  execute_process(
    COMMAND sh ${PROJECT_SOURCE_DIR}/cmake/fetch-debian-source.sh ${TAVU_DEBIAN_SOURCE_CACHE}
            ${package} ${version} ${tarball} ${sha256}
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "This build compiles ${package} ${version} from Debian's source package, "
      "and ${tarball} could not be fetched through apt or failed its SHA-256 check (see above). "
      "Put the file with SHA-256 ${sha256} in ${TAVU_DEBIAN_SOURCE_CACHE} to build without fetching.")
  endif()
  set(unpacked ${PROJECT_BINARY_DIR}/debian-sources/${package})
  set(stamp ${unpacked}/unpacked-${sha256})
  if(NOT EXISTS ${stamp})
    file(REMOVE_RECURSE ${unpacked})
    file(ARCHIVE_EXTRACT INPUT ${TAVU_DEBIAN_SOURCE_CACHE}/${tarball} DESTINATION ${unpacked})
    file(TOUCH ${stamp})
  endif()
  set(${prefix}_SOURCE_DIR ${unpacked}/${TAVU_${prefix}_TOP} PARENT_SCOPE)
endfunction()

# Their warnings are not ours to fix, and -Werror must not stop the build on them.
function(tavu_third_party_library target)
  set_property(TARGET ${target} PROPERTY COMPILE_OPTIONS -w)
endfunction()

if(EMSCRIPTEN OR WIN32)
  enable_language(C)
  tavu_debian_source(LHASA lhasa)
  set(lib ${LHASA_SOURCE_DIR}/lib)
  # lib/Makefile.am's sources; the decoders #include the rest.
  add_library(tavu_lhasa STATIC
    ${lib}/crc16.c ${lib}/ext_header.c ${lib}/lha_arch_unix.c ${lib}/lha_arch_win32.c
    ${lib}/lha_decoder.c ${lib}/lha_endian.c ${lib}/lha_file_header.c ${lib}/lha_input_stream.c
    ${lib}/lha_basic_reader.c ${lib}/lha_reader.c ${lib}/macbinary.c ${lib}/null_decoder.c
    ${lib}/lh1_decoder.c ${lib}/lh5_decoder.c ${lib}/lh6_decoder.c ${lib}/lh7_decoder.c
    ${lib}/lhx_decoder.c ${lib}/lz5_decoder.c ${lib}/lzs_decoder.c ${lib}/pm1_decoder.c
    ${lib}/pm2_decoder.c)
  # The installed headers' folder, as pkg-config gives it to native builds.
  target_include_directories(tavu_lhasa SYSTEM PUBLIC ${lib}/public PRIVATE ${lib})
  tavu_third_party_library(tavu_lhasa)
  set(TAVU_LHASA_VERSION "${TAVU_LHASA_DEBIAN_VERSION} (Debian source)")

  if(EMSCRIPTEN)
    tavu_debian_source(ZLIB zlib)
    set(z ${ZLIB_SOURCE_DIR})
    # The library without its gz* file functions, which nothing here uses.
    add_library(tavu_zlib STATIC
      ${z}/adler32.c ${z}/compress.c ${z}/crc32.c ${z}/deflate.c ${z}/infback.c ${z}/inffast.c
      ${z}/inflate.c ${z}/inftrees.c ${z}/trees.c ${z}/uncompr.c ${z}/zutil.c)
    target_include_directories(tavu_zlib SYSTEM PUBLIC ${z})
    tavu_third_party_library(tavu_zlib)
    set(TAVU_ZLIB_VERSION "${TAVU_ZLIB_DEBIAN_VERSION} (Debian source)")
  else()
    # The static library, not libz.dll.a, which would make tavu.exe load zlib1.dll.
    find_library(TAVU_MINGW_ZLIB NAMES libz.a)
    find_path(TAVU_MINGW_ZLIB_INCLUDE zlib.h)
    if(NOT TAVU_MINGW_ZLIB OR NOT TAVU_MINGW_ZLIB_INCLUDE)
      message(FATAL_ERROR "The Windows build links zlib from Debian's libz-mingw-w64-dev, "
        "which is not installed: libz.a (${TAVU_MINGW_ZLIB}) or zlib.h (${TAVU_MINGW_ZLIB_INCLUDE}) is missing")
    endif()
    add_library(tavu_zlib INTERFACE)
    target_link_libraries(tavu_zlib INTERFACE ${TAVU_MINGW_ZLIB})
    target_include_directories(tavu_zlib SYSTEM INTERFACE ${TAVU_MINGW_ZLIB_INCLUDE})
    set(TAVU_ZLIB_VERSION "libz-mingw-w64-dev (${TAVU_MINGW_ZLIB})")
  endif()
  target_link_libraries(tavu_archive_libraries INTERFACE tavu_lhasa tavu_zlib)
  set(TAVU_READS_ARCHIVES ON)
else()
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
