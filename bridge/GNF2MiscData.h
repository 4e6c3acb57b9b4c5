// What a workspace holds besides its devices, which belong to the engine:
// pages, omitted addresses, labels, custom channel settings and the COMMON
// block.
#pragma once

#include <string>

#include "bridge/BridgeExport.h"
#include "bridge/GNF2Common.h"
#include "bridge/GNF2Custom.h"
#include "bridge/GNF2Label.h"
#include "bridge/GNF2Page.h"
#include "bridge/ManagedList.h"

namespace CorvaneTessalyEngine {

class TESSALY_CLR_API GNF2MiscData {
 public:
  int CountPage() const { return m_pages.Count(); }
  GNF2Page* GetAtPage(int index) { return m_pages.At(index); }
  const GNF2Page* GetAtPage(int index) const { return m_pages.At(index); }
  bool AddPage(const GNF2Page& page) { return m_pages.Append(page); }

  // Omitted IPv4 addresses, dotted; an empty string for an index out of range.
  int CountOmit() const { return m_omits.Count(); }
  std::string GetAtOmit(int index) const {
    const std::string* address = m_omits.At(index);
    return address ? *address : std::string();
  }
  bool AddOmit(std::string address) { return m_omits.Append(std::move(address)); }

  int CountLabel() const { return m_labels.Count(); }
  GNF2Label* GetAtLabel(int index) { return m_labels.At(index); }
  const GNF2Label* GetAtLabel(int index) const { return m_labels.At(index); }
  bool AddLabel(const GNF2Label& label) { return m_labels.Append(label); }

  int CountCustom() const { return m_customs.Count(); }
  GNF2Custom* GetAtCustom(int index) { return m_customs.At(index); }
  const GNF2Custom* GetAtCustom(int index) const { return m_customs.At(index); }
  bool AddCustom(const GNF2Custom& custom) { return m_customs.Append(custom); }

  GNF2Common& get_COMMON() { return m_common; }
  const GNF2Common& get_COMMON() const { return m_common; }

  bool operator==(const GNF2MiscData&) const = default;

 private:
  ManagedList<GNF2Page> m_pages;
  ManagedList<std::string> m_omits;
  ManagedList<GNF2Label> m_labels;
  ManagedList<GNF2Custom> m_customs;
  GNF2Common m_common;
};

}  // namespace CorvaneTessalyEngine
