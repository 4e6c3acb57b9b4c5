// Workspaces through the host's methods: the engine gives its registered
// devices to a save and takes a load's devices in place of its registry.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "bridge/BridgeTestFixture.h"
#include "bridge/CGNF3FileOperator.h"
#include "bridge/TessalyEngine.h"
#include "files/CGNF3File.h"
#include "testing/FileBuilder.h"
#include "testing/TempDir.h"

namespace CorvaneTessalyEngine::testing {
namespace {

using tessaly::testing::FileBuilder;

// The host's part of a builder sample, as the operator restores it from the
// file alone (its values are held against the builder elsewhere).
GNF2MiscData MiscOf(const std::string& sample) {
  CGNF3File file;
  EXPECT_TRUE(file.LoadEx(FileBuilder::Path(sample).c_str()));
  return *CGNF3FileOperator::RestoreMiscData(file);
}

class TessalyEngineWorkspace : public BridgeTest {
 protected:
  // What the host keeps in a workspace beside the devices; the shortcut
  // names a receiver the engine stores.
  GNF2MiscData HostData() const {
    GNF2MiscData misc;
    GNF2Page page;
    page.set_PageName("Stage");
    // A page has its 82 line slots, the empty ones too.
    page.AddLine(GNF2PageLine(rx_.GetAddress(), TypeOfChannel::CH_2));
    for (int i = 1; i < 82; ++i) page.AddLine(GNF2PageLine("0.0.0.0", TypeOfChannel::CH_Unspecified));
    misc.AddPage(page);
    misc.AddOmit("10.9.9.9");
    misc.AddLabel(GNF2Label(rx_.GetAddress(), TypeOfChannel::CH_1, "Vocal"));
    misc.AddCustom(GNF2Custom(true, "Hall", TypeOfLocation::Japan, TypeOfDestination::J_WL, 3));
    misc.get_COMMON().get_LoadSettingShortcut().AddData(rx_.GetAddress(), true, false, true);
    misc.get_COMMON().set_GPCHDisplaySetting(4);
    return misc;
  }

  // The codes of the notifications from the index on.
  std::vector<Notification> CodesFrom(std::size_t index) const {
    std::vector<Notification> codes;
    const std::vector<HostNotification> calls = recorder_.Calls();
    for (std::size_t i = index; i < calls.size(); ++i) codes.push_back(calls[i].code);
    return codes;
  }

