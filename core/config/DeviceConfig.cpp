/*
 * Loads an XML settings file into a tree, checks whether it applies to the configured location,
 * and offers typed reads and key lookups to the derived classes. Parse runs first and fills the
 * tree; a derived Parse then runs its own reads inside Guard. The readers throw on bad content,
 * and Guard turns that into a log entry and a false result. An element that is absent is no error
 * and leaves its target as it was.
 */
#include "core/config/DeviceConfig.h"

#include <boost/property_tree/xml_parser.hpp>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "foundation/Logger.h"
#include "foundation/StringHelper.h"

namespace ctyx {

namespace {

// Larger files are no device descriptions; refusing them bounds the memory a
// stray file in the folder can take.
constexpr std::streamsize kMaxFileSize = 4 * 1024 * 1024;

// A failure while reading a file, with the engine's own description (library
// texts never reach the log).
class ConfigError : public std::runtime_error {
 public:
  explicit ConfigError(const std::string& what) : std::runtime_error(what) {}
};

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

bool IsBlank(const std::string& text) {
  for (char c : text) {
    if (!IsSpace(c)) return false;
  }
  return true;
}

// Letters past f still get values of 16 or more and other characters 99, so one comparison with
// the base rejects both.
int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

int ConvertOrThrow(const std::string& text) {
  int value = 0;
  const char* error = nullptr;
  if (!DeviceConfig::ToInt(text, value, error)) throw ConfigError(error);
  return value;
}

// The items of a list text between commas; items holding nothing but white
// space count as empty and are skipped, as a line break after the last comma
// of a list written over several lines gives one.
std::vector<std::string> ListItems(const std::string& text) {
  std::vector<std::string> items;
  StringHelper::SplitString(text.c_str(), items);
  std::vector<std::string> kept;
  for (std::string& item : items) {
    if (!IsBlank(item)) kept.push_back(std::move(item));
  }
  return kept;
}

}  // namespace

DeviceConfig::DeviceConfig(Location location, std::string fileName)
    : m_location(static_cast<std::uint32_t>(location)), m_fileName(std::move(fileName)) {}

// Parses like std::stoi with base 0, without exceptions: leading white space and a sign are
// allowed, and text after the digits is ignored, so "12abc" gives 12. On failure out is untouched
// and error points to a fixed text.
bool DeviceConfig::ToInt(const std::string& text, int& out, const char*& error) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && IsSpace(text[i])) ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < n && text[i] == '0') {
    // The prefix counts only with a hex digit after it: "0x1F" gives 31, but "0x" alone is read as
    // octal 0 that stops at the x.
    if (i + 2 < n && (text[i + 1] == 'x' || text[i + 1] == 'X') && DigitValue(text[i + 2]) < 16) {
      base = 16;
      i += 2;
    } else {
      // So "010" gives 8, and "08" gives 0 because 8 is no octal digit.
      base = 8;  // the leading 0 is itself an octal digit
    }
  }
  // The negative side reaches one further, which lets -2147483648 through.
  const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
  std::int64_t value = 0;
  bool overflow = false;
  std::size_t digits = 0;
  for (; i < n && DigitValue(text[i]) < base; ++i, ++digits) {
    // Once past the limit, digits are skipped over without being added, so the 64-bit value itself
    // cannot overflow however long the text is.
    if (!overflow) {
      value = value * base + DigitValue(text[i]);
      overflow = value > limit;
    }
  }
  if (digits == 0) {
    error = "invalid stoi argument";
    return false;
  }
  if (overflow) {
    error = "stoi argument out of range";
    return false;
  }
  out = static_cast<int>(negative ? -value : value);
  return true;
}

// Runs a step and reports whether it finished without throwing. Nothing is rolled back: members
// set before the exception keep their new values.
bool DeviceConfig::Guard(const char* path, const std::function<void()>& step) {
  try {
    step();
    return true;
  } catch (const ConfigError& e) {
    Logger::Log0(Logger::ERROR, "<DeviceConfig::Parse> <ERROR[%s] File[%s]>", e.what(), path);
  } catch (...) {
    Logger::Log0(Logger::ERROR, "<DeviceConfig::Parse> <Unknoen Error! File[%s]>", path);
  }
  return false;
}

