#pragma once
// Folders and files of the data tools' binary files; paths use the member names.

#include "data/enum_names.h"

namespace halvik {

enum class DataPath : int { PlayerBinaryData = 0, PlayerGamingGradeData = 1, DesignBinaryData = 2, DesignGradeData = 3 };

template <>
struct EnumMembers<DataPath> {
  static constexpr std::array<EnumMember, 4> list{{{"PlayerBinaryData", 0},
                                                   {"PlayerGamingGradeData", 1},
                                                   {"DesignBinaryData", 2},
                                                   {"DesignGradeData", 3}}};
};

}  // namespace halvik
