// The property shapes of the host's data classes, one line per property in
// the class body (see "The managed layer in C++" in the README):
//
//   TYX_PROPERTY(Type, Name, default)   get_Name() / set_Name(), a value
//   TYX_OBJECT(Type, Name)              get_Name() by reference (changing it
//                                       changes the owner) and set_Name(),
//                                       which copies; a default object
//   TYX_BIT(Name, Source, n)            read-only get_Name(): bit n of the
//                                       byte property Source
//
// Each leaves the class body in its public section.
#pragma once

#include <cstdint>
#include <utility>

#define TYX_PROPERTY(Type, Name, Default)                      \
 public:                                                       \
  Type get_##Name() const { return m_##Name; }                 \
  void set_##Name(Type value) { m_##Name = std::move(value); } \
                                                               \
 private:                                                      \
  Type m_##Name = Default;                                     \
                                                               \
 public:

#define TYX_OBJECT(Type, Name)                             \
 public:                                                   \
  Type& get_##Name() { return m_##Name; }                  \
  const Type& get_##Name() const { return m_##Name; }      \
  void set_##Name(const Type& value) { m_##Name = value; } \
                                                           \
 private:                                                  \
  Type m_##Name;                                           \
                                                           \
 public:

#define TYX_BIT(Name, Source, n) \
  bool get_##Name() const { return ((static_cast<std::uint32_t>(m_##Source) >> (n)) & 1u) != 0; }
