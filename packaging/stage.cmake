# Run by cpack on the files it has installed for a package, before it packs them. The modes are
# made the same whatever the umask of the build was, and the .deb gets what Debian asks of a
# package: its manual pages compressed, a changelog and a machine-readable copyright file.
set(stage ${CPACK_TEMPORARY_DIRECTORY})
if(NOT EXISTS ${stage}${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_TAVU_PAGE})
  message(FATAL_ERROR "The packages carry the page as one file, ${CPACK_TAVU_PAGE}, and this build "
    "has none: configure with -DTAVU_SINGLE_FILE_PAGE=ON, as the package and mingw presets do")
endif()

# Read and write for the owner, read for everyone, and search and run where anyone may.
function(fix_modes)
  execute_process(COMMAND chmod -R u+rwX,go=rX ${stage} COMMAND_ERROR_IS_FATAL ANY)
endfunction()

if(NOT CPACK_GENERATOR STREQUAL "DEB")
  fix_modes()
  return()
endif()
set(root ${stage}${CPACK_PACKAGING_INSTALL_PREFIX})
set(doc ${root}/${CPACK_TAVU_DOC_DIR})
set(source ${CPACK_TAVU_SOURCE_DIR})

# -n keeps the name and the time out of the gzip header.
foreach(man_dir ${CPACK_TAVU_MAN_DIRS})
  execute_process(COMMAND gzip -9nf ${root}/${man_dir}/tavu.1 COMMAND_ERROR_IS_FATAL ANY)
endforeach()

file(STRINGS ${source}/packaging/changelog entry LIMIT_COUNT 1)
if(NOT entry MATCHES "^${CPACK_PACKAGE_NAME} \\(${CPACK_PACKAGE_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog begins with \"${entry}\": "
    "it needs an entry for version ${CPACK_PACKAGE_VERSION} at its top")
endif()
execute_process(COMMAND gzip -9nc ${source}/packaging/changelog OUTPUT_FILE ${doc}/changelog.gz
  COMMAND_ERROR_IS_FATAL ANY)

# The copyright file says in Debian's format what LICENSE and THIRD-PARTY-NOTICES say: TAVU's
# licence for every file, and for tavu.html, which holds the libraries compiled in with the core,
# theirs as well. Each licence's text stands once, each line indented and each blank line a lone dot.
function(copyright_text text out)
  foreach(twice 1 2)  # a second pass for runs of blank lines
    string(REGEX REPLACE "\n[ \t]*\n" "\n.\n" text "${text}")
  endforeach()
  string(REPLACE "\n" "\n " text "${text}")
  set(${out} " ${text}" PARENT_SCOPE)
endfunction()

file(READ ${source}/LICENSE license)
if(NOT license MATCHES "^([A-Za-z0-9.+-]+) License\n+Copyright \\(c\\) ([^\n]+)\n+(.*[^\n])\n*$")
  message(FATAL_ERROR "LICENSE does not begin with the licence's name and a copyright line")
endif()
set(name ${CMAKE_MATCH_1})
set(holder "${CMAKE_MATCH_2}")
copyright_text("${CMAKE_MATCH_3}" text)
set(licenses ${name})
set(license_paragraphs "License: ${name}\n${text}\n")

# THIRD-PARTY-NOTICES: an introduction, then per library, after a line of "=", its name, its
# licence's name, a copyright line, a blank line and the licence's text.
file(READ ${source}/THIRD-PARTY-NOTICES notices)
string(ASCII 30 mark)
string(REGEX REPLACE "\n=+\n" "\n${mark}" notices "${notices}")
string(FIND "${notices}" "${mark}" at)
if(at LESS 0)
  message(FATAL_ERROR "THIRD-PARTY-NOTICES names no library")
endif()
set(page_holders "${holder}")
set(page_licenses ${name})
set(page_libraries)
while(at GREATER_EQUAL 0)
  math(EXPR at "${at} + 1")
  string(SUBSTRING "${notices}" ${at} -1 notices)
  string(FIND "${notices}" "${mark}" at)
  string(SUBSTRING "${notices}" 0 ${at} section)
  if(NOT section MATCHES "^([^\n]+)\nLicense: ([A-Za-z0-9.+-]+)\nCopyright \\([cC]\\) ([^\n]+)\n\n(.*[^\n])\n*$")
    message(FATAL_ERROR "THIRD-PARTY-NOTICES: a library's section does not begin with its name, "
      "its licence's name and a copyright line: ${section}")
  endif()
  list(APPEND page_libraries "${CMAKE_MATCH_1}")
  string(APPEND page_holders "\n ${CMAKE_MATCH_3}")
  list(APPEND page_licenses ${CMAKE_MATCH_2})
  if(NOT CMAKE_MATCH_2 IN_LIST licenses)
    list(APPEND licenses ${CMAKE_MATCH_2})
    set(license_name ${CMAKE_MATCH_2})
    copyright_text("${CMAKE_MATCH_4}" text)
    string(APPEND license_paragraphs "\nLicense: ${license_name}\n${text}\n")
  endif()
endwhile()
list(REMOVE_DUPLICATES page_licenses)
list(JOIN page_licenses " and " page_licenses)
list(JOIN page_libraries ", " page_libraries)
string(REGEX REPLACE "^/" "" page "${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_TAVU_PAGE}")
file(WRITE ${doc}/copyright
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: TAVU\n"
  "Upstream-Contact: ${CPACK_PACKAGE_CONTACT}\n"
  "\n"
  "Files: *\n"
  "Copyright: ${holder}\n"
  "License: ${name}\n"
  "\n"
  "Files: ${page}\n"
  "Copyright: ${page_holders}\n"
  "License: ${page_licenses}\n"
  "Comment: The page holds, besides TAVU's core, ${page_libraries}.\n"
  "\n"
  "${license_paragraphs}")
fix_modes()
