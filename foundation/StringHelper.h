// Stateless text helpers shared by the whole engine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "foundation/Export.h"

// An ordered list of owned strings; ClearStringList deletes them.
using StringList = std::list<std::string*>;

class TESSALY_API StringHelper {
 public:
  static void Format(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
  static int SplitString(const char* text, StringList& list, char separator);
  static int SplitString(const char* text, std::vector<std::string>& out);  // separator ','
  static void AddToStringList(StringList& list, const char* text);
  static void ClearStringList(StringList& list);
  static bool ToIPAddressRawData(const char* text, std::uint8_t out[4]);
  static bool ToIPAddressValue(const char* text, std::uint32_t& out);
  static void MakeStringFromField(std::string& out, const char* field, std::size_t width);
};
