// Loading a ".cnf" file into a CNF document. The file is read as logical lines: a physical line
// without its leading white space, or a "$" line joined with the continuation lines behind it.
// Lines that name no kind stay in the document and draw a warning on the stream given.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "document/cnf.h"
#include "records/run_options.h"

namespace tavu {

// Gives the next bytes of an open file, at most capacity of them; 0 at its end.
using ByteReader = std::function<std::size_t(char* buffer, std::size_t capacity)>;

// Opens the file of that name for reading, or gives nothing when it cannot be opened.
using FileSource = std::function<std::optional<ByteReader>(const std::string& name)>;

// Reads the file as named, and when that gives no lines the name with ".cnf" added. The
// document keeps the name as typed in both cases; it has no lines when neither gave any.
CNF loadCnf(const std::string& name, const FileSource& files, const RunOptions& options,
            std::ostream& warnings);

// Fills an empty document from a file, until it ends or the document is full. Only as much of
// the file is held at a time as its longest line needs.
void readLines(CNF& document, const ByteReader& file, std::ostream& warnings);
void readLines(CNF& document, std::string_view bytes, std::ostream& warnings);

// A file held in memory.
ByteReader readerOf(std::string bytes);

// A file on disk, read as it is. A file that opens but cannot be read (a folder) reads as empty.
std::optional<ByteReader> openFile(const std::string& name);

}  // namespace tavu
