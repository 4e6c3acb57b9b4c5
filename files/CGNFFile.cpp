/*
 * Holds a GNF document in memory and turns it into bytes and back: a header of section counts,
 * then lists of heap-allocated records, a COMMON block and the ZQ records. The Add methods check
 * their input, fill a record from a device status or from arguments, append it and set the
 * matching header count from the list size. Encode refuses to write when the counts it checks
 * disagree with the lists, and loading reads the sections in the order Encode writes them. The
 * receiver lists are passed in as arguments, so one set of templates serves both the version 2 and
 * the version 3 record layouts.
 */
#include "files/CGNFFile.h"

#include <cstring>
#include <exception>
#include <type_traits>

#include "devices/model/CDeviceGNX.h"
#include "devices/model/CDeviceZQ.h"
#include "devices/model/CDeviceZSN.h"
#include "devices/model/CGNXChannelStatus.h"
#include "devices/model/CGNXCommonStatus.h"
#include "files/CustomSettingBlocks.h"
#include "files/DocumentImage.h"
#include "foundation/Logger.h"
#include "foundation/StringHelper.h"

using ctyx::BinaryReader;
using ctyx::BinaryWriter;
using ctyx::Model;

namespace {

// Stamped into the header by ResetHeader, in the same byte order that GetVersionInfo returns as v1
// to v4. A load replaces it with the version bytes of the file.
constexpr std::uint8_t kDefaultVersion[4] = {0x05, 0x00, 0x03, 0x1F};

// Maps null to an empty string, so that names can go to %s formatting and to the string helpers
// without a test at each use.
const char* Text(const char* text) { return text != nullptr ? text : ""; }

// Plain membership test: an empty list gives false, and so does a model code that is not among
// those listed.
bool IsReceiverModel(Model model, std::initializer_list<Model> models) {
  for (Model m : models) {
    if (m == model) return true;
  }
  return false;
}

}  // namespace

CGNFFile::CGNFFile() { ResetHeader(); }

// Copies a fixed-width device name that may lack a terminator. The length stops at the first zero
// byte or at sourceWidth, then trailing spaces are dropped: a 16-byte source holding "AB" and 14
// spaces gives a length of 2.
void CGNFFile::CopyDeviceName(char* field, std::size_t width, const std::uint8_t* source,
                              std::size_t sourceWidth) {
  std::size_t n = 0;
  while (n < sourceWidth && source[n] != 0) ++n;
  while (n > 0 && source[n - 1] == ' ') --n;
  // The cut to the field width comes last, after the spaces are trimmed. A name that fills the
  // field exactly is stored without a terminating zero, so readers must pass the field size along,
  // as the FieldToString calls below do.
  if (n > width) n = width;
  // Clearing the whole field first leaves zeros after a short name instead of the bytes of an
  // earlier, longer one.
  std::memset(field, 0, width);
  std::memcpy(field, source, n);
}

// The qualified name fixes the call to this class's Cleanup. Members of a derived object are
// already destroyed when this runs, so a derived class has to free its own records itself.
CGNFFile::~CGNFFile() { CGNFFile::Cleanup(); }

void CGNFFile::ResetHeader() {
  std::memset(&m_header, 0, sizeof m_header);
  // IsValidFormat demands exactly this part count, so a freshly built document with empty lists
  // already passes that check and can be encoded.
  m_header.N_COMMON = ctyx::GNF2FileCommon::kPartCount;
  std::memcpy(m_header.Version, kDefaultVersion, sizeof kDefaultVersion);
}

// Frees the records of each list owned here and empties the COMMON block. The header ends up all
// zero, version and N_COMMON included; ResetHeader is what puts the defaults in.
void CGNFFile::Cleanup() {
  FreeRecordList(m_zsns);
  FreeRecordList(m_pages);
  FreeRecordList(m_omits);
  FreeRecordList(m_labels);
  FreeRecordList(m_customs);
  FreeRecordList(m_zqs);
  m_common.ResetContents();
  std::memset(&m_header, 0, sizeof m_header);
}

// Compares the full FileID field, not a C string, so the bytes after the end of the text have to
// match as well. The array reference parameter accepts only arrays of exactly 16 chars.
bool CGNFFile::HasFileID(const char (&id)[16]) const {
  return std::memcmp(m_header.FileID, id, sizeof m_header.FileID) == 0;
}

// ---------------------------------------------------------------------------
// Load

bool CGNFFile::Load(const char* path) {
  const char* name = Text(path);
  // Emptying the document before the file is read means that a file that cannot be read also
  // leaves an empty document, not the previous contents.
  Cleanup();
  std::vector<std::uint8_t> bytes;
  if (!ctyx::DocumentImage::Read("CGNFFile", name, bytes)) return false;
  return LoadFromMemory(bytes.data(), bytes.size(), name);
}

bool CGNFFile::LoadFromMemory(const std::uint8_t* data, std::size_t size, const char* name) {
  // The name serves only the log messages; the data comes entirely from the given bytes.
  name = Text(name);
  Cleanup();
  BinaryReader in(data, size);
  bool ok = false;
  try {
    if (!OnLoadHeader(in)) {
      Logger::Log0(Logger::MINOR, "<CGNFFile::Load> <Invalid header. File[%s]>", name);
    } else {
      // Each section starts where the one before it ended, so this order must stay the same as in
      // Encode. A section whose count is zero takes no bytes and is skipped.
      if (m_header.N_GNX != 0) OnLoadGNXInfo(in);
      if (m_header.N_ZSN != 0) OnLoadZSNInfo(in);
      if (m_header.N_PAGE != 0) OnLoadPage(in);
      if (m_header.N_OMIT != 0) OnLoadOmitIPAddress(in);
      if (m_header.N_LABEL != 0) OnLoadLabel(in);
      // CUSTOM and COMMON report bad data through their return value, and a failure in either
      // stops the load before the ZQ records are read. The plain record lists return nothing, so
      // they can signal an error only by throwing.
      if (m_header.N_CUSTOM != 0 && !OnLoadCustom(in)) {
        Logger::Log0(Logger::ERROR, "<CGNFFile::Load> <Error[LOAD CUSTOM] File[%s]>", name);
      } else if (m_header.N_COMMON != 0 && !m_common.Load(in, m_header.N_COMMON)) {
        Logger::Log0(Logger::ERROR, "<CGNFFile::Load> <Error[LOAD COMMON] File[%s]>", name);
      } else {
        if (m_header.N_ZQ != 0) OnLoadZQInfo(in);
        OnLoadOtherInfo(in);
        ok = true;
      }
    }
  } catch (const std::exception& e) {
    // Short files and counts the rest of the file cannot hold, and any
    // allocation failure, end here.
    Logger::Log0(Logger::ERROR, "<CGNFFile::Load> <Error[%s] File[%s]>", e.what(), name);
  }
  // A failure may come after several lists were filled. Cleaning up here means the caller gets
  // either the complete document or an empty one, never a partial one.
  if (!ok) {
    Cleanup();
    return false;
  }
  Logger::Log1(Logger::INFO_, "<CGNFFile::Load> <File[%s]>", name);
  return true;
}

