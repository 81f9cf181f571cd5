// Loading a ".cnf" file into a CNF document. The file is read as logical lines: a physical line
// without its leading white space, or a "$" line joined with the continuation lines behind it.
// Lines that name no kind stay in the document and draw a warning on the stream given.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "document/cnf.h"
#include "records/run_options.h"

namespace tavu {

// The bytes of the file of that name, or nothing when it cannot be opened.
using FileSource = std::function<std::optional<std::string>(const std::string& name)>;

// Reads the file as named, and when that gives no lines the name with ".cnf" added. The
// document keeps the name as typed in both cases; it has no lines when neither gave any.
CNF loadCnf(const std::string& name, const FileSource& files, const RunOptions& options,
            std::ostream& warnings);

// Fills an empty document from the bytes of a file, until they end or the document is full.
void readLines(CNF& document, std::string bytes, std::ostream& warnings);

// The bytes of a file on disk, read as they are.
std::optional<std::string> readFileBytes(const std::string& name);

}  // namespace tavu
