/*
 * Builds each path by extending a shorter one, load path from folder and folder from root, so a
 * change to the root moves them all.
 */
#include "data/path_tool.h"

#include "engine/app.h"

namespace halvik {

std::string PathTool::GetNeedDelePath() { return engine::App::DataDir().string() + "/Default"; }

std::string PathTool::GetSavePath_Pre(DataPath upFolderName) {
  return GetNeedDelePath() + "/" + std::string(EnumName(upFolderName));
}

std::string PathTool::GetLoadPath_Pre(DataPath upFolderName, DataPath fileName) {
  return GetSavePath_Pre(upFolderName) + "/" + std::string(EnumName(fileName)) + ".bytes";
}

}  // namespace halvik
