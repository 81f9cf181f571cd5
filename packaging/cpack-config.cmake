# Read by cpack for each package it makes. Every time stamp in the packages is the time of the
# commit they are built from, so that two builds of one commit give the same bytes; CPack honours
# SOURCE_DATE_EPOCH, and archives.cmake takes it from here too.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git log -1 --format=%ct
    WORKING_DIRECTORY ${CPACK_TAVU_SOURCE_DIR}
    OUTPUT_VARIABLE tavu_epoch OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE tavu_status ERROR_QUIET)
  if(NOT tavu_status EQUAL 0 OR NOT tavu_epoch MATCHES "^[0-9]+$")
    string(TIMESTAMP tavu_epoch "%s" UTC)
    message(WARNING "No git commit in ${CPACK_TAVU_SOURCE_DIR} and no SOURCE_DATE_EPOCH: "
      "the packages carry the time of this build and will not match another build")
  endif()
  set(ENV{SOURCE_DATE_EPOCH} ${tavu_epoch})
endif()
