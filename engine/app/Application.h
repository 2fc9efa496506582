#pragma once

namespace eng {

/// The game's application object. The platform glue calls the handlers: launch once, then
/// background and foreground as the app is hidden and shown again.
class Application {
  public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    static Application* getInstance();
};

}  // namespace eng
