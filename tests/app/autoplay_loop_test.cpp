// The headless demo through the whole loop, in game processes of their own: races back to back from the
// home page into a fresh data folder and what the store holds afterwards, and a run killed at random
// moments and restarted on the same folder.
//
// What a kill may lose. Every wallet change is saved before the game tells it ("wallet: C coins, G gems"),
// a race's level is saved at its completion and its claim pays (and saves) just before its result line.
// So after a kill the store holds exactly the last wallet told, or one step more that was saved but not
// yet told (one balance, up); its level count is the one at the start of the run plus the races whose
// result lines were printed, or one more (the race in progress was completed but not yet claimed). Every
// race with a result line keeps all it paid: only the race in progress can lose its claim.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/prefs.h"

namespace halvik {
namespace {

namespace fs = std::filesystem;

// The game beside the test programs' folder of the same build.
fs::path GameBinary() { return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "halvik-moto"; }

struct GameRun {
  std::vector<std::string> out;
  std::string err;
  bool killed = false;
  int status = -1;
};

// Runs the game headless with `args`; when `killAfterWallets` is set the process is killed with SIGKILL
// `killDelay` after it told that many wallet changes following its autoplay start line. Every line it
// printed before it died is read.
GameRun RunGame(const std::vector<std::string>& args, const fs::path& errFile, std::optional<int> killAfterWallets = {},
            std::chrono::milliseconds killDelay = {}) {
  GameRun run;
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return run;
  const fs::path game = GameBinary();
  const pid_t child = fork();
  if (child == 0) {
    dup2(pipeEnds[1], STDOUT_FILENO);
    int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err >= 0) dup2(err, STDERR_FILENO);
    close(pipeEnds[0]);
    std::vector<char*> argv{const_cast<char*>(game.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    execv(game.c_str(), argv.data());
    _exit(127);
  }
  close(pipeEnds[1]);
  std::FILE* out = fdopen(pipeEnds[0], "r");
  char* buffer = nullptr;
  std::size_t size = 0;
  int walletsAfterStart = -1;
  while (getline(&buffer, &size, out) > 0) {
    std::string line(buffer);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    run.out.push_back(line);
    if (line.starts_with("halvik-moto: autoplay: ") && walletsAfterStart < 0) walletsAfterStart = 0;
    else if (walletsAfterStart >= 0 && line.starts_with("halvik-moto: wallet: ")) ++walletsAfterStart;
    if (killAfterWallets && walletsAfterStart == *killAfterWallets && !run.killed) {
      std::this_thread::sleep_for(killDelay);
      kill(child, SIGKILL);
      run.killed = true;
    }
  }
  // Reading on to the end takes in what the process told before it died.
  std::free(buffer);
  std::fclose(out);
  int status = 0;
  waitpid(child, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  // A kill may come too late: the run had already ended by itself.
  if (run.killed && WIFEXITED(status)) run.killed = false;
  std::ifstream err(errFile);
  std::stringstream text;
  text << err.rdbuf();
  run.err = text.str();
  return run;
}

struct Wallet {
  int coins = 0;
  int gems = 0;
  bool operator==(const Wallet&) const = default;
};

// What a run told: its start, each result line's race payments, each wallet line.
struct Told {
  bool started = false;
  int startLevels = 0;
  Wallet start;
  // Wallet as told before the start line (start-up), and as told last.
  std::optional<Wallet> beforeStart, last;
  int finished = 0;
  // Start plus what the result and home lines report.
  Wallet reported;
  std::vector<int> numbers;
  // Result lines after which the wallet told differs from the start plus what the lines reported.
  int disagreements = 0;
  bool errorLine = false;
};

Told Read(const GameRun& run) {
  static const std::regex start(R"(halvik-moto: autoplay: \d+ races? from level count (\d+), wallet (-?\d+) coins, (-?\d+) gems)");
  static const std::regex wallet(R"(halvik-moto: wallet: (-?\d+) coins, (-?\d+) gems)");
  static const std::regex home(R"(halvik-moto: home: wallet ([+-]\d+) coins, ([+-]\d+) gems before race \d+ of \d+)");
  static const std::regex result(
      R"(halvik-moto: result: .*\(([+-]\d+) coins, ([+-]\d+) gems over the race\); race (\d+) of \d+.*)");
  Told told;
  Wallet pendingHome;
  for (const std::string& line : run.out) {
    std::smatch m;
    if (line.starts_with("error: ") || line.find("\nerror: ") != std::string::npos) told.errorLine = true;
    if (std::regex_match(line, m, start)) {
      told.started = true;
      told.startLevels = std::stoi(m[1]);
      told.start = told.reported = {std::stoi(m[2]), std::stoi(m[3])};
      told.beforeStart = told.last;
    } else if (std::regex_match(line, m, wallet)) {
      told.last = Wallet{std::stoi(m[1]), std::stoi(m[2])};
    } else if (std::regex_match(line, m, home)) {
      pendingHome = {std::stoi(m[1]), std::stoi(m[2])};
    } else if (std::regex_match(line, m, result)) {
      // A race counts once its result line is out; its home step with it.
      told.reported.coins += pendingHome.coins + std::stoi(m[1]);
      told.reported.gems += pendingHome.gems + std::stoi(m[2]);
      pendingHome = {};
      told.numbers.push_back(std::stoi(m[3]));
      ++told.finished;
      if (told.last.value_or(told.start) != told.reported) ++told.disagreements;
    }
  }
  return told;
}

// The store of the data folder as a new process would open it; nullopt for a key never written.
struct Store {
  std::optional<int> coins, gems;
  int levels = 0;
};

Store ReadStore(const fs::path& dataDir) {
  engine::Prefs::Open(dataDir / "prefs.db");
  Store store;
  if (engine::Prefs::HasKey("coin")) store.coins = engine::Prefs::GetInt("coin");
  if (engine::Prefs::HasKey("gem")) store.gems = engine::Prefs::GetInt("gem");
  store.levels = engine::Prefs::GetInt("gamePlayTimes");
  engine::Prefs::Close();
  return store;
}

// The store's wallet, a key never written reading as the game's initial value.
Wallet WalletOf(const Store& store, const Wallet& initial) {
  return {store.coins.value_or(initial.coins), store.gems.value_or(initial.gems)};
}

std::string Shown(const GameRun& run) {
  std::string text;
  for (const std::string& line : run.out) text += line + "\n";
  return text + run.err;
}

bool BrokenFileBeside(const fs::path& dataDir) {
  for (const auto& entry : fs::directory_iterator(dataDir))
    if (entry.path().filename().string().find(".broken-") != std::string::npos) return true;
  return false;
}

class AutoplayLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    work_ = fs::temp_directory_path() / ("halvik-loop-" + std::string(info->name()) + "-" + std::to_string(getpid()));
    fs::remove_all(work_);
    fs::create_directories(work_);
    ASSERT_TRUE(fs::exists(GameBinary())) << GameBinary();
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(work_, ignored);
  }
  std::vector<std::string> Args(int races) const {
    return {"--headless", "--autoplay", std::to_string(races), "--data-dir", (work_ / "data").string()};
  }
  fs::path work_;
};

// Under the address sanitizer a race takes many times as long: the sanitized pass plays fewer races, so
// the memory checks still see the whole loop within the suite's time limit.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kLoopRaces = 4;
#else
constexpr int kLoopRaces = 10;
#endif

TEST_F(AutoplayLoopTest, TenRacesThroughTheHomePageKeepTheirProgress) {
  GameRun run = RunGame(Args(kLoopRaces), work_ / "err.txt");
  const std::string shown = Shown(run);
  ASSERT_EQ(run.status, 0) << shown;
  Told told = Read(run);
  ASSERT_TRUE(told.started) << shown;
  std::vector<int> numbers(kLoopRaces);
  std::iota(numbers.begin(), numbers.end(), 1);
  EXPECT_EQ(told.numbers, numbers) << shown;
  EXPECT_FALSE(told.errorLine) << shown;
  EXPECT_EQ(told.disagreements, 0) << shown;
  EXPECT_EQ(run.err.find("error: "), std::string::npos) << shown;
  const std::string count = std::to_string(kLoopRaces);
  EXPECT_NE(shown.find("halvik-moto: autoplay: " + count + " of " + count + " races finished"), std::string::npos)
      << shown;

  Store store = ReadStore(work_ / "data");
  EXPECT_EQ(store.levels, told.startLevels + kLoopRaces) << shown;
  EXPECT_EQ(WalletOf(store, told.start), told.reported) << shown;
  if (told.last) {
    EXPECT_EQ(WalletOf(store, told.start), *told.last) << shown;
  }
  EXPECT_FALSE(BrokenFileBeside(work_ / "data"));
}

TEST_F(AutoplayLoopTest, KilledAtRandomMomentsLosesAtMostTheRaceInProgress) {
#if defined(__SANITIZE_ADDRESS__)
  // Fewer races and kills in the sanitized pass, as above; the memory checks still see every restart.
  constexpr int kRaces = 4;
  constexpr int kKills = 2;
#else
  constexpr int kRaces = 20;
  constexpr int kKills = 6;
#endif
  std::mt19937 random(20261228);
  const fs::path data = work_ / "data";
  std::optional<Wallet> initial;
  Store before;
  int finished = 0;
  for (int round = 0; round <= kKills && finished < kRaces; ++round) {
    const bool kill = round < kKills;
    // Half the kills come right after a change was told, before anything else could save it; the others
    // anywhere up to a race later.
    const int afterWallets = std::uniform_int_distribution<int>(1, 8)(random);
    const bool atOnce = std::bernoulli_distribution(0.5)(random);
    const auto delay = std::chrono::milliseconds(atOnce ? 0 : std::uniform_int_distribution<int>(0, 1500)(random));
    GameRun run = RunGame(Args(kRaces - finished), work_ / "err.txt", kill ? std::optional<int>(afterWallets) : std::nullopt,
                      delay);
    const std::string shown = "round " + std::to_string(round) + "\n" + Shown(run);
    Told told = Read(run);
    ASSERT_TRUE(told.started) << shown;
    if (!initial) initial = told.beforeStart.value_or(told.start);
    // The game reopened the store whole: it starts from what the previous run left (start-up may pay).
    if (round > 0 && !told.beforeStart) {
      EXPECT_EQ(told.start, WalletOf(before, *initial)) << shown;
    }
    EXPECT_EQ(told.startLevels, before.levels) << shown;
    EXPECT_EQ(run.err.find("error: "), std::string::npos) << shown;
    EXPECT_FALSE(told.errorLine) << shown;
    EXPECT_EQ(told.disagreements, 0) << shown;

    Store after = ReadStore(data);
    EXPECT_FALSE(BrokenFileBeside(data)) << shown;
    const Wallet stored = WalletOf(after, *initial);
    const Wallet lastTold = told.last.value_or(told.start);
    if (!run.killed) {
      EXPECT_EQ(run.status, 0) << shown;
      EXPECT_EQ(stored, lastTold) << shown;
      EXPECT_EQ(after.levels, told.startLevels + told.finished) << shown;
    } else {
      // The last wallet told, or one saved step more on one balance.
      bool oneUntoldStep = (stored.coins > lastTold.coins && stored.gems == lastTold.gems) ||
                           (stored.gems > lastTold.gems && stored.coins == lastTold.coins);
      EXPECT_TRUE(stored == lastTold || oneUntoldStep) << shown;
      EXPECT_GE(after.levels, told.startLevels + told.finished) << shown;
      EXPECT_LE(after.levels, told.startLevels + told.finished + 1) << shown;
    }
    // Nothing a finished race paid is lost; the race in progress only adds what it saved.
    EXPECT_GE(stored.coins, told.reported.coins) << shown;
    EXPECT_GE(stored.gems, told.reported.gems) << shown;
    finished += told.finished;
    before = after;
  }
  EXPECT_EQ(finished, kRaces);
}

}  // namespace
}  // namespace halvik
