/*
 * Owns the OpenGL side of rendering: it compiles the shader programs, keeps GPU copies of
 * textures, meshes and render targets, and issues stream and fullscreen draws. Cached copies are
 * found by the address of the engine object and refreshed when its version number changes;
 * textures and meshes also hold a weak owner, so a reused address is noticed. Blend, depth,
 * program and texture bindings are remembered to skip repeated calls, so code that binds directly
 * must correct that memory. Init comes first, EndFrame closes each frame and ages the caches, and
 * Shutdown releases everything while the context is still current.
 */
#include "engine/render/gl_device.h"

#include <cstddef>

#include "engine/log.h"
#include "engine/render/render_texture.h"

namespace engine::gl {
namespace {

// World surfaces, compiled per feature set (texture, light, fog mode, curve) so the software renderer
// runs only what a material uses: the curve bend, diffuse light from one direction, fog by eye depth.
constexpr const char* kWorldVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uView;
uniform mat4 uProjection;
uniform vec3 uCameraPosition;
uniform vec3 uCurve;
uniform vec4 uUVTransform;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 vColor;
out vec2 vUV;
out float vDepth;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
#if CURVED
  float dz = world.z - uCameraPosition.z;
  world.xyz += vec3(uCurve.x * 0.002, uCurve.y * 0.00004 + uCurve.z * 0.002, 0.0) * (dz * dz);
#endif
  vec4 view = uView * world;
  gl_Position = uProjection * view;
  vDepth = -view.z;
  vColor = aColor;
#if LIT
  float nl = max(dot(normalize(uNormalMatrix * aNormal), -uLightDirection), 0.0);
  vColor.rgb *= uAmbient + uLightColor * nl;
#endif
  vUV = aUV * uUVTransform.xy + uUVTransform.zw;
}
)";

// Has no version line because Device::World puts one in front together with the feature defines.
// The fog factor f is the share of surface colour kept: linear fog from 60 to 300 at depth 180
// gives (300 - 180) / 240 = 0.5. Fading to black suits additive surfaces, where mixing in the fog
// colour would add it to what is already behind them.
constexpr const char* kWorldFragment = R"(
in vec4 vColor;
in vec2 vUV;
in float vDepth;
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform vec4 uFogColor;
uniform vec3 uFogParams;
out vec4 oColor;
void main() {
  vec4 c = uColor * vColor;
#if TEXTURED
  c *= texture(uTexture, vUV);
#endif
#if FOG == 1
  float f = clamp((uFogParams.y - vDepth) / max(uFogParams.y - uFogParams.x, 1e-5), 0.0, 1.0);
#elif FOG == 2
  float f = exp(-uFogParams.z * vDepth);
#elif FOG == 3
  float k = uFogParams.z * vDepth;
  float f = exp(-k * k);
#endif
#if FOG && FOG_TO_BLACK
  c.rgb *= f;
#elif FOG
  c.rgb = mix(uFogColor.rgb, c.rgb, f);
#endif
  oColor = c;
}
)";

// A triangle over the whole viewport at the far plane (z = 1), so a sky drawn after the opaque surfaces
// fills only what they left.
constexpr const char* kFullscreenVertex = R"(#version 330 core
out vec2 vUV;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUV = p;
  gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

// The sky: a colour, or a gradient from the bottom colour below the horizon to the top colour overhead.
// The far point of each corner's view ray interpolates exactly across the screen (before the divide).
constexpr const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInverseViewProjection;
out vec4 vFar;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vFar = uInverseViewProjection * vec4(p, 1.0, 1.0);
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Takes the far point as a direction from the origin, so the inverse matrix must come from a view
// without its translation. The horizon has direction.y = 0 and hence t = 0.5 to the exponent,
// about 0.35 for 1.5. The floor of 0.01 keeps the exponent positive.
constexpr const char* kSkyFragment = R"(#version 330 core
in vec4 vFar;
uniform vec4 uTop;
uniform vec4 uBottom;
uniform float uExponent;
uniform int uGradient;
out vec4 oColor;
void main() {
  if (uGradient == 0) { oColor = uTop; return; }
  vec3 direction = normalize(vFar.xyz / vFar.w);
  float t = pow(clamp(direction.y * 0.5 + 0.5, 0.0, 1.0), max(uExponent, 0.01));
  oColor = mix(uBottom, uTop, t);
}
)";

