/*
 * Carries stream output to a file descriptor through an optional buffer. Characters collect in the
 * put area until it is full or a sync comes, then drain passes them to writeAll. The first failed
 * write sets failed_, after which nothing more is written and every drain reports failure.
 */
#include "driver/console.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace tavu {

namespace {

long writeSome(int descriptor, const char* data, std::size_t size) {
#ifdef _WIN32
  // _write returns an int, so a call is held to 1 GiB; writeAll loops for the rest.
  const unsigned chunk = size > (1u << 30) ? (1u << 30) : static_cast<unsigned>(size);
  return _write(descriptor, data, chunk);
#else
  return static_cast<long>(::write(descriptor, data, size));
#endif
}

}  // namespace

DescriptorBuffer::DescriptorBuffer(int descriptor, std::size_t capacity)
    : descriptor_(descriptor), buffer_(capacity) {
  // With capacity 0 there is no put area, so every character reaches overflow.
  if (capacity > 0) setp(buffer_.data(), buffer_.data() + buffer_.size());
}

bool DescriptorBuffer::writeAll(const char* data, std::size_t size) {
  while (size > 0 && !failed_) {
    const long written = writeSome(descriptor_, data, size);
    // A signal interrupted the call before it wrote anything, so the same bytes are tried again.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      failed_ = true;
      break;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return !failed_;
}

bool DescriptorBuffer::drain() {
  const auto pending = static_cast<std::size_t>(pptr() - pbase());
  if (pending > 0) writeAll(pbase(), pending);
  // The area is emptied even after a failure, dropping what was pending.
  if (!buffer_.empty()) setp(buffer_.data(), buffer_.data() + buffer_.size());
  return !failed_;
}

DescriptorBuffer::int_type DescriptorBuffer::overflow(int_type c) {
  if (!drain()) return traits_type::eof();
  // An eof argument asks only for a flush; not_eof gives a value that means success.
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char byte = traits_type::to_char_type(c);
  if (buffer_.empty()) return writeAll(&byte, 1) ? c : traits_type::eof();
  *pptr() = byte;
  pbump(1);
  return c;
}

std::streamsize DescriptorBuffer::xsputn(const char* data, std::streamsize size) {
  const auto count = static_cast<std::size_t>(size);
  if (count == 0) return 0;
  const auto room = static_cast<std::size_t>(epptr() - pptr());
  if (count <= room) {
    std::memcpy(pptr(), data, count);
    pbump(static_cast<int>(count));
    return size;
  }
  // Large pieces go straight out behind what is buffered.
  if (!drain() || !writeAll(data, count)) return 0;
  return size;
}

int DescriptorBuffer::sync() { return drain() ? 0 : -1; }

void useBinaryStandardStreams() {
#ifdef _WIN32
  // Text mode would turn each line feed into CR LF.
  _setmode(kStandardOutput, _O_BINARY);
  _setmode(kStandardError, _O_BINARY);
#endif
}

}  // namespace tavu
