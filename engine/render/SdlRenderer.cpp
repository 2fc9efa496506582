#include "engine/render/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>

#include "engine/render/CachedGroup.h"
#include "engine/render/QuadPlacement.h"
#include "engine/render/Texture.h"

namespace eng {

namespace {

// The output's own pixel format when the renderer can make textures of it, so that kept
// pictures and frame copies go back and forth without conversion; otherwise the layout every
// SDL renderer supports (between 8-bit layouts a conversion loses nothing either).
std::uint32_t pictureFormat(SDL_Renderer* renderer, std::uint32_t outputFormat) {
    if (outputFormat == SDL_PIXELFORMAT_UNKNOWN)
        if (SDL_Window* window = SDL_RenderGetWindow(renderer))
            outputFormat = SDL_GetWindowPixelFormat(window);
    SDL_RendererInfo info{};
    if (outputFormat != SDL_PIXELFORMAT_UNKNOWN && SDL_GetRendererInfo(renderer, &info) == 0)
        for (Uint32 i = 0; i < info.num_texture_formats; ++i)
            if (info.texture_formats[i] == outputFormat) return outputFormat;
    return Uint32{SDL_PIXELFORMAT_ARGB8888};
}

bool isSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    return renderer && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, bool owns, bool dropSurfaces)
    : SdlRenderer(renderer, owns, dropSurfaces, SDL_PIXELFORMAT_UNKNOWN) {}

SdlRenderer::SdlRenderer(SDL_Surface* surface)
    : SdlRenderer(surface ? SDL_CreateSoftwareRenderer(surface) : nullptr, true, false,
                  surface ? surface->format->format : Uint32{SDL_PIXELFORMAT_UNKNOWN}) {}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, bool owns, bool dropSurfaces, std::uint32_t outputFormat)
    : renderer_(renderer),
      owns_(owns),
      dropSurfaces_(dropSurfaces),
      format_(renderer ? pictureFormat(renderer, outputFormat) : outputFormat),
      software_(isSoftware(renderer)),
      scaled_(renderer),
      pictures_(renderer, format_, software_) {
    if (software_) prefix_ = std::make_unique<FramePrefixCache>(renderer_, format_);
}

SdlRenderer::~SdlRenderer() {
    for (const auto& [t, copy] : uploaded_) t->forgetCopy();
    if (owns_ && renderer_) {
        scaled_.abandon();  // destroyed with the SDL renderer
        pictures_.abandon();
        if (prefix_) prefix_->abandon();
        SDL_DestroyRenderer(renderer_);
    }
}

void SdlRenderer::textureDestroyed(Texture* t) {
    scaled_.forget(t);
    const auto it = uploaded_.find(t);
    if (it == uploaded_.end()) return;
    SDL_DestroyTexture(it->second);
    uploaded_.erase(it);
}

SDL_Texture* SdlRenderer::upload(Texture& t) {
    if (const auto it = uploaded_.find(&t); it != uploaded_.end()) return it->second;
    if (!t.surface()) return nullptr;
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, t.surface());
    if (!tex) return nullptr;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    uploaded_[&t] = tex;
    t.copiedBy(this, dropSurfaces_);
    return tex;
}

void SdlRenderer::setOutputKept(bool kept) {
    if (kept && !dirty_)
        dirty_ = std::make_unique<DirtyArea>();
    else if (!kept)
        dirty_.reset();
}

void SdlRenderer::render(const std::vector<DrawCommand>& commands, Size designSize) {
    SDL_GetRendererOutputSize(renderer_, &outputW_, &outputH_);
    const float w = static_cast<float>(outputW_), h = static_cast<float>(outputH_);
    const OutputMapping m{w / designSize.x, h / designSize.y, h};
    scaled_.endFrame();
    pictures_.endFrame();
    drawn_ = {};
    if (dirty_) {
        drawn_ = dirty_->update(commands, m, outputW_, outputH_);
        if (!drawn_.whole) return drawParts(commands, m);
    }
    FramePrefixCache::Plan plan;
    if (prefix_) plan = prefix_->begin(commands, m, outputW_, outputH_);
    // The prefix cache may draw a few commands later than their place, where that changes no pixel.
    std::vector<DrawCommand> reordered;
    bool inOrder = true;
    for (std::size_t i = 0; i < plan.order.size() && inOrder; ++i) inOrder = plan.order[i] == i;
    if (!inOrder) {
        reordered.reserve(commands.size());
        for (const std::size_t i : plan.order) reordered.push_back(commands[i]);
    }
    render(inOrder ? commands : reordered, m, plan);
}