// UI: positions already in clip space or pixels through uTransform; glyph textures carry alpha in red.
constexpr const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform mat4 uTransform;
out vec2 vUV;
out vec4 vColor;
void main() {
  gl_Position = uTransform * vec4(aPosition, 1.0);
  vUV = aUV;
  vColor = aColor;
}
)";

// For glyphs the red channel scales only the alpha, so text keeps its vertex colour right to the
// soft edges; other images multiply colour and alpha by the texel.
constexpr const char* kUiFragment = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uAlphaFromRed;
out vec4 oColor;
void main() {
  vec4 t = texture(uTexture, vUV);
  oColor = uAlphaFromRed != 0 ? vec4(vColor.rgb, vColor.a * t.r) : vColor * t;
}
)";

// Vignetting: radial darkening, an edge blur and colour fringes, strongest in the corners.
constexpr const char* kPostFragment = R"(#version 330 core
in vec2 vUV;
uniform sampler2D uSource;
uniform vec2 uTexel;
uniform float uIntensity;
uniform float uBlur;
uniform float uBlurSpread;
uniform float uAberration;
out vec4 oColor;
void main() {
  vec2 d = vUV - 0.5;
  float r2 = dot(d, d) * 2.0;
  vec4 c = texture(uSource, vUV);
  if (uAberration > 0.0) {
    vec2 shift = d * 2.0 * r2 * uAberration * uTexel;
    c.r = texture(uSource, vUV + shift).r;
    c.b = texture(uSource, vUV - shift).b;
  }
  if (uBlur > 0.0 && uBlurSpread > 0.0) {
    vec2 s = uTexel * uBlurSpread * 2.0;
    vec4 b = vec4(0.0);
    for (int y = -1; y <= 1; ++y)
      for (int x = -1; x <= 1; ++x) b += texture(uSource, vUV + vec2(x, y) * s);
    c.rgb = mix(c.rgb, b.rgb / 9.0, clamp(uBlur * r2 * 2.0, 0.0, 1.0));
  }
  c.rgb *= 1.0 - clamp(uIntensity * 0.25 * r2, 0.0, 1.0);
  oColor = vec4(c.rgb, 1.0);
}
)";

// Drawing into render textures outside a camera, with positions in pixels from the top-left. The pass
// operations are engine::PassOp's: 0 premultiplied blend of the texel with coverage alpha * clamp01(red
// of the colour), 1 clear to zero, 2 copy of the texel (render_texture_draw.h).
constexpr const char* kDrawVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUV;
uniform vec4 uPixelToClip;
out vec2 vUV;
void main() {
  gl_Position = vec4(aPosition.xy * uPixelToClip.xy + uPixelToClip.zw, 0.0, 1.0);
  vUV = aUV;
}
)";

// Pass 0 outputs colour already multiplied by coverage, so it needs the premultiplied blend: a
// texel alpha of 0.5 with red 0.5 gives 0.25. Passes 1 and 2 must run with blending off, because a
// zero output under that blend would leave the target as it was.
constexpr const char* kDrawFragment = R"(#version 330 core
in vec2 vUV;
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform int uPass;
out vec4 oColor;
void main() {
  if (uPass == 1) { oColor = vec4(0.0); return; }
  vec4 t = texture(uTexture, vUV);
  if (uPass == 2) { oColor = t; return; }
  float a = t.a * clamp(uColor.r, 0.0, 1.0);
  oColor = vec4(t.rgb * a, a);
}
)";

// Returns 0 on failure, which GL never uses for a real shader, and leaves nothing behind to
// delete. The message goes to `error` only if the caller gave one, and a long log is cut to fit
// the buffer.
GLuint Compile(GLenum type, const char* source, const char* name, std::string* error) {
  GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    if (error) *error = std::string("shader '") + name + "' does not compile: " + log;
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

// Expects an empty program, since id_ is overwritten without freeing an earlier one. A failure at
// any stage releases what was made so far and leaves nothing half built.
bool Program::Build(const char* vertex, const char* fragment, const char* name, std::string* error) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex, name, error);
  if (!vs) return false;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, name, error);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  id_ = glCreateProgram();
  glAttachShader(id_, vs);
  glAttachShader(id_, fs);
  glLinkProgram(id_);
  // Deleting an attached shader only marks it; GL frees it together with the program, so the
  // shaders need no later care.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(id_, sizeof log, nullptr, log);
    if (error) *error = std::string("program '") + name + "' does not link: " + log;
    Destroy();
    return false;
  }
  return true;
}

