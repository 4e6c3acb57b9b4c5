// Region codes stored in the documents: the engine's Location and a
// receiver's Destination.  Both are kept in files as one byte, and any byte
// read is kept as it is, so the fixed underlying type holds unnamed codes too.
#pragma once

#include <cstdint>

namespace ctyx {

enum class Location : std::uint32_t {
  Japan = 1,
  NorthAmerica = 2,
  Europe = 3,
  China = 4,
  Other = 5,  // none of these
};

enum class Destination : std::uint32_t {
  Unknown = 0,
  J_JB = 3,
  J_JAB = 6,
  U_TV30_41 = 23,
  U_TV42_51 = 24,
  U_TV14_25 = 29,
  U_W = 30,
  CE_TV62_69 = 36,
  CE_TV42_50 = 40,
  CE_TV33_40 = 44,
  CE_TV51_59 = 48,
  CE_TV21_29 = 52,
  CE_W = 53,
  CE_TV21_51 = 58,
  J_WL = 101,
  J_WM = 105,
  J_WH = 110,
  J_12G = 114,
  J_WL_WM_WH = 115,
  J_WH_B_12G = 116,
  J_WL_WM_WH2 = 118,
  CN_CN2935 = 132,
  CN_CN2935W = 133,
  U_TV14_38 = 145,
};

}  // namespace ctyx
