// The browser page's ways into the program: a run, with the options and the files as bytes in
// and both streams, the exit status and the object numbers each file received out, as run()
// gives them; and a look at one file as the page adds it, which also says whether the page
// should take it at all.
#pragma once

#include <cstdint>

// A file reaches a run by its place in the page's list, never by a name: the page's names can
// look alike, repeat, or lack a Shift-JIS form, and two places must never read the same bytes.
// In the messages, the file at place i (from 0) is named by a NUL byte, i in decimal and a NUL
// byte, which no line text and no real file name holds; the page puts its own name there.
//
// The request: the count of options and each option, then the count of files and the bytes of
// each; a count is 32-bit little-endian, and a byte string its count and its bytes. The run is
// the command line of the options, "--" and the files' names. The answer, in memory that the
// caller releases with free(): its own total length, the exit status, standard output, standard
// error, the count of converted files and, for each, 1 or 0 for whether it received numbers, and
// its first and last number. No answer (null) when there was no memory for one.
//
// For /D the request goes on with the bundles' folders: their count, and for each its count of
// entries and each entry's name and bytes; then, for each file, the place of its folder, or
// 0xffffffff for none. The bundle being made starts empty. The answer then goes on with the
// files gathered, their count and for each: its folder's place, its name there, its stored
// name, flags (1 copied, 2 renamed, 4 stored once for an earlier file of the same bytes) and
// how many lines name it; then the names that found no file, their count and for each: the
// file's place, the line (from 0) and the name. Without /D both counts are 0.
extern "C" std::uint8_t* tavu_run(const std::uint8_t* request, std::uint32_t size);

// The file's bytes in; out, in memory that the caller releases with free(): the answer's total
// length, the count of lines the file is read as with no line limit, how many of them name no
// kind, how many of its bytes are read before a Ctrl-Z ends it, and how many of its lines are
// "(", "[", "=" and "$" lines, in that order: the kinds a merge drops or joins; then what its
// first bytes say it is (contentOf in document/content_kind.h), 0 for text, 1 for an archive of
// a kind the page does not read, 2 for a picture, 3 for other binary data, and the name of the
// signature found (a byte string, empty for 0 and 3). Null when out of memory.
extern "C" std::uint8_t* tavu_look(const std::uint8_t* bytes, std::uint32_t size);