// May be called again on an empty program. The locations go too, because they hold only for the
// program that was linked.
void Program::Destroy() {
  if (id_) glDeleteProgram(id_);
  id_ = 0;
  locations_.clear();
}

// Asks GL once per name and remembers the answer, including the -1 for a name the program does not
// use. GL ignores values set at -1, so callers need not check.
GLint Program::Uniform(const char* name) {
  auto it = locations_.find(name);
  if (it != locations_.end()) return it->second;
  GLint location = glGetUniformLocation(id_, name);
  locations_.emplace(name, location);
  return location;
}

// Needs a current GL context. Stops at the first program that fails to build, with the reason in
// `error`.
bool Device::Init(std::string* error) {
  // The plainest world variant is built now so that a broken world shader shows at start-up; the
  // others wait until a material asks for them.
  if (!World(0, error)) return false;
  if (!sky.Build(kSkyVertex, kSkyFragment, "sky", error)) return false;
  if (!ui.Build(kUiVertex, kUiFragment, "ui", error)) return false;
  // The post shader scales its effects by r2, which is 0 in the centre and (0.25 + 0.25) * 2 = 1
  // in a corner. An intensity of 1 therefore darkens the corners by a quarter.
  if (!post.Build(kFullscreenVertex, kPostFragment, "post", error)) return false;
  if (!draw.Build(kDrawVertex, kDrawFragment, "draw", error)) return false;
  // Sampler values belong to the program and can only be set while it is in use, so each one is
  // bound in turn and pointed at unit 0 once.
  glUseProgram(draw.id());
  glUniform1i(draw.Uniform("uTexture"), 0);
  glUseProgram(ui.id());
  glUniform1i(ui.Uniform("uTexture"), 0);
  glUseProgram(post.id());
  glUniform1i(post.Uniform("uSource"), 0);
  // These direct calls bypass UseProgram, so they end with no program bound, which matches the
  // zero Shutdown stores in program_.
  glUseProgram(0);

  // One white texel stands in for a missing texture: multiplying by it changes nothing, so shaders
  // need no separate case.
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  const std::uint8_t white[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  // The core profile refuses to draw without a vertex array bound, even when the shader makes its
  // vertices from gl_VertexID alone.
  glGenVertexArrays(1, &emptyVao_);
  glBindVertexArray(0);

  // Whatever is bound at this moment counts as the screen; it need not be framebuffer 0, so Init
  // must run before anything else binds one.
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &defaultFramebuffer);
  // Clockwise front faces: the world is left-handed and its view mirror keeps the screen's winding.
  glFrontFace(GL_CW);
  // Rows are passed without padding, whatever the width and format.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Forced, because at this point the remembered state says nothing about what the context really
  // holds.
  Apply(RenderState{}, true);
  return true;
}