// Reads the header record as it stands and accepts it without looking at its contents; a short
// input shows up as an exception, caught in LoadFromMemory.
bool CGNFFile::OnLoadHeader(BinaryReader& in) {
  in.ReadRecord(m_header);
  return true;
}

// For these list sections the count comes from the header, so OnLoadHeader must have run before
// any of them.
void CGNFFile::OnLoadZSNInfo(BinaryReader& in) { ReadRecordList(in, m_header.N_ZSN, m_zsns); }
void CGNFFile::OnLoadPage(BinaryReader& in) { ReadRecordList(in, m_header.N_PAGE, m_pages); }
void CGNFFile::OnLoadOmitIPAddress(BinaryReader& in) { ReadRecordList(in, m_header.N_OMIT, m_omits); }
void CGNFFile::OnLoadLabel(BinaryReader& in) { ReadRecordList(in, m_header.N_LABEL, m_labels); }
void CGNFFile::OnLoadZQInfo(BinaryReader& in) { ReadRecordList(in, m_header.N_ZQ, m_zqs); }
// Consumes nothing. Reading bytes here would need a matching write in OnSaveOtherInfo, as both
// stand at the very end of the sequence.
void CGNFFile::OnLoadOtherInfo(BinaryReader&) {}

bool CGNFFile::OnLoadCustom(BinaryReader& in) {
  return ctyx::CustomSettingBlocks::Load(in, m_header.N_CUSTOM, m_customs);
}

// ---------------------------------------------------------------------------
// Save

bool CGNFFile::IsValidFormat() const {
  // One row per counted section: the header count, the number it must equal and the message for a
  // mismatch. A new list with its own header count needs a row here too. The receiver count is not
  // in the table.
  struct Test {
    std::size_t count;
    std::size_t expected;
    const char* message;
  };
  const Test tests[] = {
      {m_header.N_ZSN, m_zsns.size(), "<CGNFFile::IsValidFormat> <Invalid N_ZSN>"},
      {m_header.N_PAGE, m_pages.size(), "<CGNFFile::IsValidFormat> <Invalid N_PAGE>"},
      {m_header.N_OMIT, m_omits.size(), "<CGNFFile::IsValidFormat> <Invalid N_OMIT>"},
      {m_header.N_LABEL, m_labels.size(), "<CGNFFile::IsValidFormat> <Invalid N_LABEL>"},
      {m_header.N_CUSTOM, m_customs.size(), "<CGNFFile::IsValidFormat> <Invalid N_CUSTOM>"},
      {m_header.N_COMMON, ctyx::GNF2FileCommon::kPartCount, "<CGNFFile::IsValidFormat> <Invalid N_COMMON>"},
      {m_header.N_ZQ, m_zqs.size(), "<CGNFFile::IsValidFormat> <Invalid N_ZQ>"},
  };
  // Stops at the first mismatch, so only one message is logged even when several counts are off.
  for (const Test& test : tests) {
    if (test.count != test.expected) {
      Logger::Log1(Logger::WARN_, "%s", test.message);
      return false;
    }
  }
  return true;
}

// The header goes out exactly as held, counts included. None of the save steps recomputes a count,
// which is why Encode checks them beforehand.
void CGNFFile::OnSaveHeader(BinaryWriter& out) const { out.WriteRecord(m_header); }
void CGNFFile::OnSaveZSNInfo(BinaryWriter& out) const { WriteRecordList(out, m_zsns); }
void CGNFFile::OnSavePage(BinaryWriter& out) const { WriteRecordList(out, m_pages); }
void CGNFFile::OnSaveOmitIPAddress(BinaryWriter& out) const { WriteRecordList(out, m_omits); }
void CGNFFile::OnSaveLabel(BinaryWriter& out) const { WriteRecordList(out, m_labels); }
void CGNFFile::OnSaveZQInfo(BinaryWriter& out) const { WriteRecordList(out, m_zqs); }
void CGNFFile::OnSaveOtherInfo(BinaryWriter&) const {}

bool CGNFFile::OnSaveCustom(BinaryWriter& out) const {
  return ctyx::CustomSettingBlocks::Save(out, m_customs);
}

bool CGNFFile::Encode(BinaryWriter& out, const char* name) const {
  // The counts are written ahead of the records, so a wrong one would shift everything after it:
  // with N_LABEL at 3 and two labels stored, a reader would take the start of the next section for
  // the third label.
  if (!IsValidFormat()) {
    Logger::Log0(Logger::WARN_, "<CGNFFile::Save> <Invalid data format.>");
    return false;
  }
  OnSaveHeader(out);
  if (m_header.N_GNX != 0) OnSaveGNXInfo(out);
  if (m_header.N_ZSN != 0) OnSaveZSNInfo(out);
  if (m_header.N_PAGE != 0) OnSavePage(out);
  if (m_header.N_OMIT != 0) OnSaveOmitIPAddress(out);
  if (m_header.N_LABEL != 0) OnSaveLabel(out);
  // By this point the header and the earlier sections are already in the writer. When this method
  // returns false, the writer may therefore hold a partial image that must not be used as a
  // document.
  if (m_header.N_CUSTOM != 0 && !OnSaveCustom(out)) {
    Logger::Log0(Logger::ERROR, "<CGNFFile::Save> <Error[SAVE CUSTOM] File[%s]>", name);
    return false;
  }
  if (m_header.N_COMMON != 0 && !m_common.Save(out, m_header.N_COMMON)) {
    Logger::Log0(Logger::ERROR, "<CGNFFile::Save> <Error[SAVE COMMON] File[%s]>", name);
    return false;
  }
  if (m_header.N_ZQ != 0) OnSaveZQInfo(out);
  OnSaveOtherInfo(out);
  return true;
}

