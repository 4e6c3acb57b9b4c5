// A page of a workspace: its name and its line slots, empty ones included.
#pragma once

#include <string>

#include "bridge/BridgeExport.h"
#include "bridge/GNF2PageLine.h"
#include "bridge/ManagedList.h"
#include "bridge/ManagedProperty.h"

namespace CorvaneTessalyEngine {

class TESSALY_CLR_API GNF2Page {
 public:
  TYX_PROPERTY(std::string, PageName, {})

  int CountLine() const { return m_lines.Count(); }
  GNF2PageLine* GetAtLine(int index) { return m_lines.At(index); }
  const GNF2PageLine* GetAtLine(int index) const { return m_lines.At(index); }
  bool AddLine(const GNF2PageLine& line) { return m_lines.Append(line); }

  bool operator==(const GNF2Page&) const = default;

 private:
  ManagedList<GNF2PageLine> m_lines;
};

}  // namespace CorvaneTessalyEngine
