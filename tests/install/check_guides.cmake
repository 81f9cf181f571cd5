# Keeps the guides in step with the program: every option of the usage text, every exit status and
# every message the program prints must appear in README.md, README.ja.md and both manual pages.
# The options, the statuses and the messages that begin with "TAVU : " are read from the sources,
# so a new one fails here until each guide names it. Run with -DSOURCE_DIR=<the project's root>.
cmake_minimum_required(VERSION 3.25)

file(READ ${SOURCE_DIR}/src/driver/run.h run_h)

if(NOT run_h MATCHES "kUsageText =([^;]*);")
  message(FATAL_ERROR "src/driver/run.h: no kUsageText")
endif()
string(REGEX MATCHALL "/[A-Z]" options "${CMAKE_MATCH_1}")
if(NOT run_h MATCHES "enum ExitStatus[^{]*{([^}]*)}")
  message(FATAL_ERROR "src/driver/run.h: no enum ExitStatus")
endif()
string(REGEX MATCHALL "= *[0-9]+" statuses "${CMAKE_MATCH_1}")
list(TRANSFORM statuses REPLACE "= *" "")
if(NOT options OR NOT statuses)
  message(FATAL_ERROR "src/driver/run.h: no option or no exit status found (${options}; ${statuses})")
endif()

file(GLOB_RECURSE source_files ${SOURCE_DIR}/src/*.cc ${SOURCE_DIR}/src/*.h)
set(sources "")
foreach(source_file ${source_files})
  file(READ ${source_file} text)
  string(APPEND sources "${text}")
endforeach()

# Every message: "TAVU : " and its first words, up to where the file name, line or count follows.
# report() puts "TAVU : " before its text.
string(REGEX MATCHALL "\"TAVU : [^\"]*\"" prefixed "${sources}")
string(REGEX MATCHALL "report\\(err, \"[^\"]*\"" reported "${sources}")
set(messages "")
foreach(literal ${prefixed} ${reported})
  string(REGEX REPLACE "^(report\\(err, )?\"(TAVU : )?" "" text "${literal}")
  string(REGEX REPLACE "(  | : |\").*$" "" text "${text}")
  string(STRIP "${text}" text)
  if(text)  # report()'s own "TAVU : "
    list(APPEND messages "${text}")
  endif()
endforeach()
# The parts of messages that do not begin with "TAVU : ", or that follow the name of a file.
set(parts
  "Abnormal program termination"
  "Can't write! : standard output"
  " is also in "
  " not found"
  ", so it names "
  "a file that was already here"
  " -> "
  " copied, "
  " renamed)")
foreach(part ${parts})
  string(FIND "${sources}" "${part}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "\"${part}\" is no longer in the sources: take it out of check_guides.cmake")
  endif()
  string(STRIP "${part}" part)
  list(APPEND messages "${part}")
endforeach()
list(REMOVE_DUPLICATES messages)
if(NOT messages MATCHES "Can't read!")
  message(FATAL_ERROR "the messages were not found in the sources: ${messages}")
endif()

set(missing "")
foreach(guide README.md README.ja.md doc/tavu.1 doc/tavu.ja.1)
  file(READ ${SOURCE_DIR}/${guide} text)
  if(guide MATCHES "\\.1$")
    # What a reader sees: no font changes or joins, escaped characters as they print.
    string(REGEX REPLACE "\\\\f[BIRP]" "" text "${text}")
    string(REGEX REPLACE "\\\\[c&]" "" text "${text}")
    string(REPLACE "\\-" "-" text "${text}")
    string(REPLACE "\\(ga" "`" text "${text}")
    string(REPLACE "\\e" "\\" text "${text}")
    set(option_entry "\n\\.TP\n\\.BI? ")
    set(status_entry "\n\\.TP\n\\.B ")
    set(status_end "\n")
  else()
    set(option_entry "\n\\| `")
    set(status_entry "\n\\| ")
    set(status_end " \\|")
  endif()
  foreach(option ${options})
    if(NOT text MATCHES "${option_entry}${option}")
      list(APPEND missing "${guide}: no entry for the option ${option}")
    endif()
  endforeach()
  foreach(status ${statuses})
    if(NOT text MATCHES "${status_entry}${status}${status_end}")
      list(APPEND missing "${guide}: no entry for the exit status ${status}")
    endif()
  endforeach()
  # A message may be broken over two lines of the guide.
  string(REGEX REPLACE "[ \t\n]+" " " flowing "${text}")
  foreach(message ${messages})
    string(FIND "${flowing}" "${message}" at)
    if(at EQUAL -1)
      list(APPEND missing "${guide}: no \"${message}\"")
    endif()
  endforeach()
endforeach()

if(missing)
  list(JOIN missing "\n  " missing)
  message(FATAL_ERROR "the guides leave out:\n  ${missing}")
endif()
list(LENGTH messages message_count)
message(STATUS "options ${options}, exit statuses ${statuses} and ${message_count} messages in every guide")