// Compiles a variant on first request and returns the kept one afterwards. The pointer belongs to
// the device and ends with Shutdown. A failed build leaves the slot empty, so the next request for
// the same flags tries again.
WorldProgram* Device::World(int flags, std::string* error) {
  // The mask keeps the index inside the table, which works only while kWorldVariants is a power of
  // two.
  auto& slot = worldVariants_[static_cast<std::size_t>(flags & (kWorldVariants - 1))];
  if (slot) return slot.get();
  std::string header = "#version 330 core\n";
  header += "#define TEXTURED " + std::to_string((flags & kTextured) ? 1 : 0) + "\n";
  header += "#define LIT " + std::to_string((flags & kLit) ? 1 : 0) + "\n";
  // Two bits hold the fog mode, 0 for none and 1 to 3 for the branches in the fragment shader.
  header += "#define FOG " + std::to_string((flags >> kFogShift) & 3) + "\n";
  header += "#define FOG_TO_BLACK " + std::to_string((flags & kFogToBlack) ? 1 : 0) + "\n";
  // The bend grows with the square of the z distance to the camera. With uCurve at x 0.25 and y
  // -14, a point 100 m away moves 0.25 * 0.002 * 10000 = 5 m sideways and 14 * 0.00004 * 10000 =
  // 5.6 m down.
  header += "#define CURVED " + std::to_string((flags & kCurved) ? 1 : 0) + "\n";
  std::string vertex = header + kWorldVertex, fragment = header + kWorldFragment;
  auto variant = std::make_unique<WorldProgram>();
  std::string why;
  if (!variant->program.Build(vertex.c_str(), fragment.c_str(), "world", &why)) {
    // Logged here as well, since `error` may be null when a variant is first needed in mid-frame.
    Log::Error("Renderer: " + why);
    if (error) *error = why;
    return nullptr;
  }
  Program& p = variant->program;
  // A variant without light, fog or curve lacks those uniforms and gets -1 for them, so the
  // drawing code can set them all regardless.
  variant->model = p.Uniform("uModel");
  variant->normalMatrix = p.Uniform("uNormalMatrix");
  variant->view = p.Uniform("uView");
  variant->projection = p.Uniform("uProjection");
  variant->cameraPosition = p.Uniform("uCameraPosition");
  variant->curve = p.Uniform("uCurve");
  variant->uvTransform = p.Uniform("uUVTransform");
  variant->lightDirection = p.Uniform("uLightDirection");
  variant->lightColor = p.Uniform("uLightColor");
  variant->ambient = p.Uniform("uAmbient");
  variant->color = p.Uniform("uColor");
  variant->fogColor = p.Uniform("uFogColor");
  variant->fogParams = p.Uniform("uFogParams");
  glUseProgram(p.id());
  glUniform1i(p.Uniform("uTexture"), 0);
  // Puts back the program UseProgram believes is bound; otherwise the next draw with it would skip
  // the bind and run with this one.
  glUseProgram(program_);
  slot = std::move(variant);
  return slot.get();
}

// Both the vertex array and its vertex buffer must be bound, because each pointer call records the
// current buffer in the array. Locations 0 to 3 match the layout lines in the shaders.
void Device::SetupLayout() {
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
  glEnableVertexAttribArray(3);
  // Colour bytes are normalised, so 255 arrives in the shader as 1.0.
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
}

// Must run while the context is current. Names and containers are reset as they are released, so a
// second call finds nothing left to free.
void Device::Shutdown() {
  for (auto& [key, entry] : textures_) glDeleteTextures(1, &entry.id);
  textures_.clear();
  for (auto& [key, entry] : meshes_) FreeMesh(entry.buffers);
  meshes_.clear();
  for (auto& [key, entry] : targets_) FreeTarget(entry.target);
  targets_.clear();
  if (white_) glDeleteTextures(1, &white_);
  for (const Stream& stream : streams_) {
    glDeleteVertexArrays(1, &stream.vao);
    glDeleteBuffers(1, &stream.vbo);
    glDeleteBuffers(1, &stream.ibo);
  }
  streams_.clear();
  streamNext_ = 0;
  if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
  white_ = emptyVao_ = 0;
  for (Program* p : {&sky, &ui, &post, &draw}) p->Destroy();
  for (auto& variant : worldVariants_)
    if (variant) variant->program.Destroy();
  worldVariants_ = {};
  program_ = 0;
}

