/*
 * Draws marks in proportion to position, several at once after a jump.
 */
#include "convert/progress.h"

#include "records/scan.h"

namespace tavu {

void ProgressBar::progress(std::int32_t position, std::int32_t total) {
  if (total > 0) {
    totalSteps = total;
    marksShown = 0;
    return;
  }
  // Widened to 64 bits, since 79 times a large position can overflow 32.
  const std::int64_t marks = std::int64_t{kProgressMarks} * position / totalSteps;
  while (marks > marksShown) {
    out_.put('o');
    ++marksShown;
  }
  if (position == totalSteps) out_ << kEndOfLine << std::flush;
}

}  // namespace tavu
