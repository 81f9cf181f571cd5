// The browser page's one way into the program: a command line and the files as bytes in, both
// streams, the exit status and the object numbers each file received out, as run() gives them.
#pragma once

#include <cstdint>

// The request: the count of arguments and each argument, then the count of files and each file
// as its name and its bytes; a count is 32-bit little-endian, and a byte string its count and
// its bytes. The answer, in memory that the caller releases with free(): its own total length,
// the exit status, standard output, standard error, the count of converted files and, for each,
// 1 or 0 for whether it received numbers, and its first and last number. No answer (null) when
// there was no memory for one.
extern "C" std::uint8_t* tavu_run(const std::uint8_t* request, std::uint32_t size);
