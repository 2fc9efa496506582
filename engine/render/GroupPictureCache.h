#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "engine/render/QuadPlacement.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace eng {

class CachedGroup;

/// The pictures of opaque render-cached groups, one texture of the output's size per group,
/// painted again only when the group's revision or the output size changed. A picture not
/// drawn for a second of frames is dropped, and so is one whose group is gone (its id is never
/// seen again).
///
/// Two ways to paint one. Into a render-target texture, on renderers that blend alike in every
/// pixel layout (graphics cards). Or, on SDL's software renderer, whose blending rounds
/// differently from one layout to another and whose output layout it may not know: by drawing
/// the group onto the output itself and reading the output back, a lossless copy; the group
/// covers the whole output, so what is read is the group alone.
class GroupPictureCache {
  public:
    /// Pictures are kept in `format`, an SDL pixel format (the output's own, where known, so
    /// that copies are plain ones). With readBack, pictures are read back from the output.
    GroupPictureCache(SDL_Renderer* renderer, std::uint32_t format, bool readBack);
    ~GroupPictureCache();
    GroupPictureCache(const GroupPictureCache&) = delete;
    GroupPictureCache& operator=(const GroupPictureCache&) = delete;

    /// Draws the group onto an output of width × height from its picture, moved by `offset`
    /// whole pixels (its x and y), painting the picture first, with `paint` (which draws the
    /// group's commands where they were collected onto whatever is the render target), when it
    /// is missing or stale. False when no picture can be had and nothing was drawn: the caller
    /// then draws the commands itself. A moved picture leaves strips of the output at its edges
    /// as they were (or, when it was just read back, with the unmoved group on them).
    bool draw(const CachedGroup& group, int width, int height, PixelRect offset,
              const std::function<void()>& paint);
    /// Counts the group's picture as drawn in this frame (it was, as part of a kept frame).
    void markUsed(const CachedGroup& group);
    /// Call once a frame: drops the pictures that have not been drawn for a while.
    void endFrame();
    /// Forgets every picture without destroying it (the SDL renderer, which owns them, is gone).
    void abandon() { pictures_.clear(); }
    std::size_t size() const { return pictures_.size(); }

  private:
    struct Picture {
        SDL_Texture* texture = nullptr;
        std::uint64_t revision = 0;
        int width = 0, height = 0;
        std::uint64_t lastUsed = 0;
    };
    Picture* entryFor(const CachedGroup& group);
    bool prepare(Picture& p, int width, int height);
    bool paintTarget(Picture& p, const std::function<void()>& paint);
    bool readOutput(Picture& p);

    SDL_Renderer* renderer_;
    std::uint32_t format_;
    bool readBack_;
    bool targets_;
    std::map<std::uint64_t, Picture> pictures_;
    std::uint64_t frame_ = 0;
};

}  // namespace eng
