// Building documents and lines from literal bytes, and the bytes they write back.
#pragma once

#include <cstddef>
#include <string>

#include "document/cnf.h"
#include "document/reader.h"
#include "records/run_options.h"

namespace tavu::test {

// A document read from the bytes of a file named fileName; warnings are dropped.
CNF documentFrom(const std::string& bytes, const RunOptions& options = {},
                 const std::string& fileName = "test.cnf");

// What the document writes.
std::string written(const CNF& document);

// One line read as a LINE and written back, CR LF included.
std::string rewritten(const std::string& text, const RunOptions& options = {});

// A file that gives its bytes, pieceSize at a time, and then fails to read, as a disk with a bad
// sector or a lost network share does.
ByteReader failingAfter(std::string bytes, std::size_t pieceSize = 1 << 16);

}  // namespace tavu::test
