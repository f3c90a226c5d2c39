/*
 * Draws the scene's cameras with OpenGL, either to the screen or into render textures, and keeps
 * the one device behind the Graphics calls. RenderFrame runs the cameras with target textures
 * first, then the screen cameras, then the overlays. For each camera DrawCamera takes a snapshot
 * of its view, and DrawScene culls the renderers into sorted lists that DrawItems submits.
 * BindMaterial picks a world program for each material and uploads view uniforms only when that
 * program lacks them for the current view. Graphics::Open must succeed before CurrentDevice is
 * used, and calls belong on the thread that holds the GL context.
 */
#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/log.h"
#include "engine/node.h"
#include "engine/physics/layers.h"
#include "engine/render/camera.h"
#include "engine/render/gl_device.h"
#include "engine/render/gl_passes.h"
#include "engine/render/graphics.h"
#include "engine/render/light.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/vignetting.h"
#include "engine/screen.h"

namespace engine {
namespace {

// Shared by all the Graphics functions. A null device means closed, which most of them test first
// and answer by doing nothing or returning a default.
struct GraphicsState {
  std::unique_ptr<gl::Device> device;
  // Counts of the last completed RenderFrame, kept apart from device->stats, which is still
  // changing while drawing goes on.
  FrameStats last;
  // Skinned renderers' posed meshes, rebuilt every frame they are drawn.
  std::unordered_map<const SkinnedMeshRenderer*, std::shared_ptr<Mesh>> skinned;
};

GraphicsState& S() {
  static GraphicsState state;
  return state;
}

// GL_FALSE means no transpose: the array is already column by column, with the translation in
// elements 12 to 14.
void SetMatrix(GLint location, const Matrix4x4& m) { glUniformMatrix4fv(location, 1, GL_FALSE, m.m); }

// Takes the upper-left 3x3 by skipping elements 3, 7 and 11, the fourth entry of each column, and
// dropping the translation column.
void SetMatrix3(GLint location, const Matrix4x4& m) {
  const float n[9] = {m.m[0], m.m[1], m.m[2], m.m[4], m.m[5], m.m[6], m.m[8], m.m[9], m.m[10]};
  glUniformMatrix3fv(location, 1, GL_FALSE, n);
}

// The bend the world shaders give a point dz metres ahead of the camera.
Vector3 BendAt(const Vector3& curve, float dz) {
  // The shift grows with the square of the distance, so it is the same ahead and behind. With
  // curve.x = 1, a point at dz = 100 has k = 10000 and moves 20 units in x; curve.y = 1 alone
  // would lift it by 0.4.
  float k = dz * dz;
  return {curve.x * 0.002f * k, (curve.y * 0.00004f + curve.z * 0.002f) * k, 0.0f};
}

// The box the bent geometry of `b` lies in.
Bounds BentBounds(const Bounds& b, const gl::CameraView& view) {
  // Without a bend the box is returned as it is, which also spares the usual case the work below.
  if (view.curve == Vector3::zero) return b;
  // Depth is measured along world z from the camera, not along its view direction, so the camera's
  // rotation has no effect on the bend.
  float z0 = b.min().z - view.position.z, z1 = b.max().z - view.position.z;
  // The bend only grows with |dz|, so the nearest and farthest depths bound it. A box that spans
  // the camera's z has its least bend at 0: with the camera at z = 10 and a box from 5 to 30, the
  // depths are -5 and 20, giving nearest 0 and farthest 20.
  float nearest = (z0 <= 0 && z1 >= 0) ? 0.0f : std::min(std::abs(z0), std::abs(z1));
  float farthest = std::max(std::abs(z0), std::abs(z1));
  Vector3 a = BendAt(view.curve, nearest), c = BendAt(view.curve, farthest);
  Bounds out;
  // Each side is pushed out by the smaller or larger of the two bends, so the result holds the
  // bent shape at both ends and everywhere between. Culling with the unbent box would drop objects
  // that the shader bends into sight.
  out.SetMinMax(b.min() + Vector3::Min(a, c), b.max() + Vector3::Max(a, c));
  return out;
}

// The six clip planes of a view-projection matrix, facing inwards. A clip-space point is inside
// when -w <= x <= w, and likewise for y and z, so each plane is the fourth row plus or minus one
// of the others. They are not normalised, which is fine for a test that looks only at the sign.
struct Frustum {
  Vector4 planes[6];
  explicit Frustum(const Matrix4x4& m) {
    Vector4 r0 = m.GetRow(0), r1 = m.GetRow(1), r2 = m.GetRow(2), r3 = m.GetRow(3);
    planes[0] = r3 + r0;
    planes[1] = r3 - r0;
    planes[2] = r3 + r1;
    planes[3] = r3 - r1;
    planes[4] = r3 + r2;
    planes[5] = r3 - r2;
  }
  // Tests the box against one plane at a time, with radius as its reach along the plane's normal.
  // A distance of -1 with radius 2 still touches the inside and passes; -3 with radius 2 gives -1
  // and rejects it. A box near a corner may pass though it is outside, which costs a draw but
  // loses nothing visible.
  bool Sees(const Bounds& b) const {
    for (const Vector4& p : planes) {
      float distance = p.x * b.center.x + p.y * b.center.y + p.z * b.center.z + p.w;
      float radius = std::abs(p.x) * b.extents.x + std::abs(p.y) * b.extents.y + std::abs(p.z) * b.extents.z;
      if (distance + radius < 0) return false;
    }
    return true;
  }
};

// One submesh or one CPU-built batch to draw. When batch is set, buffers is null and submesh is
// unused. The pointers are not owned, so what they point to must live until DrawItems has run.
struct DrawItem {
  const Material* material = nullptr;
  const gl::MeshBuffers* buffers = nullptr;
  int submesh = 0;
  Matrix4x4 model;
  float distance = 0;
  int queue = 2000;
  int sortingOrder = 0;
  const gl::WorldBatch* batch = nullptr;
  // Drawn on the road layer: the stamp map's marks and the track's shadow map darken it.
  bool road = false;
};

// Reads the camera and the curve globals once, so culling, sorting and the shader uniforms of this
// view all work from the same values.
gl::CameraView MakeView(Camera& camera) {
  gl::CameraView v;
  v.camera = &camera;
  v.view = camera.worldToCameraMatrix();
  v.projection = camera.projectionMatrix();
  v.viewProjection = v.projection * v.view;
  const Node& node = camera.node();
  v.position = node.position();
  v.forward = node.forward();
  v.right = node.right();
  v.up = node.up();
  v.curve = {Shader::GetGlobalFloat("_Global_WorldCurved_X"), Shader::GetGlobalFloat("_Global_WorldCurved_Y"),
             Shader::GetGlobalFloat("_Global_WorldCurved_Z")};
  v.cullingMask = camera.cullingMask();
  v.viewport = camera.pixelRect();
  v.orthographic = camera.orthographic();
  return v;
}

// Used for renderers with an empty material list. It is made on first use and then shared.
const std::shared_ptr<Material>& DefaultMaterial() {
  static auto material = std::make_shared<Material>("Standard");
  return material;
}

void DrawSky(gl::Device& d, const gl::CameraView& v) {
  auto skybox = RenderSettings::skybox();
  if (!skybox) return;
  const Shader& shader = *skybox->shader();
  bool gradient = shader.name() == "Skybox/Gradient";
  Color top = gradient ? skybox->GetColor("_TopColor") : skybox->color();
  Color bottom = skybox->GetColor("_BottomColor");
  float exponent = skybox->HasProperty("_Exponent") ? skybox->GetFloat("_Exponent") : 1.0f;
  // A gradient with a zero or negative exponent falls back to 1, a plain linear exponent.
  if (gradient && exponent <= 0) exponent = 1.0f;
  Matrix4x4 rotationOnly = v.view;
  // Dropping the translation keeps the sky from shifting as the camera moves. The inverse taken
  // below then turns screen positions into directions only.
  rotationOnly.m[12] = rotationOnly.m[13] = rotationOnly.m[14] = 0;
  // At the far plane, behind everything opaque drawn before it.
  d.Apply({BlendMode::Opaque, CullMode::Off, true, false});
  d.UseProgram(d.sky.id());
  SetMatrix(d.sky.Uniform("uInverseViewProjection"), (v.projection * rotationOnly).inverse());
  glUniform4f(d.sky.Uniform("uTop"), top.r, top.g, top.b, top.a);
  glUniform4f(d.sky.Uniform("uBottom"), bottom.r, bottom.g, bottom.b, bottom.a);
  glUniform1f(d.sky.Uniform("uExponent"), exponent);
  glUniform1i(d.sky.Uniform("uGradient"), gradient ? 1 : 0);
  d.DrawFullscreen();
}

// Skinned renderers draw a posed copy of their mesh in world space.
std::shared_ptr<Mesh> PosedMesh(const SkinnedMeshRenderer& r) {
  const auto& source = r.sharedMesh();
  if (!source) return nullptr;
  // The copy is kept per renderer between frames, so its vectors and the mesh identity used by the
  // upload cache are reused. RenderFrame removes entries whose renderer is gone.
  auto& posed = S().skinned[&r];
  if (!posed) posed = std::make_shared<Mesh>();
  std::vector<Vector3> positions, normals;
  r.Skin(positions, normals);
  // Texture coordinates, colours and triangles are copied only when the counts differ from the
  // source, as they do for a new copy. Other frames replace just positions and normals.
  if (posed->uv().size() != source->uv().size() || posed->subMeshCount() != source->subMeshCount() ||
      posed->vertexCount() != source->vertexCount()) {
    posed->Clear();
    // Copied here rather than moved, because the same vector is handed over after this block.
    posed->SetVertices(positions);
    posed->SetUVs(source->uv());
    posed->SetColors(source->colors());
    posed->SetSubMeshCount(source->subMeshCount());
    for (int s = 0; s < source->subMeshCount(); ++s) posed->SetTriangles(source->GetTriangles(s), s);
  }
  posed->SetVertices(std::move(positions));
  posed->SetNormals(std::move(normals));
  return posed;
}

// Draws the items in the given order and binds a material only when it or the road flag differs
// from the item before: materials A, A, B, A take three binds. The tracking is local, so a second
// call binds afresh, which matters because the sky pass changes program and state between the two.
void DrawItems(gl::Device& d, const gl::CameraView& v, std::vector<DrawItem>& items) {
  const Material* bound = nullptr;
  bool boundRoad = false;
  for (const DrawItem& item : items) {
    if (item.material != bound || item.road != boundRoad) {
      BindMaterial(*item.material, v, item.road);
      bound = item.material;
      boundRoad = item.road;
    }
    gl::WorldProgram* program = gl::CurrentWorldProgram();
    // The material's program failed to build, so its items are skipped instead of being drawn with
    // whatever program was bound before.
    if (!program) continue;
    SetMatrix(program->model, item.model);
    // The inverse transpose keeps normals perpendicular to surfaces under uneven scaling. The
    // location is -1 when the program has no such uniform, and the inverse is then not computed.
    if (program->normalMatrix >= 0) SetMatrix3(program->normalMatrix, item.model.inverse().transpose());
    if (item.batch) {
      d.DrawStream(item.batch->vertices, item.batch->indices);
      continue;
    }
    const auto& range = item.buffers->submeshes[static_cast<std::size_t>(item.submesh)];
    if (range.count == 0) continue;
    glBindVertexArray(item.buffers->vao);
    // With an index buffer held by the vertex array, the last argument is a byte offset into that
    // buffer, not an address.
    glDrawElements(GL_TRIANGLES, range.count, GL_UNSIGNED_INT, reinterpret_cast<void*>(range.offset));
    d.stats.drawCalls += 1;
    d.stats.triangles += range.count / 3;
  }
}

void DrawScene(gl::Device& d, const gl::CameraView& v, bool sky) {
  Frustum frustum(v.viewProjection);
  std::vector<DrawItem> opaque, transparent;
  // Holds the posed meshes until both lists have been drawn.
  std::vector<std::shared_ptr<Mesh>> keepAlive;
  for (Renderer* r : detail::AllRenderers()) {
    if (r->destroyPending() || !r->isActiveAndEnabled()) continue;
    // Bit n of the mask stands for layer n: layer 5 is drawn when the mask contains 32.
    if (!(v.cullingMask & (1 << r->node().layer()))) continue;
    std::shared_ptr<const Mesh> mesh;
    Matrix4x4 model = Matrix4x4::identity;
    Bounds bounds;
    bool road = false;
    if (auto* meshRenderer = dynamic_cast<MeshRenderer*>(r)) {
      road = r->node().layer() == Layers::Road;
      auto* filter = r->node().Get<MeshFilter>();
      if (!filter || !filter->sharedMesh()) continue;
      mesh = filter->sharedMesh();
      model = r->node().localToWorldMatrix();
      bounds = meshRenderer->bounds();
    } else if (auto* skinned = dynamic_cast<SkinnedMeshRenderer*>(r)) {
      auto posed = PosedMesh(*skinned);
      if (!posed) continue;
      keepAlive.push_back(posed);
      // The posed mesh is already in world space, so model stays the identity; applying the node's
      // matrix would move it twice.
      mesh = posed;
      bounds = posed->bounds();
    } else {
      continue;
    }
    if (!frustum.Sees(BentBounds(bounds, v))) continue;
    const gl::MeshBuffers* buffers = d.Mesh(mesh);
    if (!buffers) continue;
    const auto& materials = r->sharedMaterials();
    // An orthographic camera sees along parallel lines, so depth along its forward axis gives the
    // order; a perspective one uses the straight distance. The box is the unbent one.
    float distance = v.orthographic ? Vector3::Dot(bounds.center - v.position, v.forward)
                                    : (bounds.center - v.position).magnitude();
    for (int s = 0; s < static_cast<int>(buffers->submeshes.size()); ++s) {
      const Material* material = DefaultMaterial().get();
      if (!materials.empty()) {
        // Extra submeshes share the last material: with three submeshes and two materials, submesh
        // 2 takes material 1. A null slot hides its submesh, while an empty list gives the default
        // material.
        const auto& m = materials[std::min<std::size_t>(static_cast<std::size_t>(s), materials.size() - 1)];
        if (!m) continue;
        material = m.get();
      }
      // Queues below 2500 are sorted as opaque and drawn before the sky, the rest after it.
      DrawItem item{material, buffers, s, model, distance, material->renderQueue(), r->sortingOrder(), nullptr, road};
      (item.queue < 2500 ? opaque : transparent).push_back(item);
    }
  }
  // Draw items point into this vector, so it must not grow once they are made, and it has to
  // outlive the last DrawItems call.
  std::vector<gl::WorldBatch> batches;
  gl::CollectEffects(v, batches);
  for (const auto& batch : batches)
    if (batch.material)
      transparent.push_back({batch.material, nullptr, 0, Matrix4x4::identity, batch.distance,
                             batch.material->renderQueue(), batch.sortingOrder, &batch});

  // Front to back, so hidden surfaces fail the depth test before they are shaded.
  std::stable_sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    return a.distance < b.distance;
  });
  // Queue comes first, then sorting order, and only then distance, back to front so that blending
  // covers what lies behind. The stable sort keeps equal items in the order they were collected,
  // which avoids flicker between them.
  std::stable_sort(transparent.begin(), transparent.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    return a.distance > b.distance;
  });
  // Called even though BindMaterial can start a view itself: that check compares addresses, and a
  // later camera's view on the stack may have the same address as an earlier one. The new serial
  // forces fresh uniforms.
  BindView(v);
  DrawItems(d, v, opaque);
  if (sky) DrawSky(d, v);
  DrawItems(d, v, transparent);
  // The index buffer binding belongs to the bound vertex array, so leaving one bound would let
  // later buffer work change a mesh.
  glBindVertexArray(0);
}

