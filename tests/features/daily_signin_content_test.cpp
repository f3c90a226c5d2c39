// The shipped sign-in content: every row of the sign-in table, and the coin and gem pictures of the
// video button, name a sprite of the game atlas, so that no slot of the popup is drawn without its icon.
#include <gtest/gtest.h>

#include <string>

#include "data/config_manager.h"
#include "data/feature_tables.h"
#include "framework/panex_atlas.h"
#include "support/engine_fixture.h"

namespace halvik {
namespace {

class DailySigninContent : public testing_support::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    ConfigManager::Reset();
  }
  void TearDown() override {
    ConfigManager::Reset();
    EngineFixture::TearDown();
  }
};

TEST_F(DailySigninContent, EverySigninIconIsASpriteOfTheGameAtlas) {
  ASSERT_FALSE(SigninTemplate::Lis().empty());
  for (const SigninTemplate* row : SigninTemplate::Lis()) {
    SCOPED_TRACE("sign-in row " + row->key);
    EXPECT_NE(PanexAtlas::GetSprite(row->icon), nullptr) << row->icon;
  }
  for (const char* name : {"game_coin", "game_diamond"}) EXPECT_NE(PanexAtlas::GetSprite(name), nullptr) << name;
}

}  // namespace
}  // namespace halvik
