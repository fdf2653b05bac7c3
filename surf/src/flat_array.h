#pragma once
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>

namespace surf {

// A fixed-size array of plain values whose storage is not written when it is
// made: the elements come into being as they are copied into place, which
// several threads can do for parts of it at once, so that touching its pages
// for the first time (the costly part for a large array) is shared out too.
// Every element must be placed before it is read.
template <class T>
class FlatArray {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  FlatArray() = default;
  explicit FlatArray(std::size_t n) : data_(n ? allocate(n) : nullptr), size_(n) {}

  // Copies [from, to) into place from position `at` on.
  template <class It>
  void place(std::size_t at, It from, It to) {
    std::uninitialized_copy(from, to, data_.get() + at);
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T* data() { return data_.get(); }
  const T* data() const { return data_.get(); }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }
  const T* begin() const { return data_.get(); }
  const T* end() const { return data_.get() + size_; }

 private:
  struct Free {
    void operator()(T* p) const { ::operator delete(p, std::align_val_t(alignof(T))); }
  };
  static T* allocate(std::size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t(alignof(T)))); }

  std::unique_ptr<T[], Free> data_;
  std::size_t size_ = 0;
};

}  // namespace surf
