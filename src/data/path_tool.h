#pragma once
// Paths of the data tools' binary files below the persistent data folder.

#include <string>

#include "data/data_path.h"

namespace halvik {

class PathTool {
 public:
  // <data>/Default/<upFolderName>/<fileName>.bytes
  static std::string GetLoadPath_Pre(DataPath upFolderName, DataPath fileName);
  // <data>/Default/<upFolderName>
  static std::string GetSavePath_Pre(DataPath upFolderName);
  // <data>/Default
  static std::string GetNeedDelePath();
};

}  // namespace halvik
