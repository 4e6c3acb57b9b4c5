/*
 * Fills the two state blocks a remote unit's reads are answered with, then ties each read code to
 * its block by name. The setters rebuild a whole block rather than patch it.
 */
#include "testing/SimRemoteUnit.h"

#include <algorithm>

namespace sim {

namespace {

// Pads the whole field first, then copies the text over it. Longer text is cut: "1.00" fills the
// 4-byte package field and leaves no NUL. The caller must have sized the bytes to at least offset
// + size.
void Put(Bytes& bytes, std::size_t offset, std::size_t size, const std::string& text, std::uint8_t pad) {
  std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), size, pad);
  std::copy_n(text.begin(), std::min(text.size(), size), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

}  // namespace

SimRemoteUnit::SimRemoteUnit() : SimDevice(SimKind::kRemote) { Install(); }

SimRemoteUnit::SimRemoteUnit(std::string address) : SimDevice(SimKind::kRemote, std::move(address)) {
  Install();
}

void SimRemoteUnit::Install() {
  SetName("ZSN-10");
  SetVersions("1.00", "2.10", "3.20");
  OnReadBlock(kReadVersion, 0, "version");
  OnReadBlock(kReadStatus, 0, "status");
}

void SimRemoteUnit::SetName(const std::string& name) {
  Bytes status(kStatusSize);
  Put(status, 0, kStatusSize, name, ' ');
  SetBlock("status", std::move(status));
}

void SimRemoteUnit::SetVersions(const std::string& package, const std::string& mainCPU,
                                const std::string& rmCPU) {
  Bytes version(kVersionSize);
  Put(version, 0, 4, package, 0);
  Put(version, 4, 8, mainCPU, 0);
  Put(version, 12, 8, rmCPU, 0);
  SetBlock("version", std::move(version));
}

}  // namespace sim
