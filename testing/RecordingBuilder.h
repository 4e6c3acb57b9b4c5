// Runs the independent recording builder (testing/filebuilder/recordings.py)
// into a temporary folder of this test process, one case on first use.
//
//   std::string path = tessaly::testing::RecordingBuilder::Path("v3_full.srd3");
//   std::string expected = tessaly::testing::RecordingBuilder::Path("v3_full.txt");
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "testing/FileBuilder.h"

namespace tessaly::testing {

class RecordingBuilder {
 public:
  // A file of a case ("v3_full.srd3", "v3_full.txt", "v2_full.v3.srd3").
  static std::string Path(const std::string& file) { return Get().PathOf(file); }
  // Builds the cases not built yet in one run of the script.
  static void Prepare(const std::vector<std::string>& cases) { Get().Build(cases); }

 private:
  static RecordingBuilder& Get() {
    static RecordingBuilder builder;
    return builder;
  }
  RecordingBuilder() {
    std::random_device random;
    dir_ = std::filesystem::temp_directory_path() / ("tessaly-recordings-" + std::to_string(random()));
    std::filesystem::create_directories(dir_);
  }
  ~RecordingBuilder() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string PathOf(const std::string& file) {
    Build({file.substr(0, file.find('.'))});
    return (dir_ / file).string();
  }
  void Build(const std::vector<std::string>& cases) {
    std::string names;
    for (const std::string& name : cases) {
      if (built_.insert(name).second) names += " " + name;
    }
    if (names.empty()) return;
    const std::string command = "python3 '" +
                                (FileBuilder::SourceDir() / "testing/filebuilder/recordings.py").string() +
                                "' '" + dir_.string() + "'" + names;
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
  }

  std::filesystem::path dir_;
  std::set<std::string> built_;
};

}  // namespace tessaly::testing
