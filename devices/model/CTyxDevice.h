// The base of every device object (receiver, hub, charger, remote unit): what
// every unit has, the three ways one object takes over another's contents, the
// factory by kind, and the process-wide device-handle counter.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "devices/model/TyxTypes.h"
#include "foundation/Export.h"

namespace ctyx {

class ModifiedDeviceInfo;
class TyxDirectory;

class TESSALY_API CTyxDevice {
 public:
  // Attribute word.
  static constexpr std::uint32_t kAttrAvailable = 0x1;
  static constexpr std::uint32_t kAttrMonitoring = 0x2;
  static constexpr std::uint32_t kAttrPolled = 0x40000000;
  static constexpr std::uint32_t kAttrNotAlive = 0x80000000;

  virtual ~CTyxDevice();

  // A new object of the kind's class with its defaults; null for a kind
  // outside 0 to 3.
  static std::unique_ptr<CTyxDevice> CreateDevice(DeviceType type);
  static std::unique_ptr<CTyxDevice> CreateDevice(DeviceType type, Model model, const char* ip);
  // A copy of the source by CreateDevice and CopyContentsFrom: same handle, no
  // owning directory. Null for a null source.
  static std::unique_ptr<CTyxDevice> Clone(const CTyxDevice* source);

  // Handles run 1, 2, ... 0xFFFFFFFE from one counter under its own lock and
  // are never reused; once the counter has reached 0xFFFFFFFF every request
  // gives 0 (no handle), which callers treat as failure.
  static std::uint32_t GetNextDeviceHandle();
  // Sets the counter (tests); the engine never calls it.
  static void SetNextDeviceHandle(std::uint32_t next);

  // The kind's TCP port.
  virtual int GetPortTCP() const = 0;
  // True for a receiver mounted in a hub.
  virtual bool IsChild() const { return false; }
  // Masked update: the parts named by the mask (ctyx::ModifiedInfoMask); each
  // changed property is listed in changes. Base part: attributes, model and
  // system version with MIM_BasicInfo. False for a null source.
  virtual bool UpdateFrom(const CTyxDevice* source, std::uint32_t mask, ModifiedDeviceInfo& changes);
  // Full update. Base part: attributes, model and system version; kind,
  // handle, address and owning directory stay. False for a null source.
  virtual bool UpdateFrom(const CTyxDevice* source);

  // Runs the kind's connection sequence; the polling worker calls it before
  // every TCP connection.
  bool BeginCommunication() { return OnConnectionRequest(); }

  // CopyContentsFrom: everything but kind and owning directory.
  CTyxDevice& operator=(const CTyxDevice& other);

  DeviceType GetType() const { return m_type; }
  Model GetModel() const { return m_model; }
  void SetModel(Model model) { m_model = model; }
  std::uint32_t GetHandle() const { return m_handle; }
  void SetHandle(std::uint32_t handle) { m_handle = handle; }
  std::string GetIPAddress() const { return m_ipAddress; }
  void SetIPAddress(const char* ip) { m_ipAddress = ip != nullptr ? ip : ""; }
  std::string GetSystemVersion() const { return m_systemVersion; }
  void SetSystemVersion(const char* version) { m_systemVersion = version != nullptr ? version : ""; }
  TyxDirectory* GetParentDirectory() const { return m_directory; }
  void SetParentDirectory(TyxDirectory* directory) { m_directory = directory; }

  std::uint32_t GetAttributes() const { return m_attributes; }
  void PlusAttributes(std::uint32_t bits) { m_attributes |= bits; }
  void MinusAttributes(std::uint32_t bits) { m_attributes &= ~bits; }
  bool IsAvailable() const { return (m_attributes & kAttrAvailable) != 0; }
  void Available(bool on) { SetBits(kAttrAvailable, on); }
  bool IsMonitoring() const { return (m_attributes & kAttrMonitoring) != 0; }
  void Monitoring(bool on) { SetBits(kAttrMonitoring, on); }
  bool IsPolled() const { return (m_attributes & kAttrPolled) != 0; }
  void Polled(bool on) { SetBits(kAttrPolled, on); }
  bool IsAlive() const { return (m_attributes & kAttrNotAlive) == 0; }
  void Alive(bool alive) { SetBits(kAttrNotAlive, !alive); }

  bool IsGNX() const { return m_type == DT_GNX; }
  bool IsZSN() const { return m_type == DT_ZSN; }
  bool IsZQ() const { return m_type == DT_ZQ; }
  bool IsQH() const { return m_type == DT_QH; }

  bool IsEqual(std::uint32_t handle) const { return m_handle == handle; }
  // Exact text equality; a null text counts as empty.
  bool IsEqual(const char* ip) const { return m_ipAddress == (ip != nullptr ? ip : ""); }
  bool IsEqual(DeviceType type, const char* ip) const { return m_type == type && IsEqual(ip); }

 protected:
  // Kind as given; available; no handle, address, version or directory; model
  // 2, 5 or 8 for the remote unit, hub and charger, 0 otherwise.
  explicit CTyxDevice(DeviceType type);
  CTyxDevice(const CTyxDevice&) = delete;

  // The kind's connection sequence over UDP.
  virtual bool OnConnectionRequest() = 0;

  enum class ConnectionResult { kOk, kOpenFailed, kPreConnectionFailed, kConnectionFailed };
  // The connection sequence that every kind's OnConnectionRequest runs (the
  // kind logs the outcome in its own words): a UDP socket to this device's
  // address and its kind's UDP port with the kind's response time-out; the
  // pre-connection request first when asked (it must be acknowledged); then
  // the connection request with the kind's unit code, each sent up to retry
  // count + 1 times while unanswered. A refusal that counts as an answer
  // ends the sequence at once: with failure when the acknowledgement is
  // required, otherwise with success.
  ConnectionResult RunConnectionSequence(bool preConnection, bool acknowledgementRequired) const;
  // OnConnectionRequest of the kinds that take any answer, a refusal included:
  // the sequence without pre-connection, its outcome logged as
  // <className::OnConnectionRequest>.
  bool RequestConnectionTakingAnyAnswer(const char* className) const;
  // A reply field as text: up to the first NUL, trailing blanks dropped.
  static std::string ReplyText(const std::uint8_t* data, std::uint32_t size);
  // Base part: attributes, handle, address, model and system version. The
  // kinds add their own parts when the source is of their kind. Copying an
  // object onto itself changes nothing.
  virtual void CopyContentsFrom(const CTyxDevice* source);

 private:
  void SetBits(std::uint32_t bits, bool on) {
    if (on) {
      m_attributes |= bits;
    } else {
      m_attributes &= ~bits;
    }
  }

  const DeviceType m_type;
  std::uint32_t m_attributes = kAttrAvailable;
  std::uint32_t m_handle = 0;
  std::string m_ipAddress;
  Model m_model = Model::Unknown;
  std::string m_systemVersion;
  TyxDirectory* m_directory = nullptr;
};

}  // namespace ctyx
