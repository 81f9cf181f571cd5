// The process's standard output and standard error as byte streams. They are switched to
// binary where the platform has a text mode, so the CR LF the tool writes arrives as written.
#pragma once

#include <streambuf>
#include <vector>

namespace tavu {

// A stream buffer over a file descriptor. With a capacity of 0 every write goes straight
// through. A failed write makes the stream fail; what is still buffered at destruction is
// dropped, so a run that ends abnormally adds nothing more to its output.
class DescriptorBuffer : public std::streambuf {
 public:
  DescriptorBuffer(int descriptor, std::size_t capacity);

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* data, std::streamsize size) override;
  int sync() override;

 private:
  bool drain();
  bool writeAll(const char* data, std::size_t size);

  int descriptor_;
  std::vector<char> buffer_;
  bool failed_ = false;
};

// Switches the standard streams to binary mode where the platform has another.
void useBinaryStandardStreams();

inline constexpr int kStandardOutput = 1;
inline constexpr int kStandardError = 2;

}  // namespace tavu
