// The desktop's platform side: what each message of the game does on the desktop, with the
// browser and dialogs replaced by a recorder; then the real process starting, against small
// stand-in programs so that no window ever opens.

#include "platform/desktop/DesktopPlatformSide.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Director.h"
#include "support/TempDir.h"

namespace tessellon::desktop {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;
using Strings = std::vector<std::string>;

// Notes each call and starts nothing. askRate() only keeps the callback, so a test decides when,
// on which thread and with which choice the dialog is answered, or leaves it open.
class RecordingCommands : public ExternalCommands {
  public:
    void open(const std::string& url) override { opened.push_back(url); }
    void showInfo(const std::string& text) override { shown.push_back(text); }
    void askRate(std::function<void(RateChoice)> answered) override {
        pending.push_back(std::move(answered));
    }

    Strings opened, shown;
    // One entry for each dialog asked for; calling it plays the player's answer.
    std::vector<std::function<void(RateChoice)>> pending;
};

// A link that passes as a store page. Tests that need a missing or unusable one build a platform
// side of their own.
constexpr const char* kStore = "https://store.example.com/tessellon";

// Connects a platform side with recorded commands to the shared bridge. The director and the
// bridge are shared by the whole process, so both are reset before and after each test, lest the
// state of one test reach the next.
class DesktopPlatformSideTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Director::shared().reset();
        MessageBridge::shared().reset();
        // The platform side takes over the recorder; commands_ stays as a plain pointer to it,
        // good only while side_ lives.
        side_ = std::make_unique<DesktopPlatformSide>(std::unique_ptr<ExternalCommands>(commands_), kStore);
        MessageBridge::shared().setReceiver(side_.get());
    }
    void TearDown() override {
        // The fixture's members outlive TearDown(), so side_ still exists while the bridge is
        // reset.
        MessageBridge::shared().reset();
        eng::Director::shared().reset();
    }

    // Goes through the bridge, not straight to side_, so that encoding and delivery are tested
    // along with the reaction.
    static void send(const std::string& name, const json& params = json::object()) {
        MessageBridge::shared().send(name, params);
    }
    // Runs frames of a sixtieth of a second. Rating answers are delivered during a frame, so a
    // test has to step before it can see one.
    static void step(int frames) {
        for (int i = 0; i < frames; ++i) eng::Director::shared().step(1.0 / 60.0);
    }

    RecordingCommands* commands_ = new RecordingCommands;  // owned by side_
    std::unique_ptr<DesktopPlatformSide> side_;
};

TEST_F(DesktopPlatformSideTest, ExitEndsTheFrameLoop) {
    send("exitGameNow");
    EXPECT_TRUE(eng::Director::shared().isEnding());
}

// Two requests count as two, without merging. Neither may open a link, show a dialog or end the
// game.
TEST_F(DesktopPlatformSideTest, AdvertisementsAreCountedAndNothingShows) {
    send("showAdFullScreen");
    send("showAdFullScreen");
    EXPECT_EQ(side_->fullScreenAdsRequested(), 2);
    EXPECT_TRUE(commands_->opened.empty());
    EXPECT_TRUE(commands_->shown.empty());
    EXPECT_FALSE(eng::Director::shared().isEnding());
}

// A usable store link opens without a dialog. One that is empty, has another scheme or none, or
// holds a space counts as no store page, and the player gets a thank-you text instead.
TEST_F(DesktopPlatformSideTest, RateOpensTheStorePageOrSaysThereIsNoneYet) {
    send("rateGame");
    EXPECT_EQ(commands_->opened, Strings{kStore});
    EXPECT_TRUE(commands_->shown.empty());

    for (const char* store : {"", "file:///usr/share/tessellon", "store.example.com", "https://a b"}) {
        auto commands = std::make_unique<RecordingCommands>();
        // The recorder moves into `side` on the next line; this pointer still reaches it until the
        // loop pass ends.
        RecordingCommands* seen = commands.get();
        DesktopPlatformSide side(std::move(commands), store);
        // Handed over directly, because the bridge's receiver is still the fixture's side_.
        side.receiveCppMessage(MessageBridge::encode("rateGame", json::object()));
        EXPECT_TRUE(seen->opened.empty()) << store;
        EXPECT_EQ(seen->shown, Strings{"Thank you! Rating opens once a store page is set."}) << store;
    }
}

