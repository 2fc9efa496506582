#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tessellon::desktop {

/// What the player chose in the rating dialog.
enum class RateChoice {
    Rate,         // "Rate now"
    RemindLater,  // "Remind me later"
    NotNow,       // "Not now", or the dialog closed
    Unavailable,  // no dialog could be shown
};

/// The programs the desktop platform side starts: the browser and the small native dialogs.
/// Every call returns at once; nothing waits for the program to end.
class ExternalCommands {
  public:
    virtual ~ExternalCommands() = default;
    /// Opens `url` in the user's browser. The caller has checked it is a web address.
    virtual void open(const std::string& url) = 0;
    /// Shows `text` as plain text in an information dialog.
    virtual void showInfo(const std::string& text) = 0;
    /// Asks the player to rate the game. `answered` runs exactly once, on another thread.
    virtual void askRate(std::function<void(RateChoice)> answered) = 0;
};

/// The program names that SystemCommands runs (looked up in PATH).
struct CommandNames {
    std::string opener = "xdg-open";
    std::string dialog = "zenity";
};

/// The real programs, started with posix_spawnp and an argument array, never through a shell,
/// and inheriting no descriptor of the game beyond standard input, output and error. Each child
/// is waited for on a detached thread, so the frame loop never blocks. When the dialog program
/// is missing, showInfo writes its text to stderr and askRate answers Unavailable. The dialogs
/// still open when this object goes (the game quits) are closed; the browser stays.
class SystemCommands : public ExternalCommands {
  public:
    explicit SystemCommands(CommandNames names = {});
    ~SystemCommands() override;
    SystemCommands(const SystemCommands&) = delete;
    SystemCommands& operator=(const SystemCommands&) = delete;

    void open(const std::string& url) override;
    void showInfo(const std::string& text) override;
    void askRate(std::function<void(RateChoice)> answered) override;

    /// The dialogs still open, shared with the threads that wait for them.
    struct OpenDialogs;

  private:
    CommandNames names_;
    std::shared_ptr<OpenDialogs> dialogs_;
};

/// The label of the rating dialog's third button, which the dialog prints when it is chosen.
inline constexpr std::string_view kRemindLabel = "Remind me later";

/// Reads the rating dialog's result: exit status 0 is "Rate now"; 1 with the third button's
/// label on its output is "Remind me later"; anything else (1 alone: "Not now" or the window
/// closed) is NotNow.
RateChoice rateChoiceFromDialog(int exitStatus, std::string_view output);

}  // namespace tessellon::desktop
