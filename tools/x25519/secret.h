// SPDX-License-Identifier: MIT
// Buffers for key material. They live where they are declared, on the
// stack, and never reach the heap: a growing std::string leaves copies of
// its text in the blocks it frees, which nothing wipes. Each buffer is
// wiped when it goes out of scope, also when an exception passes.
#ifndef X25519_SECRET_H
#define X25519_SECRET_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// Overwrites memory that held key material, in a way the compiler keeps.
void secret_wipe(void *data, size_t size);

// Ends the program when a fixed buffer would overflow; the capacities below
// are fixed by the largest text the tool handles, so this is never reached.
[[noreturn]] void secret_overflow();

// Up to `capacity` elements, filled by appending.
template <typename T, size_t capacity>
class secret_buffer {
 public:
  secret_buffer() = default;
  secret_buffer(const secret_buffer &) = delete;
  secret_buffer &operator=(const secret_buffer &) = delete;
  ~secret_buffer() { secret_wipe(items_.data(), sizeof items_); }

  void push_back(T item) {
    if (size_ == capacity) secret_overflow();
    items_[size_++] = item;
  }
  void append(std::span<const T> items) {
    for (T item : items) push_back(item);
  }
  // The whole storage, for a reader that fills it and then sets the size.
  std::span<T, capacity> storage() { return items_; }
  void resize(size_t size) {
    if (size > capacity) secret_overflow();
    size_ = size;
  }

  const T *data() const { return items_.data(); }
  size_t size() const { return size_; }
  std::span<const T> items() const { return {items_.data(), size_}; }

 private:
  std::array<T, capacity> items_{};
  size_t size_ = 0;
};

// The text of one output: a key, a shared secret or a PEM block with its
// line end. The PEM block of a private key, the longest, is 119 bytes.
class secret_text : public secret_buffer<char, 256> {
 public:
  void append(std::string_view text) { secret_buffer::append(std::span(text)); }
  std::string_view view() const { return {data(), size()}; }
};

// 32 bytes of a private key or a shared secret.
struct secret_key {
  std::array<uint8_t, 32> bytes{};
  secret_key() = default;
  secret_key(const secret_key &) = delete;
  secret_key &operator=(const secret_key &) = delete;
  ~secret_key() { secret_wipe(bytes.data(), bytes.size()); }
};

#endif
