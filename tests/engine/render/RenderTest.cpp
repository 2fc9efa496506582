/*
 * Draws small generated scenes through the director into an in-memory surface and checks
 * individual pixels of the result. A test builds textures with paintedTexture, puts nodes in a
 * scene, and drawOn connects the shared director to a SurfaceTarget's renderer and steps it once;
 * SurfaceTarget then maps design points back to surface pixels for sameColour. Since the director
 * is shared, it is reset around each test and between the passes of loops that build new scenes.
 * The target has to outlive each step that draws into it, because the view is given only a bare
 * renderer pointer.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/actions/IntervalActions.h"
#include "engine/app/View.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Sprite.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture.h"

namespace {

using eng::Color4B;
using eng::Director;
using eng::LayerColor;
using eng::RefPtr;
using eng::Scene;
using eng::Sprite;
using eng::SpriteFrame;
using eng::Texture;
using eng::Vec2;

// Tests count in steps of this length: an action or fade of 0.5 s takes 30 of them.
constexpr double kFrame = 1.0 / 60.0;
constexpr Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255};
// Black is what the tests expect wherever nothing has been drawn. Magenta only fills the unused
// part of a sheet and is never an expected colour, so a probe that lands on it fails.
constexpr Color4B kBlack{0, 0, 0, 255}, kGrey{60, 60, 60, 255}, kMagenta{255, 0, 255, 255};

// A software renderer drawing into a surface of its own, as a headless frame.
class SurfaceTarget {
  public:
    // RGBA32 puts the bytes in memory in the order r, g, b, a on every platform, which lets
    // pixel() read them one by one without SDL_GetRGBA.
    SurfaceTarget(int width, int height)
        : surface_(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32),
                   &SDL_FreeSurface),
          renderer_(
              std::make_unique<eng::SdlRenderer>(SDL_CreateSoftwareRenderer(surface_.get()), true, false)) {}
    ~SurfaceTarget() { renderer_.reset(); }  // before the surface it draws into
    SurfaceTarget(const SurfaceTarget&) = delete;
    SurfaceTarget& operator=(const SurfaceTarget&) = delete;

    eng::SdlRenderer* renderer() const { return renderer_.get(); }
    bool valid() const { return surface_ && renderer_->sdl(); }
    int width() const { return surface_->w; }
    int height() const { return surface_->h; }

    /// The pixel under a point in design units of a 480 × 800 design area (exact fit).
    Color4B at(Vec2 design) const {
        // Scales each axis on its own and flips y, since design y runs up and rows run down. On a
        // 240 × 400 surface the point (276, 500) gives x = 138 and y = 300 × 400 / 800 = 150.
        // Points need y above 0 and x below 480: y = 0 would give the row just past the last one.
        const int x = static_cast<int>(design.x * static_cast<float>(width()) / 480.0f);
        const int y = static_cast<int>((800.0f - design.y) * static_cast<float>(height()) / 800.0f);
        return pixel(x, y);
    }
    /// A pixel, y down from the top row.
    Color4B pixel(int x, int y) const {
        // Rows are pitch bytes apart, which may be more than 4 × width. There is no range check,
        // so x and y must lie inside the surface.
        const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch;
        const std::uint8_t* p = row + 4 * x;
        return {p[0], p[1], p[2], p[3]};
    }

  private:
    // Declared before renderer_, because members are initialised in this order and the renderer is
    // created from this surface.
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface_;
    std::unique_ptr<eng::SdlRenderer> renderer_;
};

std::string describe(Color4B c) {
    std::ostringstream out;
    // The channels are widened to int because a stream would print std::uint8_t values as
    // characters.
    out << '(' << int{c.r} << ", " << int{c.g} << ", " << int{c.b} << ')';
    return out.str();
}

// Opaque colours compared on their visible channels.
::testing::AssertionResult sameColour(Color4B actual, Color4B expected) {
    if (actual.r == expected.r && actual.g == expected.g && actual.b == expected.b)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << describe(actual) << ", expected " << describe(expected);
}

struct FilledRect {
    // In surface pixels, with y down from the top row, unlike the design coordinates used for
    // nodes.
    SDL_Rect area;
    Color4B colour;
};

// A texture from a generated surface: a background colour with rectangles painted on it.
RefPtr<Texture> paintedTexture(int w, int h, Color4B background, const std::vector<FilledRect>& rects = {}) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    // SDL_FillRect stores the colour without blending, so translucent colours keep their alpha and
    // a later rectangle replaces what lies under it. A null rectangle fills the whole surface.
    auto fill = [s](const SDL_Rect* r, Color4B c) {
        SDL_FillRect(s, r, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
    };
    fill(nullptr, background);
    for (const FilledRect& r : rects) fill(&r.area, r.colour);
    return Texture::createWithSurface(s);
}

// 40 × 20: red top left, green top right, blue bottom left, white bottom right.
RefPtr<Texture> quadrantTexture() {
    return paintedTexture(40, 20, kWhite,
                          {{{0, 0, 20, 10}, kRed}, {{20, 0, 20, 10}, kGreen}, {{0, 10, 20, 10}, kBlue}});
}

class Drawing : public ::testing::Test {
  protected:
    void SetUp() override { Director::shared().reset(); }
    void TearDown() override { Director::shared().reset(); }

    /// Shows the scene on a frame of the given size and draws one frame.
    std::unique_ptr<SurfaceTarget> drawOn(int width, int height, RefPtr<Scene> scene) {
        auto target = std::make_unique<SurfaceTarget>(width, height);
        EXPECT_TRUE(target->valid());
        // The view is handed a bare pointer, so the caller must keep the returned target while it
        // goes on stepping the director.
        Director::shared().setView(eng::HeadlessView::create(
            "render", {static_cast<float>(width), static_cast<float>(height)}, target->renderer()));
        Director::shared().runWithScene(std::move(scene));
        // This is frame 1: its pixels can be read as soon as the target is returned, and tests
        // that go on stepping count from 2.
        Director::shared().step(kFrame);
        return target;
    }
};

TEST_F(Drawing, LayersAndSpritesLandWhereTheDesignAreaIsStretchedOverTheFrame) {
    struct Probe {
        Vec2 design;
        Color4B colour;
    };
    // The red layer covers x 40 to 240 and y 60 to 160, placed by its bottom left corner; the blue
    // sprite, 20 × 20 at scale 2, is placed by its centre and covers 280 to 320 by 480 to 520.
    // Probes stay 3 or more units from these edges, so rounding at the half-size frame cannot tip
    // them over.
    const std::vector<Probe> probes{
        {{45, 65}, kRed},    {{235, 155}, kRed},  {{35, 100}, kGrey},  {{100, 165}, kGrey},
        {{300, 500}, kBlue}, {{283, 483}, kBlue}, {{317, 517}, kBlue}, {{276, 500}, kGrey},
        {{300, 524}, kGrey}, {{1, 1}, kGrey},     {{479, 799}, kGrey}, {{240, 400}, kGrey},
    };
    // The second and third sizes stretch only the width, by 1.25 and 0.75; the last halves both
    // axes.
    for (const auto& [w, h] :
         {std::pair{480, 800}, std::pair{600, 800}, std::pair{360, 800}, std::pair{240, 400}}) {
        SCOPED_TRACE(::testing::Message() << w << " x " << h);
        Director::shared().reset();
        RefPtr<Scene> scene = Scene::create();
        scene->addChild(LayerColor::create(kGrey));
        RefPtr<LayerColor> layer = LayerColor::create(kRed, 200, 100);
        layer->setPosition(40, 60);
        scene->addChild(layer);
        RefPtr<Sprite> sprite = Sprite::createWithTexture(paintedTexture(20, 20, kBlue));
        sprite->setScale(2);
        sprite->setPosition(300, 500);
        scene->addChild(sprite);
        const auto target = drawOn(w, h, scene);
        for (const Probe& p : probes)
            EXPECT_TRUE(sameColour(target->at(p.design), p.colour))
                << "at " << p.design.x << ", " << p.design.y;
        // Nothing letterboxed: the corners of the frame are inside the design area.
        EXPECT_TRUE(sameColour(target->pixel(0, 0), kGrey));
        EXPECT_TRUE(sameColour(target->pixel(w - 1, h - 1), kGrey));
        EXPECT_TRUE(sameColour(target->pixel(w - 1, 0), kGrey));
        // The layer's left edge sits at 40 / 480 of the frame's width.
        const int edge = 40 * w / 480, row = h - 100 * h / 800;
        // The edge falls on a whole pixel at all four widths: 40, 50, 30 and 20. The row is at
        // design y 100, inside the layer's height.
        EXPECT_TRUE(sameColour(target->pixel(edge - 2, row), kGrey));
        EXPECT_TRUE(sameColour(target->pixel(edge + 1, row), kRed));
    }
}

struct Turn {
    const char* name;
    float rotation;
    Vec2 scale;
    // Expected colours of the drawn picture's top left, top right, bottom left, bottom right.
    Color4B topLeft, topRight, bottomLeft, bottomRight;
};

// Positive rotation is clockwise: at 90 the blue bottom left corner moves to the top left and red
// to the top right. The row for -90 must match the one for 270, and a negative scale swaps sides
// without turning.
const Turn kTurns[] = {
    {"upright", 0, {2, 2}, kRed, kGreen, kBlue, kWhite},
    {"90 clockwise", 90, {2, 2}, kBlue, kRed, kWhite, kGreen},
    {"180", 180, {2, 2}, kWhite, kBlue, kGreen, kRed},
    {"270 clockwise", 270, {2, 2}, kGreen, kWhite, kRed, kBlue},
    {"-90", -90, {2, 2}, kGreen, kWhite, kRed, kBlue},
    {"mirrored", 0, {-2, 2}, kGreen, kRed, kWhite, kBlue},
    {"upside down", 0, {2, -2}, kBlue, kWhite, kRed, kGreen},
};

void expectQuadrants(const SurfaceTarget& target, const Turn& t) {
    // The drawn picture is 80 × 40 design units, or 40 × 80 when turned a quarter.
    const bool quarter = static_cast<int>(t.rotation) % 180 != 0;
    // Half the distance from the centre to each edge, so every probe sits in the middle of its
    // quadrant: (20, 10) for 80 × 40, (10, 20) for 40 × 80. The background probes below double it
    // and add 4, landing 4 units outside. The remainder test also works for -90, which leaves -90
    // and not 0.
    const float dx = quarter ? 10.0f : 20.0f, dy = quarter ? 20.0f : 10.0f;
    const Vec2 c{240, 400};
    EXPECT_TRUE(sameColour(target.at(c + Vec2{-dx, dy}), t.topLeft)) << "top left";
    EXPECT_TRUE(sameColour(target.at(c + Vec2{dx, dy}), t.topRight)) << "top right";
    EXPECT_TRUE(sameColour(target.at(c + Vec2{-dx, -dy}), t.bottomLeft)) << "bottom left";
    EXPECT_TRUE(sameColour(target.at(c + Vec2{dx, -dy}), t.bottomRight)) << "bottom right";
    // Outside the picture: the background.
    EXPECT_TRUE(sameColour(target.at(c + Vec2{dx * 2 + 4, 0}), kBlack));
    EXPECT_TRUE(sameColour(target.at(c + Vec2{0, dy * 2 + 4}), kBlack));
}

TEST_F(Drawing, TurnedAndFlippedSpritesAreNotMirrored) {
    for (const Turn& t : kTurns) {
        SCOPED_TRACE(t.name);
        Director::shared().reset();
        RefPtr<Scene> scene = Scene::create();
        RefPtr<Sprite> sprite = Sprite::createWithTexture(quadrantTexture());
        sprite->setPosition(240, 400);
        sprite->setScale(t.scale.x, t.scale.y);
        sprite->setRotation(t.rotation);
        scene->addChild(sprite);
        // The target is a temporary that lives until the end of this statement, long enough for
        // the probes.
        expectQuadrants(*drawOn(480, 800, scene), t);
    }
}

TEST_F(Drawing, AFrameStoredTurnedInItsSheetDrawsUpright) {
    // The 40 × 20 quadrant picture stored turned 90° clockwise, as 20 × 40, at (8, 4) of a sheet.
    const RefPtr<Texture> sheet = paintedTexture(40, 60, kMagenta,
                                                 {{{8, 4, 10, 20}, kBlue},
                                                  {{18, 4, 10, 20}, kRed},
                                                  {{8, 24, 10, 20}, kWhite},
                                                  {{18, 24, 10, 20}, kGreen}});
    // The rectangle is given as stored, 20 wide and 40 high, while the last argument is the
    // upright size, 40 × 20. The stored colours are laid out like the "90 clockwise" row of
    // kTurns, and drawing has to undo that turn before the sprite's own rotation and scale apply.
    const RefPtr<SpriteFrame> frame = SpriteFrame::create(sheet, {8, 4, 20, 40}, true, {}, {40, 20});
    for (const Turn& t : kTurns) {
        SCOPED_TRACE(t.name);
        Director::shared().reset();
        RefPtr<Scene> scene = Scene::create();
        RefPtr<Sprite> sprite = Sprite::createWithSpriteFrame(frame.get());
        EXPECT_EQ(sprite->getContentSize(), (eng::Size{40, 20}));
        sprite->setPosition(240, 400);
        sprite->setScale(t.scale.x, t.scale.y);
        sprite->setRotation(t.rotation);
        scene->addChild(sprite);
        expectQuadrants(*drawOn(480, 800, scene), t);
    }
}

TEST_F(Drawing, OpacityAndTintReachThePixels) {
    RefPtr<Scene> scene = Scene::create();
    RefPtr<Sprite> tinted = Sprite::createWithTexture(paintedTexture(20, 20, kWhite));
    tinted->setColor({255, 128, 0});
    tinted->setPosition(100, 100);
    RefPtr<LayerColor> half = LayerColor::create(kWhite, 20, 20);
    half->setOpacity(128);
    half->setPosition(200, 200);
    RefPtr<Sprite> faded = Sprite::createWithTexture(paintedTexture(20, 20, kWhite));
    faded->setOpacity(128);
    faded->setPosition(300, 300);
    faded->setRotation(30);  // the textured triangles carry opacity in their vertex colour
    // The same, drawn scaled.
    RefPtr<Sprite> tintedLarge = Sprite::createWithTexture(paintedTexture(20, 20, kWhite));
    tintedLarge->setColor({0, 128, 255});
    tintedLarge->setScale(2.5f);
    tintedLarge->setPosition(100, 600);
    RefPtr<Sprite> fadedLarge = Sprite::createWithTexture(paintedTexture(20, 20, kWhite));
    fadedLarge->setOpacity(128);
    fadedLarge->setScale(1.5f, 3.0f);
    fadedLarge->setPosition(400, 600);
    for (const auto& node : {RefPtr<eng::Node>(tinted), RefPtr<eng::Node>(half), RefPtr<eng::Node>(faded),
                             RefPtr<eng::Node>(tintedLarge), RefPtr<eng::Node>(fadedLarge)})
        scene->addChild(node);
    const auto target = drawOn(480, 800, scene);
    EXPECT_TRUE(sameColour(target->at({100, 100}), {255, 128, 0, 255}));
    // The sprite covers 75 to 125 by 575 to 625, so this point is one unit inside its bottom left
    // corner; the tint has to reach the edges of a scaled picture as well.
    EXPECT_TRUE(sameColour(target->at({76, 576}), {0, 128, 255, 255}));
    // White at opacity 128 over black gives 128 in each channel; the tolerance of 2 allows for
    // rounding in the different drawing paths, but the three channels must stay equal. The last
    // point is just inside the corner of the 30 × 60 sprite.
    for (Vec2 p : {Vec2{210, 210}, Vec2{300, 300}, Vec2{386, 572}}) {
        const Color4B c = target->at(p);
        EXPECT_NEAR(c.r, 128, 2) << p.x;
        EXPECT_EQ(c.r, c.g);
        EXPECT_EQ(c.g, c.b);
    }
}

TEST_F(Drawing, ASpriteChangingSizeIsDrawnAtEverySize) {
    RefPtr<Scene> scene = Scene::create();
    RefPtr<Sprite> sprite = Sprite::createWithTexture(paintedTexture(20, 20, kBlue));
    sprite->setPosition(240, 400);
    scene->addChild(sprite);
    sprite->runAction(eng::ScaleTo::create(0.5, 3.0f));
    const auto target = drawOn(480, 800, scene);
    // drawOn has drawn frame 1, so this runs to the end of the 30-frame action.
    for (int frame = 2; frame <= 30; ++frame) {
        Director::shared().step(kFrame);
        // Taken from the sprite's current scale, so the check follows whatever size the action has
        // set. The probes lie 1.5 units either side of the right and bottom edges, which leaves
        // room for rounding to whole pixels.
        const float half = 10.0f * sprite->getScale();
        ASSERT_TRUE(sameColour(target->at({240 + half - 1.5f, 400}), kBlue)) << "frame " << frame;
        ASSERT_TRUE(sameColour(target->at({240 + half + 1.5f, 400}), kBlack)) << "frame " << frame;
        ASSERT_TRUE(sameColour(target->at({240, 400 - half + 1.5f}), kBlue)) << "frame " << frame;
        ASSERT_TRUE(sameColour(target->at({240, 400 - half - 1.5f}), kBlack)) << "frame " << frame;
    }
}

TEST_F(Drawing, ATextureMayBeDrawnByTwoRenderersInTurn) {
    SurfaceTarget first(480, 800), second(240, 400);
    RefPtr<Scene> scene = Scene::create();
    RefPtr<Sprite> sprite = Sprite::createWithTexture(paintedTexture(20, 20, kBlue));
    sprite->setPosition(240, 400);
    sprite->setScale(2);
    scene->addChild(sprite);
    Director::shared().runWithScene(scene);
    // Each renderer gets the texture again after the other has used it, so nothing kept for one
    // may be used by the other.
    for (SurfaceTarget* target : {&first, &second, &first, &second, &first}) {
        Director::shared().setView(eng::HeadlessView::create("render", {480, 800}, target->renderer()));
        Director::shared().step(kFrame);
        EXPECT_TRUE(sameColour(target->at({240, 400}), kBlue));
    }
    // The picture goes before both renderers; neither may keep pointing at it.
    scene.reset();
    sprite.reset();
    // The director was given the scene too, and TearDown resets it only after this body's locals,
    // the two targets among them, are gone. All three references therefore have to be dropped
    // here.
    Director::shared().reset();
}

TEST_F(Drawing, OnlyFramesWithAChangeAreDrawn) {
    const RefPtr<Texture> texture =
        paintedTexture(30, 10, kRed, {{{10, 0, 10, 10}, kGreen}, {{20, 0, 10, 10}, kBlue}});
    const RefPtr<SpriteFrame> redFrame = SpriteFrame::create(texture, {0, 0, 10, 10}, false, {}, {10, 10});
    const RefPtr<SpriteFrame> blueFrame = SpriteFrame::create(texture, {20, 0, 10, 10}, false, {}, {10, 10});
    RefPtr<Scene> scene = Scene::create();
    RefPtr<Sprite> sprite = Sprite::createWithSpriteFrame(redFrame.get());
    sprite->setPosition(240, 400);
    sprite->setScale(4);
    scene->addChild(sprite);
    RefPtr<LayerColor> layer = LayerColor::create(kGrey, 20, 20);
    scene->addChild(layer);
    const auto target = drawOn(480, 800, scene);
    Director& d = Director::shared();
    // The changes build on one another, so their order matters: tint and opacity come while the
    // layer is still visible, and removing it counts as a change although it is already hidden.
    const std::vector<std::pair<const char*, std::function<void()>>> changes{
        {"position", [&] { sprite->setPosition(250, 400); }},
        {"frame", [&] { sprite->setSpriteFrame(blueFrame.get()); }},
        {"tint",
         [&] {
             layer->setColor({0, 0, 200});
         }},
        {"opacity", [&] { layer->setOpacity(100); }},
        {"hidden", [&] { layer->setVisible(false); }},
        {"new child", [&] { scene->addChild(LayerColor::create(kGreen, 5, 5)); }},
        {"removed child", [&] { layer->removeFromParent(); }},
        {"z-order", [&] { sprite->setLocalZOrder(-1); }},
        {"action",
         [&] {
             sprite->runAction(eng::MoveBy::create(kFrame, {1, 0}));
         }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        // Uses up any drawing still due from the previous change, so that the next step is truly
        // idle.
        d.step(kFrame);
        const auto before = d.framesDrawn();
        d.step(kFrame);
        EXPECT_EQ(d.framesDrawn(), before) << "nothing changed";
        change();
        d.step(kFrame);
        EXPECT_EQ(d.framesDrawn(), before + 1);
    }
    // The sprite went from 240 to 250 and the action adds 1; blue shows that the new sprite frame,
    // not only the new position, reached the surface.
    EXPECT_TRUE(sameColour(target->at({251, 400}), kBlue));
}

TEST_F(Drawing, AFadeShowsTheOldSceneInItsFirstHalfAndTheNewOneInItsSecond) {
    RefPtr<Scene> old = Scene::create(), next = Scene::create();
    old->addChild(LayerColor::create(kRed));
    next->addChild(LayerColor::create(kGreen));
    const auto target = drawOn(480, 800, old);
    Director::shared().replaceSceneWithFade(next, 0.5);
    std::vector<Color4B> centre;
    // Thirty steps cover the 0.5 s fade; one more shows that the new scene stays at full
    // brightness.
    for (int i = 1; i <= 31; ++i) {
        Director::shared().step(kFrame);
        centre.push_back(target->at({240, 400}));
    }
    // Through black: the old scene darkens for 0.25 s, then the new one brightens.
    for (int i = 1; i <= 14; ++i) {
        // Frames count from 1 and the vector from 0. Frame 1 is compared with full red, so the
        // very first step must already darken the picture, and each later one must be strictly
        // darker than the last.
        const Color4B c = centre[i - 1], previous = i > 1 ? centre[i - 2] : kRed;
        EXPECT_TRUE(c.g == 0 && c.b == 0 && c.r > 0 && c.r < previous.r)
            << "frame " << i << " " << describe(c);
    }
    EXPECT_TRUE(sameColour(centre[14], kBlack)) << "frame 15, half way";
    for (int i = 16; i <= 29; ++i) {
        // Frame 16 is compared with the black of frame 15, so green must appear at once, and it
        // may not reach 255 before frame 30.
        const Color4B c = centre[i - 1], previous = centre[i - 2];
        EXPECT_TRUE(c.r == 0 && c.b == 0 && c.g > previous.g && c.g < 255)
            << "frame " << i << " " << describe(c);
    }
    EXPECT_TRUE(sameColour(centre[29], kGreen)) << "frame 30, the end";
    EXPECT_TRUE(sameColour(centre[30], kGreen));
}

}  // namespace