bool CGNFFile::SaveToMemory(std::vector<std::uint8_t>& bytes) const {
  // Encode runs as a callback with an empty name, as there is no file to mention in its error
  // messages.
  return ctyx::DocumentImage::Encode(
      "CGNFFile", [this](BinaryWriter& out) { return Encode(out, ""); }, bytes);
}

bool CGNFFile::Save(const char* path) const {
  const char* name = Text(path);
  // The same Encode callback as in SaveToMemory, but with the path for its messages. The success
  // line below is logged only once the whole save has reported true.
  if (!ctyx::DocumentImage::Save("CGNFFile", name, [&](BinaryWriter& out) { return Encode(out, name); })) {
    return false;
  }
  Logger::Log1(Logger::INFO_, "<CGNFFile::Save> <Save gnf2 file[%s]>", name);
  return true;
}

// ---------------------------------------------------------------------------
// Header and transfer

void CGNFFile::GetVersionInfo(std::uint8_t& v1, std::uint8_t& v2, std::uint8_t& v3, std::uint8_t& v4) const {
  v1 = m_header.Version[0];
  v2 = m_header.Version[1];
  v3 = m_header.Version[2];
  v4 = m_header.Version[3];
}

void CGNFFile::SetVersionInfo(std::uint8_t v1, std::uint8_t v2, std::uint8_t v3, std::uint8_t v4) {
  m_header.Version[0] = v1;
  m_header.Version[1] = v2;
  m_header.Version[2] = v3;
  m_header.Version[3] = v4;
}

// Takes over the section counts alone; the FileID and the version of this document stay as they
// are. It does not touch the lists, so it belongs together with MoveContents, and the counts match
// afterwards only if the lists here were empty before the move.
void CGNFFile::CopyHeader(const CGNFFile* other) {
  if (other == nullptr || other == this) return;
  m_header.N_GNX = other->m_header.N_GNX;
  m_header.N_ZSN = other->m_header.N_ZSN;
  m_header.N_PAGE = other->m_header.N_PAGE;
  m_header.N_OMIT = other->m_header.N_OMIT;
  m_header.N_LABEL = other->m_header.N_LABEL;
  m_header.N_CUSTOM = other->m_header.N_CUSTOM;
  m_header.N_COMMON = other->m_header.N_COMMON;
  m_header.N_ZQ = other->m_header.N_ZQ;
  m_header.N_QH = other->m_header.N_QH;
}

namespace {
// Appends the pointers of one list to another and empties the source, which hands over ownership
// without copying a record. Records already in the target stay in front and keep their positions.
template <class T>
void MoveRecords(std::vector<T*>& to, std::vector<T*>& from) {
  // Room first, so that the records are never owned by both lists or by none.
  to.reserve(to.size() + from.size());
  // With the room reserved, copying plain pointers cannot throw, so nothing can interrupt the
  // hand-over between this insert and the clear.
  to.insert(to.end(), from.begin(), from.end());
  from.clear();
}
}  // namespace

// Leaves both headers alone: the counts here must be set separately, for instance by CopyHeader,
// and the other document keeps its old counts although its lists are now empty. Receiver records
// are not among the lists moved here.
void CGNFFile::MoveContents(CGNFFile* other) {
  // Moving a document into itself would append each list to itself and then clear it, losing the
  // records without freeing them.
  if (other == nullptr || other == this) return;
  MoveRecords(m_zsns, other->m_zsns);
  MoveRecords(m_pages, other->m_pages);
  MoveRecords(m_omits, other->m_omits);
  MoveRecords(m_labels, other->m_labels);
  MoveRecords(m_customs, other->m_customs);
  MoveRecords(m_zqs, other->m_zqs);
  m_common.MoveContents(other->m_common);
}

// ---------------------------------------------------------------------------
// Receiver records, shared by both versions

template <class Rec>
std::string CGNFFile::AddressOfGNX(const std::vector<Rec*>& list, int i, Model& model) {
  // The sign is tested before the cast, because a negative index would turn into a huge unsigned
  // value. Out of range gives an empty string and Model::Unknown, so callers can tell it from a
  // real entry.
  if (i < 0 || static_cast<std::size_t>(i) >= list.size()) {
    model = Model::Unknown;
    return std::string();
  }
  const auto& head = list[i]->Common;
  model = static_cast<Model>(head.MODEL_CODE);
  std::string text;
  StringHelper::Format(text, "%d.%d.%d.%d", head.IP_ADDRESS[0], head.IP_ADDRESS[1], head.IP_ADDRESS[2],
                       head.IP_ADDRESS[3]);
  return text;
}

// Compares the four raw bytes instead of text, so the spelling of the address does not matter once
// it has been parsed. The first match wins, and -1 stands both for text that does not parse and
// for an address not in the list.
template <class Rec>
int CGNFFile::IndexOfGNX(const std::vector<Rec*>& list, const char* ip) {
  std::uint8_t address[4];
  if (!StringHelper::ToIPAddressRawData(ip, address)) return -1;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (std::memcmp(list[i]->Common.IP_ADDRESS, address, sizeof address) == 0) return static_cast<int>(i);
  }
  return -1;
}