// Draws a camera into the framebuffer `fbo` whose size is `width` x `height`.
void DrawCamera(gl::Device& d, Camera& camera, GLuint fbo, int width, int height) {
  gl::CameraView v = MakeView(camera);
  Rect vp = v.viewport;
  int x = static_cast<int>(std::lround(vp.x)), y = static_cast<int>(std::lround(vp.y));
  // At least one pixel each way, so a tiny or empty camera rectangle still gives a valid scratch
  // target and finite texel sizes.
  int w = std::max(1, static_cast<int>(std::lround(vp.width))), h = std::max(1, static_cast<int>(std::lround(vp.height)));
  auto* vignetting = camera.node().Get<Vignetting>();
  bool post = vignetting && vignetting->isActiveAndEnabled() && vignetting->HasEffect();

  GLuint drawFbo = fbo;
  int dx = x, dy = y;
  if (post) {
    // Keyed by the camera, so each camera with an effect has its own scratch target. It covers
    // just the camera's rectangle, hence the origin at 0, 0.
    gl::RenderTarget& scratch = d.Target(&camera, w, h, true);
    drawFbo = scratch.fbo;
    dx = dy = 0;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, drawFbo);
  glViewport(dx, dy, w, h);
  // glClear ignores the viewport but obeys the scissor box, so this keeps a camera with a partial
  // rectangle from wiping the rest of the target.
  glEnable(GL_SCISSOR_TEST);
  glScissor(dx, dy, w, h);
  // Clearing writes through whatever masks are set.
  d.Apply({BlendMode::Opaque, CullMode::Back, true, true});
  Color bg = camera.backgroundColor();
  switch (camera.clearFlags()) {
    case CameraClearFlags::Skybox:
    case CameraClearFlags::SolidColor:
      glClearColor(bg.r, bg.g, bg.b, bg.a);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::Depth:
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::Nothing:
      break;
  }
  // Relies on Depth and Nothing coming after the two colour-clearing flags in the enum. Those two
  // keep the colour already in the target, which the scratch image would otherwise lack when it is
  // drawn back over it.
  if (post && camera.clearFlags() >= CameraClearFlags::Depth) {
    // The effect's scratch image starts from what the target holds below this camera.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glBlitFramebuffer(x, y, x + w, y + h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Restores both the read and the draw binding, since the blit needed them to differ.
    glBindFramebuffer(GL_FRAMEBUFFER, drawFbo);
  }
  DrawScene(d, v, camera.clearFlags() == CameraClearFlags::Skybox);
  gl::DrawCanvasesForCamera(v);

  if (post) {
    gl::RenderTarget& scratch = d.Target(&camera, w, h, true);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
    // The effect replaces the colour of the camera's rectangle and neither tests nor writes the
    // target's depth.
    d.Apply({BlendMode::Opaque, CullMode::Off, false, false});
    d.UseProgram(d.post.id());
    d.BindTexture(0, scratch.color);
    glUniform2f(d.post.Uniform("uTexel"), 1.0f / static_cast<float>(w), 1.0f / static_cast<float>(h));
    glUniform1f(d.post.Uniform("uIntensity"), std::max(0.0f, vignetting->intensity()));
    glUniform1f(d.post.Uniform("uBlur"), std::max(0.0f, vignetting->blur()));
    glUniform1f(d.post.Uniform("uBlurSpread"), std::max(0.0f, vignetting->blurSpread()));
    glUniform1f(d.post.Uniform("uAberration"), std::max(0.0f, vignetting->chromaticAberration()));
    d.DrawFullscreen();
    // Unbinds the scratch texture, so that it is not bound for sampling when the next draw renders
    // into it.
    d.BindTexture(0, 0);
  }
  glDisable(GL_SCISSOR_TEST);
  (void)width;
  (void)height;
  d.stats.cameras += 1;
}

