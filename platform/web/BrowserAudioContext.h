#pragma once

namespace tessellon::web {

/// Suspends (`rest`) or resumes the page's audio context, the one SDL's sound device plays
/// into. A suspended context costs nothing; while resting it is suspended again should anything
/// else resume it.
void restBrowserAudioContext(bool rest);

}  // namespace tessellon::web