// Turns an address into a position in the receiver list and stores that position, not the address,
// in the load setting shortcut. The receiver must therefore be added first, and reordering the
// list later would make stored positions point elsewhere.
template <class Rec>
bool CGNFFile::LoadSettingOfGNX(const std::vector<Rec*>& list, const char* className, const char* ip,
                                bool gnx, bool ch1, bool ch2) {
  std::uint8_t address[4];
  // IndexOfGNX parses the address again, but it returns -1 for both kinds of failure. Parsing here
  // first keeps the "Not found" message for addresses that are well formed.
  if (!StringHelper::ToIPAddressRawData(ip, address)) return false;
  const int index = IndexOfGNX(list, ip);
  if (index < 0) {
    Logger::Log1(Logger::MINOR, "<%s::AddLoadSettingOfGNX> <Not found IPAddress of GNX[%s]>", className, ip);
    return false;
  }
  return m_common.GetLoadSettingShortcut().Add(index, gnx, ch1, ch2);
}

// Fills the fields common to a receiver from fixed offsets in the raw status. Which offsets are
// used depends on the model and on the layout version, the latter known at compile time from Head.
// Fields skipped for a model keep the value they had in the new record, so the record should be
// fresh.
template <class Head>
void CGNFFile::FillReceiverHead(Model model, const ctyx::CGNXCommonStatus& status, Head& head) {
  constexpr bool kVersion3 = std::is_same_v<Head, ctyx::tagDIOPropGNX3Common>;
  const std::uint8_t* c = status.GetRawData().raw;
  const bool j10v = model == Model::GNX_J10V;

  CopyDeviceName(head.RECEIVER_NAME, sizeof head.RECEIVER_NAME, c + 8, 16);
  if (!j10v) head.WORD_SYNC_SETTING = c[2];
  head.ANT_ATT_a = c[80];
  head.ANT_ATT_b = c[81];
  if (!j10v) head.ANT_DC_OUT = c[5];
  // Version 2 kept the band code for the four-antenna receiver and the band
  // block code only for the K20V; version 3 moved that receiver to the block code.
  if (kVersion3 ? !IsReceiverModel(model, {Model::GNX_K20V, Model::GNX_J10V, Model::GNX_K30})
                : !IsReceiverModel(model, {Model::GNX_K20V, Model::GNX_J10V})) {
    head.BAND_CODE = c[6];
  }
  // Normalises to 0 or 1: a raw value of 1 stays 1, while 2 or 0xFF becomes 0.
  head.DELAY_ADJUST = c[7] == 1 ? 1 : 0;
  // Copied as raw bytes, so a field wider than one byte keeps the byte order of the device.
  if (!j10v) std::memcpy(&head.ALERT_FUNCTION_SETTING, c + 24, sizeof head.ALERT_FUNCTION_SETTING);
  if (kVersion3 ? IsReceiverModel(model, {Model::GNX_K20V, Model::GNX_K30}) : model == Model::GNX_K20V) {
    head.BAND_BLOCK_CODE = c[45];
  }
  if (!j10v) head.QL_Sensitivity = c[47];
  // The block is discarded at compile time for the version 2 type, so that type does not need to
  // have these members.
  if constexpr (kVersion3) {
    if (model == Model::GNX_K30) {
      // A first byte of 0xFF counts as no ID and leaves the field untouched. The 32 bytes cover
      // offsets 48 to 79, ending right before the antenna values at 80.
      if (c[48] != 0xFF) CopyDeviceName(head.DANTE_ID, sizeof head.DANTE_ID, c + 48, 32);
      head.ANT_ATT_c = c[82];
      head.ANT_ATT_d = c[83];
      head.DIVERSITY_SETTING = c[84];
      head.MONITORING_MODE = c[85];
      head.SUBOUT_SELECT = c[86];
      head.RX_SETTING_LOCK = c[88];
      head.OUTPUT_SWAP = c[87];
      // Offset 118 is the highest one read in this method, so the raw status has to hold at least
      // 119 bytes.
      head.DANTE_ID_MODE = c[118];
    }
  }
}

// Builds one receiver record completely before it joins the list. The size limit and the address
// are checked first, so a false return leaves both the list and the header as they were.
template <class Rec>
bool CGNFFile::AddReceiverRecord(std::vector<Rec*>& list, const ctyx::CDeviceGNX& device, bool mounted) {
  constexpr bool kVersion3 = std::is_same_v<Rec, ctyx::tagDIOPropGNX3>;
  const char* className = kVersion3 ? "CGNF3File" : "CGNF2File";
  if (list.size() >= kMaxDeviceRecords) {
    Logger::Log0(Logger::ERROR, "<%s::AddGNX> <Can not add any more. Number of GNX[%u]>", className,
                 static_cast<unsigned>(list.size()));
    return false;
  }
  const std::string ip = device.GetIPAddress();
  auto record = std::make_unique<Rec>();
  if (!StringHelper::ToIPAddressRawData(ip.c_str(), record->Common.IP_ADDRESS)) {
    Logger::Log0(Logger::ERROR, "<%s::AddGNX> <Invalid IP Address[%s]>", className, ip.c_str());
    return false;
  }
  const Model model = device.GetModel();
  // The size before the append is the position this record is about to take, so the first receiver
  // gets index 0.
  record->Common.Index = static_cast<std::uint8_t>(list.size());
  record->Common.MODEL_CODE = static_cast<std::uint8_t>(model);
  record->Common.SIMUKE_CODE = static_cast<std::uint8_t>(device.GetDestination());
  // Set to 1 for receivers that AddZQ adds from the slots of a hub.
  record->Common.SUB_FLAG = mounted ? 1 : 0;
  FillReceiverHead(model, device.GetCommonStatus(), record->Common);
  const ctyx::Channel channels[2] = {ctyx::CH_1, ctyx::CH_2};
  for (int i = 0; i < 2; ++i) {
    ConvertChannelParam(model, device.GetChannelStatus(channels[i]), record->Ch[i]);
    // The channel converter has just copied the two bytes in device order: 0x01 0x2C there becomes
    // 0x2C 0x01 in a version 2 record. The swap must come after ConvertChannelParam, which
    // rewrites the whole Tx block.
    if constexpr (!kVersion3) {
      // Version 2 keeps the RF-power word low byte first; its conversion to
      // version 3 swaps it back into the device's order.
      std::swap(record->Ch[i].Tx.RF_POWER[0], record->Ch[i].Tx.RF_POWER[1]);
    }
  }
  // The name is copied out for the log now, because the move on the next line hands the record
  // over and leaves the pointer empty.
  const std::string name =
      ctyx::FieldToString(record->Common.RECEIVER_NAME, sizeof record->Common.RECEIVER_NAME);
  AppendRecord(list, std::move(record));
  // Derived from the list instead of being incremented, so the count cannot drift away from the
  // number of records.
  m_header.N_GNX = static_cast<std::uint32_t>(list.size());
  if (kVersion3) {
    Logger::Log2(Logger::INFO_, "<CGNF3File::AddGNX> <Name[%s] IP[%s]>", name.c_str(), ip.c_str());
  } else {
    Logger::Log2(Logger::INFO_, "<CGNF2File::AddGNX> <Name[%s]>", name.c_str());
  }
  return true;
}