// Renders the camera and copies the result back into the render texture's CPU image. glReadPixels
// waits for the GPU to finish, so each such camera costs a stall.
void DrawIntoTexture(gl::Device& d, Camera& camera) {
  const auto& target = camera.targetTexture();
  if (!target->IsCreated()) return;
  // The reference stays valid while DrawCamera may add a scratch target, because inserting into an
  // unordered_map does not move its elements.
  gl::RenderTarget& t = d.Target(target.get(), target->width(), target->height(), target->depth() > 0);
  DrawCamera(d, camera, t.fbo, t.width, t.height);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  std::vector<Color32> pixels(static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height));
  glReadPixels(0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  target->StoreRendered(std::move(pixels));
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(d.defaultFramebuffer));
}

}  // namespace

namespace gl {

Device& CurrentDevice() { return *S().device; }

namespace {
// Raised by BindView and stored in a program when it takes the view's uniforms. Programs start at
// 0 and the first view is 1, so a new program never passes for up to date.
std::uint64_t viewSerial = 0;
const CameraView* currentView = nullptr;
WorldProgram* currentWorld = nullptr;

// Program p must already be in use, because glUniform calls write to the current program. Light
// and fog are read here, once per program and view, so changes made in the middle of a view may
// not reach a program that already has its values.
void UploadView(WorldProgram& p, const CameraView& v) {
  SetMatrix(p.view, v.view);
  SetMatrix(p.projection, v.projection);
  glUniform3f(p.cameraPosition, v.position.x, v.position.y, v.position.z);
  Light* sun = Light::Sun();
  // With no sun the light is black, so the direction only has to be a valid vector.
  Vector3 direction = sun ? sun->node().forward() : Vector3::down;
  Color light = sun ? sun->color() * sun->intensity() : Color::black;
  glUniform3f(p.lightDirection, direction.x, direction.y, direction.z);
  glUniform3f(p.lightColor, light.r, light.g, light.b);
  Color ambient = RenderSettings::ambientLight();
  glUniform3f(p.ambient, ambient.r, ambient.g, ambient.b);
  Color fog = RenderSettings::fogColor();
  glUniform4f(p.fogColor, fog.r, fog.g, fog.b, fog.a);
  glUniform3f(p.fogParams, RenderSettings::fogStartDistance(), RenderSettings::fogEndDistance(),
              RenderSettings::fogDensity());
  glUniform3f(p.curve, v.curve.x, v.curve.y, v.curve.z);
  p.viewSerial = viewSerial;
}
}  // namespace

namespace {
// The road's two maps on units 1 and 2, with their places. Uploading a texture binds it on unit 0, so
// this comes before the main texture is bound.
void BindRoad(Device& d, WorldProgram& p) {
  static const int stampTexture = Shader::PropertyToID("_Global_Stamp_Texture");
  static const int stampOffsetZ = Shader::PropertyToID("_Global_Stamp_OffsetZ");
  static const int stampTexel = Shader::PropertyToID("_Global_Stamp_TexelSize");
  static const int shadowMap = Shader::PropertyToID("_Global_ShadowMap");
  static const int shadowWidth = Shader::PropertyToID("_Global_ShadowMap_Width");
  static const int shadowHeight = Shader::PropertyToID("_Global_ShadowMap_Height");
  static const int shadowOffset = Shader::PropertyToID("_Global_ShadowMap_Offset");
  auto stamp = Shader::GetGlobalTexture(stampTexture);
  auto shadow = Shader::GetGlobalTexture(shadowMap);
  GLuint stampName = stamp ? d.Texture(stamp) : d.whiteTexture();
  GLuint shadowName = shadow ? d.Texture(shadow) : d.whiteTexture();
  d.BindTexture(1, stampName);
  d.BindTexture(2, shadowName);
  Vector4 texel = Shader::GetGlobalVector(stampTexel);
  glUniform4f(p.stampTexel, texel.x, texel.y, texel.z, texel.w);
  glUniform1f(p.stampOffsetZ, Shader::GetGlobalFloat(stampOffsetZ));
  // A strength of 0 switches the marks off when there is no stamp map, and the white texture just
  // keeps the sampler bound to something valid.
  glUniform1f(p.stampStrength, stamp ? 1.0f : 0.0f);
  glUniform3f(p.shadow, Shader::GetGlobalFloat(shadowWidth), Shader::GetGlobalFloat(shadowHeight),
              Shader::GetGlobalFloat(shadowOffset));
}
}  // namespace

// The view is remembered by address only, so the caller's object has to stay in place while
// materials are bound with it.
void BindView(const CameraView& v) {
  ++viewSerial;
  currentView = &v;
  currentWorld = nullptr;
}

WorldProgram* CurrentWorldProgram() { return currentWorld; }

// Turns the material's shader description into feature bits, takes the matching program and sets
// state, uniforms and textures. UseProgram must come before the uniform calls, as they go to the
// program in use.
void BindMaterial(const Material& m, const CameraView& v, bool road) {
  Device& d = CurrentDevice();
  if (currentView != &v) BindView(v);
  const ShaderDescription& sd = m.shader()->description();
  auto texture = m.mainTexture();
  // Only lit, opaque surfaces are road: decals and effects on the road layer draw as they are.
  road = road && sd.lit && sd.blend == BlendMode::Opaque && sd.kind == ShaderKind::Surface;
  int flags = 0;
  if (texture) flags |= kTextured;
  if (road) flags |= kRoad;
  if (sd.lit) flags |= kLit;
  if (sd.fog && RenderSettings::fog()) {
    // The mode is stored plus one, so that 0 can mean no fog. Textured and lit with a fogMode
    // value of 1 gives 1 + 2 + (2 << 2) = 11.
    flags |= (1 + static_cast<int>(RenderSettings::fogMode())) << kFogShift;
    // Additive surfaces add to the picture, so fading them to the fog colour would brighten the
    // fog; fading to black makes them vanish.
    if (sd.blend == BlendMode::Additive) flags |= kFogToBlack;
  }
  if (sd.curved && v.curve != Vector3::zero) flags |= kCurved;
  WorldProgram* p = d.World(flags);
  // Set before the null test, so that DrawItems sees the failure and not the previous material's
  // program.
  currentWorld = p;
  if (!p) return;
  d.UseProgram(p->program.id());
  if (p->viewSerial != viewSerial) UploadView(*p, v);
  d.Apply({sd.blend, sd.cull, true, sd.zWrite});
  Color c = m.color();
  glUniform4f(p->color, c.r, c.g, c.b, c.a);
  if (road) BindRoad(d, *p);
  if (texture) d.BindTexture(0, d.Texture(texture));
  Vector2 scale = m.mainTextureScale(), offset = m.mainTextureOffset();
  glUniform4f(p->uvTransform, scale.x, scale.y, offset.x, offset.y);
}

}  // namespace gl

