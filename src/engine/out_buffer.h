// The byte buffer the engine writes its output into: append-only, with the capacity check and the
// copy inlined at every call, and storage that is never zero-filled (a std::string would fill
// what it grows by). The writers append pieces of a few bytes at a time, so that check is most of
// what writing costs.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace lisanet::engine {

class OutBuffer {
 public:
  OutBuffer() = default;
  OutBuffer(OutBuffer&&) noexcept = default;
  OutBuffer& operator=(OutBuffer&&) noexcept = default;

  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  bool empty() const { return size_ == 0; }
  std::string_view view() const { return {data_.get(), size_}; }
  char* data() { return data_.get(); }

  void append(std::string_view s) {
    reserve(s.size());
    if (!s.empty()) std::memcpy(data_.get() + size_, s.data(), s.size());
    size_ += s.size();
  }
  void push(char c) {
    reserve(1);
    data_[size_++] = c;
  }
  OutBuffer& operator+=(std::string_view s) {
    append(s);
    return *this;
  }
  OutBuffer& operator+=(char c) {
    push(c);
    return *this;
  }

  // Makes room for n more bytes and returns where they go; commit says how many were written.
  char* reserve(std::size_t n) {
    if (capacity_ - size_ < n) grow(n);
    return data_.get() + size_;
  }
  void commit(char* end) { size_ = static_cast<std::size_t>(end - data_.get()); }

  // Drops the contents and keeps the storage; truncate keeps the first n bytes.
  void clear() { size_ = 0; }
  void truncate(std::size_t n) { size_ = n; }
  // Drops the contents and the storage.
  void release() {
    data_.reset();
    size_ = capacity_ = 0;
  }

 private:
  void grow(std::size_t n) {
    std::size_t capacity = capacity_ < 256 ? 256 : capacity_ * 2;
    while (capacity - size_ < n) capacity *= 2;
    auto bigger = std::make_unique_for_overwrite<char[]>(capacity);
    if (size_ > 0) std::memcpy(bigger.get(), data_.get(), size_);
    data_ = std::move(bigger);
    capacity_ = capacity;
  }

  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace lisanet::engine
