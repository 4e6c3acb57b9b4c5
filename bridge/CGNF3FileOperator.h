// Joins a workspace file's two owners: loading hands the devices to the
// engine and returns the rest as GNF2MiscData; saving takes the devices from
// the engine and adds the host's GNF2MiscData.  Created on the stack for one
// call; each call uses one local CGNF3File.
#pragma once

#include <memory>

#include "bridge/GNF2MiscData.h"

class CGNF3File;
class CTessalyEngine;

namespace CorvaneTessalyEngine {

class CGNF3FileOperator {
 public:
  explicit CGNF3FileOperator(CTessalyEngine* engine) : m_pEngine(engine) {}

  // Null when the file cannot be read or the engine refuses its devices.
  std::unique_ptr<GNF2MiscData> Load(const char* path);
  // Always a version-3 file.  False when the engine cannot store its devices
  // (nothing is written then) or the file cannot be written.
  bool Save(const GNF2MiscData& miscData, const char* path);

  // The host's part of a loaded file: the restore steps in order, their
  // results ignored (a step that stops early leaves partial data).
  static std::unique_ptr<GNF2MiscData> RestoreMiscData(const CGNF3File& file);
  // The store steps in order into a file that holds the devices already.
  static void StoreMiscData(const GNF2MiscData& miscData, CGNF3File& file);

  static bool RestorePage(const CGNF3File& file, GNF2MiscData& miscData);
  static bool RestoreOmit(const CGNF3File& file, GNF2MiscData& miscData);
  static bool RestoreLabel(const CGNF3File& file, GNF2MiscData& miscData);
  static bool RestoreCustom(const CGNF3File& file, GNF2MiscData& miscData);
  static bool RestoreCommon(const CGNF3File& file, GNF2MiscData& miscData);
  static bool RestoreCommonLoadSettingShortcut(const CGNF3File& file, GNF2MiscData& miscData);
  static bool RestoreCommonCPASetting(const CGNF3File& file, GNF2MiscData& miscData);
  static bool RestoreCommonSPASetting(const CGNF3File& file, GNF2MiscData& miscData);

  static bool StorePage(const GNF2MiscData& miscData, CGNF3File& file);
  static bool StoreOmit(const GNF2MiscData& miscData, CGNF3File& file);
  static bool StoreLabel(const GNF2MiscData& miscData, CGNF3File& file);
  static bool StoreCustom(const GNF2MiscData& miscData, CGNF3File& file);
  static bool StoreCommon(const GNF2MiscData& miscData, CGNF3File& file);
  static bool StoreCommonLoadSettingShortcut(const GNF2MiscData& miscData, CGNF3File& file);
  static bool StoreCommonCPASetting(const GNF2MiscData& miscData, CGNF3File& file);
  static bool StoreCommonSPASetting(const GNF2MiscData& miscData, CGNF3File& file);

 private:
  bool RestoreDevices(CGNF3File& file);
  bool StoreDevices(CGNF3File& file);

  CTessalyEngine* m_pEngine;
};

}  // namespace CorvaneTessalyEngine
