// What the archive readers share: the check of an entry's stated size before it is unpacked, the
// way a path is split into folders, and a refusal. Used by archive.cc and the readers behind it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "convert/archive.h"

namespace tavu {

ArchiveReading archiveRefusal(std::string code, std::string reason);

// The sizes of one archive's entries, held against the limits before each is unpacked.
class UnpackLimits {
 public:
  explicit UnpackLimits(const UnpackBudget& budget) : left_(budget.left) {}

  // Takes stated from what is left, or gives the refusal when an entry may not be unpacked.
  std::optional<ArchiveReading> take(std::uint64_t stated, std::uint64_t packed);
  std::uint64_t unpacked() const { return taken_; }

 private:
  std::uint64_t left_;
  std::uint64_t taken_ = 0;
};

// A stored path as "/"-separated folders: split at "/" and at each of the extra separators given
// (an LZH path may use "\" or 0xFF), an extra one only outside a Shift-JIS double-byte character;
// empty parts dropped, so that no path begins or ends with "/".
void appendPathParts(std::string& path, std::string_view stored, std::string_view separators);

#ifdef TAVU_READS_ARCHIVES
ArchiveReading readLzh(std::string_view bytes, const UnpackBudget& budget);
ArchiveReading readZip(std::string_view bytes, const UnpackBudget& budget);
#endif

}  // namespace tavu
