#include "platform/web/CanvasRenderer.h"

#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include "engine/render/CachedGroup.h"
#include "engine/render/QuadPlacement.h"

// clang-format off
EM_JS(void, tessellon_canvas_picture_make, (int picture, const void* rgba, int width, int height, int pitch), {
    Module.tessellonCanvas.makePicture(picture, rgba, width, height, pitch);
});
EM_JS(void, tessellon_canvas_picture_drop, (int picture), {
    Module.tessellonCanvas.dropPicture(picture);
});
// Onto the page's canvas (target 0) or into the picture `target`, made blank at that size.
EM_JS(void, tessellon_canvas_draw, (const void* records, int count, int width, int height, int target), {
    Module.tessellonCanvas.draw(records, count, width, height, target);
});
// The canvas shown moved by (x, y) backing pixels from where the page placed it.
EM_JS(void, tessellon_canvas_move, (double x, double y), {
    Module.tessellonCanvas.move(x, y);
});
// What the frame's drawing was, for a measuring script (see WebGame.cpp): the whole canvas or
// parts, how many pixels, and what handing the calls to the browser cost.
EM_JS(void, tessellon_note_frame_copy, (int whole, double pixels, double ms), {
    if (Module.frameTimes) Module.frameCopy = {whole: !!whole, pixels, ms};
});
// clang-format on

