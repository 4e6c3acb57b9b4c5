/*
 * Manages one owned memory block with a used size, a capacity and a mode flag that travels with
 * it. Set and assignment copy bytes in, Attach and Detach pass ownership without copying, and all
 * of them rely on Allocate or Release to keep pointer, size and capacity in step. An empty buffer
 * has a null pointer and zero in both counts.
 */
#include "devices/model/CTyxBuffer.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "foundation/Logger.h"

namespace ctyx {

namespace {

// A bounds-checked copy: refuses a null source or target and a source larger
// than the target, with the C runtime's error numbers.
int CopyChecked(void* target, std::uint32_t targetSize, const void* source, std::uint32_t n) {
  // A length of 0 succeeds before the pointers are looked at, so setting a buffer from null with
  // length 0 just empties it.
  if (n == 0) return 0;
  if (target == nullptr) return EINVAL;
  if (source == nullptr) {
    std::memset(target, 0, targetSize);
    return EINVAL;
  }
  if (n > targetSize) {
    std::memset(target, 0, targetSize);
    return ERANGE;
  }
  std::memmove(target, source, n);
  return 0;
}

}  // namespace

CTyxBuffer::CTyxBuffer(bool heap) : m_heap(heap) {}

CTyxBuffer::CTyxBuffer(const CTyxBuffer& other) : m_heap(other.m_heap) { *this = other; }

CTyxBuffer::~CTyxBuffer() { Release(); }

std::uint8_t* CTyxBuffer::AllocateBlock(std::uint32_t n, bool heap) {
  // Both modes come from the C++ heap here; the mode only travels with the
  // block so that callers of Detach free it in the matching way.
  (void)heap;
  return static_cast<std::uint8_t*>(std::malloc(n));
}

void CTyxBuffer::FreeBlock(void* data, std::uint32_t size, bool heap) {
  (void)size;
  (void)heap;
  std::free(data);
}

void CTyxBuffer::Release() {
  if (m_data != nullptr) FreeBlock(m_data, m_capacity, m_heap);
  m_data = nullptr;
  m_size = 0;
  m_capacity = 0;
}

// A block that is large enough is reused with its old bytes: with capacity 100, a request for 40
// changes only the size. A larger request frees the old block first, so its contents are gone even
// if the new allocation fails. A request for 0 frees the block and succeeds.
bool CTyxBuffer::Allocate(std::uint32_t n) {
  if (n != 0 && m_data != nullptr && n <= m_capacity) {
    m_size = n;
    return true;
  }
  Release();
  if (n == 0) return true;
  std::uint8_t* block = AllocateBlock(n, m_heap);
  if (block == nullptr) return false;
  m_data = block;
  m_size = m_capacity = n;
  return true;
}

bool CTyxBuffer::AllocateAndZeroFill(std::uint32_t n) {
  if (!Allocate(n)) return false;
  if (m_data != nullptr) std::memset(m_data, 0, n);
  return true;
}

bool CTyxBuffer::Set(const void* data, std::uint32_t n) {
  if (!Allocate(n)) return false;
  const int err = CopyChecked(m_data, m_capacity, data, n);
  if (err != 0) {
    Logger::Log0(Logger::PANIC, "<CTyxBuffer::Set> <Failed to memcpy_s. err[%d]>", err);
    // Half-set contents must not pass for data.
    Release();
    return false;
  }
  return true;
}

// Takes ownership without copying. The block is later released with std::free, so it must come
// from malloc or its relatives. Null data leaves the buffer empty whatever n says, but the new
// mode is kept.
void CTyxBuffer::Attach(const void* data, std::uint32_t n, bool heap) {
  if (data == m_data && data != nullptr) {
    // Adopting the own block again: only size and mode change.
    m_size = m_capacity = n;
    m_heap = heap;
    return;
  }
  Release();
  m_heap = heap;
  if (data == nullptr) return;
  m_data = static_cast<std::uint8_t*>(const_cast<void*>(data));
  m_size = m_capacity = n;
}

// The caller owns the block afterwards and must free it; size receives the used length, not the
// capacity.
std::uint8_t* CTyxBuffer::Detach(std::uint32_t& size) {
  std::uint8_t* data = m_data;
  size = m_size;
  m_data = nullptr;
  m_size = 0;
  m_capacity = 0;
  return data;
}

bool CTyxBuffer::Detach(CTyxBuffer& target) {
  // Without this test, Release would free the very block that is to be handed over.
  if (&target == this) return true;
  target.Release();
  target.m_heap = m_heap;
  target.m_data = m_data;
  target.m_size = m_size;
  target.m_capacity = m_capacity;
  m_data = nullptr;
  m_size = 0;
  m_capacity = 0;
  return true;
}

CTyxBuffer& CTyxBuffer::operator=(const CTyxBuffer& source) {
  if (&source == this) return *this;
  // The old block has to go while m_heap still holds the mode it was allocated with.
  if (m_heap != source.m_heap) Release();
  m_heap = source.m_heap;
  if (!Allocate(source.m_size)) return *this;
  const int err = CopyChecked(m_data, m_capacity, source.m_data, source.m_size);
  if (err != 0) {
    Logger::Log0(Logger::PANIC, "<CTyxBuffer::Set> <Failed to memcpy_s. err[%d]>", err);
    Release();
  }
  return *this;
}

// Mode and capacity do not count, only size and contents.
bool CTyxBuffer::operator==(const CTyxBuffer& other) const {
  if (m_size != other.m_size) return false;
  if (m_data == nullptr) return other.m_data == nullptr;
  if (other.m_data == nullptr) return false;
  return std::memcmp(m_data, other.m_data, m_size) == 0;
}

}  // namespace ctyx
