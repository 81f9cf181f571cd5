// A merge done as plainly as its steps can be said: every place looked up afresh where it is
// used, every line moved by copying it and removing the original, every table overlaid through
// a map. What merge must agree with, however it keeps track of the documents between merges.
#pragma once

#include "document/cnf.h"

namespace tavu::test {

void plainlyMerge(CNF& receiving, CNF& added);

}  // namespace tavu::test