// Gives the GL name to bind for a texture, uploading pixels or sampling settings only when they
// changed. Null gives the white texel.
GLuint Device::Texture(const std::shared_ptr<Texture2D>& texture) {
  if (!texture) return white_;
  // A render texture drawn on the GPU is sampled straight from its target, provided the target
  // holds the current version and its fixed sampling matches. Otherwise it falls through and is
  // uploaded from its pixels like any other texture.
  if (const auto* drawn = dynamic_cast<const RenderTexture*>(texture.get())) {
    // Its target was created clamped and bilinear.
    auto it = targets_.find(drawn);
    if (it != targets_.end() && it->second.target.contentVersion == drawn->version() &&
        drawn->wrapMode() == TextureWrapMode::Clamp && drawn->filterMode() == FilterMode::Bilinear) {
      it->second.lastUsed = frame_;
      return it->second.target.color;
    }
  }
  TextureEntry& entry = textures_[texture.get()];
  auto owner = entry.owner.lock();
  // Entries are keyed by address, and a new texture can land where a dead one was. The weak owner
  // tells them apart: it is then empty or different, and the old GL texture is dropped.
  bool fresh = owner != texture;
  if (fresh) {
    if (entry.id) glDeleteTextures(1, &entry.id);
    entry = TextureEntry{};
    entry.owner = texture;
    glGenTextures(1, &entry.id);
  }
  entry.lastUsed = frame_;
  bool resized = entry.width != texture->width() || entry.height != texture->height();
  if (fresh || resized || entry.version != texture->version()) {
    glBindTexture(GL_TEXTURE_2D, entry.id);
    const auto& pixels = texture->pixels32();
    // A new or resized texture needs its storage allocated; at an unchanged size the pixels are
    // replaced in place.
    if (resized || fresh) {
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   pixels.data());
    } else {
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture->width(), texture->height(), GL_RGBA, GL_UNSIGNED_BYTE,
                      pixels.data());
    }
    // The smaller levels are made from the base level, so they must be rebuilt after each upload.
    if (texture->filterMode() == FilterMode::Trilinear) glGenerateMipmap(GL_TEXTURE_2D);
    entry.width = texture->width();
    entry.height = texture->height();
    entry.version = texture->version();
    // The direct bind above changed unit 0 behind BindTexture's back. Clearing the remembered name
    // makes the next BindTexture really bind.
    boundTextures_[0] = 0;
  }
  if (fresh || entry.wrap != texture->wrapMode() || entry.filter != texture->filterMode()) {
    glBindTexture(GL_TEXTURE_2D, entry.id);
    GLint wrap = texture->wrapMode() == TextureWrapMode::Clamp    ? GL_CLAMP_TO_EDGE
                 : texture->wrapMode() == TextureWrapMode::Mirror ? GL_MIRRORED_REPEAT
                                                                  : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    GLint mag = texture->filterMode() == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    GLint min = texture->filterMode() == FilterMode::Point       ? GL_NEAREST
                : texture->filterMode() == FilterMode::Trilinear ? GL_LINEAR_MIPMAP_LINEAR
                                                                 : GL_LINEAR;
    // A texture may turn trilinear without new pixels, and GL treats one with missing levels as
    // incomplete and does not sample it properly.
    if (min == GL_LINEAR_MIPMAP_LINEAR) glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    entry.wrap = texture->wrapMode();
    entry.filter = texture->filterMode();
    boundTextures_[0] = 0;
  }
  return entry.id;
}

// Returns null for a missing or empty mesh, so callers must check. The result points into the
// cache entry, which EndFrame may erase, so it should not be kept across frames.
const MeshBuffers* Device::Mesh(const std::shared_ptr<const engine::Mesh>& mesh) {
  if (!mesh || mesh->vertexCount() == 0) return nullptr;
  MeshEntry& entry = meshes_[mesh.get()];
  if (entry.owner.lock() != mesh) {
    FreeMesh(entry.buffers);
    entry = MeshEntry{};
    entry.owner = mesh;
  }
  entry.lastUsed = frame_;
  // The vertex array is checked as well, because a new entry's version could happen to equal the
  // mesh's before anything was uploaded.
  if (entry.version == mesh->version() && entry.buffers.vao) return &entry.buffers;
  MeshBuffers& b = entry.buffers;
  if (!b.vao) {
    glGenVertexArrays(1, &b.vao);
    glGenBuffers(1, &b.vbo);
    glGenBuffers(1, &b.ibo);
    glBindVertexArray(b.vao);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
    SetupLayout();
  } else {
    // The vertex array remembers its index buffer but not the general vertex buffer binding, so
    // only the latter is bound again for the upload.
    glBindVertexArray(b.vao);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
  }
  const auto& positions = mesh->vertices();
  const auto& normals = mesh->normals();
  const auto& uvs = mesh->uv();
  const auto& colors = mesh->colors();
  std::vector<Vertex> vertices(positions.size());
  for (std::size_t i = 0; i < positions.size(); ++i) {
    // Shorter attribute lists are filled in with an up normal, zero texture coordinates and white,
    // so the vertex layout is the same for all meshes.
    vertices[i] = MakeVertex(positions[i], i < normals.size() ? normals[i] : Vector3::up,
                             i < uvs.size() ? uvs[i] : Vector2(), i < colors.size() ? Color32(colors[i]) : Color32(255, 255, 255, 255));
  }
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(), GL_STATIC_DRAW);
  std::vector<std::uint32_t> indices;
  b.submeshes.clear();
  b.triangles = 0;
  for (int s = 0; s < mesh->subMeshCount(); ++s) {
    const auto& list = mesh->GetTriangles(s);
    // Submeshes share one index buffer, and each start is in bytes as glDrawElements wants it:
    // after a first submesh of 6 indices the second begins at 24.
    b.submeshes.push_back({indices.size() * sizeof(std::uint32_t), static_cast<GLsizei>(list.size())});
    indices.insert(indices.end(), list.begin(), list.end());
    b.triangles += static_cast<int>(list.size() / 3);
  }
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  // Unbound so that a later index buffer binding cannot attach itself to this mesh's vertex array.
  glBindVertexArray(0);
  entry.version = mesh->version();
  return &b;
}

