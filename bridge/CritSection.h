// A critical section, and the scope lock that enters one.
#pragma once

#include <mutex>

namespace nativeHelper {

class CritSection {
 public:
  CritSection() = default;
  CritSection(const CritSection&) = delete;
  CritSection& operator=(const CritSection&) = delete;

  void Enter() { m_mutex.lock(); }
  void Leave() { m_mutex.unlock(); }

 private:
  std::mutex m_mutex;
};

// Enters the section given (when not null) for the lifetime of the lock.
class CritLock {
 public:
  explicit CritLock(CritSection* section) : m_section(section) {
    if (m_section != nullptr) m_section->Enter();
  }
  ~CritLock() {
    if (m_section != nullptr) m_section->Leave();
    m_section = nullptr;
  }
  CritLock(const CritLock&) = delete;
  CritLock& operator=(const CritLock&) = delete;

 private:
  CritSection* m_section;
};

}  // namespace nativeHelper
