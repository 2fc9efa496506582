#pragma once

#include <cstdint>
#include <functional>
#include <map>

struct SDL_Renderer;
struct SDL_Texture;

namespace eng {

class CachedGroup;

/// The pictures of render-cached groups: one render-target texture of the output's size per
/// group, drawn again only when the group's revision or the output size changed. A picture
/// not drawn for a second of frames is dropped, and so is one whose group is gone (its id is
/// never seen again).
class GroupPictureCache {
  public:
    /// Pictures are made in `format`, an SDL pixel format: the output's own, where known, since
    /// SDL's software blending rounds differently from one pixel layout to another.
    GroupPictureCache(SDL_Renderer* renderer, std::uint32_t format);
    ~GroupPictureCache();
    GroupPictureCache(const GroupPictureCache&) = delete;
    GroupPictureCache& operator=(const GroupPictureCache&) = delete;

    /// Whether the renderer can draw into textures at all.
    bool supported() const { return supported_; }
    /// The group's current picture for an output of width × height, painted by `paint` (which
    /// draws the group's commands onto the picture, already made the render target and
    /// cleared to opaque black) when it is missing or stale; null when no picture can be made.
    SDL_Texture* picture(const CachedGroup& group, int width, int height, const std::function<void()>& paint);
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
    bool prepare(Picture& p, int width, int height);
    bool paintInto(Picture& p, const std::function<void()>& paint);

    SDL_Renderer* renderer_;
    bool supported_ = false;
    std::uint32_t format_;
    std::map<std::uint64_t, Picture> pictures_;
    std::uint64_t frame_ = 0;
};

}  // namespace eng
