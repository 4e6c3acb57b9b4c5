// Runs the independent document builder (testing/filebuilder/build_files.py)
// once per test process into a temporary folder and hands out its samples.
//
//   std::vector<std::uint8_t> bytes = tessaly::testing::FileBuilder::Bytes("cpa_full.cpa");
//   std::string path = tessaly::testing::FileBuilder::Path("cpa_full.cpa");
//
// The script is found through TESSALY_SOURCE_DIR (set by CTest), else beside
// this header's source tree.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace tessaly::testing {

class FileBuilder {
 public:
  static std::filesystem::path SourceDir() {
    if (const char* dir = std::getenv("TESSALY_SOURCE_DIR"); dir != nullptr && *dir != '\0') return dir;
    return std::filesystem::path(__FILE__).parent_path().parent_path();
  }

  static std::filesystem::path Script() { return SourceDir() / "testing" / "filebuilder" / "build_files.py"; }

  // The folder holding every sample; empty (with a test failure) when the script cannot run.
  static const std::filesystem::path& OutputDir() {
    static Output output;
    EXPECT_TRUE(output.ok) << "the file builder failed: " << output.command;
    return output.dir;
  }

  static std::string Path(const std::string& name) { return (OutputDir() / name).string(); }

  static std::vector<std::uint8_t> Bytes(const std::string& name) {
    std::ifstream in(OutputDir() / name, std::ios::binary);
    EXPECT_TRUE(in.good()) << "no builder sample " << name;
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
  }

  static std::vector<std::uint8_t> ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
  }

  static void WriteFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  struct Output {
    Output() {
      std::random_device random;
      dir = std::filesystem::temp_directory_path() / ("tessaly-filebuilder-" + std::to_string(random()));
      std::filesystem::create_directories(dir);
      command = "python3 '" + Script().string() + "' '" + dir.string() + "'";
      ok = std::system(command.c_str()) == 0;
    }
    ~Output() {
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path dir;
    std::string command;
    bool ok = false;
  };
};

}  // namespace tessaly::testing