// The template bodies live in this source file, so other source files can link only against the
// instantiations listed here. A further record layout would need its own lines.
template std::string CGNFFile::AddressOfGNX(const std::vector<ctyx::tagDIOPropGNX2*>&, int, Model&);
template std::string CGNFFile::AddressOfGNX(const std::vector<ctyx::tagDIOPropGNX3*>&, int, Model&);
template int CGNFFile::IndexOfGNX(const std::vector<ctyx::tagDIOPropGNX2*>&, const char*);
template int CGNFFile::IndexOfGNX(const std::vector<ctyx::tagDIOPropGNX3*>&, const char*);
template bool CGNFFile::LoadSettingOfGNX(const std::vector<ctyx::tagDIOPropGNX2*>&, const char*, const char*,
                                         bool, bool, bool);
template bool CGNFFile::LoadSettingOfGNX(const std::vector<ctyx::tagDIOPropGNX3*>&, const char*, const char*,
                                         bool, bool, bool);
template bool CGNFFile::AddReceiverRecord(std::vector<ctyx::tagDIOPropGNX2*>&, const ctyx::CDeviceGNX&, bool);
template bool CGNFFile::AddReceiverRecord(std::vector<ctyx::tagDIOPropGNX3*>&, const ctyx::CDeviceGNX&, bool);
template void CGNFFile::FillReceiverHead(Model, const ctyx::CGNXCommonStatus&, ctyx::tagDIOPropGNX2Common&);
template void CGNFFile::FillReceiverHead(Model, const ctyx::CGNXCommonStatus&, ctyx::tagDIOPropGNX3Common&);

// ---------------------------------------------------------------------------
// Channel block converters

void CGNFFile::ConvertChannelParam(Model model, const ctyx::CGNXChannelStatus& status,
                                   ctyx::tagDIOPropGNXCh& block) {
  // Receive, transmitter and remote settings come from three separate status objects, but only the
  // receive part depends on the model.
  ConvertParam(model, status.GetRxStatus(), block.Rx);
  ConvertParam(status.GetMetaData(), block.Tx);
  ConvertParam(status.GetRmStatus(), block.Rm);
}

// Clears the block and then copies what the model provides. Fields that do not apply to a model
// thus end up as zero rather than as leftovers.
void CGNFFile::ConvertParam(Model model, const ctyx::CGNXRxStatus& rx, ctyx::tagDIOPropGNXChRxSetting& out) {
  const std::uint8_t* r = rx.GetRawData().raw;
  std::memset(&out, 0, sizeof out);
  out.GP = r[12];
  // The device sends the high byte first: 0x01 and 0x2C give 0x012C, which is 300.
  out.CH = static_cast<std::uint16_t>((r[13] << 8) | r[14]);
  out.ENCRYPTION_MODE = r[15];
  // Uses the name copy, so trailing spaces are removed and the rest of the field is zero.
  CopyDeviceName(out.PASSWORD, sizeof out.PASSWORD, r + 16, 8);
  out.ANALOG_OUTPUT_LEVEL = r[24];
  // GNX_K10 and codes that name no receiver get only the common fields.
  if (model == Model::GNX_K20) out.UNBAL_Out = r[40];
  if (IsReceiverModel(model, {Model::GNX_K20, Model::GNX_K20V, Model::GNX_K30})) out.Grand_Lift = r[41];
  if (IsReceiverModel(model, {Model::GNX_K20V, Model::GNX_J10V, Model::GNX_K30})) {
    out.Codec = r[43];
    out.BAND_CODE = r[44];
  }
  out.AF_Output = r[45];
  if (model == Model::GNX_K30) out.MAIN_OUT_LEVEL = r[46];
}

// Needs no model. Several outputs are single bits unpacked from m[8] and m[15], so two source
// bytes feed five fields.
void CGNFFile::ConvertParam(const ctyx::CGNXMetaData& meta, ctyx::tagDIOPropGNXChTxSetting& out) {
  const std::uint8_t* m = meta.GetRawData().raw;
  std::memset(&out, 0, sizeof out);
  out.TransmitterType = m[9];
  CopyDeviceName(out.TX_NAME, sizeof out.TX_NAME, m + 16, 16);
  out.POWER_SAVE = m[42];
  // Kept in device order here; AddReceiverRecord swaps the pair for version 2 only.
  out.RF_POWER[0] = m[40];
  out.RF_POWER[1] = m[41];
  out.INPUT_LEVEL = m[0];
  // The raw byte is read as a signed number: 0xF6 is stored as -10.
  out.ATT_Status = static_cast<std::int8_t>(m[7]);
  out.LCF = m[4];
  out.PHANTOM = m[11];
  out.Time_hour = m[5];
  out.Time_minutes = m[6];
  out.Internal_SG = (m[8] >> 2) & 1;
  // Packs two separate flags into one byte: bit 1 of m[8] goes to bit 0, and bit 4 of m[15] goes
  // to bit 1. With m[8] = 0x06 and m[15] = 0x50 both are set and Lock is 3; Internal_SG is then 1
  // and Power_SW_State 0.
  out.Lock = static_cast<std::uint8_t>(((m[8] >> 1) & 1) | (((m[15] >> 4) & 1) << 1));
  out.Power_SW_State = m[8] & 1;
  // The top two bits of m[15]: 0x50 gives 1 and is kept, while 0xC0 gives 3 and is stored as 0,
  // the same as no value.
  const std::uint8_t battery = (m[15] >> 6) & 3;
  out.BatteryDisplay = (battery == 1 || battery == 2) ? battery : 0;
}

