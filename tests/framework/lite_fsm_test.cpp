/*
 * Checks a state machine in which SetNextState stores a request and Update carries it out. A tick
 * either switches, calling the old state's exit and then the new one's enter, or calls the current
 * state's update, so a state gets its first update one tick after entering. A request for None is
 * the exception and exits at once. One test compares recorded callbacks for short step lists; the
 * others cover the values a state carries, requests from inside callbacks, errors, clearing and
 * typed parameters.
 */
#include "framework/lite_fsm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace halvik {
namespace {

// A machine with states A, B and C whose callbacks record "<event><name>" ("+A" enter, "A" update,
// "-A" exit).
struct Machine {
  LiteFSM fsm;
  std::vector<std::string> log;
  // The callbacks capture this, so a Machine must stay where it was built; a copy's callbacks
  // would write to the original's log.
  Machine() {
    for (const char* name : {"A", "B", "C"}) {
      std::string n = name;
      fsm.Add(
          n, [this, n](LiteFSMState&) { log.push_back("+" + n); },
          [this, n](LiteFSMState&) { log.push_back(n); }, [this, n](LiteFSMState&) { log.push_back("-" + n); });
    }
  }
  // Steps: "A" requests A, "u" updates, "L"/"l" lock and unlock, "N" requests None.
  std::string Run(const std::vector<std::string>& steps) {
    for (const auto& step : steps) {
      if (step == "u") {
        fsm.Update(0.1f);
      } else if (step == "L") {
        fsm.StateLocked = true;
      } else if (step == "l") {
        fsm.StateLocked = false;
      } else if (step == "N") {
        fsm.SetNextState("None");
      } else {
        fsm.SetNextState(step);
      }
    }
    std::string joined;
    for (const auto& entry : log) joined += (joined.empty() ? "" : " ") + entry;
    return joined;
  }
};

TEST(LiteFSM, RequestAndUpdateSequences) {
  struct Case {
    const char* what;
    std::vector<std::string> steps;
    std::string expected;
    std::string current;  // "" for none
  };
  // A request for the current state clears the pending one: in A, u, B, A, u the B is forgotten
  // and the last tick updates A. Requests made under the lock are dropped, not postponed, so B has
  // to be requested again after unlocking.
  const Case cases[] = {
      {"first request enters on the next update, no update that tick", {"A", "u", "u"}, "+A A", "A"},
      {"nothing before a request", {"u", "u"}, "", ""},
      {"switch: exit old, enter new", {"A", "u", "B", "u", "u"}, "+A -A +B B", "B"},
      {"two requests before one update: the last wins", {"A", "u", "B", "C", "u"}, "+A -A +C", "C"},
      {"own name never re-enters and cancels a pending request", {"A", "u", "B", "A", "u"}, "+A A", "A"},
      {"None exits at once; the next update does nothing", {"A", "u", "N", "u"}, "+A -A", ""},
      {"locked: requests, None included, are ignored; updates go on", {"A", "u", "L", "B", "N", "u"}, "+A A", "A"},
      {"unlocked again", {"A", "u", "L", "B", "l", "B", "u"}, "+A -A +B", "B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Machine m;
    EXPECT_EQ(m.Run(c.steps), c.expected);
    EXPECT_EQ(m.fsm.CurState() ? m.fsm.CurState()->Name : "", c.current);
  }
}

TEST(LiteFSM, StateBookkeeping) {
  LiteFSM fsm;
  std::vector<std::string> seen;
  // The entering tick counts neither as a loop nor as time. The next two ticks give loop 1 at 0.25
  // and loop 2 at 0.50, both advanced before the callback runs.
  auto& a = fsm.Add("A", nullptr, [&](LiteFSMState& s) {
    seen.push_back(std::to_string(s.LoopTimes) + "@" + std::to_string(s.TickTime).substr(0, 4));
  }, nullptr);
  // The reference a is still used after this second Add, so adding states must not move existing
  // ones.
  auto& b = fsm.Add("B", [&](LiteFSMState& s) {
    seen.push_back("enter B after " + s.LastState + " tick " + std::to_string(s.TickTime).substr(0, 3));
  }, nullptr, nullptr);
  EXPECT_EQ(a.Performer, &fsm);
  fsm.SetNextState("A");
  fsm.Update(0.25f);
  EXPECT_EQ(a.LastState, "None");
  fsm.Update(0.25f);
  fsm.Update(0.25f);
  fsm.SetNextState("B");
  fsm.Update(0.25f);
  EXPECT_EQ(seen, (std::vector<std::string>{"1@0.25", "2@0.50", "enter B after A tick 0.0"}));
  EXPECT_EQ(b.LastState, "A");
  EXPECT_FLOAT_EQ(a.DeltaTime, 0.25f);
}

TEST(LiteFSM, RequestsInsideCallbacks) {
  LiteFSM fsm;
  std::vector<std::string> log;
  // The switch to B is already under way when A exits, and completing it discards this request.
  // B's enter callback runs after that point, so its request survives until the next tick.
  fsm.Add("A", nullptr, nullptr, [&](LiteFSMState& s) { s.Performer->SetNextState("C"); });  // lost
  fsm.Add("B", [&](LiteFSMState& s) {
    log.push_back("+B");
    s.Performer->SetNextState("C");  // stays pending
  }, nullptr, [&](LiteFSMState&) { log.push_back("-B"); });
  fsm.Add("C", [&](LiteFSMState&) { log.push_back("+C"); }, nullptr, nullptr);
  fsm.SetNextState("A");
  fsm.Update(0.1f);
  fsm.SetNextState("B");
  fsm.Update(0.1f);
  EXPECT_EQ(fsm.CurState()->Name, "B") << "a request inside an exit callback is lost";
  EXPECT_EQ(fsm.NextState(), "C");
  fsm.Update(0.1f);
  EXPECT_EQ(log, (std::vector<std::string>{"+B", "-B", "+C"}));
}

TEST(LiteFSM, ErrorsAndClear) {
  LiteFSM fsm;
  fsm.Add("A", nullptr, nullptr, nullptr);
  EXPECT_THROW(fsm.Add("A", nullptr, nullptr, nullptr), std::invalid_argument);
  // The name is not checked here; Update throws on it, and goes on throwing until another request
  // replaces it.
  fsm.SetNextState("Missing");
  EXPECT_THROW(fsm.Update(0.1f), std::out_of_range);
  EXPECT_THROW(fsm.Update(0.1f), std::out_of_range) << "the bad request stays pending";
  fsm.SetNextState("A");
  fsm.Update(0.1f);
  EXPECT_EQ(fsm.CurState()->Name, "A");

  int exits = 0;
  fsm.Clear();
  EXPECT_EQ(fsm.CurState(), nullptr);
  // Adding A again without an exception shows that Clear removed the old one. Entering it exits
  // nothing, since Clear also forgot the current state.
  fsm.Add("A", nullptr, nullptr, [&](LiteFSMState&) { ++exits; });
  fsm.SetNextState("A");
  fsm.Update(0.1f);
  EXPECT_EQ(fsm.CurState()->LastState, "None");
  EXPECT_EQ(exits, 0);
}

TEST(LiteFSM, ParametersPerType) {
  LiteFSM fsm;
  EXPECT_EQ(fsm.GetIntParam("x", 7), 7);
  fsm.SetIntParam("x", 1);
  // Parameters are stored by type, so the int x and the float x do not overwrite each other.
  fsm.SetFloatParam("x", 2.5f);
  EXPECT_EQ(fsm.GetIntParam("x", 7), 1);
  EXPECT_FLOAT_EQ(fsm.GetFloatParam("x", 9.0f), 2.5f);
  EXPECT_EQ(fsm.GetVec3Param("v"), engine::Vector3::zero);
  EXPECT_EQ(fsm.GetNodeParam("n"), nullptr);
  EXPECT_EQ(fsm.SetStringParam("s", "text"), "text");
  EXPECT_EQ(fsm.GetStringParam("s", ""), "text");
}

}  // namespace
}  // namespace halvik
