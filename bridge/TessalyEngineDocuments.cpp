// The host's document methods of TessalyEngine: each tests the proxy and
// hands the call to it.
#include "bridge/CClientCallback.h"
#include "bridge/CTessalyEngineProxy.h"
#include "bridge/TessalyEngine.h"

namespace CorvaneTessalyEngine {

// Lets the host reach documents on disk once the engine has a proxy: a load gives the caller a
// document it owns or null, a save gives true or false, and neither tells which step failed. Only
// the two GNF2 methods go through the proxy object; the other loads and saves call static members
// of CTessalyEngineProxy, so for them a proxy is purely a precondition. The version check needs
// none. Paths go down as C strings, so a path ends at its first NUL character.
std::unique_ptr<GNF2MiscData> TessalyEngine::LoadFromGNF2File(const std::string& strGNF2FilePath) {
  CTessalyEngineProxy* proxy = Proxy();
  // Inside a client notification the load is refused before the proxy is touched. The caller gets
  // the same null as for a missing file, so a callback that needs a document has to load it after
  // it has returned.
  if (proxy == nullptr || CClientCallback::IsInsideNotification()) return nullptr;
  return proxy->LoadFromGNF2File(strGNF2FilePath.c_str());
}

bool TessalyEngine::SaveAsGNF2File(const GNF2MiscData& miscData, const std::string& strGNF2FilePath) {
  CTessalyEngineProxy* proxy = Proxy();
  // The short circuit keeps a null proxy from being dereferenced. Unlike the load, the save has no
  // notification test and is passed on from inside a callback too.
  return proxy != nullptr && proxy->SaveAsGNF2File(miscData, strGNF2FilePath.c_str());
}

GNFVersion TessalyEngine::GetGNFVersionFromFile(const std::string& strGNFFilePath) {
  // Works before Initialize, because the static check needs no engine state.
  return CTessalyEngineProxy::GetGNFVersionFromFile(strGNFFilePath.c_str());
}

std::unique_ptr<CPAFormatData> TessalyEngine::LoadCPAFile(const std::string& strCPAFilePath) {
  if (Proxy() == nullptr) return nullptr;
  return CTessalyEngineProxy::LoadCPAFile(strCPAFilePath.c_str());
}

bool TessalyEngine::SaveCPAFile(const CPAFormatData& cpaData, const std::string& strCPAFilePath) {
  return Proxy() != nullptr && CTessalyEngineProxy::SaveCPAFile(cpaData, strCPAFilePath.c_str());
}

std::unique_ptr<SCDATFormatData> TessalyEngine::LoadSCDATFile(const std::string& strSCDATFilePath) {
  if (Proxy() == nullptr) return nullptr;
  return CTessalyEngineProxy::LoadSCDATFile(strSCDATFilePath.c_str());
}

bool TessalyEngine::SaveSCDATFile(const SCDATFormatData& scdatData, const std::string& strSCDATFilePath) {
  return Proxy() != nullptr && CTessalyEngineProxy::SaveSCDATFile(scdatData, strSCDATFilePath.c_str());
}

std::unique_ptr<SGNX> TessalyEngine::LoadSingleGNXSetting(const std::string& strSGNXFilePath) {
  if (Proxy() == nullptr) return nullptr;
  return CTessalyEngineProxy::LoadSingleGNXSetting(strSGNXFilePath.c_str());
}

bool TessalyEngine::SaveSingleGNXSetting(const std::string& strSGNXFilePath, const SGNX& settingGNX) {
  // The setting and SRD saves take the path first, the GNF2, CPA and SCDAT saves take it last.
  return Proxy() != nullptr && CTessalyEngineProxy::SaveSingleGNXSetting(strSGNXFilePath.c_str(), settingGNX);
}

std::unique_ptr<SGNZ> TessalyEngine::LoadSingleGNZSetting(const std::string& strSGNZFilePath) {
  if (Proxy() == nullptr) return nullptr;
  return CTessalyEngineProxy::LoadSingleGNZSetting(strSGNZFilePath.c_str());
}

bool TessalyEngine::SaveSingleGNZSetting(const std::string& strSGNZFilePath, const SGNZ& settingGNZ) {
  return Proxy() != nullptr && CTessalyEngineProxy::SaveSingleGNZSetting(strSGNZFilePath.c_str(), settingGNZ);
}

std::unique_ptr<SZQ> TessalyEngine::LoadSingleZQSetting(const std::string& strSZQFilePath) {
  if (Proxy() == nullptr) return nullptr;
  return CTessalyEngineProxy::LoadSingleZQSetting(strSZQFilePath.c_str());
}

bool TessalyEngine::SaveSingleZQSetting(const std::string& strSZQFilePath, const SZQ& settingZQ) {
  return Proxy() != nullptr && CTessalyEngineProxy::SaveSingleZQSetting(strSZQFilePath.c_str(), settingZQ);
}

std::unique_ptr<SRDFormatData> TessalyEngine::gr_LoadSRDFile(const std::string& strSRDFilePath) {
  if (Proxy() == nullptr) return nullptr;
  return CTessalyEngineProxy::gr_LoadSRDFile(strSRDFilePath.c_str());
}

bool TessalyEngine::gr_SaveSRDFile(const std::string& strSRDFilePath, const SRDFormatData& outputData) {
  return Proxy() != nullptr && CTessalyEngineProxy::gr_SaveSRDFile(strSRDFilePath.c_str(), outputData);
}

}  // namespace CorvaneTessalyEngine
