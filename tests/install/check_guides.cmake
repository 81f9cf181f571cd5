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
  " renamed)"
  " .cnf files; give one of these:"
  "it holds no .cnf file"
  " holds no such file"
  "; unpack it with an archive tool and give the folder"
  "this build of TAVU reads no archives")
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

# One word for one thing in Japanese: README.ja.md, the Japanese manual and the page's Japanese
# words. Each entry is a variant that crept in before, and the word the texts use instead.
set(variants
  "音のファイル::効果音"
  "の行の位置::$ の表"
  "セル・|セル画像::セルの画像 (a セル is a # line)"
  "2 バイト文字::全角の文字"
  "CR\\+LF::CR LF"
  "読み込め::読め"
  "(ファイル|もの)(が|は) [0-9]+ つ(、|（|も|。)|[0-9]+ つ(の)?(ファイル|だけ入れ)::個 for files"
  " 〜|〜 ::〜 with no space beside it"
  "—::： (an em dash reads as English)"
  "「長いファイル」::「長いファイル（行数の制限なし）」, the box's own label"
  "Windows の zip::Windows 版の zip")
set(variants_found "")
foreach(text_file README.ja.md doc/tavu.ja.1 web/words.js)
  file(READ ${SOURCE_DIR}/${text_file} text)
  if(text_file STREQUAL "web/words.js")
    string(FIND "${text}" "const ja = {" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "web/words.js: no Japanese words (const ja = {)")
    endif()
    string(SUBSTRING "${text}" ${at} -1 text)
    # Words that run on from one string literal to the next.
    string(REGEX REPLACE "\" \\+\n *\"" "" text "${text}")
    string(REGEX REPLACE "</?code>" "" text "${text}")
  elseif(text_file MATCHES "\\.1$")
    string(REGEX REPLACE "\\\\f[BIRP]|\\\\[c&%]" "" text "${text}")
    string(REPLACE "\\~" " " text "${text}")
  else()
    string(REPLACE "`" "" text "${text}")
  endif()
  foreach(variant ${variants})
    string(REGEX REPLACE "::.*$" "" pattern "${variant}")
    string(REGEX REPLACE "^.*::" "" instead "${variant}")
    string(REGEX MATCHALL "${pattern}" found "${text}")
    foreach(one ${found})
      list(APPEND variants_found "${text_file}: “${one}”: use ${instead}")
    endforeach()
  endforeach()
endforeach()
if(variants_found)
  list(JOIN variants_found "\n  " variants_found)
  message(FATAL_ERROR "the Japanese texts use a word two ways:\n  ${variants_found}")
endif()

# The Japanese manual as a reader sees it, set by groff alone and shown by man, each at three widths
# (run with -DGROFF=<groff> -DMAN=<man>). groff's Japanese line breaking still puts an opening
# bracket at a line's end, and hyphenates English words, unless the page prevents it.
if(GROFF AND MAN)
  set(faults "")
  foreach(width 60 80 120)
    execute_process(COMMAND ${GROFF} -K utf8 -man -Tutf8 -P-cbou -rLL=${width}n ${SOURCE_DIR}/doc/tavu.ja.1
      OUTPUT_VARIABLE by_groff RESULT_VARIABLE groff_status)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 MANWIDTH=${width} MANPAGER=cat PAGER=cat
      ${MAN} -l ${SOURCE_DIR}/doc/tavu.ja.1 OUTPUT_VARIABLE by_man RESULT_VARIABLE man_status)
    if(NOT groff_status EQUAL 0 OR NOT man_status EQUAL 0 OR NOT by_groff MATCHES "ファイルを集める"
       OR NOT by_man MATCHES "ファイルを集める")
      message(FATAL_ERROR "doc/tavu.ja.1 did not render at width ${width}: groff ${groff_status}, man ${man_status}")
    endif()
    foreach(renderer groff man)
      # A ; would split the lists below.
      string(REPLACE ";" "<semicolon>" shown "\n${by_${renderer}}\n")
      foreach(fault
          "a line that begins with a closing mark|\n *(。|、|）|」)"
          "a line that ends with an opening bracket|(（|「)\n"
          "a hyphenated English word|[A-Za-z](-|‐)\n"
          "a number parted from its counter|[0-9]\n *(行|桁|個|回|つ|番目|バイト|ビット)"
          "a space after 、 or 。|(、|。) ")
        string(REGEX REPLACE "^([^|]*)\\|(.*)$" "\\1" what "${fault}")
        string(REGEX REPLACE "^([^|]*)\\|(.*)$" "\\2" pattern "${fault}")
        string(REGEX MATCHALL "[^\n]*${pattern}[^\n]*" found "${shown}")
        foreach(line ${found})
          string(STRIP "${line}" line)
          list(APPEND faults "${renderer}, width ${width}: ${what}: ${line}")
        endforeach()
      endforeach()
      string(FIND "${shown}" "! # $ % & ' ( ) - . @ ^ _ ` { } ~" at)
      if(at EQUAL -1)
        list(APPEND faults "${renderer}, width ${width}: the characters a name may hold are not on one line")
      endif()
    endforeach()
  endforeach()
  if(faults)
    list(JOIN faults "\n  " faults)
    message(FATAL_ERROR "doc/tavu.ja.1 renders with:\n  ${faults}")
  endif()
  message(STATUS "doc/tavu.ja.1 renders cleanly at widths 60, 80 and 120")
else()
  message(STATUS "doc/tavu.ja.1's rendering not checked: no groff or no man")
endif()
