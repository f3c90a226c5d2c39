#pragma once
// Internal to the renderer: GL programs, the upload caches for textures and meshes, stream buffers for
// geometry built every frame, render targets, and a small cache of GL state. Main thread, one context.

#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/image/texture2d.h"
#include "engine/math/math.h"
#include "engine/render/graphics.h"
#include "engine/render/mesh.h"
#include "engine/render/shader.h"

namespace engine::gl {

// One vertex layout for everything: position, normal, texture coordinate, colour (bytes).
struct Vertex {
  float position[3];
  float normal[3];
  float uv[2];
  std::uint8_t color[4];
};

inline Vertex MakeVertex(Vector3 p, Vector3 n, Vector2 uv, Color32 c) {
  return Vertex{{p.x, p.y, p.z}, {n.x, n.y, n.z}, {uv.x, uv.y}, {c.r, c.g, c.b, c.a}};
}

class Program {
 public:
  bool Build(const char* vertex, const char* fragment, const char* name, std::string* error);
  void Destroy();
  GLuint id() const { return id_; }
  GLint Uniform(const char* name);

 private:
  GLuint id_ = 0;
  std::unordered_map<std::string, GLint> locations_;
};

// One compiled feature set of the world program, with its uniforms' locations.
struct WorldProgram {
  Program program;
  GLint model = -1, normalMatrix = -1, view = -1, projection = -1, cameraPosition = -1, curve = -1,
        uvTransform = -1, lightDirection = -1, lightColor = -1, ambient = -1, color = -1, fogColor = -1,
        fogParams = -1;
  std::uint64_t viewSerial = 0;  // the view whose uniforms it holds
};

enum WorldFeature : int {
  kTextured = 1,
  kLit = 2,
  kFogShift = 2,  // two bits: 0 none, 1 linear, 2 exponential, 3 exponential squared
  kFogToBlack = 16,
  kCurved = 32,
  kWorldVariants = 64,
};

struct MeshBuffers {
  GLuint vao = 0, vbo = 0, ibo = 0;
  struct Range {
    std::size_t offset = 0;  // bytes into the index buffer
    GLsizei count = 0;
  };
  std::vector<Range> submeshes;
  int triangles = 0;
};

struct RenderTarget {
  GLuint fbo = 0, color = 0, depth = 0;
  int width = 0, height = 0;
  bool hasDepth = false;
  // The version of the render texture's image the colour texture holds; 0 when not known, kAheadOfImage
  // while drawn into and not yet read back.
  std::uint64_t contentVersion = 0;
  static constexpr std::uint64_t kAheadOfImage = ~std::uint64_t{0};
};

struct RenderState {
  BlendMode blend = BlendMode::Opaque;
  CullMode cull = CullMode::Back;
  bool depthTest = true;
  bool depthWrite = true;
};

class Device {
 public:
  bool Init(std::string* error);
  void Shutdown();

  // The texture's GL name, uploaded again when its pixels, size or sampling changed; white for null. A
  // render texture whose render target holds its current image is read from the target itself.
  GLuint Texture(const std::shared_ptr<Texture2D>& texture);
  GLuint whiteTexture() const { return white_; }
  // A GL texture of one channel the caller fills (the glyph atlas).
  const MeshBuffers* Mesh(const std::shared_ptr<const engine::Mesh>& mesh);

  // Streams geometry and draws it as triangles with the bound program and state.
  void DrawStream(const std::vector<Vertex>& vertices, const std::vector<std::uint32_t>& indices);
  // A triangle covering the viewport (programs that need no vertices).
  void DrawFullscreen();

  // A colour texture with an optional depth buffer, kept by key between frames.
  RenderTarget& Target(const void* key, int width, int height, bool depth);
  // Replaces the target's colour with the image (same size), which it then holds.
  void UploadTarget(RenderTarget& target, const Texture2D& image);

  void Apply(const RenderState& state, bool force = false);
  void UseProgram(GLuint program);
  void BindTexture(int unit, GLuint texture);

  // Frees what was not used for a while (textures and meshes of objects that are gone).
  void EndFrame();

  // The world program for a feature set (WorldFeature bits), built on first use; null if it fails.
  WorldProgram* World(int flags, std::string* error = nullptr);
  GLuint currentProgram() const { return program_; }

  // draw: textures into render textures through a pass (gl_texture_draw.cpp).
  Program sky, ui, post, draw;
  FrameStats stats;
  int backbufferWidth = 1, backbufferHeight = 1;
  GLint defaultFramebuffer = 0;

 private:
  struct TextureEntry {
    std::weak_ptr<Texture2D> owner;
    GLuint id = 0;
    std::uint64_t version = 0;
    int width = 0, height = 0;
    TextureWrapMode wrap = TextureWrapMode::Repeat;
    FilterMode filter = FilterMode::Bilinear;
    std::int64_t lastUsed = 0;
  };
  struct MeshEntry {
    std::weak_ptr<const engine::Mesh> owner;
    MeshBuffers buffers;
    std::uint64_t version = 0;
    std::int64_t lastUsed = 0;
  };
  struct TargetEntry {
    RenderTarget target;
    std::int64_t lastUsed = 0;
  };

  void FreeMesh(MeshBuffers& buffers);
  void FreeTarget(RenderTarget& target);
  static void SetupLayout();

  std::unordered_map<const Texture2D*, TextureEntry> textures_;
  std::unordered_map<const engine::Mesh*, MeshEntry> meshes_;
  std::unordered_map<const void*, TargetEntry> targets_;
  GLuint white_ = 0;
  struct Stream {
    GLuint vao = 0, vbo = 0, ibo = 0;
  };
  std::vector<Stream> streams_;
  std::size_t streamNext_ = 0;
  GLuint emptyVao_ = 0;
  RenderState state_;
  GLuint program_ = 0;
  GLuint boundTextures_[4] = {};
  std::int64_t frame_ = 0;
  std::array<std::unique_ptr<WorldProgram>, kWorldVariants> worldVariants_;
};

}  // namespace engine::gl
