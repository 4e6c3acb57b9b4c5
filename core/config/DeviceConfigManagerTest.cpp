/*
 * Runs DeviceConfigManager against real files in temporary folders and checks the loaded names,
 * the log lines and the four lookup forms; two further tests use the config classes directly. The
 * fixture writes one file per case before each of its tests, and a test then calls Load itself, so
 * it can place its LogCapture before or after loading. Expected values depend on the file texts in
 * SetUp and on the engine location 3, so a change there must be carried into the tables below.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/config/ConfigGNX.h"
#include "core/config/DeviceConfigManager.h"
#include "testing/LogCapture.h"
#include "testing/TempDir.h"

namespace {

using tessaly::testing::LogCapture;
using tessaly::testing::TempDir;

void Write(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string Xml(const std::string& body) {
  return "<?xml version=\"1.0\"?>\n<ROOTDOC>" + body + "</ROOTDOC>\n";
}

// A folder with one file for each case; the engine runs in location 3.
class DeviceConfigFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto& d = dir_.path();
    // The list "1, 3" contains the engine's location 3, so the file loads. 0x10 reads as 16 and
    // 010 as octal 8; the spaces around the type name must survive.
    Write(d / "K20.gnx", Xml("<Location>1, 3</Location><TYPE_NAME> GNX K20 </TYPE_NAME>"
                             "<MODEL_CODE>0x10</MODEL_CODE><SUB_FLAG>010</SUB_FLAG>"));
    // The empty piece in "10,,20, 30" is not a value, which leaves three and matches the range of
    // 3. The trailing comma in LCF_TABLE likewise leaves two. Having no Location element does not
    // keep a file from loading.
    Write(d / "TX1.GNZ", Xml("<TYPE_NAME>TX1</TYPE_NAME><RF_POWER_TABLE_RANGE>3</RF_POWER_TABLE_RANGE>"
                             "<RF_POWER_TABLE>10,,20, 30</RF_POWER_TABLE>"
                             "<LCF_TABLE_RANGE>2</LCF_TABLE_RANGE><LCF_TABLE>\n  0x1,\n  2,\n</LCF_TABLE>"
                             "<ATT_STEP>08</ATT_STEP><ATT_MIN>-5</ATT_MIN><PHANTOM_TABLE>1</PHANTOM_TABLE>"));
    Write(d / "Hub.zq", Xml("<MODEL_CODE> 5 units</MODEL_CODE><TYPE_NAME>ZQ</TYPE_NAME>"));
    // The range says 2 but the table has three names: this gives a warning and the file still
    // loads. The space inside "TYPE A" and the line break and tab before "TYPE C" are removed from
    // the values.
    Write(d / "Other.egn", Xml("<TYPE_NAME>EGN</TYPE_NAME><TRANSMITTER_TYPE_RANGE>2</TRANSMITTER_TYPE_RANGE>"
                               "<TRANSMITTER_TYPE_TABLE>TYPE A, TYPE B,\n\tTYPE C</TRANSMITTER_TYPE_TABLE>"));
    Write(d / "DUP.gnx", Xml("<MODEL_CODE>1</MODEL_CODE>"));
    // Needs a file system that tells case apart; otherwise this would overwrite DUP.gnx and the
    // expected lists and counts would not hold.
    Write(d / "dup.gnx", Xml("<MODEL_CODE>2</MODEL_CODE>"));
    // Refused files.
    Write(d / "bad.gnx", "<ROOTDOC><MODEL_CODE>1</MODEL_CODE>");
    Write(d / "region2.gnx", Xml("<Location>2</Location><MODEL_CODE>1</MODEL_CODE>"));
    // An empty Location element matches no location and refuses the file, unlike a missing
    // element, with which DUP.gnx loads.
    Write(d / "nowhere.gnx", Xml("<Location></Location><MODEL_CODE>1</MODEL_CODE>"));
    // Without a "0x" prefix ABC is no number, although its letters are hexadecimal digits.
    Write(d / "letters.zq", Xml("<MODEL_CODE>ABC</MODEL_CODE>"));
    // 0x80000000 is 2147483648, one more than a 32-bit int holds; a single such value refuses the
    // whole file.
    Write(d / "huge.gnz", Xml("<ATT_MAX>0x80000000</ATT_MAX>"));
    Write(d / "noroot.gnx", "<OTHER><MODEL_CODE>1</MODEL_CODE></OTHER>");
    Write(d / "notes.txt", "not a configuration file");
    // Not read: a sub-folder named like a file, a link to nothing.
    std::filesystem::create_directory(d / "sub.gnx");
    Write(d / "sub.gnx" / "inner.gnx", Xml("<MODEL_CODE>7</MODEL_CODE>"));
    std::filesystem::create_symlink(d / "missing-target", d / "dangling.gnx");
    // Read through a link: a file outside the folder.
    Write(outside_.path() / "target.xml", Xml("<MODEL_CODE>9</MODEL_CODE>"));
    // The kind and the lookup name come from the link, Linked.gnx, and not from target.xml, whose
    // extension has no kind.
    std::filesystem::create_symlink(outside_.path() / "target.xml", d / "Linked.gnx");
  }

  // Initialize returns true even when files are refused, so ASSERT_TRUE(Load()) alone does not
  // show that a given file was loaded.
  bool Load() { return manager_.Initialize(ctyx::Location(3), dir_.path().string().c_str()); }

  TempDir dir_;
  TempDir outside_;
  DeviceConfigManager manager_;
};

TEST_F(DeviceConfigFolderTest, LoadsTheFilesForItsLocationAndLogsWhyTheOthersWereSkipped) {
  // Has to exist before Load, since the lines to check are written during loading.
  LogCapture log(2);
  EXPECT_TRUE(Load());

  auto names = [&](DeviceConfigManager::Kind kind) {
    std::vector<std::string> out;
    for (const auto& config : manager_.GetConfigs(kind)) out.push_back(config->GetFileName());
    return out;
  };
  // Byte order puts D, K and L before the small d, so the two names differing in case are not
  // neighbours.
  EXPECT_EQ(names(DeviceConfigManager::KIND_GNX),
            (std::vector<std::string>{"DUP.gnx", "K20.gnx", "Linked.gnx", "dup.gnx"}));
  EXPECT_EQ(names(DeviceConfigManager::KIND_GNZ), (std::vector<std::string>{"TX1.GNZ"}));
  EXPECT_EQ(names(DeviceConfigManager::KIND_ZQ), (std::vector<std::string>{"Hub.zq"}));
  EXPECT_EQ(names(DeviceConfigManager::KIND_EGN), (std::vector<std::string>{"Other.egn"}));

  const std::string folder = dir_.path().string();
  const std::vector<std::string> texts = log.Texts();
  // Compares whole lines, so changing the wording of a message breaks these checks.
  auto has = [&](const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  };
  EXPECT_TRUE(has("<DeviceConfigManager::Initialize> <eLocation[3] ConfigFolder[" + folder + "]>"));
  EXPECT_TRUE(has("<DeviceConfig::Parse> <ERROR[malformed XML (line 1)] File[" + folder + "/bad.gnx]>"));
  EXPECT_TRUE(has("<DeviceConfig::Parse> <ERROR[invalid stoi argument] File[" + folder + "/letters.zq]>"));
  EXPECT_TRUE(has("<DeviceConfig::Parse> <ERROR[stoi argument out of range] File[" + folder + "/huge.gnz]>"));
  EXPECT_TRUE(has("<DeviceConfig::Parse> <ERROR[no ROOTDOC element] File[" + folder + "/noroot.gnx]>"));
  EXPECT_TRUE(
      has("<DeviceConfig::Parse> <Not for this location. eLocation[3] File[" + folder + "/region2.gnx]>"));
  EXPECT_TRUE(
      has("<DeviceConfig::Parse> <Not for this location. eLocation[3] File[" + folder + "/nowhere.gnx]>"));
  EXPECT_TRUE(has("<DeviceConfigManager::LoadConfigFile> <Unknown file[" + folder + "/notes.txt]>"));
  EXPECT_TRUE(has("<DeviceConfigManager::LoadConfigFile> <File[K20.gnx]>"));
  EXPECT_TRUE(has("<ConfigEGN::Parse> <[TRANSMITTER_TYPE_RANGE != count of TRANSMITTER_TYPE_TABLE] file[" +
                  folder + "/Other.egn]>"));
  // The empty pieces in the two transmitter tables must not be counted as values.
  EXPECT_FALSE(log.Contains("RF_POWER_TABLE_RANGE != count"));
  EXPECT_FALSE(log.Contains("LCF_TABLE_RANGE != count"));
  EXPECT_FALSE(log.Contains("inner.gnx"));
  EXPECT_FALSE(log.Contains("dangling"));
}

TEST_F(DeviceConfigFolderTest, AnswersTheFourLookupFormsByFileNameAndKey) {
  ASSERT_TRUE(Load());
  struct IntCase {
    const char* file;
    const char* key;
    bool found;
    int value;
  };
  // Rows with found false carry -1, the value the variable starts with, so the loop also proves
  // that a failed lookup leaves out unchanged.
  const IntCase ints[] = {
      {"K20.gnx", "MODEL_CODE", true, 16},  // hexadecimal
      {"k20.GNX", "SUB_FLAG", true, 8},     // octal; names and extensions in any case
      {"TX1.gnz", "ATT_STEP", true, 0},     // 08 stops at the 8
      {"TX1.gnz", "ATT_MIN", true, -5},
      {"TX1.gnz", "ATT_MAX", true, 0},  // missing from the file: 0
      {"TX1.gnz", "PHANTOM_TABLE", true, 1},
      {"TX1.gnz", "RF_POWER_TABLE_RANGE", true, 3},
      {"TX1.gnz", "RF_POWER_TABLE", false, -1},  // a list key
      {"TX1.gnz", "att_step", false, -1},        // keys are exact
      {"TX1.gnz", "ROOTDOC.ATT_STEP", false, -1},
      {"Hub.zq", "MODEL_CODE", true, 5},  // white space before, text after the number
      {"Other.egn", "TRANSMITTER_TYPE_RANGE", true, 2},
      {"Linked.gnx", "MODEL_CODE", true, 9},
      {"dup.GNX", "MODEL_CODE", true, 1},  // the first loaded of two names differing in case
      {"inner.gnx", "MODEL_CODE", false, -1},
      {"sub.gnx/inner.gnx", "MODEL_CODE", false, -1},
      {"region2.gnx", "MODEL_CODE", false, -1},
      {"letters.zq", "MODEL_CODE", false, -1},
      {"bad.gnx", "MODEL_CODE", false, -1},
      {"notes.txt", "MODEL_CODE", false, -1},
      {"K20", "MODEL_CODE", false, -1},
  };
  for (const IntCase& c : ints) {
    int value = -1;
    EXPECT_EQ(manager_.FindConfigValue(c.file, c.key, value), c.found) << c.file << " " << c.key;
    EXPECT_EQ(value, c.value) << c.file << " " << c.key;
  }

  struct TextCase {
    const char* file;
    const char* key;
    bool found;
    std::string value;
  };
  const TextCase texts[] = {
      {"K20.gnx", "TYPE_NAME", true, " GNX K20 "},  // exactly as written
      {"TX1.GNZ", "TYPE_NAME", true, "TX1"},       {"Hub.zq", "TYPE_NAME", true, "ZQ"},
      {"DUP.gnx", "TYPE_NAME", true, ""},      // missing: empty
      {"Other.egn", "TYPE_NAME", false, "?"},  // other-transmitter files do not answer text
      {"K20.gnx", "MODEL_CODE", false, "?"},
  };
  for (const TextCase& c : texts) {
    // "?" tells an untouched output from a found but empty text, as for DUP.gnx, which has no
    // TYPE_NAME.
    std::string value = "?";
    EXPECT_EQ(manager_.FindConfigValue(c.file, c.key, value), c.found) << c.file << " " << c.key;
    EXPECT_EQ(value, c.value) << c.file << " " << c.key;
  }

  // The starting -1 must be gone afterwards: a found list replaces the content and is not appended
  // to it. The next lookup shows the same with 10, 20, 30 still in the list.
  std::vector<int> list{-1};
  EXPECT_TRUE(manager_.FindConfigValue("tx1.gnz", "RF_POWER_TABLE", list));
  EXPECT_EQ(list, (std::vector<int>{10, 20, 30}));
  EXPECT_TRUE(manager_.FindConfigValue("TX1.GNZ", "LCF_TABLE", list));
  EXPECT_EQ(list, (std::vector<int>{1, 2}));  // written over several lines
  list = {-1};
  // ATT_STEP exists in the file but is a single number, so the list form does not answer it.
  EXPECT_FALSE(manager_.FindConfigValue("TX1.GNZ", "ATT_STEP", list));
  EXPECT_FALSE(manager_.FindConfigValue("K20.gnx", "MODEL_CODE", list));  // only transmitter files
  EXPECT_EQ(list, (std::vector<int>{-1}));

  std::vector<std::string> types{"?"};
  EXPECT_TRUE(manager_.FindConfigValue("OTHER.EGN", "TRANSMITTER_TYPE_TABLE", types));
  EXPECT_EQ(types, (std::vector<std::string>{"TYPEA", "TYPEB", "TYPEC"}));
  types = {"?"};
  // The list-of-text form stops at the kind of the file, before the key is looked at.
  EXPECT_FALSE(manager_.FindConfigValue("TX1.gnz", "TRANSMITTER_TYPE_TABLE", types));
  EXPECT_EQ(types, (std::vector<std::string>{"?"}));
}

TEST_F(DeviceConfigFolderTest, WarnsOnlyAboutLookupsWithAnExtensionOfNoKind) {
  ASSERT_TRUE(Load());
  // Created after Load so that the loading lines stay out of the exact comparison below.
  LogCapture log(2);
  int value = 0;
  EXPECT_FALSE(manager_.FindConfigValue("notes.txt", "MODEL_CODE", value));
  // The extension is a known one, so a file that is not loaded gives false without a warning.
  EXPECT_FALSE(manager_.FindConfigValue("absent.gnx", "MODEL_CODE", value));
  std::vector<int> list;
  // The file is loaded, but hub files do not answer lists of int; this too stays quiet.
  EXPECT_FALSE(manager_.FindConfigValue("Hub.zq", "MODEL_CODE", list));
  EXPECT_EQ(log.Texts(), (std::vector<std::string>{
                             "<DeviceConfigManager::FindConfigValue> <Invalid file extension[notes.txt]>"}));
}

TEST_F(DeviceConfigFolderTest, ASecondInitializeReplacesWhatWasLoaded) {
  ASSERT_TRUE(Load());
  // Four .gnx files and one each of .gnz, .zq and .egn, as listed in the first test.
  EXPECT_EQ(manager_.GetCount(), 7u);
  // For location 2 the roles swap: region2.gnx now applies, while K20.gnx with its "1, 3" is
  // refused.
  EXPECT_TRUE(manager_.Initialize(ctyx::Location(2), dir_.path().string().c_str()));
  int value = 0;
  EXPECT_TRUE(manager_.FindConfigValue("region2.gnx", "MODEL_CODE", value));
  EXPECT_FALSE(manager_.FindConfigValue("K20.gnx", "MODEL_CODE", value));
  manager_.Cleanup();
  EXPECT_EQ(manager_.GetCount(), 0u);
}

TEST(DeviceConfigManagerTest, AFolderThatIsMissingOrNoFolderLoadsNothing) {
  TempDir dir;
  Write(dir.path() / "file.gnx", Xml("<MODEL_CODE>1</MODEL_CODE>"));
  LogCapture log(2);
  DeviceConfigManager manager;
  // A path that does not exist, a path that is a plain file, and an empty path each load nothing
  // and still give true.
  for (const std::string& folder : {dir.File("missing"), dir.File("file.gnx"), std::string()}) {
    EXPECT_TRUE(manager.Initialize(ctyx::Location(1), folder.c_str()));
    EXPECT_EQ(manager.GetCount(), 0u);
  }
  // Calls the loader directly with null, which writes no line of its own.
  EXPECT_TRUE(manager.LoadConfigFile(ctyx::Location(1), nullptr));
  for (const std::string& text : log.Texts()) {
    // rfind with position 0 is a prefix test: nothing but the start lines of Initialize may be
    // logged, so neither a warning nor an error came from loading.
    EXPECT_EQ(text.rfind("<DeviceConfigManager::Initialize>", 0), 0u) << text;
  }
}

TEST(DeviceConfigTest, AFileThatCannotBeOpenedIsAnErrorOfItsOwn) {
  TempDir dir;
  LogCapture log(2);
  // Built without a manager, because the manager lists the folder first and so would not ask for a
  // file that is not there.
  ctyx::ConfigGNX config(ctyx::Location(1), "gone.gnx");
  const std::string path = dir.File("gone.gnx");
  EXPECT_FALSE(config.Parse(path.c_str()));
  EXPECT_TRUE(log.Contains("<DeviceConfig::Parse> <ERROR[cannot open file] File[" + path + "]>"));
  // A null path must give false as well, not throw.
  EXPECT_FALSE(config.Parse(nullptr));
}

TEST(DeviceConfigTest, ConvertsIntegersAsBaseZeroStringToLongWithinThirtyTwoBits) {
  struct Case {
    const char* text;
    bool ok;
    int value;
    const char* error;
  };
  // The limits are tested on both sides: 2147483647 passes and 2147483648 does not. The lowest
  // value is written as -2147483647 - 1 because 2147483648 itself does not fit an int literal. The
  // 30-digit number overflows even a 64-bit long, so that case must be caught apart from the
  // 32-bit check.
  const Case cases[] = {
      {"0x10", true, 16, nullptr},
      {"0X1f", true, 31, nullptr},
      {"010", true, 8, nullptr},
      {"08", true, 0, nullptr},
      {"0", true, 0, nullptr},
      {"0x", true, 0, nullptr},  // the number is the 0; the x is what follows
      {" \t\n 42 dB", true, 42, nullptr},
      {"-0x10", true, -16, nullptr},
      {"+7", true, 7, nullptr},
      {"2147483647", true, 2147483647, nullptr},
      {"-2147483648", true, -2147483647 - 1, nullptr},
      {"2147483648", false, 0, "stoi argument out of range"},
      {"0x80000000", false, 0, "stoi argument out of range"},
      {"-2147483649", false, 0, "stoi argument out of range"},
      {"123456789012345678901234567890", false, 0, "stoi argument out of range"},
      {"", false, 0, "invalid stoi argument"},
      {"  ", false, 0, "invalid stoi argument"},
      {"-", false, 0, "invalid stoi argument"},
      {"ABC", false, 0, "invalid stoi argument"},
      {"x10", false, 0, "invalid stoi argument"},
  };
  for (const Case& c : cases) {
    int value = 0;
    const char* error = nullptr;
    EXPECT_EQ(ctyx::DeviceConfig::ToInt(c.text, value, error), c.ok) << "'" << c.text << "'";
    // On failure the reason is compared and the value is not, so the 0 in those rows states no
    // promise.
    if (c.ok) {
      EXPECT_EQ(value, c.value) << "'" << c.text << "'";
    } else {
      EXPECT_STREQ(error, c.error) << "'" << c.text << "'";
    }
  }
}

}  // namespace
