// Field lists: one declaration read by the template reader and written by Describe, and the warning for
// a template key that no field of the component reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/component.h"
#include "engine/node.h"
#include "engine/template_fields.h"
#include "engine/templates.h"
#include "support/engine_fixture.h"
#include "support/log_watch.h"

namespace engine {
namespace {

using testing_support::EngineFixture;

// Exercises one field list in both directions: building a tree from JSON fills a FieldProbe
// through it, and copying a live tree writes the same fields out through Describe and reads them
// back into the copy. Each test builds a small tree from literal JSON, then compares the
// component's fields and counts the warnings logged. The list mixes plain members with an enum, a
// reference, a custom reader and a closing step, so the different ways a field is handled are
// covered together.
enum class Gear { Low = 0, High = 1 };

class FieldProbe : public Component, public Describable {
 public:
  std::string label;
  float speed = 0;
  Gear gear = Gear::Low;
  Vector3 offset;
  Ref<FieldProbe> partner;
  // Written through a setter that clamps, as components with invariants do.
  int level = 0;
  // Counts runs of the closing Then step; one build must leave it at 1.
  int readSteps = 0;

  Json Describe(const Node& root) const override { return DescribeFields(*this, Fields(), root); }

  // The list is built on the first call and shared from then on, so the registration at namespace
  // scope and Describe use the same object whichever asks first.
  static const FieldList& Fields() {
    static const FieldList list{
        fields::Member("label", &FieldProbe::label),
        fields::Member("speed", &FieldProbe::speed),
        fields::Member("gear", &FieldProbe::gear),
        fields::Member("offset", &FieldProbe::offset),
        fields::ComponentRef("partner", &FieldProbe::partner),
        fields::Custom<FieldProbe>(
            "level",
            [](FieldProbe& p, const Json& j, const std::string& key, TemplateContext&) {
              // Starting from the current level means a missing key writes the old value back
              // rather than a zero.
              int value = p.level;
              fields::Read(j, key, value);
              p.level = std::clamp(value, 0, 9);
            },
            [](const FieldProbe& p, const Node&) -> Json { return p.level; }),
        fields::Then<FieldProbe>([](FieldProbe& p, TemplateContext&) { ++p.readSteps; }),
    };
    return list;
  }
};

HALVIK_COMPONENT(FieldProbe, FieldProbe::Fields());

class TemplateFieldsTest : public EngineFixture {
 protected:
  // The template is kept in the fixture, and the next Build replaces it. A parse failure is
  // reported here with EXPECT, since a function that returns a reference cannot use ASSERT.
  Node& Build(const std::string& text, const std::string& source) {
    tmpl_ = ObjectTemplate::Parse(text, source);
    EXPECT_NE(tmpl_, nullptr);
    return Templates::Instantiate(*tmpl_);
  }
  std::shared_ptr<ObjectTemplate> tmpl_;
};

TEST_F(TemplateFieldsTest, TheListReadsEveryFieldAndItsStepsOnce) {
  Node& root = Build(R"({"name": "Root", "components": [
      {"type": "FieldProbe", "label": "lead", "speed": 2.5, "gear": 1, "offset": [1, 2, 3], "level": 40,
       "partner": {"node": "Mate"}}],
    "children": [{"name": "Mate", "components": [{"type": "FieldProbe", "label": "mate"}]}]})",
                     "probe.json");
  auto* lead = root.Get<FieldProbe>();
  ASSERT_NE(lead, nullptr);
  EXPECT_EQ(lead->label, "lead");
  EXPECT_FLOAT_EQ(lead->speed, 2.5f);
  EXPECT_EQ(lead->gear, Gear::High);
  EXPECT_EQ(lead->offset, Vector3(1, 2, 3));
  // The template asks for 40 and the custom reader clamps it to 9, so the value went through the
  // reader and was not stored directly.
  EXPECT_EQ(lead->level, 9);
  EXPECT_EQ(lead->readSteps, 1);
  ASSERT_NE(lead->partner.get(), nullptr);
  EXPECT_EQ(lead->partner->label, "mate");
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

// A key must match a field's name exactly: a misspelt "lable" and a capitalised "Speed" each give
// one warning. "type" and "enabled" are not in the field list either, yet they belong to any
// component entry and must stay silent.
TEST_F(TemplateFieldsTest, AKeyNoFieldReadsIsLoggedWithTheTemplateAndTheComponent) {
  testing_support::ExpectLog(engine::LogLevel::Warning, R"(has no field "lable")");
  testing_support::ExpectLog(engine::LogLevel::Warning, R"(has no field "Speed")");
  struct Case {
    const char* component;
    const char* stray;  // null: nothing is logged
  };
  const Case cases[] = {
      {R"({"type": "FieldProbe", "label": "x", "enabled": false})", nullptr},
      {R"({"type": "FieldProbe", "lable": "x"})", "lable"},
      {R"({"type": "FieldProbe", "Speed": 1})", "Speed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.component);
    // Without this the count of the previous case would carry over and the check for exactly one
    // warning would fail.
    log.Clear();
    Build(std::string(R"({"name": "Root", "components": [)") + c.component + "]}", "levels/probe.json");
    if (!c.stray) {
      EXPECT_EQ(log.Count(LogLevel::Warning), 0);
      continue;
    }
    ASSERT_EQ(log.Count(LogLevel::Warning), 1);
    const std::string line = log.Lines(LogLevel::Warning).front();
    EXPECT_NE(line.find("levels/probe.json"), std::string::npos) << line;
    EXPECT_NE(line.find("FieldProbe"), std::string::npos) << line;
    EXPECT_NE(line.find(std::string("\"") + c.stray + "\""), std::string::npos) << line;
  }
  log.Clear();  // the warnings above are the point of the test
}

TEST_F(TemplateFieldsTest, ACopyWritesWhatTheListReadsBackWithoutStrayKeys) {
  Node& root = Build(R"({"name": "Root", "components": [
      {"type": "FieldProbe", "label": "lead", "speed": 4, "gear": 1, "offset": [0, 1, 0], "level": 3,
       "partner": {"node": "Mate"}}],
    "children": [{"name": "Mate", "components": [{"type": "FieldProbe", "label": "mate"}]}]})",
                     "probe.json");
  Node& copy = Templates::Instantiate(root);
  auto* lead = copy.Get<FieldProbe>();
  ASSERT_NE(lead, nullptr);
  EXPECT_EQ(lead->label, "lead");
  EXPECT_FLOAT_EQ(lead->speed, 4.0f);
  EXPECT_EQ(lead->gear, Gear::High);
  EXPECT_EQ(lead->offset, Vector3(0, 1, 0));
  // A level of 3 is inside the clamp's range, so it comes back unchanged after being written and
  // read again.
  EXPECT_EQ(lead->level, 3);
  ASSERT_NE(lead->partner.get(), nullptr);
  EXPECT_EQ(&lead->partner->node(), copy.Child(0)) << "the copy's partner is the copied child";
  // Describe must write only keys the list reads; an extra one would be logged as a stray key when
  // the copy is read.
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

}  // namespace
}  // namespace engine