// Draws geometry that is rebuilt each frame. Program, textures and render state must already be
// set; empty input draws nothing and uses no buffers.
void Device::DrawStream(const std::vector<Vertex>& vertices, const std::vector<std::uint32_t>& indices) {
  if (vertices.empty() || indices.empty()) return;
  // Each stream draw of a frame gets buffers of its own: refilling one that a queued draw still reads
  // would make the software renderer finish the frame so far before going on.
  if (streamNext_ == streams_.size()) {
    Stream fresh;
    glGenVertexArrays(1, &fresh.vao);
    glGenBuffers(1, &fresh.vbo);
    glGenBuffers(1, &fresh.ibo);
    glBindVertexArray(fresh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, fresh.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, fresh.ibo);
    SetupLayout();
    streams_.push_back(fresh);
  }
  // The index goes back to zero in EndFrame, so the list grows to the largest number of stream
  // draws in one frame and is then reused.
  const Stream& stream = streams_[streamNext_++];
  glBindVertexArray(stream.vao);
  glBindBuffer(GL_ARRAY_BUFFER, stream.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(), GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
               GL_STREAM_DRAW);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
  stats.drawCalls += 1;
  stats.triangles += static_cast<int>(indices.size() / 3);
}

// The three vertices land at (-1, -1), (3, -1) and (-1, 3), so one triangle covers the viewport
// with no diagonal seam. They run counter-clockwise, which is a back face here, so back-face
// culling must be off.
void Device::DrawFullscreen() {
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  stats.drawCalls += 1;
  stats.triangles += 1;
}

// Returns the target kept under `key` if size and depth match exactly, and otherwise replaces it.
// A new target is left bound and a reused one is not, so callers must bind it themselves.
RenderTarget& Device::Target(const void* key, int width, int height, bool depth) {
  TargetEntry& entry = targets_[key];
  entry.lastUsed = frame_;
  RenderTarget& t = entry.target;
  if (t.fbo && t.width == width && t.height == height && t.hasDepth == depth) return t;
  FreeTarget(t);
  t.width = width;
  t.height = height;
  t.hasDepth = depth;
  glGenFramebuffers(1, &t.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glGenTextures(1, &t.color);
  glBindTexture(GL_TEXTURE_2D, t.color);
  // No pixels are given, so the content is undefined until it is cleared, drawn or uploaded.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
  if (depth) {
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
  }
  // An incomplete target is reported but still returned, and drawing into it has no effect other
  // than GL errors.
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    Log::Error("Render target " + std::to_string(width) + "x" + std::to_string(height) + " is incomplete");
  boundTextures_[0] = 0;
  return t;
}

// Copies CPU pixels into a target of the same size; on a mismatch neither content nor version
// changes. Recording the image's version is what lets Texture sample the target directly.
void Device::UploadTarget(RenderTarget& t, const Texture2D& image) {
  if (image.width() != t.width || image.height() != t.height) return;
  glBindTexture(GL_TEXTURE_2D, t.color);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels32().data());
  boundTextures_[0] = 0;
  t.contentVersion = image.version();
}

