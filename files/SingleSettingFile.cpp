/*
 * Binds one record type to the untyped routines of SingleSettingImage: loads and saves pass on the
 * names, the header and the record as an address with a byte count. Header and record stay in the
 * object, so a save writes what the last load or setter left there. The template's bodies are here
 * and not in the header, so a further record type needs its own instantiation line at the end.
 */
#include "files/SingleSettingFile.h"

#include <cstring>

#include "files/CSGNZFile.h"
#include "files/CSZQFile.h"
#include "files/SingleSettingImage.h"

namespace ctyx {

// The ID and both names are kept as pointers, not copied, so they have to outlive the object.
template <class Record>
SingleSettingFile<Record>::SingleSettingFile(const char (&fileId)[16], const char* className,
                                             const char* countName)
    : m_fileId(&fileId), m_className(className), m_countName(countName) {
  SingleSettingImage::InitHeader(m_header, fileId);
  // The record is cleared, loaded and saved as raw bytes, so Record has to be a trivially copyable
  // type.
  std::memset(&m_record, 0, sizeof m_record);
}

template <class Record>
void SingleSettingFile<Record>::GetVersionInfo(std::uint8_t& v1, std::uint8_t& v2, std::uint8_t& v3,
                                               std::uint8_t& v4) const {
  v1 = m_header.Version[0];
  v2 = m_header.Version[1];
  v3 = m_header.Version[2];
  v4 = m_header.Version[3];
}

template <class Record>
void SingleSettingFile<Record>::SetVersionInfo(std::uint8_t v1, std::uint8_t v2, std::uint8_t v3,
                                               std::uint8_t v4) {
  m_header.Version[0] = v1;
  m_header.Version[1] = v2;
  m_header.Version[2] = v3;
  m_header.Version[3] = v4;
}

template <class Record>
bool SingleSettingFile<Record>::Load(const char* path) {
  return SingleSettingImage::Load(path, {m_className, m_countName}, *m_fileId, m_header, &m_record,
                                  sizeof m_record);
}

template <class Record>
bool SingleSettingFile<Record>::LoadFromMemory(const std::uint8_t* data, std::size_t size, const char* name) {
  return SingleSettingImage::LoadFromMemory(data, size, name, {m_className, m_countName}, *m_fileId, m_header,
                                            &m_record, sizeof m_record);
}

template <class Record>
bool SingleSettingFile<Record>::Save(const char* path) const {
  return SingleSettingImage::Save(path, {m_className, m_countName}, m_header, &m_record, sizeof m_record);
}

template <class Record>
bool SingleSettingFile<Record>::SaveToMemory(std::vector<std::uint8_t>& bytes) const {
  return SingleSettingImage::SaveToMemory(bytes, {m_className, m_countName}, m_header, &m_record,
                                          sizeof m_record);
}

// The two records; their headers declare these instantiations exported.
template class SingleSettingFile<tagDIOPropGNXChTxSetting>;
template class SingleSettingFile<tagDIOPropZQ>;

}  // namespace ctyx