void DeviceConfig::ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) throw ConfigError("cannot open file");
  std::string bytes;
  char buffer[16384];
  // The last, shorter read sets the fail state yet still delivers bytes, so the loop goes by
  // gcount and not by the stream's state.
  while (in.read(buffer, sizeof buffer), in.gcount() > 0) {
    bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
    // Checked per block, so at most one buffer beyond the limit is ever held.
    if (static_cast<std::streamsize>(bytes.size()) > kMaxFileSize) throw ConfigError("file too large");
  }
  // Reaching the end of the file also ends the loop; only bad() marks a real read error.
  if (in.bad()) throw ConfigError("cannot read file");

  std::istringstream xml(bytes);
  boost::property_tree::ptree tree;
  try {
    // Flags 0: element texts are kept exactly as written, white space included.
    boost::property_tree::read_xml(xml, tree, 0);
  } catch (const boost::property_tree::xml_parser_error& e) {
    throw ConfigError("malformed XML (line " + std::to_string(e.line()) + ")");
  }
  if (!tree.get_child_optional("ROOTDOC")) throw ConfigError("no ROOTDOC element");
  // Replaced only now, so a file that fails above leaves the former tree in place.
  m_tree = std::move(tree);
}

void DeviceConfig::ReadInt(const char* name, int& out) const {
  if (const auto node = m_tree.get_child_optional(std::string("ROOTDOC.") + name)) {
    out = ConvertOrThrow(node->data());
  }
}

void DeviceConfig::ReadIntList(const char* name, std::vector<int>& out) const {
  if (const auto node = m_tree.get_child_optional(std::string("ROOTDOC.") + name)) {
    // Collected apart first: if an item of "1,2,x" throws, out keeps its old list.
    std::vector<int> values;
    for (const std::string& item : ListItems(node->data())) values.push_back(ConvertOrThrow(item));
    out = std::move(values);
  }
}

void DeviceConfig::ReadText(const char* name, std::string& out) const {
  if (const auto node = m_tree.get_child_optional(std::string("ROOTDOC.") + name)) out = node->data();
}

void DeviceConfig::ReadTextList(const char* name, std::vector<std::string>& out) const {
  if (const auto node = m_tree.get_child_optional(std::string("ROOTDOC.") + name)) {
    // Names are written without blanks; any white space in the text is layout.
    std::string text;
    // " A1,\n B2" becomes "A1,B2" before the split.
    for (char c : node->data()) {
      if (!IsSpace(c)) text.push_back(c);
    }
    std::vector<std::string> values;
    StringHelper::SplitString(text.c_str(), values);
    out = std::move(values);
  }
}

bool DeviceConfig::Parse(const char* path) {
  // A null path becomes an empty one, so opening and logging get a real string.
  const char* name = path != nullptr ? path : "";
  bool applies = true;
  const bool read = Guard(name, [&] {
    ReadFile(name);
    if (const auto node = m_tree.get_child_optional("ROOTDOC.Location")) {
      // Present but empty matches no location; absent applies everywhere.
      applies = false;
      for (const std::string& item : ListItems(node->data())) {
        // Numbers are compared, not text, so "0x2" matches location 2. The loop goes on after a
        // match, and a bad item later in the list still fails the file.
        if (static_cast<std::uint32_t>(ConvertOrThrow(item)) == m_location) applies = true;
      }
    }
    if (applies) ReadText("TYPE_NAME", m_typeName);
  });
  if (!read) return false;
  // Not an error, but still false, so a derived Parse stops before its own reads.
  if (!applies) {
    Logger::Log1(Logger::INFO_, "<DeviceConfig::Parse> <Not for this location. eLocation[%u] File[%s]>",
                 m_location, name);
    return false;
  }
  return true;
}

// Compares the key with each name in turn, case-sensitively; out is written only on a match.
bool DeviceConfig::FindIn(const char* key, std::initializer_list<std::pair<const char*, int>> values,
                          int& out) {
  if (key == nullptr) return false;
  for (const auto& [name, value] : values) {
    if (std::strcmp(key, name) == 0) {
      out = value;
      return true;
    }
  }
  return false;
}

// The base knows no lists and no integers; derived classes override the overloads for the kinds
// they hold.
bool DeviceConfig::FindValue(const char*, std::vector<std::string>&) const { return false; }

bool DeviceConfig::FindValue(const char*, std::vector<int>&) const { return false; }

bool DeviceConfig::FindValue(const char* key, std::string& out) const {
  if (key == nullptr || std::strcmp(key, "TYPE_NAME") != 0) return false;
  out = m_typeName;
  return true;
}

bool DeviceConfig::FindValue(const char*, int&) const { return false; }

}  // namespace ctyx
