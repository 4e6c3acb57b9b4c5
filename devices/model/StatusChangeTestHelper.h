// Test helper: a change set rendered as (key, typed value text) pairs, so that
// tests compare the whole ordered list of reported changes at once.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "devices/model/ModifiedDeviceInfo.h"

namespace ctyx::statustest {

using ChangeList = std::vector<std::pair<std::string, std::string>>;

// "u8:5", "i8:-10", "u16:258", "f:12.34", "s:text" ("s" alone: no text object).
inline std::string RenderValue(const ModifiedValue& value) {
  char text[32];
  switch (value.GetType()) {
    case ModifiedValue::VT_UCHAR: {
      unsigned char v;
      value.Get(v);
      return "u8:" + std::to_string(v);
    }
    case ModifiedValue::VT_CHAR: {
      char v;
      value.Get(v);
      return "i8:" + std::to_string(static_cast<signed char>(v));
    }
    case ModifiedValue::VT_USHORT: {
      unsigned short v;
      value.Get(v);
      return "u16:" + std::to_string(v);
    }
    case ModifiedValue::VT_FLOAT: {
      float v;
      value.Get(v);
      std::snprintf(text, sizeof(text), "f:%.2f", v);
      return text;
    }
    case ModifiedValue::VT_STRING:
      return value.HasText() ? "s:" + value.Get() : "s";
    default:
      return "type" + std::to_string(static_cast<int>(value.GetType()));
  }
}

inline ChangeList Changes(const ModifiedDeviceInfo& changes) {
  ChangeList out;
  for (const auto& item : changes.GetItems()) out.emplace_back(item->GetKey(), RenderValue(item->GetValue()));
  return out;
}

}  // namespace ctyx::statustest