TEST_F(DesktopPlatformSideTest, MoreGamesOpensOnlyWebLinksLosingTheirTrailingLineBreak) {
    struct Case {
        json link;
        const char* opened;  // null: nothing opens
    };
    // The long row comes to 2120 characters (20 for the start, 2100 for the path). The number and
    // the null show that a link which is not a string is ignored like a bad one.
    const Case cases[] = {
        {"https://example.com/game?id=7&x=%20", "https://example.com/game?id=7&x=%20"},
        {"http://example.com", "http://example.com"},
        {"https://example.com/app\n", "https://example.com/app"},
        {"https://example.com/app\r\n", "https://example.com/app"},
        {"javascript:alert(1)", nullptr},
        {"file:///etc/passwd", nullptr},
        {"http://a b", nullptr},
        {"", nullptr},
        {"https://example.com/app\n\tx", nullptr},
        {"https://example.com/\tx", nullptr},
        {"https://example.com/\"x\"", nullptr},
        {"https:///etc/passwd", nullptr},
        {"https://ex\xc3\xa4mple.com", nullptr},
        {"https://example.com/" + std::string(2100, 'a'), nullptr},
        {42, nullptr},
        {json(), nullptr},
    };
    for (const Case& c : cases) {
        // The recorder lasts for the whole test, so it is emptied for each row.
        commands_->opened.clear();
        send("moreGame", json{{"IdMoreGame", c.link}});
        EXPECT_EQ(commands_->opened, c.opened ? Strings{c.opened} : Strings{}) << c.link.dump();
    }
}

// A score has to arrive as a string of digits. Markup, a JSON number or a missing key is shown as
// "-", so 12 gives "Survival: -" where "12" would give a score. "0" is a real score and stays "0".
TEST_F(DesktopPlatformSideTest, LeaderboardShowsBothHighScores) {
    struct Case {
        json params;
        const char* text;
    };
    const Case cases[] = {
        {{{"key_hScore_puzzle", "1250"}, {"key_hScore_survival", "0"}},
         "High scores\nClassic: 1250\nSurvival: 0"},
        {{{"key_hScore_puzzle", "<b>9</b>"}, {"key_hScore_survival", 12}},
         "High scores\nClassic: -\nSurvival: -"},
        {json::object(), "High scores\nClassic: -\nSurvival: -"},
    };
    for (const Case& c : cases) {
        commands_->shown.clear();
        send("submitHighScoreLeaderboard", c.params);
        EXPECT_EQ(commands_->shown, Strings{c.text});
    }
}

// The rows are empty text, text that is not JSON, JSON that is not an object, a method name that
// is not a string, and an unknown method.
TEST_F(DesktopPlatformSideTest, UnknownOrBrokenMessagesDoNothing) {
    for (const std::string text :
         {"", "not json", "[]", R"({"calling_method_name":3})",
          R"({"calling_method_name":"openEverything","calling_method_params":{}})"}) {
        // Goes past the bridge, since send() takes a name and parameters and cannot carry broken
        // text.
        side_->receiveCppMessage(text);
    }
    EXPECT_TRUE(commands_->opened.empty());
    EXPECT_TRUE(commands_->shown.empty());
    EXPECT_TRUE(commands_->pending.empty());
    EXPECT_FALSE(eng::Director::shared().isEnding());
}