bool Graphics::Open(int width, int height, std::string* error) {
  // A second call succeeds without doing anything, and its size is ignored; SetBackbufferSize
  // changes the size later.
  if (S().device) return true;
  int version = epoxy_gl_version();
  // The version is ten times the major number plus the minor, so 3.3 is 33 and 4.6 is 46. An
  // OpenGL ES context is refused whatever its version. The context must be current by now.
  if (version < 33 || !epoxy_is_desktop_gl()) {
    if (error) *error = "OpenGL 3.3 core is needed, the context gives " + std::to_string(version / 10) + "." +
                        std::to_string(version % 10);
    return false;
  }
  auto device = std::make_unique<gl::Device>();
  if (!device->Init(error)) {
    // Releases whatever Init had made before it failed. The shared device stays null, so
    // available() remains false.
    device->Shutdown();
    return false;
  }
  device->backbufferWidth = std::max(1, width);
  device->backbufferHeight = std::max(1, height);
  S().device = std::move(device);
  return true;
}

void Graphics::Close() {
  auto& s = S();
  if (!s.device) return;
  // The UI lets go of its glyphs and buffers while the device still exists. The GL context must
  // still be current for the shutdown.
  gl::ShutdownUi();
  s.device->Shutdown();
  s.device.reset();
  s.skinned.clear();
}