void SdlRenderer::render(const std::vector<DrawCommand>& commands, const OutputMapping& m,
                         const FramePrefixCache::Plan& plan) {
    restored_ = plan.restored;
    for (std::size_t i = 0; i < plan.restored; ++i)
        if (commands[i].group) pictures_.markUsed(*commands[i].group);
    if (plan.restored == 0) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    if (plan.keepAt == 0) {
        drawRange(commands, plan.restored, commands.size(), m);
        return;
    }
    drawRange(commands, plan.restored, plan.keepAt, m);
    prefix_->keep(plan.keepAt);
    drawRange(commands, plan.keepAt, commands.size(), m);
}

// Only the parts that changed, each on black as at the start of a frame, with every command
// that reaches into it, clipped to it.
void SdlRenderer::drawParts(const std::vector<DrawCommand>& commands, const OutputMapping& m) {
    restored_ = 0;
    for (const PixelRect& part : drawn_.rects) {
        const SDL_Rect clip{part.x, part.y, part.w, part.h};
        SDL_RenderSetClipRect(renderer_, &clip);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderFillRect(renderer_, &clip);
        for (const DrawCommand& c : commands) {
            const PixelRect b = DirtyArea::boundsOf(c, m, outputW_, outputH_);
            if (b.x >= part.x + part.w || part.x >= b.x + b.w || b.y >= part.y + part.h ||
                part.y >= b.y + b.h)
                continue;
            drawOne(c, m);
            // A kept picture or a scaled copy made meanwhile drew onto a target of its own.
            SDL_RenderSetClipRect(renderer_, &clip);
        }
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void SdlRenderer::drawCommands(const std::vector<DrawCommand>& commands, const OutputMapping& m) {
    drawRange(commands, 0, commands.size(), m);
}

void SdlRenderer::drawRange(const std::vector<DrawCommand>& commands, std::size_t first, std::size_t last,
                            const OutputMapping& m) {
    for (std::size_t i = first; i < last; ++i) drawOne(commands[i], m);
}

void SdlRenderer::drawOne(const DrawCommand& c, const OutputMapping& m) {
    if (c.group)
        drawGroup(c, m);
    else if (c.texture)
        drawTextured(c, m);
    else
        drawSolid(c, m);
}

void SdlRenderer::drawGroup(const DrawCommand& c, const OutputMapping& m) {
    const CachedGroup& group = *c.group;
    const auto paint = [&] { drawCommands(group.commands(), m); };
    if (c.groupOffset == Vec2{}) {
        if (!group.isOpaque() || !pictures_.draw(group, outputW_, outputH_, {}, paint)) paint();
        return;
    }
    const PixelRect offset = groupPixelOffset(c, m);
    if (group.isOpaque() && pictures_.draw(group, outputW_, outputH_, offset, paint)) {
        // The edges move with the picture: by whole pixels.
        const Vec2 whole{static_cast<float>(offset.x) / m.sx, static_cast<float>(-offset.y) / m.sy};
        drawUncoveredEdges(translated(group.commands(), whole), offset, m);
    } else {
        drawCommands(translated(group.commands(), c.groupOffset), m);
    }
}

// A picture moved by whole pixels leaves a strip of the output uncovered on up to two sides:
// there the moved group's commands are drawn, on black as at the start of a frame.
void SdlRenderer::drawUncoveredEdges(const std::vector<DrawCommand>& moved, PixelRect offset,
                                     const OutputMapping& m) {
    const UncoveredStrips strips = uncoveredStrips(offset, outputW_, outputH_);
    for (const PixelRect& part : {strips.side, strips.end}) {
        if (part.w <= 0 || part.h <= 0) continue;
        const SDL_Rect strip{part.x, part.y, part.w, part.h};
        SDL_RenderSetClipRect(renderer_, &strip);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderFillRect(renderer_, &strip);
        drawCommands(moved, m);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void SdlRenderer::present() {
    SDL_RenderPresent(renderer_);
}

namespace {

SDL_Vertex vertex(Vec2 p, SDL_Color col, float u, float v) {
    return SDL_Vertex{{p.x, p.y}, col, {u, v}};
}

// Two calls of one triangle each: SDL 2.26's software renderer mishandles some single-call quads.
void drawTriangles(SDL_Renderer* r, SDL_Texture* tex, const SDL_Vertex v[4]) {
    const SDL_Vertex first[3] = {v[0], v[1], v[2]};
    const SDL_Vertex second[3] = {v[0], v[2], v[3]};
    SDL_RenderGeometry(r, tex, first, 3, nullptr, 0);
    SDL_RenderGeometry(r, tex, second, 3, nullptr, 0);
}

void setModes(SDL_Texture* tex, bool copies, Color4B tint) {
    SDL_SetTextureBlendMode(tex, copies ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(tex, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(tex, tint.a);
}

}  // namespace

void SdlRenderer::drawTextured(const DrawCommand& c, const OutputMapping& m) {
    Texture& t = *c.texture;
    SDL_Texture* tex = upload(t);
    if (!tex) return;
    // Copying is several times cheaper than blending, and the same for opaque untinted pixels.
    const bool copies = t.isOpaque() && c.color == Color4B{255, 255, 255, 255};
    if (!c.rotated && isAxisAligned(c))
        drawUpright(c, m, t, tex, copies);
    else
        drawTurned(c, m, t, tex, copies);
}

void SdlRenderer::drawUpright(const DrawCommand& c, const OutputMapping& m, Texture& t, SDL_Texture* tex,
                              bool copies) {
    const UprightQuad q = placeUpright(c, m);
    const auto flip = static_cast<SDL_RendererFlip>((q.flipX ? SDL_FLIP_HORIZONTAL : 0) |
                                                    (q.flipY ? SDL_FLIP_VERTICAL : 0));
    const PixelRect source = sourcePixels(c.sourcePx);
    const SDL_Rect src{source.x, source.y, source.w, source.h};
    if (!software_) {
        setModes(tex, copies, c.color);
        const SDL_FRect dst{q.x, q.y, q.w, q.h};
        SDL_RenderCopyExF(renderer_, tex, &src, &dst, 0.0, nullptr, flip);
        return;
    }
    // In whole pixels, as the software renderer draws; a copy already of the drawn size is then
    // drawn without scaling, which costs far less than scaling while blending.
    const PixelRect p = softwarePixels(q);
    const SDL_Rect* from = &src;
    const int rect[4] = {src.x, src.y, src.w, src.h};
    if (p.w != src.w || p.h != src.h) {
        if (SDL_Texture* copy = scaled_.get(&t, tex, rect, p.w, p.h)) {
            tex = copy;
            from = nullptr;
        }
    }
    setModes(tex, copies, c.color);
    const SDL_Rect dst{p.x, p.y, p.w, p.h};
    SDL_RenderCopyEx(renderer_, tex, from, &dst, 0.0, nullptr, flip);
}

void SdlRenderer::drawTurned(const DrawCommand& c, const OutputMapping& m, const Texture& t, SDL_Texture* tex,
                             bool copies) {
    const float tw = static_cast<float>(t.width()), th = static_cast<float>(t.height());
    const Rect& s = c.sourcePx;
    // Texture coordinates of the frame's bottom left, bottom right, top right, top left.
    float u[4], v[4];
    if (!c.rotated) {
        u[0] = u[3] = s.minX() / tw;
        u[1] = u[2] = s.maxX() / tw;
        v[0] = v[1] = s.maxY() / th;
        v[2] = v[3] = s.minY() / th;
    } else {
        // Stored turned 90° clockwise: the frame's bottom edge is the stored left edge.
        u[0] = s.minX() / tw, v[0] = s.minY() / th;
        u[1] = s.minX() / tw, v[1] = s.maxY() / th;
        u[2] = s.maxX() / tw, v[2] = s.maxY() / th;
        u[3] = s.maxX() / tw, v[3] = s.minY() / th;
    }
    const SDL_Color col{c.color.r, c.color.g, c.color.b, c.color.a};
    SDL_Vertex vs[4];
    for (int i = 0; i < 4; ++i) vs[i] = vertex({m.px(c.corners[i].x), m.py(c.corners[i].y)}, col, u[i], v[i]);
    setModes(tex, copies, {255, 255, 255, 255});  // the tint is in the vertex colours
    drawTriangles(renderer_, tex, vs);
}

void SdlRenderer::drawSolid(const DrawCommand& c, const OutputMapping& m) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    if (isAxisAligned(c)) {
        const PixelRect p = solidPixels(c, m);
        const SDL_Rect r{p.x, p.y, p.w, p.h};
        SDL_SetRenderDrawColor(renderer_, c.color.r, c.color.g, c.color.b, c.color.a);
        SDL_RenderFillRect(renderer_, &r);
        return;
    }
    const SDL_Color col{c.color.r, c.color.g, c.color.b, c.color.a};
    SDL_Vertex vs[4];
    for (int i = 0; i < 4; ++i) vs[i] = vertex({m.px(c.corners[i].x), m.py(c.corners[i].y)}, col, 0, 0);
    drawTriangles(renderer_, nullptr, vs);
}

}  // namespace eng
