#pragma once
// Binary data files: one object serialised and scrambled (EncryptTool). Writer and reader are both ours,
// so the layout is our own, little-endian:
//
//   "HVBD"            magic, 4 bytes
//   u16               layout version (1)
//   u16 n, n bytes    the type's name (BinaryCodec<T>::kTypeName); another type is an error
//   u8                1 when an object follows, 0 for none
//   ...               the object, as BinaryCodec<T> writes it; nothing may follow it
//
// The whole file is scrambled byte by byte. A type T takes part by specialising BinaryCodec<T> with
// kTypeName, Write(BinaryWriter&, const T&) and Read(BinaryReader&) -> T.

#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "data/binary_stream.h"
#include "data/data_path.h"
#include "data/encrypt_tool.h"
#include "data/file_write.h"
#include "data/path_tool.h"
#include "engine/app.h"
#include "engine/log.h"
#include "engine/resources.h"

namespace halvik {

namespace binary_file {

inline constexpr std::string_view kMagic = "HVBD";
inline constexpr std::uint16_t kVersion = 1;

template <class T>
std::vector<std::uint8_t> Serialize(const T* data) {
  BinaryWriter out;
  out.Bytes(kMagic);
  out.U16(kVersion);
  out.U16(static_cast<std::uint16_t>(BinaryCodec<T>::kTypeName.size()));
  out.Bytes(BinaryCodec<T>::kTypeName);
  out.U8(data ? 1 : 0);
  if (data) BinaryCodec<T>::Write(out, *data);
  return std::move(out.bytes());
}

// Plain (unscrambled) bytes to the object; none when the file holds none. Throws BinaryFormatError.
template <class T>
std::optional<T> Deserialize(std::span<const std::uint8_t> bytes) {
  BinaryReader in(bytes);
  if (in.Bytes(kMagic.size()) != kMagic) throw BinaryFormatError("not a binary data file");
  if (std::uint16_t version = in.U16(); version != kVersion)
    throw BinaryFormatError("binary data layout " + std::to_string(version) + " is not known");
  std::string_view type = in.Bytes(in.U16());
  if (type != BinaryCodec<T>::kTypeName)
    throw BinaryFormatError("binary data holds " + std::string(type) + ", not " +
                            std::string(BinaryCodec<T>::kTypeName));
  std::uint8_t present = in.U8();
  if (present > 1) throw BinaryFormatError("bad object marker");
  std::optional<T> object;
  if (present) object = BinaryCodec<T>::Read(in);
  if (in.Remaining() != 0) throw BinaryFormatError("data after the object");
  return object;
}

}  // namespace binary_file

// Authoring: writes an object as a scrambled data file.
class SaveBinaryTool {
 public:
  // Serialises and scrambles in memory, then replaces the file in one step; the previous file stays
  // untouched by any failure. Logs the path, then the two success lines only when all went well, or the
  // path followed by "没有存储成功！！". Serialisation errors reach the caller.
  template <class T>
  static bool Save(const T& data, const std::filesystem::path& folderPath, const std::filesystem::path& bytePath) {
    std::error_code ignored;
    std::filesystem::create_directories(folderPath, ignored);
    return Save(data, bytePath);
  }

  template <class T>
  static bool Save(const T& data, const std::filesystem::path& bytePath) {
    engine::Log::Info(bytePath.string());
    std::vector<std::uint8_t> bytes = binary_file::Serialize(&data);
    EncryptTool::EncryptFile(bytes);
    std::string error;
    if (!ReplaceFileContent(bytePath, bytes, error)) {
      engine::Log::Error(error);
      engine::Log::Error(bytePath.string() + "没有存储成功！！");
      return false;
    }
    engine::Log::Info("类数据保存为二进制文件成功！");
    engine::Log::Info("二进制文件加密成功！");
    return true;
  }

  // Into the packaged resources: resources/<folder>/<file>.bytes, loadable as the resource "<folder>/<file>".
  template <class T>
  static bool SaveBinary_Res(const T& data, DataPath folder, DataPath file) {
    std::filesystem::path folderPath = engine::Resources::Root() / std::string(EnumName(folder));
    return Save(data, folderPath, folderPath / (std::string(EnumName(file)) + ".bytes"));
  }

  // Into the packaged data folder (the streaming-assets folder): <folder>/<file>.bytes.
  template <class T>
  static bool SaveBinary_Str(const T& data, DataPath folder, DataPath file) {
    std::filesystem::path folderPath = engine::App::PackagedDir() / std::string(EnumName(folder));
    return Save(data, folderPath, folderPath / (std::string(EnumName(file)) + ".bytes"));
  }

  // Into the persistent data folder: PathTool's save folder, then <file>.bytes.
  template <class T>
  static bool SaveBinary_Pre(const T& data, DataPath folder, DataPath file) {
    std::filesystem::path folderPath = halvik::PathTool::GetSavePath_Pre(folder);
    return Save(data, folderPath, folderPath / (std::string(EnumName(file)) + ".bytes"));
  }

  template <class T>
  static bool SaveBinary(const T& data, const std::filesystem::path& folderPath, const std::filesystem::path& bytePath) {
    return Save(data, folderPath, bytePath);
  }
  template <class T>
  static bool SaveBinary(const T& data, const std::filesystem::path& bytePath) {
    return Save(data, bytePath);
  }
};

// Reads scrambled data files back.
class ReadBinaryTool {
 public:
  // Unscrambles the array in place and deserialises it; none when it holds no object. Data that does not
  // deserialise, or holds another type, throws BinaryFormatError.
  template <class T>
  static std::optional<T> Load(std::vector<std::uint8_t>& bytes) {
    EncryptTool::UnCodeFile(bytes);
    return binary_file::Deserialize<T>(bytes);
  }

  // Any failure is logged ("<path>不存在!!" for a missing file, else "数据过时") and gives none.
  template <class T>
  static std::optional<T> Load(const std::filesystem::path& path) {
    std::error_code ignored;
    if (!std::filesystem::exists(path, ignored)) {
      engine::Log::Error(path.string() + "不存在!!");
      return std::nullopt;
    }
    try {
      std::vector<std::uint8_t> bytes;
      std::string error;
      if (!ReadFileBytes(path, bytes, error)) throw std::runtime_error(error);
      return Load<T>(bytes);
    } catch (const std::exception&) {
      engine::Log::Error("数据过时");
      return std::nullopt;
    }
  }

  // The run-time loader: the packaged resource "<folder>/<file>". A missing resource throws.
  template <class T>
  static std::optional<T> LoadBinaryData_Res(DataPath folder, DataPath file) {
    std::string name = std::string(EnumName(folder)) + "/" + std::string(EnumName(file));
    auto bytes = engine::Resources::LoadBytes(name);
    if (!bytes) throw std::runtime_error("binary data resource \"" + name + "\" is missing");
    return Load<T>(*bytes);
  }

  template <class T>
  static std::optional<T> LoadBinaryData(const std::filesystem::path& path) {
    return Load<T>(path);
  }
  // From the packaged data folder (the streaming-assets folder): <folder>/<file>.bytes.
  template <class T>
  static std::optional<T> LoadBinaryData(DataPath folder, DataPath file) {
    return Load<T>(engine::App::PackagedDir() / std::string(EnumName(folder)) / (std::string(EnumName(file)) + ".bytes"));
  }
  template <class T>
  static std::optional<T> LoadBinaryData_Pre(DataPath folder, DataPath file) {
    return Load<T>(std::filesystem::path(halvik::PathTool::GetLoadPath_Pre(folder, file)));
  }
};

}  // namespace halvik