void CGNFFile::ConvertParam(const ctyx::CGNXRmStatus& rm, ctyx::tagDIOPropGNXChRmSetting& out) {
  std::memset(&out, 0, sizeof out);
  out.RM_SETTING = rm.GetRawData().raw[2];
}

// Gives 1 for CH_2 and 0 for any other value, so an unexpected channel is treated like CH_1.
std::uint8_t CGNFFile::ByteValueFromChannel(ctyx::Channel channel) { return channel == ctyx::CH_2 ? 1 : 0; }

// ---------------------------------------------------------------------------
// Remote units and hubs

bool CGNFFile::AddZSN(const ctyx::CDeviceZSN& device) {
  // The same order as for receivers: limit, then address, then append. A rejected device changes
  // neither the list nor N_ZSN.
  if (m_zsns.size() >= kMaxDeviceRecords) {
    Logger::Log0(Logger::ERROR, "<CGNFFile::AddZSN> <Can not add any more. Number of ZSN[%u]>",
                 static_cast<unsigned>(m_zsns.size()));
    return false;
  }
  const std::string ip = device.GetIPAddress();
  auto record = std::make_unique<ctyx::tagGNF2ZSN>();
  if (!StringHelper::ToIPAddressRawData(ip.c_str(), record->IP_ADDRESS)) {
    Logger::Log0(Logger::ERROR, "<CGNFFile::AddZSN> <Invalid IP Address[%s]>", ip.c_str());
    return false;
  }
  record->MODEL_CODE = static_cast<std::uint8_t>(device.GetModel());
  // The name takes up the first 16 bytes of the status, hence no offset.
  CopyDeviceName(record->ZSN_NAME, sizeof record->ZSN_NAME, device.GetCommonStatus().GetStatus().raw, 16);
  const std::string name = ctyx::FieldToString(record->ZSN_NAME, sizeof record->ZSN_NAME);
  AppendRecord(m_zsns, std::move(record));
  m_header.N_ZSN = static_cast<std::uint32_t>(m_zsns.size());
  Logger::Log2(Logger::INFO_, "<CGNFFile::AddZSN> <Name[%s]>", name.c_str());
  return true;
}

// Adds a hub together with the receivers mounted in it. One call can therefore grow two lists, the
// receivers through AddGNX and m_zqs here.
bool CGNFFile::AddZQ(const ctyx::CDeviceZQ& device) {
  if (m_zqs.size() >= kMaxDeviceRecords) {
    Logger::Log0(Logger::ERROR, "<CGNFFile::AddZQ> <Can not add any more. Number of ZQ[%u]>",
                 static_cast<unsigned>(m_zqs.size()));
    return false;
  }
  const std::string ip = device.GetIPAddress();
  auto record = std::make_unique<ctyx::tagDIOPropZQ>();
  // Checked before the slot loop, so a hub with a bad address does not leave its receivers behind
  // in the document.
  if (!StringHelper::ToIPAddressRawData(ip.c_str(), record->IP_ADDRESS)) {
    Logger::Log0(Logger::ERROR, "<CGNFFile::AddZQ> <Invalid IP Address[%s]>", ip.c_str());
    return false;
  }
  const std::uint8_t* z = device.GetCommonStatus().GetRawData().raw;
  record->Index = static_cast<std::uint8_t>(m_zqs.size());
  record->MODEL_CODE = static_cast<std::uint8_t>(device.GetModel());
  CopyDeviceName(record->ZQ_Name, sizeof record->ZQ_Name, z + 9, 16);
  // Three slots are recorded for every hub; those beyond the slot count of the device are marked
  // empty in the loop.
  record->SLOT_COUNT = 3;
  // The mounted receivers become receiver records before the hub record that
  // names their positions; a receiver that cannot be added leaves its slot empty.
  for (int i = 0; i < 3; ++i) {
    // 255 marks an empty slot. It is set first, so that a missing receiver or a failed add needs
    // no further handling and the hub itself is still added.
    record->SLOT_GNX[i] = 255;
    const ctyx::CDeviceGNX* receiver = i < device.GetSlotCount() ? device.GetMountedReceiver(i) : nullptr;
    if (receiver != nullptr && AddGNX(*receiver, true)) {
      // The position is looked up by address. Since the search returns the first match, an address
      // already present in the list yields the position of that earlier record.
      const int index = GetIndexOfGNX(receiver->GetIPAddress().c_str());
      record->SLOT_GNX[i] = index < 0 ? 255 : static_cast<std::uint8_t>(index);
    }
  }
  record->ANT_ATT_a = z[2];
  record->ANT_ATT_b = z[3];
  record->ANT_DC_OUT = z[4];
  record->ANALOG_OUTPUT_LEVEL = z[5];
  record->AESEBU_LVL_MIC = z[6];
  record->ZQ_Sync_Source = z[7];
  record->HP_Monitor_mode = z[8];
  // Starts right after the 16 name bytes at offsets 9 to 24, and is copied raw as in the receiver
  // header.
  std::memcpy(&record->ALERT_FUNCTION_SETTING, z + 25, sizeof record->ALERT_FUNCTION_SETTING);
  record->HP_Monitor_setting = z[45];
  record->QL_Sensitivity = z[47];
  const std::string name = ctyx::FieldToString(record->ZQ_Name, sizeof record->ZQ_Name);
  AppendRecord(m_zqs, std::move(record));
  m_header.N_ZQ = static_cast<std::uint32_t>(m_zqs.size());
  Logger::Log2(Logger::INFO_, "<CGNFFile::AddZQ> <Name[%s]>", name.c_str());
  return true;
}

