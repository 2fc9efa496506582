#include "platform/desktop/ExternalCommands.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace tessellon::desktop {

// A dialog's pid stays in the set until its exit has been seen and before it is reaped, so a
// pid in the set is never one that the system may already have given to another process.
struct SystemCommands::OpenDialogs {
    std::mutex mutex;
    std::set<pid_t> pids;
    bool closed = false;  // the game has quit: a dialog starting now is closed at once

    void add(pid_t pid) {
        std::lock_guard lock(mutex);
        pids.insert(pid);
        if (closed) kill(pid, SIGTERM);
    }
    void remove(pid_t pid) {
        std::lock_guard lock(mutex);
        pids.erase(pid);
    }
    void closeAll() {
        std::lock_guard lock(mutex);
        closed = true;
        for (const pid_t pid : pids) kill(pid, SIGTERM);
    }
};

namespace {

using OpenDialogs = SystemCommands::OpenDialogs;

constexpr std::size_t kMaxDialogOutput = 4096;
constexpr int kFirstNonStandardFd = STDERR_FILENO + 1;

// Starts `args` found in PATH, its stdout sent to `stdoutFd` when given; null when it cannot
// run. The child keeps standard input, output and error and no other descriptor of the game,
// whether or not it was opened close-on-exec.
std::optional<pid_t> spawn(const std::vector<std::string>& args, std::optional<int> stdoutFd = std::nullopt) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return std::nullopt;
    bool ready = !stdoutFd || posix_spawn_file_actions_adddup2(&actions, *stdoutFd, STDOUT_FILENO) == 0;
    ready = ready && posix_spawn_file_actions_addclosefrom_np(&actions, kFirstNonStandardFd) == 0;
    pid_t pid = -1;
    const int error = ready ? posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) : -1;
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return std::nullopt;
    return pid;
}

// Waits until the child has exited, without reaping it.
void waitUntilExited(pid_t pid) {
    siginfo_t info{};
    while (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
    }
}

// Reaps the child; its exit status, or -1 when it did not exit normally.
int reap(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int waitForDialog(pid_t pid, OpenDialogs& dialogs) {
    waitUntilExited(pid);
    dialogs.remove(pid);
    return reap(pid);
}

void reapInBackground(pid_t pid, const std::shared_ptr<OpenDialogs>& dialogs = nullptr) {
    try {
        std::thread([pid, dialogs] { dialogs ? waitForDialog(pid, *dialogs) : reap(pid); }).detach();
    } catch (const std::system_error&) {
        if (dialogs) dialogs->remove(pid);
        waitpid(pid, nullptr, WNOHANG);  // no thread to spare: the child may stay a zombie
    }
}

std::string readAll(int fd) {
    std::string out;
    char buffer[512];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        // Keep reading past the cap so the child never blocks on a full pipe.
        if (out.size() < kMaxDialogOutput) out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
}

// Runs the question dialog to its end; called on the dialog's own thread.
RateChoice runRateDialog(const std::string& dialog, OpenDialogs& dialogs) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return RateChoice::Unavailable;
    const std::optional<pid_t> pid =
        spawn({dialog, "--question", "--title=Tessellon", "--no-markup",
               "--text=Enjoying Tessellon? Please rate it.", "--ok-label=Rate now", "--cancel-label=Not now",
               "--extra-button=" + std::string(kRemindLabel)},
              fds[1]);
    close(fds[1]);
    if (!pid) {
        close(fds[0]);
        return RateChoice::Unavailable;
    }
    dialogs.add(*pid);
    const std::string output = readAll(fds[0]);
    close(fds[0]);
    return rateChoiceFromDialog(waitForDialog(*pid, dialogs), output);
}

}  // namespace

RateChoice rateChoiceFromDialog(int exitStatus, std::string_view output) {
    if (exitStatus == 0) return RateChoice::Rate;
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.remove_suffix(1);
    if (exitStatus == 1 && output == kRemindLabel) return RateChoice::RemindLater;
    return RateChoice::NotNow;
}

SystemCommands::SystemCommands(CommandNames names)
    : names_(std::move(names)), dialogs_(std::make_shared<OpenDialogs>()) {}

SystemCommands::~SystemCommands() {
    dialogs_->closeAll();
}

void SystemCommands::open(const std::string& url) {
    if (const auto pid = spawn({names_.opener, url})) reapInBackground(*pid);
}

void SystemCommands::showInfo(const std::string& text) {
    const auto pid = spawn({names_.dialog, "--info", "--title=Tessellon", "--no-markup", "--text=" + text});
    if (pid) {
        dialogs_->add(*pid);
        reapInBackground(*pid, dialogs_);
        return;
    }
    std::fprintf(stderr, "%s\n", text.c_str());
}

void SystemCommands::askRate(std::function<void(RateChoice)> answered) {
    auto shared = std::make_shared<std::function<void(RateChoice)>>(std::move(answered));
    try {
        std::thread([dialog = names_.dialog, dialogs = dialogs_, shared] {
            (*shared)(runRateDialog(dialog, *dialogs));
        }).detach();
    } catch (const std::system_error&) {
        (*shared)(RateChoice::Unavailable);
    }
}

}  // namespace tessellon::desktop