// Works on empty buffers too, and the reset keeps a second call from deleting names that GL may
// have handed out again.
void Device::FreeMesh(MeshBuffers& b) {
  if (b.vao) glDeleteVertexArrays(1, &b.vao);
  if (b.vbo) glDeleteBuffers(1, &b.vbo);
  if (b.ibo) glDeleteBuffers(1, &b.ibo);
  b = MeshBuffers{};
}

void Device::FreeTarget(RenderTarget& t) {
  if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
  if (t.color) glDeleteTextures(1, &t.color);
  if (t.depth) glDeleteRenderbuffers(1, &t.depth);
  t = RenderTarget{};
}

// Issues only the calls whose setting differs from the remembered state. Code that changes these
// settings directly must follow with a forced call, or later calls would be skipped wrongly.
void Device::Apply(const RenderState& s, bool force) {
  if (force || s.blend != state_.blend) {
    switch (s.blend) {
      case BlendMode::Opaque:
        glDisable(GL_BLEND);
        break;
      case BlendMode::AlphaBlend:
        glEnable(GL_BLEND);
        // Alpha has its own factors so that coverage adds up properly in a target: 0.5 over an
        // empty pixel stores 0.5, where the colour factors would store 0.25.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
      case BlendMode::Additive:
        glEnable(GL_BLEND);
        // Adds light but leaves the target's alpha as it was.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        break;
      case BlendMode::Premultiplied:
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    }
  }
  if (force || s.cull != state_.cull) {
    if (s.cull == CullMode::Off) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
      glCullFace(s.cull == CullMode::Back ? GL_BACK : GL_FRONT);
    }
  }
  if (force || s.depthTest != state_.depthTest) {
    if (s.depthTest) {
      glEnable(GL_DEPTH_TEST);
      // Equal depth passes, which the sky needs: it is drawn at the far plane, the same value an
      // ordinary depth clear leaves.
      glDepthFunc(GL_LEQUAL);
    } else {
      glDisable(GL_DEPTH_TEST);
    }
  }
  // The mask also governs depth clears, so it must be on before the depth buffer is cleared.
  if (force || s.depthWrite != state_.depthWrite) glDepthMask(s.depthWrite ? GL_TRUE : GL_FALSE);
  state_ = s;
}

void Device::UseProgram(GLuint program) {
  if (program == program_) return;
  glUseProgram(program);
  program_ = program;
}

// Unit 0 is made active again after binding another unit, because Texture, Target and UploadTarget
// bind directly and count on it.
void Device::BindTexture(int unit, GLuint texture) {
  if (boundTextures_[unit] == texture) return;
  glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
  glBindTexture(GL_TEXTURE_2D, texture);
  if (unit != 0) glActiveTexture(GL_TEXTURE0);
  boundTextures_[unit] = texture;
}

// Call once after the last draw of a frame. It makes the stream buffers available again, and on
// every 60th frame it sweeps the caches.
void Device::EndFrame() {
  ++frame_;
  streamNext_ = 0;
  if (frame_ % 60 != 0) return;
  // Objects that are gone, or were not drawn for ten seconds.
  const std::int64_t stale = frame_ - 600;
  for (auto it = textures_.begin(); it != textures_.end();) {
    // An entry goes as soon as its owner is dead; one still alive but unused is simply uploaded
    // again if it returns.
    if (it->second.owner.expired() || it->second.lastUsed < stale) {
      glDeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.owner.expired() || it->second.lastUsed < stale) {
      FreeMesh(it->second.buffers);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = targets_.begin(); it != targets_.end();) {
    // Targets have no owner to ask, so only disuse ends them. With a sweep every 60 frames, one is
    // freed 121 to 180 frames after its last use.
    if (it->second.lastUsed < frame_ - 120) {
      FreeTarget(it->second.target);
      it = targets_.erase(it);
    } else {
      ++it;
    }
  }
  // GL may give a deleted name to a new texture, and a stale match would then make BindTexture
  // skip a bind that is needed.
  boundTextures_[0] = 0;
}

}  // namespace engine::gl
