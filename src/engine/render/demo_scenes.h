#pragma once
// Scenes of the renderer itself, built into the active scene: what its tests look at, what the benchmark
// draws, and what the game shows while it has no scene of its own.

#include <vector>

#include "engine/node.h"

namespace engine {
class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;
namespace ui {
class Canvas;
class Image;
class Text;
}  // namespace ui

namespace demo {

// A red box 1 m across at the origin, lit from the upper left, seen from 4 m in front (the camera at
// z = -4 looking along +z, tagged "MainCamera"), over a grey ground plane.
struct LitBox {
  Camera* camera = nullptr;
  Node* box = nullptr;
  MeshRenderer* boxRenderer = nullptr;
  Light* light = nullptr;
};
LitBox BuildLitBox();

// A road of 10 m pieces from 20 m behind the start to `length`, 10 m wide, alternating grey, between
// grass verges, with white posts every 20 m,
// a gradient sky, linear fog from 60 to 300 m, and the world-curve globals of a race (Y -14, X 0.25).
struct CurvedRoad {
  Camera* camera = nullptr;
  Node* root = nullptr;
  std::vector<Node*> segments;
};
CurvedRoad BuildCurvedRoad(float length = 600.0f, bool curved = true);

// An overlay canvas at 720 x 1280: a dark panel, a nine-sliced frame, a radially filled disc, a text
// block, and an image inside a smaller mask.
struct CanvasDemo {
  ui::Canvas* canvas = nullptr;
  ui::Image* sliced = nullptr;
  ui::Image* filled = nullptr;
  ui::Text* text = nullptr;
  Node* mask = nullptr;
  ui::Image* masked = nullptr;
};
CanvasDemo BuildCanvas();

// What a race frame holds: the curved road, `objects` primitives beside and on it, `particleSystems`
// looping particle systems, and a canvas of `canvasNodes` nodes of which `texts` are texts.
struct RaceFrame {
  CurvedRoad road;
  std::vector<Node*> objects;
  std::vector<ParticleSystem*> particles;
  ui::Canvas* canvas = nullptr;
  int canvasNodeCount = 0;
};
RaceFrame BuildRaceFrame(int objects = 300, int particleSystems = 20, int canvasNodes = 300, int texts = 40);

}  // namespace demo
}  // namespace engine