  tessaly::testing::TempDir dir_;
};

TEST_F(TessalyEngineWorkspace, ASavedWorkspaceHoldsTheRegisteredDevicesAndLoadsThemBackAsDetected) {
  Initialize();
  const std::uint32_t receiver = Register(TypeOfDevice::GNX, TypeOfModel::GNX_K20V, rx_);
  const std::uint32_t charger = Register(TypeOfDevice::QH, TypeOfModel::QH_HVM1, qh_);
  const std::uint32_t remote = Register(TypeOfDevice::ZSN, TypeOfModel::ZSN_10, zsn_);
  ASSERT_NE(receiver, 0u);
  ASSERT_NE(charger, 0u);
  ASSERT_NE(remote, 0u);
  const std::string path = dir_.File("site.gnf");
  const GNF2MiscData misc = HostData();
  ASSERT_TRUE(engine_->SaveAsGNF2File(misc, path));
  EXPECT_EQ(engine_->GetGNFVersionFromFile(path), GNFVersion::GNF3);
  CGNF3File saved;
  ASSERT_TRUE(saved.Load(path.c_str()));
  ASSERT_EQ(saved.GetGNX3s().size(), 1u);
  EXPECT_EQ(saved.GetQHs().size(), 1u);
  EXPECT_EQ(saved.GetZSNs().size(), 1u);
  EXPECT_EQ(saved.GetCommon().GetLoadSettingShortcut().GetInfos().size(), 1u);

  const std::size_t before = recorder_.Calls().size();
  const std::unique_ptr<GNF2MiscData> loaded = engine_->LoadFromGNF2File(path);
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(*loaded == misc);
  // The registry was replaced: the old handles are gone, the devices come
  // back as detected ones between the load's begin and end.
  ASSERT_TRUE(recorder_.WaitFor(Notification::LoadedDeviceEnd, 1, kWaitMs));
  EXPECT_EQ(engine_->GetDevice(receiver), nullptr);
  const std::vector<Notification> codes = CodesFrom(before);
  const std::vector<Notification> expected = {
      Notification::DeviceUnregisteredAll, Notification::LoadedDeviceBegin, Notification::DeviceDetected,
      Notification::DeviceDetected,        Notification::DeviceDetected,    Notification::LoadedDeviceEnd};
  EXPECT_EQ(codes, expected);
  EXPECT_NE(HandleOf(rx_), 0u);
  EXPECT_NE(HandleOf(qh_), 0u);
  EXPECT_NE(HandleOf(zsn_), 0u);
}

TEST_F(TessalyEngineWorkspace, BuilderWorkspacesOfBothVersionsLoadThroughTheEngine) {
  Initialize();
  for (const char* sample : {"gnf3_full.gnf", "gnf2_full.gnf"}) {
    SCOPED_TRACE(sample);
    const std::size_t ends = recorder_.Count(Notification::LoadedDeviceEnd);
    const std::unique_ptr<GNF2MiscData> misc = engine_->LoadFromGNF2File(FileBuilder::Path(sample));
    ASSERT_NE(misc, nullptr);
    EXPECT_TRUE(*misc == MiscOf(sample));
    ASSERT_TRUE(recorder_.WaitFor(Notification::LoadedDeviceEnd, ends + 1, kWaitMs));
  }
  // What the engine then holds saves as a version-3 workspace with the
  // host's data unchanged.
  const std::string path = dir_.File("again.gnf");
  const GNF2MiscData misc = MiscOf("gnf2_full.gnf");
  EXPECT_TRUE(engine_->SaveAsGNF2File(misc, path));
  EXPECT_EQ(engine_->GetGNFVersionFromFile(path), GNFVersion::GNF3);
}

TEST_F(TessalyEngineWorkspace, AFileThatCannotBeReadLeavesTheRegistryAsItWas) {
  Initialize();
  const std::uint32_t receiver = Register(TypeOfDevice::GNX, TypeOfModel::GNX_K20V, rx_);
  ASSERT_NE(receiver, 0u);
  const std::vector<std::uint8_t> full = FileBuilder::Bytes("gnf3_full.gnf");
  const std::string truncated = dir_.File("truncated.gnf");
  FileBuilder::WriteFile(truncated, std::vector<std::uint8_t>(full.begin(), full.begin() + 1000));
  const std::string foreign = FileBuilder::Path("cpa_full.cpa");
  for (const std::string& path : {truncated, foreign, dir_.File("missing.gnf")}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(engine_->LoadFromGNF2File(path), nullptr);
  }
  EXPECT_NE(engine_->GetDevice(receiver), nullptr);
  EXPECT_EQ(recorder_.Count(Notification::LoadedDeviceBegin), 0u);
  // A target that cannot be written fails the save.
  EXPECT_FALSE(engine_->SaveAsGNF2File(GNF2MiscData(), dir_.File("no/such/folder/x.gnf")));
}

TEST_F(TessalyEngineWorkspace, LoadingFromInsideTheHostsNotificationFunctionIsRefused) {
  Initialize();
  const std::string sample = FileBuilder::Path("gnf3_minimal.gnf");
  std::atomic<int> answered{-1};
  recorder_.SetAction([&](const HostNotification& n) {
    if (n.code == Notification::DeviceRegistered && answered.load() < 0)
      answered = engine_->LoadFromGNF2File(sample) == nullptr ? 0 : 1;
  });
  ASSERT_NE(Register(TypeOfDevice::QH, TypeOfModel::QH_HVM1, qh_), 0u);
  recorder_.SetAction(nullptr);
  EXPECT_EQ(answered.load(), 0);
  EXPECT_NE(engine_->LoadFromGNF2File(sample), nullptr);
}

}  // namespace
}  // namespace CorvaneTessalyEngine::testing
