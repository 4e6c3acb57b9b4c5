// An owned byte buffer: request and reply payloads, the hub's slot block.
// Heap mode keeps the bytes on the C runtime heap; the other mode in pages
// obtained from the system. Every buffer of the engine uses heap mode.
#pragma once

#include <cstdint>

#include "foundation/Export.h"

namespace ctyx {

class TESSALY_API CTyxBuffer {
 public:
  explicit CTyxBuffer(bool heap = true);
  CTyxBuffer(const CTyxBuffer& other);
  virtual ~CTyxBuffer();

  // Takes the source's mode, then a copy of its bytes. Self-assignment keeps
  // the contents.
  CTyxBuffer& operator=(const CTyxBuffer& source);
  bool operator==(const CTyxBuffer& other) const;
  bool operator!=(const CTyxBuffer& other) const { return !(*this == other); }

  // True when there is no data or the size is 0.
  bool IsEmpty() const { return m_data == nullptr || m_size == 0; }
  std::uint8_t* GetBuffer(std::uint32_t& size) const {
    size = m_size;
    return m_data;
  }
  const std::uint8_t* GetData() const { return m_data; }
  std::uint32_t GetSize() const { return m_size; }
  std::uint32_t GetCapacity() const { return m_capacity; }
  bool IsHeap() const { return m_heap; }

  // Reuses the block when n fits (bytes kept), otherwise replaces it.
  // n = 0 empties the buffer. False (buffer empty) when allocation fails.
  bool Allocate(std::uint32_t n);
  bool AllocateAndZeroFill(std::uint32_t n);
  void Release();
  // Copies n bytes. A null source with n > 0 is refused: false, buffer empty.
  // Any failure leaves the buffer empty.
  bool Set(const void* data, std::uint32_t n);
  // Adopts a block allocated in the manner of the given mode (heap: malloc).
  void Attach(const void* data, std::uint32_t n, bool heap);
  // Hands the block to the caller, who frees it in the manner of the mode.
  std::uint8_t* Detach(std::uint32_t& size);
  bool Detach(CTyxBuffer& target);

  // Frees a block handed out by Detach.
  static void FreeBlock(void* data, std::uint32_t size, bool heap);

 private:
  static std::uint8_t* AllocateBlock(std::uint32_t n, bool heap);

  bool m_heap;
  std::uint8_t* m_data = nullptr;
  std::uint32_t m_size = 0;
  std::uint32_t m_capacity = 0;
};

}  // namespace ctyx
