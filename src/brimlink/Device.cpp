#include "brimlink/Device.h"

#include <algorithm>
#include <cstring>

#include "brimlink/brimlink.h"

namespace brimlink {
namespace {

constexpr std::size_t kReadChunk = 65536;

int UnitsToMs(int units) {
  // Every wait is bounded: below one unit counts as one, and a day is the
  // most the library waits for anything.
  return std::clamp(units, 1, 864000) * 100;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

Device::Device(int w, std::unique_ptr<Transport> transport, int timeoutUnits)
    : wire(w), link_(std::move(transport)), timeoutMs_(UnitsToMs(timeoutUnits)) {
  link_->SetTimeoutMs(timeoutMs_);
}

void Device::Consume(std::size_t n) {
  pos_ += n;
  if (pos_ == in_.size()) {
    in_.clear();
    pos_ = 0;
  } else if (pos_ > 65536 && pos_ > in_.size() / 2) {
    in_.erase(0, pos_);
    pos_ = 0;
  }
}

void Device::DropAll() {
  in_.clear();
  pos_ = 0;
  skipRest_ = false;
  blockLeft_ = -1;
  link_->DiscardInput();
  outOfStep_ = replyOpen_ = nonQuerySent_ = false;
}

int Device::Fill(std::size_t max) {
  max = std::max<std::size_t>(max, 1);
  const int rc = justSent_ ? link_->ReadReply(in_, max, timeoutMs_) : link_->Read(in_, max, timeoutMs_);
  justSent_ = false;
  // Whatever failed, what is still to come cannot be trusted to be in step.
  if (rc != BLK_OK) outOfStep_ = true;
  return rc;
}

void Device::DrainIfNeeded(bool query) {
  // A reply that came too late for an earlier command, or output a command
  // should not have produced, must not be read as the answer to this one.
  // A message without "?" cannot produce a reply, and a query's reply read
  // to its end with nothing left over leaves nothing behind: then there is
  // nothing to drop and the drain is skipped.
  if (outOfStep_ || replyOpen_ || (query && nonQuerySent_)) DropAll();
}

bool Device::SkipToTerminator() {
  const char term = termMode_ == 1 ? '\r' : '\n';
  const void* hit = std::memchr(Head(), term, Avail());
  if (!hit) {
    Consume(Avail());
    return false;
  }
  Consume(static_cast<const char*>(hit) - Head() + 1);
  return true;
}

int Device::Send(const char* data, std::size_t size, bool withTerminator) {
  const bool query = size > 0 && std::memchr(data, '?', size) != nullptr;
  DrainIfNeeded(query);
  int rc = BLK_OK;
  if (withTerminator && sendTerm_ && termMode_ != 0) {
    message_.assign(data, size);
    message_.push_back(termMode_ == 1 ? '\r' : '\n');
    rc = link_->Write(message_.data(), message_.size(), timeoutMs_);
    if (message_.capacity() > kReadChunk) std::string().swap(message_);
  } else {
    rc = link_->Write(data, size, timeoutMs_);
  }
  if (rc != BLK_OK) {
    outOfStep_ = true;  // part of the message may have gone out
    return rc;
  }
  if (query)
    replyOpen_ = true;
  else
    nonQuerySent_ = true;
  justSent_ = true;
  return BLK_OK;
}

int Device::Receive(char* buffer, int size, int* count) {
  *count = 0;
  if (size <= 0) return BLK_ERR_PARAM;
  const std::size_t cap = static_cast<std::size_t>(size);
  const char term = termMode_ == 1 ? '\r' : '\n';
  for (;;) {
    if (skipRest_) {
      skipRest_ = !SkipToTerminator();
      if (skipRest_) {
        const int rc = Fill(kReadChunk);
        if (rc != BLK_OK) return rc;
        continue;
      }
    }
    const std::size_t avail = Avail();
    if (termMode_ != 0) {
      const void* hit = std::memchr(Head(), term, std::min(avail, cap));
      if (hit) {
        const std::size_t n = static_cast<const char*>(hit) - Head() + 1;
        std::memcpy(buffer, Head(), n);
        Consume(n);
        *count = static_cast<int>(n);
        ReplyRead();
        return BLK_OK;
      }
    }
    if (avail >= cap || (termMode_ == 0 && avail > 0)) {
      const std::size_t n = std::min(avail, cap);
      std::memcpy(buffer, Head(), n);
      Consume(n);
      *count = static_cast<int>(n);
      // A reply longer than the buffer is cut; its rest is dropped so that
      // the next reply starts in step. Without a terminator the end of a
      // reply is not known.
      if (termMode_ != 0) skipRest_ = !SkipToTerminator();
      outOfStep_ = true;
      return BLK_OK;
    }
    const int rc = Fill(kReadChunk);
    if (rc != BLK_OK) return rc;
  }
}

int Device::ReceiveBlockHeader(int* length) {
  *length = 0;
  blockLeft_ = -1;
  for (;;) {
    if (skipRest_) {
      skipRest_ = !SkipToTerminator();
      if (!skipRest_) continue;
    } else {
      while (Avail() > 0 && IsBlank(*Head())) Consume(1);
      const std::size_t avail = Avail();
      if (avail >= 1 && Head()[0] != '#') {
        DropAll();
        outOfStep_ = true;
        return BLK_ERR_PROTOCOL;
      }
      if (avail >= 2) {
        const char d = Head()[1];
        if (d < '1' || d > '9') {  // "#0" (no length) is not a definite-length block
          DropAll();
          outOfStep_ = true;
          return BLK_ERR_PROTOCOL;
        }
        const std::size_t digits = static_cast<std::size_t>(d - '0');
        if (avail >= 2 + digits) {
          long long value = 0;
          for (std::size_t i = 0; i < digits; ++i) {
            const char c = Head()[2 + i];
            if (c < '0' || c > '9') {
              DropAll();
              outOfStep_ = true;
              return BLK_ERR_PROTOCOL;
            }
            value = value * 10 + (c - '0');
          }
          if (value > BLK_MAX_BLOCK) {
            // Refused before anything is allocated for it; what follows of
            // the block is dropped.
            DropAll();
            outOfStep_ = true;
            return BLK_ERR_BLOCK_TOO_LARGE;
          }
          Consume(2 + digits);
          blockLeft_ = value + 1;  // the data and the trailing terminator byte
          *length = static_cast<int>(value);
          return BLK_OK;
        }
      }
    }
    const int rc = Fill(kReadChunk);
    if (rc != BLK_OK) return rc;
  }
}

int Device::ReceiveBlockData(void* buffer, int size, int* read, int* end) {
  *read = 0;
  *end = 0;
  if (blockLeft_ < 0) return BLK_ERR_PROTOCOL;
  if (size < 0) return BLK_ERR_PARAM;
  const std::size_t want = static_cast<std::size_t>(std::min<long long>(size, blockLeft_));
  char* out = static_cast<char*>(buffer);
  std::size_t done = 0;
  int rc = BLK_OK;
  while (done < want) {
    if (Avail() == 0) {
      rc = Fill(want - done);
      if (rc != BLK_OK) break;
    }
    const std::size_t n = std::min(Avail(), want - done);
    std::memcpy(out + done, Head(), n);
    Consume(n);
    done += n;
  }
  // Bytes that did arrive are delivered; the failure shows on the next call.
  if (rc != BLK_OK && done == 0) return rc;
  blockLeft_ -= static_cast<long long>(done);
  *read = static_cast<int>(done);
  if (blockLeft_ == 0) {
    blockLeft_ = -1;
    *end = 1;
    ReplyRead();
  }
  return BLK_OK;
}

int Device::SetTerm(int mode, int sendTerm) {
  if (mode < 0 || mode > 2 || sendTerm < 0 || sendTerm > 1) return BLK_ERR_PARAM;
  termMode_ = mode;
  sendTerm_ = sendTerm != 0;
  return BLK_OK;
}

int Device::SetTimeout(int units) {
  timeoutMs_ = UnitsToMs(units);
  link_->SetTimeoutMs(timeoutMs_);
  return BLK_OK;
}

int Device::SetRemote(bool remote) { return link_->SetRemote(remote); }

int Device::Clear() {
  in_.clear();
  pos_ = 0;
  skipRest_ = false;
  blockLeft_ = -1;
  // A reply on its way is not stopped by the clear: the next send drains.
  outOfStep_ = true;
  return link_->Clear();
}

void Device::ReplyRead() {
  // Read to its end: in step again when nothing is left over (bytes after
  // it answer no command).
  if (Avail() == 0)
    replyOpen_ = false;
  else
    outOfStep_ = true;
}

void Device::Shutdown() { link_->Shutdown(); }

}  // namespace brimlink
