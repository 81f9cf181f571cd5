// The progress bar drawn on standard error while a document is renumbered: one line of
// kProgressMarks marks per document, drawn in growing steps, then CR LF.
#pragma once

#include <cstdint>
#include <ostream>

namespace tavu {

inline constexpr int kProgressMarks = 79;

class ProgressBar {
 public:
  explicit ProgressBar(std::ostream& out) : out_(out) {}

  // A total above 0 starts a bar of that many steps; otherwise draws the bar up to position,
  // and ends its line when position reaches the total.
  void progress(std::int32_t position, std::int32_t total);

  std::int32_t totalSteps = 0;
  std::int16_t marksShown = 0;

 private:
  std::ostream& out_;
};

}  // namespace tavu