namespace tessellon::web {

namespace {

enum Kind : std::int32_t { Picture = 0, Solid = 1, PartBegin = 2, PartEnd = 3 };

// Pixels that a command drawn by the browser may touch beyond the whole pixels the dirty areas
// reckon with (those of SDL's software renderer, which truncates): the browser's edges are
// smoothed and its pictures filtered, and it does not truncate.
constexpr int kFringe = 3;
// Tinted copies kept of one texture; the least recently drawn goes first.
constexpr std::size_t kMaxTintedPerTexture = 8;

constexpr eng::Color4B kWhite{255, 255, 255, 255};

eng::PixelRect grown(const eng::PixelRect& r, int by, int width, int height) {
    const int x0 = std::max(0, r.x - by), y0 = std::max(0, r.y - by);
    const int x1 = std::min(width, r.x + r.w + by), y1 = std::min(height, r.y + r.h + by);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

bool overlaps(const eng::PixelRect& a, const eng::PixelRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Every output pixel the browser may touch drawing the command.
eng::PixelRect reach(const eng::DrawCommand& c, const eng::OutputMapping& m, int width, int height) {
    const eng::UprightQuad q = eng::cornerSpan(c, m);
    const auto low = [](float v) { return static_cast<int>(std::floor(std::clamp(v, -1e6f, 1e6f))); };
    const auto high = [](float v) { return static_cast<int>(std::ceil(std::clamp(v, -1e6f, 1e6f))); };
    const eng::PixelRect span{low(q.x), low(q.y), high(q.x + q.w) - low(q.x), high(q.y + q.h) - low(q.y)};
    return grown(span, 1, width, height);
}

// A command's corner `i` (bottom left, bottom right, top right, top left) in output pixels.
eng::Vec2 corner(const eng::DrawCommand& c, const eng::OutputMapping& m, int i) {
    return {m.px(c.corners[i].x), m.py(c.corners[i].y)};
}

std::int32_t rgbOf(eng::Color4B colour) {
    return (colour.r << 16) | (colour.g << 8) | colour.b;
}

}  // namespace

CanvasRenderer::CanvasRenderer(int width, int height) : width_(width), height_(height) {}

CanvasRenderer::~CanvasRenderer() {
    forgetCopies();
}

void CanvasRenderer::forgetCopies() {
    for (auto& [texture, copies] : copies_) {
        texture->forgetCopy();
        dropPictures(copies);
    }
    copies_.clear();
    for (const auto& [id, kept] : groups_) dropPicture(kept.picture);
    groups_.clear();
    dirty_.forget();
    offsetKnown_ = false;
}

void CanvasRenderer::textureDestroyed(eng::Texture* t) {
    const auto it = copies_.find(t);
    if (it == copies_.end()) return;
    dropPictures(it->second);
    copies_.erase(it);
}

void CanvasRenderer::setOutputSize(int width, int height) {
    width_ = width;
    height_ = height;
    dirty_.forget();
    offsetKnown_ = false;  // the same offset is another length in the page now
}

void CanvasRenderer::render(const std::vector<eng::DrawCommand>& commands, eng::Size designSize) {
    ++frame_;
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    const eng::OutputMapping m{w / designSize.x, h / designSize.y, h};
    const eng::Vec2 shown{offset_.x * m.sx, -offset_.y * m.sy};
    if (!offsetKnown_ || !(shown == shownOffset_)) {
        tessellon_canvas_move(shown.x, shown.y);
        shownOffset_ = shown;
        offsetKnown_ = true;
    }
    const eng::DirtyArea::Result changed = dirty_.update(commands, m, width_, height_);
    records_.clear();
    double pixels = 0;
    if (changed.whole) {
        drawAll(commands, m);
        pixels = static_cast<double>(width_) * height_;
    } else {
        for (const eng::PixelRect& part : changed.rects) {
            const eng::PixelRect area = grown(part, kFringe, width_, height_);
            drawPart(commands, m, area);
            pixels += static_cast<double>(area.w) * area.h;
        }
    }
    dropUnusedGroupPictures(commands);
    if (records_.empty()) return;
    const double began = emscripten_get_now();
    tessellon_canvas_draw(records_.data(), static_cast<int>(records_.size()), width_, height_, 0);
    tessellon_note_frame_copy(changed.whole ? 1 : 0, pixels, emscripten_get_now() - began);
}

void CanvasRenderer::drawAll(const std::vector<eng::DrawCommand>& commands, const eng::OutputMapping& m) {
    drawPart(commands, m, {0, 0, width_, height_});
}

void CanvasRenderer::drawPart(const std::vector<eng::DrawCommand>& commands, const eng::OutputMapping& m,
                              const eng::PixelRect& part) {
    if (part.w <= 0 || part.h <= 0) return;
    Record& begin = records_.emplace_back();
    begin.kind = PartBegin;
    begin.source[0] = static_cast<float>(part.x), begin.source[1] = static_cast<float>(part.y);
    begin.source[2] = static_cast<float>(part.w), begin.source[3] = static_cast<float>(part.h);
    for (const eng::DrawCommand& c : commands) add(c, m, &part);
    records_.emplace_back().kind = PartEnd;
}

void CanvasRenderer::add(const eng::DrawCommand& c, const eng::OutputMapping& m, const eng::PixelRect* part) {
    if (c.group) return addGroup(c, m, part);
    if (c.color.a == 0) return;
    if (part && !overlaps(reach(c, m, width_, height_), *part)) return;
    if (c.texture)
        addTextured(c, m);
    else
        addSolid(c, m);
}

void CanvasRenderer::addGroup(const eng::DrawCommand& c, const eng::OutputMapping& m,
                              const eng::PixelRect* part) {
    const std::vector<eng::DrawCommand>& inner = c.group->commands();
    const int picture = c.group->isOpaque() ? groupPicture(*c.group, m) : 0;
    if (picture == 0) {
        if (c.groupOffset == eng::Vec2{}) {
            for (const eng::DrawCommand& g : inner) add(g, m, part);
        } else {
            for (const eng::DrawCommand& g : eng::translated(inner, c.groupOffset)) add(g, m, part);
        }
        return;
    }
    const eng::PixelRect offset = eng::groupPixelOffset(c, m);
    Record& r = records_.emplace_back();
    r.kind = Picture;
    r.picture = picture;
    r.source[2] = static_cast<float>(width_), r.source[3] = static_cast<float>(height_);
    r.transform[0] = 1, r.transform[3] = 1;
    r.transform[4] = static_cast<float>(offset.x), r.transform[5] = static_cast<float>(offset.y);
    if (offset.x == 0 && offset.y == 0) return;
    // Moved by whole pixels, the picture leaves a strip uncovered on up to two sides: there the
    // group's commands are drawn, moved as far.
    const eng::UncoveredStrips strips = eng::uncoveredStrips(offset, width_, height_);
    const eng::Vec2 whole{static_cast<float>(offset.x) / m.sx, static_cast<float>(-offset.y) / m.sy};
    const std::vector<eng::DrawCommand> moved = eng::translated(inner, whole);
    for (const eng::PixelRect& strip : {strips.side, strips.end}) {
        if (strip.w <= 0 || strip.h <= 0 || (part && !overlaps(strip, *part))) continue;
        drawPart(moved, m, strip);
    }
}

int CanvasRenderer::groupPicture(const eng::CachedGroup& group, const eng::OutputMapping& m) {
    GroupPicture& kept = groups_[group.id()];
    kept.lastUsed = frame_;
    if (kept.picture != 0 && kept.revision == group.revision() && kept.width == width_ &&
        kept.height == height_)
        return kept.picture;
    if (kept.picture == 0) kept.picture = nextPicture_++;
    kept.revision = group.revision();
    kept.width = width_, kept.height = height_;
    // Drawn apart from the frame's records, which are still being collected.
    std::vector<Record> frame;
    frame.swap(records_);
    drawAll(group.commands(), m);
    tessellon_canvas_draw(records_.data(), static_cast<int>(records_.size()), width_, height_, kept.picture);
    records_.swap(frame);
    return kept.picture;
}

void CanvasRenderer::dropUnusedGroupPictures(const std::vector<eng::DrawCommand>& commands) {
    // A group in the frame is kept even where no part of the frame was drawn.
    for (const eng::DrawCommand& c : commands) {
        if (!c.group) continue;
        const auto kept = groups_.find(c.group->id());
        if (kept != groups_.end()) kept->second.lastUsed = frame_;
    }
    for (auto it = groups_.begin(); it != groups_.end();) {
        if (it->second.lastUsed == frame_) {
            ++it;
            continue;
        }
        dropPicture(it->second.picture);
        it = groups_.erase(it);
    }
}

void CanvasRenderer::addTextured(const eng::DrawCommand& c, const eng::OutputMapping& m) {
    eng::PixelRect source;
    const int picture = pictureFor(c, source);
    if (picture == 0 || source.w <= 0 || source.h <= 0) return;
    const float sw = static_cast<float>(source.w), sh = static_cast<float>(source.h);
    Record& r = records_.emplace_back();
    r.kind = Picture;
    r.picture = picture;
    r.source[0] = static_cast<float>(source.x), r.source[1] = static_cast<float>(source.y);
    r.source[2] = sw, r.source[3] = sh;
    r.opacity = static_cast<float>(c.color.a) / 255.0f;
    if (!c.rotated && eng::isAxisAligned(c)) {
        // Upright: onto the whole pixels the desktop's software renderer draws it into, so the
        // edges stay crisp and the two builds place every picture alike.
        const eng::UprightQuad q = eng::placeUpright(c, m);
        const eng::PixelRect p = eng::softwarePixels(q);
        const float w = static_cast<float>(p.w), h = static_cast<float>(p.h);
        r.transform[0] = (q.flipX ? -w : w) / sw, r.transform[3] = (q.flipY ? -h : h) / sh;
        r.transform[4] = static_cast<float>(q.flipX ? p.x + p.w : p.x);
        r.transform[5] = static_cast<float>(q.flipY ? p.y + p.h : p.y);
        return;
    }
    // Turned: the picture's pixels onto the corners, from the top left along the source's rows
    // and columns, or, for a frame stored turned 90° clockwise, from the bottom left.
    const eng::Vec2 bl = corner(c, m, 0), br = corner(c, m, 1), tr = corner(c, m, 2), tl = corner(c, m, 3);
    const eng::Vec2 origin = c.rotated ? bl : tl;
    const eng::Vec2 alongRow = c.rotated ? tl - bl : tr - tl;
    const eng::Vec2 alongColumn = c.rotated ? br - bl : bl - tl;
    r.transform[0] = alongRow.x / sw, r.transform[1] = alongRow.y / sw;
    r.transform[2] = alongColumn.x / sh, r.transform[3] = alongColumn.y / sh;
    r.transform[4] = origin.x, r.transform[5] = origin.y;
}

void CanvasRenderer::addSolid(const eng::DrawCommand& c, const eng::OutputMapping& m) {
    Record& r = records_.emplace_back();
    r.kind = Solid;
    if (eng::isAxisAligned(c)) {
        // Whole pixels, rounded edge by edge, so that rectangles that meet leave no seam.
        const eng::PixelRect p = eng::solidPixels(c, m);
        r.transform[0] = static_cast<float>(p.w), r.transform[3] = static_cast<float>(p.h);
        r.transform[4] = static_cast<float>(p.x), r.transform[5] = static_cast<float>(p.y);
    } else {
        const eng::Vec2 bl = corner(c, m, 0), tr = corner(c, m, 2), tl = corner(c, m, 3);
        r.transform[0] = tr.x - tl.x, r.transform[1] = tr.y - tl.y;
        r.transform[2] = bl.x - tl.x, r.transform[3] = bl.y - tl.y;
        r.transform[4] = tl.x, r.transform[5] = tl.y;
    }
    r.opacity = static_cast<float>(c.color.a) / 255.0f;
    r.rgb = rgbOf(c.color);
}

int CanvasRenderer::pictureFor(const eng::DrawCommand& c, eng::PixelRect& source) {
    eng::Texture& t = *c.texture;
    source = eng::sourcePixels(c.sourcePx);
    const auto found = copies_.find(&t);
    const bool tinted = rgbOf(c.color) != rgbOf(kWhite);
    if (found != copies_.end() && !tinted && found->second.picture != 0) return found->second.picture;
    SDL_Surface* s = t.surface();
    // The page's pictures are RGBA bytes; every texture of this build is made so.
    if (!s || s->format->format != SDL_PIXELFORMAT_RGBA32 || source.x < 0 || source.y < 0 ||
        source.x + source.w > s->w || source.y + source.h > s->h)
        return 0;
    if (found == copies_.end()) t.copiedBy(this, false);
    Copies& copies = copies_[&t];
    const auto* pixels = static_cast<const std::uint8_t*>(s->pixels);
    if (!tinted) {
        copies.picture = makePicture(pixels, s->w, s->h, s->pitch);
        return copies.picture;
    }
    const std::int32_t rgb = rgbOf(c.color);
    for (Tinted& kept : copies.tinted) {
        if (kept.rgb == rgb && kept.source == source) {
            kept.lastUsed = frame_;
            source = {0, 0, source.w, source.h};
            return kept.picture;
        }
    }
    // The part's pixels with their colours multiplied by the tint, as SDL's colour modulation does.
    std::vector<std::uint8_t> part(static_cast<std::size_t>(source.w) * source.h * 4);
    for (int y = 0; y < source.h; ++y) {
        const std::uint8_t* from =
            pixels + static_cast<std::ptrdiff_t>(source.y + y) * s->pitch + source.x * 4;
        std::uint8_t* to = part.data() + static_cast<std::size_t>(y) * source.w * 4;
        for (int x = 0; x < source.w; ++x, from += 4, to += 4) {
            to[0] = static_cast<std::uint8_t>(from[0] * c.color.r / 255);
            to[1] = static_cast<std::uint8_t>(from[1] * c.color.g / 255);
            to[2] = static_cast<std::uint8_t>(from[2] * c.color.b / 255);
            to[3] = from[3];
        }
    }
    if (copies.tinted.size() >= kMaxTintedPerTexture) {
        const auto oldest =
            std::min_element(copies.tinted.begin(), copies.tinted.end(),
                             [](const Tinted& a, const Tinted& b) { return a.lastUsed < b.lastUsed; });
        dropPicture(oldest->picture);
        copies.tinted.erase(oldest);
    }
    const int picture = makePicture(part.data(), source.w, source.h, source.w * 4);
    copies.tinted.push_back({source, rgb, picture, frame_});
    source = {0, 0, source.w, source.h};
    return picture;
}

int CanvasRenderer::makePicture(const std::uint8_t* rgba, int width, int height, int pitch) {
    const int picture = nextPicture_++;
    tessellon_canvas_picture_make(picture, rgba, width, height, pitch);
    return picture;
}

void CanvasRenderer::dropPicture(int picture) {
    if (picture != 0) tessellon_canvas_picture_drop(picture);
}

void CanvasRenderer::dropPictures(const Copies& copies) {
    dropPicture(copies.picture);
    for (const Tinted& t : copies.tinted) dropPicture(t.picture);
}

}  // namespace tessellon::web