// Follows an answer from the dialog's thread to the game: the callback hands the choice over, and
// the next frame delivers it as callbackRate to the registered group. Rate opens the store page as
// well. Unavailable stands for a dialog that could not be shown and gives the game no answer.
TEST_F(DesktopPlatformSideTest, RatingDialogAnswersReachTheBridge) {
    struct Case {
        RateChoice choice;
        const char* answer;  // null: no answer
        bool storeOpened;
    };
    const Case cases[] = {
        {RateChoice::Rate, "rate", true},
        {RateChoice::RemindLater, "remind", false},
        {RateChoice::NotNow, "later", false},
        {RateChoice::Unavailable, nullptr, false},
    };
    for (const Case& c : cases) {
        std::vector<json> answers;
        MessageBridge::shared().registerCallback(
            "RateGameSelectors", "callBackRequestGame",
            [&answers](eng::Node*, const json& params) { answers.push_back(params); }, nullptr);
        commands_->opened.clear();
        // Without this, pending[0] would be the callback of the row before.
        commands_->pending.clear();

        send("requestRateGame");
        ASSERT_EQ(commands_->pending.size(), 1u);
        std::thread dialog(commands_->pending[0], c.choice);  // the dialog answers on its own thread
        // Joined before looking, so the answer has certainly been given: an empty list then shows
        // that it waits for a frame, not that the thread was slow.
        dialog.join();
        EXPECT_TRUE(answers.empty()) << "delivered on the main thread, not the dialog's";
        step(1);

        if (c.answer) {
            EXPECT_EQ(answers, (std::vector<json>{{{"callbackRate", c.answer}}}));
        } else {
            EXPECT_TRUE(answers.empty());
        }
        EXPECT_EQ(commands_->opened, c.storeOpened ? Strings{kStore} : Strings{});
        // The callback refers to this row's `answers`, so it has to go before the vector does.
        MessageBridge::shared().removeGroup("RateGameSelectors");
    }
}

// A request made while a dialog is open is dropped: it neither opens a second dialog nor gets an
// answer of its own later. The answer to the first one clears the way for the next request.
TEST_F(DesktopPlatformSideTest, OneRatingDialogAtATime) {
    std::vector<json> answers;
    MessageBridge::shared().registerCallback(
        "RateGameSelectors", "callBackRequestGame",
        [&answers](eng::Node*, const json& params) { answers.push_back(params); }, nullptr);
    send("requestRateGame");
    send("requestRateGame");
    ASSERT_EQ(commands_->pending.size(), 1u);
    EXPECT_TRUE(side_->isRatingDialogOpen());
    commands_->pending[0](RateChoice::NotNow);
    step(1);
    EXPECT_EQ(answers, (std::vector<json>{{{"callbackRate", "later"}}})) << "one dialog, one answer";
    EXPECT_FALSE(side_->isRatingDialogOpen());

    send("requestRateGame");
    EXPECT_EQ(commands_->pending.size(), 2u) << "once answered, the next request asks again";
    MessageBridge::shared().removeGroup("RateGameSelectors");
}

// With an empty store link there is no page to rate on, so the player is not asked. The request
// still gets its answer, "later", as if the player had put it off.
TEST_F(DesktopPlatformSideTest, WithoutAStorePageTheRequestIsAnsweredLaterAndNothingShows) {
    auto commands = std::make_unique<RecordingCommands>();
    RecordingCommands* seen = commands.get();
    DesktopPlatformSide side(std::move(commands), "");
    MessageBridge::shared().setReceiver(&side);
    std::vector<json> answers;
    MessageBridge::shared().registerCallback(
        "RateGameSelectors", "callBackRequestGame",
        [&answers](eng::Node*, const json& params) { answers.push_back(params); }, nullptr);

    send("requestRateGame");
    EXPECT_TRUE(answers.empty()) << "answered like any platform side: in a later frame";
    step(1);
    EXPECT_EQ(answers, (std::vector<json>{{{"callbackRate", "later"}}}));
    EXPECT_TRUE(seen->pending.empty());
    EXPECT_TRUE(seen->shown.empty());
    EXPECT_TRUE(seen->opened.empty());
    // The local `side` is destroyed at the end of this test, so the bridge is given back to the
    // fixture's side_ first.
    MessageBridge::shared().setReceiver(side_.get());
    MessageBridge::shared().removeGroup("RateGameSelectors");
}