// ---------------------------------------------------------------------------
// User data

int CGNFFile::AddPage(const char* name) {
  // The returned index is what AddPageLine expects as its page argument. A null name gives a page
  // with an empty name.
  auto page = std::make_unique<ctyx::tagGNF2PAGE>();
  ctyx::StringToField(page->PAGE_NAME, sizeof page->PAGE_NAME, Text(name));
  const int index = static_cast<int>(m_pages.size());
  // Read back from the field, so the log shows the name as stored, not as passed in.
  const std::string kept = ctyx::FieldToString(page->PAGE_NAME, sizeof page->PAGE_NAME);
  AppendRecord(m_pages, std::move(page));
  m_header.N_PAGE = static_cast<std::uint32_t>(m_pages.size());
  Logger::Log2(Logger::INFO_, "<CGNFFile::AddPage> <Index[%d] Name[%s]>", index, kept.c_str());
  return index;
}

bool CGNFFile::AddPageLine(int page, int line, const std::uint8_t ip[4], ctyx::Channel channel) {
  if (page < 0 || static_cast<std::size_t>(page) >= m_pages.size()) {
    Logger::Log1(Logger::MINOR, "<CGNFFile::AddPageLine> <Invalid page[%d]>", page);
    return false;
  }
  // The cast covers both ends with one comparison: -1 becomes the largest unsigned value and fails
  // like any line that is too high.
  if (static_cast<unsigned>(line) >= static_cast<unsigned>(ctyx::tagGNF2PAGE::kLineCount)) {
    Logger::Log1(Logger::MINOR, "<CGNFFile::AddPageLine> <Invalid line[%d]>", line);
    return false;
  }
  if (ip == nullptr) return false;
  // Writes into the existing page record, so a second call for the same line replaces the first,
  // and no header count changes.
  ctyx::tagGNF2PAGELine& entry = m_pages[page]->Lines[line];
  std::memcpy(entry.IP_ADDRESS, ip, sizeof entry.IP_ADDRESS);
  // Stores the enum value directly, whereas AddLabel goes through ByteValueFromChannel. The two
  // CHANNEL bytes must not be assumed to use the same coding.
  entry.CHANNEL = static_cast<std::uint8_t>(channel);
  return true;
}

// Text form of the call above. An address that does not parse returns false before the page and
// line are looked at.
bool CGNFFile::AddPageLine(int page, int line, const char* ip, ctyx::Channel channel) {
  std::uint8_t address[4];
  if (!StringHelper::ToIPAddressRawData(ip, address)) return false;
  return AddPageLine(page, line, address, channel);
}

// There is no search for an existing entry, so adding the same address twice stores two records
// and counts both.
bool CGNFFile::AddOmitIpAddress(const std::uint8_t ip[4]) {
  if (ip == nullptr) return false;
  auto omit = std::make_unique<ctyx::tagGNF2OMIT>();
  std::memcpy(omit->IP_ADDRESS, ip, sizeof omit->IP_ADDRESS);
  AppendRecord(m_omits, std::move(omit));
  m_header.N_OMIT = static_cast<std::uint32_t>(m_omits.size());
  return true;
}

bool CGNFFile::AddOmitIpAddress(const char* ip) {
  std::uint8_t address[4];
  if (!StringHelper::ToIPAddressRawData(ip, address)) return false;
  return AddOmitIpAddress(address);
}

// Like the omit list, labels are appended without a duplicate check, and null text is stored as an
// empty label.
bool CGNFFile::AddLabel(const std::uint8_t ip[4], ctyx::Channel channel, const char* text) {
  if (ip == nullptr) return false;
  auto label = std::make_unique<ctyx::tagGNF2LABEL>();
  std::memcpy(label->IP_ADDRESS, ip, sizeof label->IP_ADDRESS);
  label->CHANNEL = ByteValueFromChannel(channel);
  ctyx::StringToField(label->LABEL_NAME, sizeof label->LABEL_NAME, Text(text));
  AppendRecord(m_labels, std::move(label));
  m_header.N_LABEL = static_cast<std::uint32_t>(m_labels.size());
  return true;
}

bool CGNFFile::AddLabel(const char* ip, ctyx::Channel channel, const char* text) {
  std::uint8_t address[4];
  if (!StringHelper::ToIPAddressRawData(ip, address)) return false;
  return AddLabel(address, channel, text);
}

// Creates the setting without bands or groups. The returned index is the handle for
// AddCustomTvBand and AddCustomGP, so this call has to come first.
int CGNFFile::AddCustom(bool enabled, const char* name, ctyx::Location location,
                        ctyx::Destination destination, int customType) {
  auto custom =
      std::make_unique<ctyx::CustomSettingIO>(enabled, Text(name), location, destination, customType);
  AppendRecord(m_customs, std::move(custom));
  m_header.N_CUSTOM = static_cast<std::uint32_t>(m_customs.size());
  return static_cast<int>(m_customs.size() - 1);
}

bool CGNFFile::AddCustomTvBand(int index, bool enabled, std::uint8_t guardBandLower,
                               std::uint8_t guardBandUpper) {
  if (index < 0 || static_cast<std::size_t>(index) >= m_customs.size()) {
    Logger::Log1(Logger::MINOR, "<CGNFFile::AddCustomTvBand> <Invalid custom index[%d]>", index);
    return false;
  }
  // The entry goes into the setting itself, so N_CUSTOM, which counts settings, stays unchanged.
  return m_customs[index]->AddTvBand(enabled, guardBandLower, guardBandUpper);
}

bool CGNFFile::AddCustomGP(int index, bool enabled, std::uint8_t bandCode,
                           const std::vector<std::uint16_t>& frequencies) {
  if (index < 0 || static_cast<std::size_t>(index) >= m_customs.size()) {
    Logger::Log1(Logger::MINOR, "<CGNFFile::AddCustomGP> <Invalid custom index[%d]>", index);
    return false;
  }
  return m_customs[index]->AddCustomGP(enabled, bandCode, frequencies);
}

