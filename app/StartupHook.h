#pragma once

namespace tessellon {

class GameApplication;

/// Called by the platform glue when the native part of the app starts. Writes one debug line
/// under the tag "main" and makes a new GameApplication, destroying the one made before, if any.
/// The platform's native environment is not used.
void startupHook(void* nativeEnvironment);

/// The application object made by the last startupHook call, or null.
GameApplication* currentApplication();

/// Destroys the application object (end of the process, tests).
void destroyApplication();

}  // namespace tessellon
