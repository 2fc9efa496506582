#pragma once

/// The interface between the page (platform/web/shell/) and the module, declared once. The
/// page's side of it is shell/module-interface.js, the only script that calls the module's
/// exports; tests/web/page/module-interface.test.mjs checks that the two name the same
/// exports and codes, and that the EM_JS blocks call only the page's names listed below.
///
/// The page's names the module calls (from the EM_JS blocks of platform/web/*.cpp), each
/// looked up at the call, so a page script that failed to load leaves the game playing:
///   window.tessellon.gameStarted()            the first frame is drawn (WebGame.cpp)
///   window.tessellon.gameEnded()              the player left the game (WebGame.cpp)
///   window.tessellon.receiveCppMessage(text)  a bridge message for the platform side
///                                             (WebPlatformSide.cpp)
///   window.tessellon.storage.load(Module), .written(path, savedGame), .moved(from, to),
///   .showProblem(text)                        the stored files (WebStorage.cpp)
///   window.tessellonHaptics.pulse(ms)         a buzz (WebGame.cpp)
/// and of the module object: Module.canvas (the page's canvas), Module.frameTimes (an array a
/// measuring script sets), Module.SDL2 (the audio context).

namespace tessellon::web {

/// A pointer's phase as the page sends it to tessellon_web_pointer.
enum class PointerPhase : int { Down = 0, Move = 1, Up = 2, Cancel = 3 };
/// tessellon_web_pointer's browserId for the mouse; a touch sends its own identifier.
inline constexpr int kMousePointerId = -1;

/// What the page's store tells tessellon_storage_outcome.
enum class StorageOutcome : int { Stored = 0, NoStorage = 1, Full = 2, Failed = 3, Unread = 4 };

}  // namespace tessellon::web

// The module's exports the page calls (Module._name, or Module.ccall for a text).
extern "C" {
/// A pointer event at (x, y) in CSS pixels on a canvas of width x height CSS pixels; `phase`
/// a PointerPhase.
void tessellon_web_pointer(int phase, int browserId, double x, double y, double width, double height);
/// The back key (Escape, Backspace, a phone's back gesture): 1 pressed, 0 released.
void tessellon_web_back_key(int pressed);
/// The first touch, click or key: the only moment a page may start its sound.
void tessellon_web_user_gesture();
/// The canvas's new backing size in device pixels.
void tessellon_web_resize(int width, int height);
/// 1 when the game is seen, 0 when the page is hidden or the game covered.
void tessellon_web_visibility(int visible);
/// "exitGameNow" reached the page: the loop stops, the page shows its end panel.
void tessellon_web_stop();
/// A bridge message from the platform side, as JSON text.
void tessellon_web_receive(const char* json);
/// The stored files are in the writable folder (or there are none to give).
void tessellon_storage_loaded();
/// The store's outcome, a StorageOutcome.
void tessellon_storage_outcome(int outcome);
}