// Plays a dialog that is answered after the game has quit. The stored callback, and whatever it
// leaves for a later frame, must cope with the platform side being gone.
TEST_F(DesktopPlatformSideTest, LateDialogAnswerAfterThePlatformSideIsGoneOpensNothing) {
    send("requestRateGame");
    ASSERT_EQ(commands_->pending.size(), 1u);
    // Copied out, because the recorder and its list are destroyed together with side_.
    auto answered = commands_->pending[0];
    MessageBridge::shared().setReceiver(nullptr);
    side_.reset();
    commands_ = nullptr;
    std::vector<json> answers;
    MessageBridge::shared().registerCallback(
        "RateGameSelectors", "callBackRequestGame",
        [&answers](eng::Node*, const json& params) { answers.push_back(params); }, nullptr);
    answered(RateChoice::Rate);
    step(2);  // must not touch the destroyed object
    EXPECT_TRUE(answers.empty()) << "no answer for a game that has quit";
}

// Status 0 means Rate, whatever was printed. Status 1 is shared by two buttons and told apart by
// the output: the full label, with or without its line break, means RemindLater, while "Remind me"
// alone is NotNow. The other statuses, here 5 and -1, are NotNow even when the label was printed.
TEST(DesktopRateDialog, ExitStatusAndOutputGiveTheChoice) {
    struct Case {
        int status;
        const char* output;
        RateChoice choice;
    };
    const Case cases[] = {
        {0, "", RateChoice::Rate},
        {1, "Remind me later\n", RateChoice::RemindLater},
        {1, "Remind me later", RateChoice::RemindLater},
        {1, "", RateChoice::NotNow},
        {1, "Remind me", RateChoice::NotNow},
        {0, "Remind me later\n", RateChoice::Rate},
        {5, "", RateChoice::NotNow},
        {-1, "Remind me later\n", RateChoice::NotNow},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rateChoiceFromDialog(c.status, c.output), c.choice) << c.status << " '" << c.output << "'";
}

// --- the real process starting, against stand-in programs ------------------------------------

class SystemCommandsTest : public ::testing::Test {
  protected:
    // A stand-in for the browser or dialog: records its arguments one per line, then runs `tail`.
    std::string standIn(const std::string& name, const std::string& tail) {
        const std::filesystem::path script = dir_.path() / name;
        // The arguments go to a .tmp file that is then renamed, so argsOf(), which waits for the
        // final name, cannot read half a list. `tail` comes last: even if it hangs or kills the
        // script, the arguments are there.
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \""
                              << argsFile(name) << ".tmp\"\nmv \"" << argsFile(name) << ".tmp\" \""
                              << argsFile(name) << "\"\n"
                              << tail << "\n";
        // The script is started as a program, so it must be executable. The stream above was
        // closed at the end of its statement; Linux refuses to execute a file that is still open
        // for writing.
        chmod(script.c_str(), 0755);
        return script.string();
    }
    std::string argsFile(const std::string& name) const { return (dir_.path() / (name + ".args")).string(); }