// ---------------------------------------------------------------------------
// COMMON block

void CGNFFile::SetLoadSettingMode(int mode) {
  // The cast keeps only the low eight bits, so 256 would be stored as 0. As N_COMMON counts parts
  // and not entries, neither this call nor the COMMON calls after it alter the header.
  m_common.GetLoadSettingShortcut().SetMode(static_cast<std::uint8_t>(mode));
}

void CGNFFile::SetGPCH_DisplaySetting(int setting) {
  m_common.GetGPCHDisplaySetting().SetSetting(static_cast<std::uint8_t>(setting));
}

void CGNFFile::SetCpaLocation(ctyx::Location location) { m_common.GetCPASetting().SetLocation(location); }

// All six flags are bool, so a swapped pair compiles without complaint; the order must be kept
// through to the CPA part.
void CGNFFile::SetCpaGcProgressStatus(bool step2, bool step3, bool step4, bool step5, bool step6,
                                      bool step7) {
  m_common.GetCPASetting().SetGcProgressStatus(step2, step3, step4, step5, step6, step7);
}

void CGNFFile::SetCpaGcScanCondition(std::uint8_t repeatCount, std::uint16_t frequencyInterval,
                                     std::uint8_t detectThresholdLevel, bool sleepEnable) {
  m_common.GetCPASetting().SetGcScanCondition(repeatCount, frequencyInterval, detectThresholdLevel,
                                              sleepEnable);
}

void CGNFFile::SetCpaGcAvoidCondition(std::uint8_t conditionType, bool checkTV, std::uint16_t guardTV,
                                      bool checkOther, std::uint16_t guardOther, bool checkScan,
                                      std::uint16_t guardScan) {
  m_common.GetCPASetting().SetGcAvoidCondition(conditionType, checkTV, guardTV, checkOther, guardOther,
                                               checkScan, guardScan);
}

void CGNFFile::SetCpaGcPlanType(int planType) { m_common.GetCPASetting().SetGcPlanType(planType); }

// The result comes straight from the CPA part, and a false is passed on without a log message from
// here. The other Add calls for CPA work the same way.
bool CGNFFile::AddCpaTargetBand(std::uint8_t location, std::uint8_t destination, std::uint8_t bandCode) {
  return m_common.GetCPASetting().AddTargetBand(location, destination, bandCode);
}

bool CGNFFile::AddCpaTvChannel(std::uint8_t location, std::uint8_t tvIndex) {
  return m_common.GetCPASetting().AddTvChannel(location, tvIndex);
}

bool CGNFFile::AddCpaOtherWirelessDevice(std::uint32_t frequency) {
  return m_common.GetCPASetting().AddOtherWirelessDevice(frequency);
}

bool CGNFFile::AddCpaScanResult(std::uint32_t frequency, std::uint8_t level) {
  return m_common.GetCPASetting().AddScanResult(frequency, level);
}

// Integer arguments of different width convert silently, so the order of these six parameters has
// to be compared by eye with AddChannelPlanSummery when either changes.
bool CGNFFile::AddCpaChannelPlanSummery(std::uint8_t location, std::uint8_t destination,
                                        std::uint8_t bandCode, std::uint8_t planGpIndex,
                                        std::uint16_t channelIndex, std::uint8_t gpIndex) {
  return m_common.GetCPASetting().AddChannelPlanSummery(location, destination, bandCode, planGpIndex,
                                                        channelIndex, gpIndex);
}

bool CGNFFile::AddCpaUserDefineInformation(std::uint32_t frequency) {
  return m_common.GetCPASetting().AddUserDefineInformation(frequency);
}

// The pointer is handed on unchanged, without the null replacement that AddPage applies.
void CGNFFile::SetCpaFileName(const char* name) { m_common.GetCPASetting().SetFileName(name); }

void CGNFFile::SetCpaUserDefineFileName(const char* name) {
  m_common.GetCPASetting().SetUserDefineFileName(name);
}

void CGNFFile::SetSpaLocation(ctyx::Location location) { m_common.GetSPASetting().SetLocation(location); }

void CGNFFile::SetSpaScanConditionParam(std::uint8_t mode, std::uint8_t repeat, std::uint16_t interval,
                                        bool sleep, std::uint8_t peakHold) {
  m_common.GetSPASetting().SetScanConditionParam(mode, repeat, interval, sleep, peakHold);
}

void CGNFFile::SetSpaOtherParam(std::uint8_t topLayer, std::uint8_t data1, std::uint8_t data2) {
  m_common.GetSPASetting().SetOtherParam(topLayer, data1, data2);
}

int CGNFFile::AddSpaScan(int index, const char* name) {
  return m_common.GetSPASetting().AddScan(index, name);
}

bool CGNFFile::AddSpaScanData(int position, std::uint32_t frequency, std::uint8_t level) {
  return m_common.GetSPASetting().AddScanData(position, frequency, level);
}

int CGNFFile::AddSpaFile(int index, const char* name) {
  return m_common.GetSPASetting().AddFile(index, name);
}

bool CGNFFile::AddSpaFileData(int position, std::uint32_t frequency, std::uint8_t level) {
  return m_common.GetSPASetting().AddFileData(position, frequency, level);
}

bool CGNFFile::AddSpaBandAndReceiver(std::uint8_t band, const std::uint8_t ip[4]) {
  // The array parameter is really a pointer, so null is possible and is refused before the SPA
  // part sees it.
  if (ip == nullptr) return false;
  return m_common.GetSPASetting().AddBandAndReceiver(band, ip);
}

// Parses into four bytes and uses the overload above, so both forms store the same thing.
bool CGNFFile::AddSpaBandAndReceiver(std::uint8_t band, const char* ip) {
  std::uint8_t address[4];
  if (!StringHelper::ToIPAddressRawData(ip, address)) return false;
  return AddSpaBandAndReceiver(band, address);
}
