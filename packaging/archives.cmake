# Run by cpack after it has made a package. CPack writes a .tar.gz or a .zip with its files in the
# order the file system lists them and with the owners they have on disk, so the bytes depend on
# the machine and on who built. Both archives are written again here from the same staged files:
# sorted by name, owned by root, every time stamp the commit's, gzip without a name or a time, and
# no extra zip fields for owners or times. CPack sorts the files of a .deb, gives them to root and
# takes its times from SOURCE_DATE_EPOCH, but the three members of its outer ar archive get the
# modes the umask gave CPack's temporary files; those are set to 100644, as dpkg-deb writes them.
set(epoch $ENV{SOURCE_DATE_EPOCH})
if(NOT epoch MATCHES "^[0-9]+$")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH is not set: cpack-config.cmake should have set it")
endif()

foreach(package ${CPACK_PACKAGE_FILES})
  if(package MATCHES "\\.deb$")
    # A member's header: name 16 bytes, time 12, owner 6, group 6, mode 8, size 10, then "`" and a new line.
    set(mode_file ${CPACK_TOPLEVEL_DIRECTORY}/ar-member-mode.txt)
    file(WRITE ${mode_file} "100644  ")
    file(SIZE ${package} size)
    set(offset 8)
    while(offset LESS size)
      file(READ ${package} header OFFSET ${offset} LIMIT 60)
      string(SUBSTRING "${header}" 48 10 member_size)
      string(STRIP "${member_size}" member_size)
      if(NOT header MATCHES "`\n$" OR NOT member_size MATCHES "^[0-9]+$")
        message(FATAL_ERROR "${package}: no ar member header at byte ${offset}")
      endif()
      math(EXPR mode_at "${offset} + 40")
      execute_process(COMMAND dd of=${package} bs=1 seek=${mode_at} conv=notrunc status=none
        INPUT_FILE ${mode_file} COMMAND_ERROR_IS_FATAL ANY)
      math(EXPR offset "${offset} + 60 + ${member_size} + ${member_size} % 2")
    endwhile()
    continue()
  endif()
  if(NOT package MATCHES "\\.(tar\\.gz|zip)$")
    continue()
  endif()
  # Entries are named from the folder above the staged files when the archive has a top folder.
  set(staged ${CPACK_TEMPORARY_DIRECTORY})
  if(CPACK_INCLUDE_TOPLEVEL_DIRECTORY)
    get_filename_component(base ${staged} DIRECTORY)
  else()
    set(base ${staged})
  endif()
  file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE ${base} ${staged}/*)
  list(SORT entries)
  string(REPLACE ";" "\n" listing "${entries}")
  set(list_file ${CPACK_TOPLEVEL_DIRECTORY}/archive-entries.txt)
  file(WRITE ${list_file} "${listing}\n")
  execute_process(COMMAND touch -h -d @${epoch} ${entries} WORKING_DIRECTORY ${base} COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE ${package})
  if(package MATCHES "\\.zip$")
    # -X leaves out the owners and the extra time fields; a zip holds local times, so UTC.
    execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC0 zip -X -q -@ ${package}
      INPUT_FILE ${list_file} WORKING_DIRECTORY ${base} COMMAND_ERROR_IS_FATAL ANY)
  else()
    execute_process(
      COMMAND tar --create --format=ustar --no-recursion --owner=root:0 --group=root:0
              --files-from=${list_file} --file=-
      COMMAND gzip -9n
      OUTPUT_FILE ${package} WORKING_DIRECTORY ${base} COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
