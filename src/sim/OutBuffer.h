#pragma once

#include <QByteArray>

#include <cstring>
#include <memory>

// Bytes on their way out of a session: the reply line being built and what
// the kernel has not taken yet. The memory stays from one reply to the next,
// so a stream of large replies neither allocates nor touches fresh pages for
// each one.
namespace sim {

class OutBuffer {
 public:
  // Memory above this is given back once everything was sent.
  static constexpr qsizetype kKeep = 32 << 20;

  const char* data() const { return data_.get() + begin_; }
  qsizetype size() const { return end_ - begin_; }
  bool isEmpty() const { return end_ == begin_; }

  // Room for n more bytes at the end, which the caller writes.
  char* grow(qsizetype n) {
    if (end_ + n > capacity_) reserveMore(n);
    char* at = data_.get() + end_;
    end_ += n;
    return at;
  }
  void append(const char* bytes, qsizetype n) {
    if (n > 0) std::memcpy(grow(n), bytes, size_t(n));
  }
  void append(const QByteArray& bytes) { append(bytes.constData(), bytes.size()); }
  void append(char c) { *grow(1) = c; }
  // Keeps the first n bytes.
  void truncate(qsizetype n) { end_ = begin_ + n; }
  // Drops n bytes from the front (they were sent).
  void consume(qsizetype n) {
    begin_ += n;
    if (begin_ < end_) return;
    begin_ = end_ = 0;
    if (capacity_ > kKeep) {
      data_.reset();
      capacity_ = 0;
    }
  }

 private:
  void reserveMore(qsizetype n) {
    const qsizetype used = end_ - begin_;
    if (begin_ > 0 && used + n <= capacity_) {
      std::memmove(data_.get(), data_.get() + begin_, size_t(used));
    } else {
      const qsizetype capacity = qMax(qMax(capacity_ * 2, used + n), qsizetype(4096));
      std::unique_ptr<char[]> bigger = std::make_unique_for_overwrite<char[]>(size_t(capacity));
      if (used > 0) std::memcpy(bigger.get(), data_.get() + begin_, size_t(used));
      data_ = std::move(bigger);
      capacity_ = capacity;
    }
    begin_ = 0;
    end_ = used;
  }

  std::unique_ptr<char[]> data_;
  qsizetype capacity_ = 0;
  qsizetype begin_ = 0;
  qsizetype end_ = 0;
};

}  // namespace sim
