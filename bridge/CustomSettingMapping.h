// The one mapping between the host's custom channel settings and the
// engine's custom blocks, shared by workspaces, channel-plan files and
// single-receiver setting files.
#pragma once

#include <cstdint>
#include <vector>

#include "bridge/CParamConverter.h"
#include "bridge/SGNXCustom.h"
#include "files/CustomSettingIO.h"

namespace CorvaneTessalyEngine {

class CustomSettingMapping {
 public:
  CustomSettingMapping() = delete;

  // Flag, location, destination, type, TV bands and groups of the block into
  // custom (the name is the caller's: only the workspace's customs have one).
  static void Restore(const ctyx::CustomSettingIO& block, SGNXCustom& custom) {
    custom.set_CustomFlag(block.HasCustomSetting());
    custom.set_Location(CParamConverter::ConvertLocation(block.GetLocation()));
    custom.set_Destination(CParamConverter::ConvertDestination(block.GetDestination()));
    custom.set_CustomType(block.GetCustomType());
    for (const ctyx::tagCpaCustomTvBand& band : block.GetTvBands())
      custom.AddTvBand(band.Enabled != 0, band.GuardBandLower, band.GuardBandUpper);
    for (const ctyx::CustomGPIO* gp : block.GetCustomGPs())
      custom.AddCustomGP(gp->IsEnabled(), gp->GetBandCode(), gp->GetFrequency());
  }

  // The TV bands and groups of custom into the target's block index (the
  // block itself the caller adds: the targets' AddCustom differ).  False
  // when an add was refused.
  template <class Target>
  static bool StoreEntries(const SGNXCustom& custom, int index, Target& target) {
    bool ok = true;
    for (int i = 0; i < custom.CountTvBand(); ++i) {
      const SGNXCustomTvBand& band = *custom.GetAtTvBand(i);
      ok &= target.AddCustomTvBand(index, band.get_Enabled(), band.get_Guard_Band_Lower(),
                                   band.get_Guard_Band_Upper());
    }
    for (int i = 0; i < custom.CountCustomGP(); ++i) {
      const SGNXCustomGP& gp = *custom.GetAtCustomGP(i);
      ok &= target.AddCustomGP(index, gp.get_Enabled(), gp.get_Band(), gp.get_Frequencies());
    }
    return ok;
  }

  // The block without a name, as channel-plan and receiver files add it.
  template <class Target>
  static int AddUnnamed(const SGNXCustom& custom, Target& target) {
    return target.AddCustom(custom.get_CustomFlag(), CParamConverter::ConvertLocation(custom.get_Location()),
                            CParamConverter::ConvertDestination(custom.get_Destination()),
                            custom.get_CustomType());
  }
};

}  // namespace CorvaneTessalyEngine