bool Graphics::available() { return S().device != nullptr; }

void Graphics::SetBackbufferSize(int width, int height) {
  if (!S().device) return;
  S().device->backbufferWidth = std::max(1, width);
  S().device->backbufferHeight = std::max(1, height);
}

int Graphics::backbufferWidth() { return S().device ? S().device->backbufferWidth : 0; }
int Graphics::backbufferHeight() { return S().device ? S().device->backbufferHeight : 0; }

void Graphics::RenderFrame() {
  auto& s = S();
  if (!s.device) return;
  gl::Device& d = *s.device;
  d.stats = FrameStats{};
  // Canvases are laid out once before any camera draws, since both the camera and overlay passes
  // draw from that layout.
  gl::PrepareCanvases();
  auto cameras = Camera::allCameras();
  // Render textures come first, so screen cameras and overlays can show this frame's images.
  for (Camera* camera : cameras)
    if (camera->targetTexture()) DrawIntoTexture(d, *camera);
  GLuint screen = static_cast<GLuint>(d.defaultFramebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, screen);
  glViewport(0, 0, d.backbufferWidth, d.backbufferHeight);
  // When a screen camera exists, clearing is left to the clear flags of the cameras themselves.
  bool any = std::any_of(cameras.begin(), cameras.end(), [](Camera* c) { return !c->targetTexture(); });
  if (!any) {
    // With no camera the screen shows black, with the overlays on top.
    d.Apply({BlendMode::Opaque, CullMode::Back, true, true});
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  for (Camera* camera : cameras)
    if (!camera->targetTexture()) DrawCamera(d, *camera, screen, d.backbufferWidth, d.backbufferHeight);
  glBindFramebuffer(GL_FRAMEBUFFER, screen);
  // DrawCamera leaves the viewport at its own rectangle, and the overlays need the whole back
  // buffer.
  glViewport(0, 0, d.backbufferWidth, d.backbufferHeight);
  gl::DrawOverlayCanvases(d.backbufferWidth, d.backbufferHeight);
  // Drop posed meshes of skinned renderers that are gone.
  std::erase_if(s.skinned, [](const auto& entry) {
    // The stored pointers may belong to destroyed renderers, so they are only compared with the
    // live ones and not followed.
    const auto& all = detail::AllRenderers();
    return std::find(all.begin(), all.end(), static_cast<const Renderer*>(entry.first)) == all.end();
  });
  d.EndFrame();
  s.last = d.stats;
}

// Draws one camera outside the frame loop. It neither lays out canvases nor ends a device frame,
// and its counts are not copied to lastFrame().
void Graphics::RenderCamera(Camera& camera) {
  auto& s = S();
  if (!s.device) return;
  gl::Device& d = *s.device;
  if (camera.targetTexture()) {
    DrawIntoTexture(d, camera);
  } else {
    DrawCamera(d, camera, static_cast<GLuint>(d.defaultFramebuffer), d.backbufferWidth, d.backbufferHeight);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(d.defaultFramebuffer));
}

// Call it before the buffers are swapped, as a window's back buffer has undefined contents
// afterwards. Rows come bottom first, as OpenGL delivers them. Returns null when no device is
// open.
std::shared_ptr<Texture2D> Graphics::ReadBackbuffer() {
  auto& s = S();
  if (!s.device) return nullptr;
  gl::Device& d = *s.device;
  int w = d.backbufferWidth, h = d.backbufferHeight;
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(d.defaultFramebuffer));
  std::vector<Color32> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // Blending can leave any alpha in the framebuffer, so it is set to opaque to keep the image from
  // looking see-through.
  for (auto& p : pixels) p.a = 255;
  auto image = std::make_shared<Texture2D>(w, h);
  image->SetPixels32(pixels);
  image->Apply();
  return image;
}

std::string Graphics::DeviceDescription() {
  if (!S().device) return "none";
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  // glGetString returns null on an error, and building a string from null is undefined, hence the
  // question marks.
  return std::string(renderer ? renderer : "?") + " / " + (version ? version : "?");
}

const FrameStats& Graphics::lastFrame() { return S().last; }

}  // namespace engine
