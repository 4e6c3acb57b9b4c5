// One changed property of a change set: its path, its new value and the time
// of the set it was added to.
#pragma once

#include <string>
#include <utility>

#include "devices/model/ModifiedValue.h"
#include "foundation/DateTime.h"
#include "foundation/Export.h"

namespace ctyx {

class TESSALY_API ModifiedItem {
 public:
  ModifiedItem(std::string key, const ModifiedValue& value, const tyxglib::DateTime& time)
      : m_key(std::move(key)), m_value(value), m_time(time) {}

  const std::string& GetKey() const { return m_key; }
  const ModifiedValue& GetValue() const { return m_value; }
  void SetValue(const ModifiedValue& value) { m_value = value; }
  const tyxglib::DateTime& GetTime() const { return m_time; }

 private:
  std::string m_key;
  ModifiedValue m_value;
  tyxglib::DateTime m_time;
};

}  // namespace ctyx
