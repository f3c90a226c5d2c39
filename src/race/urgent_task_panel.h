#pragma once
// The urgent-task banner: at race start a wide banner with the task's description slides in, leaves after
// two seconds, and a badge with the task icon and a count/target counter stays for the rest of the race;
// a stamp shows on the badge once the goal is reached. TakeRewards pays the gems at a won normal race.

#include <memory>

#include "data/config_enums.h"
#include "engine/component.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/ui_binding.h"

namespace halvik {

class UrgentTask;
class UrgentTaskTemplate;

class UrgentTaskPanel : public engine::Component {
  using Text = engine::ui::Text;
  using Image = engine::ui::Image;
  using RawImage = engine::ui::RawImage;

 public:
  static constexpr const char* kLayout = "UI/Prefabs/UrgentTaskPanel";
  // Anchored x the banner halves slide from and to.
  static constexpr float kSlide = 1200.0f;
  // Seconds from Init until the banner leaves (game time).
  static constexpr float kHold = 2.0f;

  // Instantiates the layout under the root canvas, adds the component and calls Init(template).
  static UrgentTaskPanel& Create(const UrgentTaskTemplate& tmpl);

  UrgentTaskPanel();
  ~UrgentTaskPanel() override;

  // Builds the task and plays the intro.
  void Init(const UrgentTaskTemplate& tmpl);
  // Counts one event of `type`; other types and events after completion are ignored.
  void Excute(UrgentTaskType type);
  // Pays the gems when completed, hides the badge and records the outcome. Once, at a won normal race.
  void TakeRewards();
  // Scrolls the raw image's texture by `speed` UV widths a second, for ever (game time).
  void FlowEffect(RawImage& image, float speed);

  const UrgentTask* urgentTask() const { return mUrgentTask.get(); }

  HALVIK_VV_ROOT(UrgentTaskPanel)
  HALVIK_VV(entry)
  HALVIK_VV(left)
  HALVIK_VV_PLACEMENT(left)
  HALVIK_VV(right)
  HALVIK_VV_PLACEMENT(right)
  HALVIK_VV(desc)
  HALVIK_VV_COMPONENT(desc, Text)
  HALVIK_VV(line1)
  HALVIK_VV_COMPONENT(line1, RawImage)
  HALVIK_VV(line2)
  HALVIK_VV_COMPONENT(line2, RawImage)
  HALVIK_VV(thumbnail)
  HALVIK_VV(icon)
  HALVIK_VV_COMPONENT(icon, Image)
  HALVIK_VV(progress)
  HALVIK_VV_COMPONENT(progress, Text)
  HALVIK_VV(getted)
  HALVIK_VV_COMPONENT(getted, RawImage)

 private:
  std::unique_ptr<UrgentTask> mUrgentTask;
};

}  // namespace halvik