    // The arguments a stand-in received, once it has written them (bounded wait).
    Strings argsOf(const std::string& name) const {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        // The program runs beside the test and may not have written yet. After ten seconds the
        // list comes back empty and the caller's comparison fails, where an endless wait would
        // hang the run.
        while (!std::filesystem::exists(argsFile(name)) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(5ms);
        std::ifstream in(argsFile(name));
        Strings lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // Runs askRate and waits for its answer (bounded).
    static std::optional<RateChoice> ask(SystemCommands& commands) {
        std::mutex m;
        std::optional<RateChoice> result;
        // The answer may come from another thread, so it is stored under the lock that the polling
        // loop takes.
        commands.askRate([&](RateChoice c) {
            std::lock_guard lock(m);
            result = c;
        });
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < deadline) {
            {
                // Held only for this block: keeping it during the sleep would shut the answer out.
                std::lock_guard lock(m);
                if (result) return result;
            }
            std::this_thread::sleep_for(5ms);
        }
        return std::nullopt;
    }

    eng_test::TempDir dir_;
};

// Read by a shell, this URL would create the file `pwned`, through ";" as well as through
// "$(...)". It has to arrive as one unchanged argument, and the file must not appear.
TEST_F(SystemCommandsTest, OpenPassesTheUrlAsOneArgumentWithoutAShell) {
    const std::string pwned = (dir_.path() / "pwned").string();
    // The program for links comes first, the one for dialogs second; "unused" fills the place of
    // the one this test never starts.
    SystemCommands commands({standIn("opener", "exit 0"), "unused"});
    const std::string url = "http://x/;touch " + pwned + ";$(touch " + pwned + ")";
    commands.open(url);
    // Waits for the opener, so the file is looked for only after the program has run.
    EXPECT_EQ(argsOf("opener"), Strings{url});
    EXPECT_FALSE(std::filesystem::exists(pwned));
}

// --no-markup has the dialog show the tags and the "&" as they are, and $HOME arrives unexpanded.
TEST_F(SystemCommandsTest, InfoDialogGetsPlainText) {
    SystemCommands commands({"unused", standIn("dialog", "exit 0")});
    commands.showInfo("Classic: <b>1</b> & $HOME");
    EXPECT_EQ(argsOf("dialog"),
              (Strings{"--info", "--title=Tessellon", "--no-markup", "--text=Classic: <b>1</b> & $HOME"}));
}

TEST_F(SystemCommandsTest, RateDialogOffersThreeChoicesAndReadsTheAnswer) {
    struct Case {
        const char* tail;
        RateChoice choice;
    };
    const Case cases[] = {
        {"exit 0", RateChoice::Rate},
        {"echo 'Remind me later'; exit 1", RateChoice::RemindLater},
        {"exit 1", RateChoice::NotNow},
        {"kill -9 $$", RateChoice::NotNow},
    };
    for (const Case& c : cases) {
        // Removed so that the list checked after the loop is the one written by the last row's
        // dialog.
        std::filesystem::remove(argsFile("dialog"));
        SystemCommands commands({"unused", standIn("dialog", c.tail)});
        EXPECT_EQ(ask(commands), c.choice) << c.tail;
    }
    EXPECT_EQ(argsOf("dialog"), (Strings{"--question", "--title=Tessellon", "--no-markup",
                                         "--text=Enjoying Tessellon? Please rate it.", "--ok-label=Rate now",
                                         "--cancel-label=Not now", "--extra-button=Remind me later"}));
}

// Whether the process is gone or has exited (bounded wait).
bool endsSoon(pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string all;
        std::getline(stat, all);
        const std::size_t close = all.rfind(')');
        // The process is over when its stat file cannot be read or its state is Z: exited, but not
        // yet collected by its parent. The state stands two places after the last ')': in "42 (sh)
        // Z 1" these are positions 6 and 8. The npos test must come before compare(), since npos +
        // 2 would wrap round to 1.
        if (!stat || close == std::string::npos || all.compare(close + 2, 1, "Z") == 0) return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

// Destroying SystemCommands has to end a dialog that is still waiting, and the open question still
// has to be answered, as NotNow.
TEST_F(SystemCommandsTest, DialogsStillOpenCloseWhenTheGameQuits) {
    const std::string pidFile = (dir_.path() / "dialog.pid").string();
    // The script writes its process id and then becomes "sleep 60" through exec, which keeps that
    // id, so the number belongs to the waiting dialog itself. Moving the file into place means
    // that a pidFile which exists is complete.
    auto commands = std::make_unique<SystemCommands>(
        CommandNames{"unused", standIn("dialog", "echo $$ > " + pidFile + ".tmp; mv " + pidFile + ".tmp " +
                                                     pidFile + "; exec sleep 60")});
    std::optional<RateChoice> answer;
    std::mutex m;
    commands->askRate([&](RateChoice c) {
        std::lock_guard lock(m);
        answer = c;
    });
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!std::filesystem::exists(pidFile) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    pid_t pid = 0;
    std::ifstream(pidFile) >> pid;
    // Stays 0 when no id was read. The test must stop then, as kill() takes 0 to mean the whole
    // process group.
    ASSERT_GT(pid, 0);
    // Leaves time for an early exit to show. Signal 0 sends nothing and only asks whether the
    // process exists.
    std::this_thread::sleep_for(50ms);
    ASSERT_EQ(kill(pid, 0), 0) << "the dialog waits for the player";

    commands.reset();  // the game quits
    // The wait is at most ten seconds, far less than the sleep of 60, so the dialog cannot have
    // ended by itself.
    EXPECT_TRUE(endsSoon(pid)) << "the rating dialog is still on screen";
    // The answer may arrive on another thread after the dialog has ended, so it gets a wait of its
    // own.
    const auto answered = std::chrono::steady_clock::now() + 10s;
    for (;;) {
        {
            std::lock_guard lock(m);
            if (answer || std::chrono::steady_clock::now() > answered) break;
        }
        std::this_thread::sleep_for(5ms);
    }
    std::lock_guard lock(m);
    EXPECT_EQ(answer, RateChoice::NotNow);
}

TEST_F(SystemCommandsTest, ProgramsInheritNoDescriptorOfTheGame) {
    const int raw = ::open("/dev/null", O_RDONLY);  // not close-on-exec
    // F_DUPFD gives the lowest free number from 100 up, well above those a shell uses itself, and
    // leaves close-on-exec off.
    const int leaky = fcntl(raw, F_DUPFD, 100);
    ::close(raw);
    ASSERT_GE(leaky, 100);
    const std::string fd = "/proc/$$/fd/" + std::to_string(leaky);
    // Inside the script `$$` is the shell's own id, so it looks at its own descriptors. The final
    // "exit 0" keeps a failed test from becoming the exit status, which ask() below has to see as
    // Rate.
    const std::string check = "[ -e " + fd + " ] && echo leaked > " + argsFile("leak") + "; exit 0";
    SystemCommands commands({standIn("opener", check), standIn("dialog", check)});
    commands.open("https://example.com/");
    commands.showInfo("High scores");
    EXPECT_EQ(ask(commands), RateChoice::Rate);
    EXPECT_FALSE(argsOf("opener").empty());
    EXPECT_FALSE(argsOf("dialog").empty());
    // The argument files appear before the check runs, so the check gets a moment to finish.
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(std::filesystem::exists(argsFile("leak")));
    ::close(leaky);
}

// With no dialog program to start, the information text goes to stderr with a line break added.
// The rating question has no such substitute and is answered with Unavailable.
TEST_F(SystemCommandsTest, MissingDialogProgramFallsBackToStderr) {
    SystemCommands commands({"unused", (dir_.path() / "no-such-dialog").string()});
    testing::internal::CaptureStderr();
    commands.showInfo("High scores\nClassic: 3");
    // Read straight after the call, so the text must have been written by the time showInfo()
    // returns.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "High scores\nClassic: 3\n");
    EXPECT_EQ(ask(commands), RateChoice::Unavailable);
}

// --- the bridge log ---------------------------------------------------------------------------

TEST(DesktopBridgeLog, AppendsEveryOutgoingMessageOnItsOwnLine) {
    eng_test::TempDir dir;
    const std::filesystem::path log = dir.path() / "bridge.log";
    // A line from before shows that the log is added to and not emptied.
    std::ofstream(log) << "earlier run\n";
    MessageBridge::shared().reset();
    ASSERT_TRUE(installBridgeLog(log));
    MessageBridge::shared().send("showAdFullScreen");
    MessageBridge::shared().send("moreGame", json{{"IdMoreGame", "a\nb\xc3\xa9"}});
    MessageBridge::shared().reset();  // drops the tap and with it the file

    std::ifstream in(log);
    std::stringstream all;
    all << in.rdbuf();
    EXPECT_EQ(all.str(),
              "earlier run\n"
              R"({"calling_method_name":"showAdFullScreen","calling_method_params":{}})"
              "\n"
              R"({"calling_method_name":"moreGame","calling_method_params":{"IdMoreGame":"a\nb\u00e9"}})"
              "\n");
}

TEST(DesktopBridgeLog, UnopenableFileIsReportedOnceAndIgnored) {
    eng_test::TempDir dir;
    // The folder does not exist, so the file cannot be created.
    const std::filesystem::path log = dir.path() / "missing-folder" / "bridge.log";
    MessageBridge::shared().reset();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(installBridgeLog(log));
    EXPECT_TRUE(MessageBridge::shared().send("rateGame"));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(log.string()), std::string::npos);
    // One line break means one line: the failure is told at installation, and the send() after it
    // adds nothing.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
    MessageBridge::shared().reset();
}

}  // namespace
}  // namespace tessellon::desktop
