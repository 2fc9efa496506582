#pragma once

namespace eng {

/// Bits the platform should ask for when it makes the drawing surface.
struct SurfaceAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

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
    /// Called before the drawing surface exists.
    virtual void initGLContextAttrs() {}

    static Application* getInstance();
    static void setSurfaceAttributes(SurfaceAttributes a);
    static SurfaceAttributes getSurfaceAttributes();
};

}  // namespace eng
