// Building documents and lines from literal bytes, and the bytes they write back.
#pragma once

#include <string>

#include "document/cnf.h"
#include "records/run_options.h"

namespace tavu::test {

// A document read from the bytes of a file named fileName; warnings are dropped.
CNF documentFrom(const std::string& bytes, const RunOptions& options = {},
                 const std::string& fileName = "test.cnf");

// What the document writes.
std::string written(const CNF& document);

// One line read as a LINE and written back, CR LF included.
std::string rewritten(const std::string& text, const RunOptions& options = {});

}  // namespace tavu::test
