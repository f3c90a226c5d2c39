#pragma once
// Message objects of the HTTP queue: what a request sends and what its response fills. A data converter
// (IHttpDataConvertor) turns them into bytes and back; the game defines no packages of its own.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace halvik {

class INetPackage {
 public:
  virtual ~INetPackage() = default;
  virtual std::optional<std::string> ToJson() const { return std::nullopt; }
  virtual void SerializeFromJson(const nlohmann::json& /*document*/) {}
  // Parses the text (throwing on bad JSON) and hands the document to the overload above.
  virtual void SerializeFromJson(std::string_view text) { SerializeFromJson(nlohmann::json::parse(text)); }
};

// Invariant text parsers for package fields. Surrounding white space is allowed; anything else that is
// not the whole number (or "True"/"False" in any case) throws std::invalid_argument.
class StringConvertPackege : public INetPackage {
 public:
  using INetPackage::SerializeFromJson;
  static std::string To_string(std::string_view text) { return std::string(text); }
  static double To_double(std::string_view text);
  static float To_float(std::string_view text);
  static bool To_bool(std::string_view text);
  static std::uint8_t To_byte(std::string_view text);
  static std::int64_t To_long(std::string_view text);
  static std::int32_t To_int(std::string_view text);
};

class HttpPublicPackage : public StringConvertPackege {};

class HttpPackage : public StringConvertPackege {
 public:
  // The path after the host prefix, and the key KillSession matches.
  virtual std::string MessageAPI() const { return "Unknown"; }
};

class HttpRevPackage : public HttpPackage {};

class HttpSendPackage : public HttpPackage {
 public:
  // The package the response fills; none by default.
  virtual std::shared_ptr<HttpRevPackage> RelevantRevPackage() const { return nullptr; }
};

class SocketPackage : public INetPackage {};

}  // namespace halvik
