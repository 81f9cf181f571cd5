// Loading a ".cnf" file into a CNF document. The file is read as logical lines: a physical line
// without its leading white space, or a "$" line joined with the continuation lines behind it.
// Lines that name no kind stay in the document and draw a warning on the stream given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "document/cnf.h"
#include "records/run_options.h"

namespace tavu {

// Gives the next bytes of an open file, at most capacity of them; 0 at its end, nothing when the
// file cannot be read any further.
using ByteReader = std::function<std::optional<std::size_t>(char* buffer, std::size_t capacity)>;

// Opens the file of that name for reading, or gives nothing when it cannot be opened.
using FileSource = std::function<std::optional<ByteReader>(const std::string& name)>;

// Reads the file as named, and when that gives no lines the name with ".cnf" added. The
// document keeps the name as typed in both cases. It has no lines when neither gave any, and
// none when a file gave bytes and then failed to read: such a file is not merged cut short.
CNF loadCnf(const std::string& name, const FileSource& files, const RunOptions& options,
            std::ostream& warnings);

// What reading a file came to.
enum class ReadEnd {
  kRead,           // to its end, or until the document was full
  kFailedAtStart,  // the file gave no byte at all before it failed
  kFailed,         // the file gave bytes and then failed; the document holds what came before
};

// Fills an empty document from a file, until it ends or the document is full. Only as much of
// the file is held at a time as its longest line needs.
ReadEnd readLines(CNF& document, const ByteReader& file, std::ostream& warnings);
ReadEnd readLines(CNF& document, std::string_view bytes, std::ostream& warnings);

// Appends the start of a warning about a line of a file, "TAVU : Warning  filename = F  line =
// N : ", to out; the caller adds what the warning says and ends the line. A whole warning
// written at once is one write on the unbuffered standard error.
void appendLineWarningStart(std::string& out, const std::string& fileName, std::int32_t line);

// A file held in memory.
ByteReader readerOf(std::string bytes);

// A file on disk, read as it is; a read error is reported as the file's failure.
std::optional<ByteReader> openFile(const std::string& name);

}  // namespace tavu
