#pragma once

#include <cstdint>
#include <map>

struct SDL_Renderer;
struct SDL_Texture;

namespace eng {

/// Copies of texture rectangles already scaled to the size they are drawn at, for SDL's
/// software renderer: its scaled, blended copy is several times slower than a plain one,
/// while scaling without blending is cheap. A copy not drawn for a second is dropped.
class ScaledCopyCache {
  public:
    explicit ScaledCopyCache(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~ScaledCopyCache();
    ScaledCopyCache(const ScaledCopyCache&) = delete;
    ScaledCopyCache& operator=(const ScaledCopyCache&) = delete;

    /// The rectangle (x, y, w, h in pixels) of `source` scaled to width × height, or null when
    /// no copy can be made (the draw then scales as usual). `owner` names the source picture.
    SDL_Texture* get(const void* owner, SDL_Texture* source, const int rect[4], int width, int height);
    /// Drops every copy made from `owner`'s picture (it is being destroyed).
    void forget(const void* owner);
    /// Call once a frame: drops the copies that have not been drawn for a while.
    void endFrame();
    /// Forgets every copy without destroying it (the SDL renderer, which owns them, is gone).
    void abandon() { copies_.clear(); }

  private:
    struct Key {
        std::uintptr_t owner;
        int x, y, w, h, width, height;
        auto operator<=>(const Key&) const = default;
    };
    struct Copy {
        SDL_Texture* texture;
        std::uint64_t lastUsed;
    };
    SDL_Texture* make(SDL_Texture* source, const int rect[4], int width, int height) const;
    void erase(std::map<Key, Copy>::iterator it);

    SDL_Renderer* renderer_;
    std::map<Key, Copy> copies_;
    std::uint64_t frame_ = 0;
    std::int64_t pixels_ = 0;
};

}  // namespace eng
