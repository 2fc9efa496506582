// What the renderer keeps between frames, on the software renderer: a render-cached group must
// draw exactly the pixels its subtree draws uncached, in the frame after any change in it,
// wherever its parent moves it, and is collected again only when something in it changed; a
// frame started from a kept copy of the last ones' beginning equals the frame drawn whole;
// opaque textures are copied only where that equals blending them.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Label.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Sprite.h"
#include "engine/files/FileUtils.h"
#include "engine/render/CachedGroup.h"
#include "engine/render/GroupPictureCache.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture.h"

namespace {

using eng::Color4B;
using eng::LayerColor;
using eng::Node;
using eng::RefPtr;
using eng::Sprite;
using eng::SpriteFrame;
using eng::Texture;
using eng::Vec2;

constexpr eng::Size kDesign{480, 800};
constexpr const char* kFont = "fonts/UTM Colossalis.ttf";

struct Paint {
    SDL_Rect area;
    Color4B colour;
};

RefPtr<Texture> paintedTexture(int w, int h, Color4B background, const std::vector<Paint>& paints = {},
                               Uint32 format = SDL_PIXELFORMAT_RGBA32) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
    if (!s) return nullptr;
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, background.r, background.g, background.b, background.a));
    for (const Paint& p : paints)
        SDL_FillRect(s, &p.area, SDL_MapRGBA(s->format, p.colour.r, p.colour.g, p.colour.b, p.colour.a));
    return Texture::createWithSurface(s);
}

// A sprite that counts how often its subtree is collected for drawing.
class CountingSprite : public Sprite {
  public:
    static RefPtr<CountingSprite> create(RefPtr<Texture> texture) {
        RefPtr<CountingSprite> s(new CountingSprite);
        s->setTexture(std::move(texture));
        return s;
    }
    void draw(eng::RenderQueue& queue, const eng::Affine& world, std::uint8_t opacity) override {
        ++collected;
        Sprite::draw(queue, world, opacity);
    }
    int collected = 0;
};

// A headless output: a surface of the given pixel format and a software renderer into it.
class Frame {
  public:
    Frame(int width, int height, Uint32 format = SDL_PIXELFORMAT_ARGB8888)
        : surface_(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format), &SDL_FreeSurface),
          renderer_(std::make_unique<eng::SdlRenderer>(surface_.get())) {}
    ~Frame() { renderer_.reset(); }  // before the surface it draws into
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    bool valid() const { return surface_ && renderer_->sdl(); }
    eng::SdlRenderer& renderer() { return *renderer_; }

    /// One frame of the scene, as the director draws it.
    void draw(Node& scene) {
        eng::RenderQueue queue;
        scene.visit(queue, eng::Affine{}, 255);
        renderer_->render(queue.sorted(), kDesign);
    }

    /// The pixels as ARGB8888, row by row from the top.
    std::vector<Uint32> pixels() const {
        std::vector<Uint32> out(static_cast<std::size_t>(surface_->w) *
                                static_cast<std::size_t>(surface_->h));
        SDL_ConvertPixels(surface_->w, surface_->h, surface_->format->format, surface_->pixels,
                          surface_->pitch, SDL_PIXELFORMAT_ARGB8888, out.data(), surface_->w * 4);
        return out;
    }
    int width() const { return surface_->w; }

  private:
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface_;
    std::unique_ptr<eng::SdlRenderer> renderer_;
};

::testing::AssertionResult samePicture(const std::vector<Uint32>& actual, const std::vector<Uint32>& expected,
                                       int width) {
    if (actual.size() != expected.size()) return ::testing::AssertionFailure() << "sizes differ";
    std::size_t differing = 0, first = 0;
    for (std::size_t i = 0; i < actual.size(); ++i)
        if (actual[i] != expected[i] && differing++ == 0) first = i;
    if (differing == 0) return ::testing::AssertionSuccess();
    const auto w = static_cast<std::size_t>(width);
    return ::testing::AssertionFailure()
           << differing << " pixels differ, the first at (" << first % w << ", " << first / w
           << "): " << std::hex << actual[first] << " instead of " << expected[first];
}

// A play screen in small: a full-screen opaque backdrop group under a sprite that moves on its
// own. The backdrop holds every kind of drawing: a scaled opaque picture, translucent scaled
// sprites, a turned sprite (textured triangles), a translucent solid band with a cascading
// badge, a label, and a nested cached group.
struct Stage {
    RefPtr<eng::Scene> scene = eng::Scene::create();
    RefPtr<eng::Layer> layer = eng::Layer::create();
    RefPtr<Node> backdrop = Node::create();
    RefPtr<Sprite> sky, tile, turned;
    RefPtr<LayerColor> band, badge;
    RefPtr<eng::Label> text;
    RefPtr<Node> nested = Node::create();
    RefPtr<Sprite> nestedSprite;
    RefPtr<Sprite> above;
    RefPtr<SpriteFrame> otherFrame;

    explicit Stage(bool cached) {
        scene->addChild(layer);
        backdrop->setRenderCached(cached);
        backdrop->setRenderCachedOpaque(true);
        layer->addChild(backdrop, -10);
        addPictures();
        addBandAndText();
        nested->setRenderCached(cached);
        nestedSprite = Sprite::createWithTexture(paintedTexture(30, 30, {250, 250, 0, 160}));
        nestedSprite->setPosition(400, 120);
        nested->addChild(nestedSprite);
        backdrop->addChild(nested, 3);
        above = Sprite::createWithTexture(paintedTexture(40, 40, {255, 0, 255, 255}));
        above->setPosition(200, 300);
        layer->addChild(above, 10);
    }

    void addPictures() {
        sky = Sprite::createWithTexture(paintedTexture(
            480, 800, {30, 60, 110, 255},
            {{{0, 0, 480, 200}, {90, 140, 200, 255}}, {{100, 500, 200, 120}, {20, 120, 40, 255}}}));
        sky->setPosition(240, 400);
        sky->setScale(1.05f);
        backdrop->addChild(sky, -10);
        const RefPtr<Texture> sheet =
            paintedTexture(64, 32, {0, 0, 0, 0},
                           {{{2, 2, 28, 28}, {240, 160, 40, 200}}, {{34, 2, 28, 28}, {40, 200, 240, 120}}});
        tile = Sprite::createWithSpriteFrame(
            SpriteFrame::create(sheet, {0, 0, 32, 32}, false, {}, {32, 32}).get());
        otherFrame = SpriteFrame::create(sheet, {32, 0, 32, 32}, false, {}, {32, 32});
        tile->setPosition(120, 420);
        tile->setScale(1.3f);
        tile->setOpacity(180);
        backdrop->addChild(tile, 2);
        turned = Sprite::createWithTexture(
            paintedTexture(40, 20, {255, 255, 255, 255},
                           {{{0, 0, 20, 10}, {255, 0, 0, 255}}, {{20, 0, 20, 10}, {0, 255, 0, 160}}}));
        turned->setPosition(330, 560);
        turned->setScale(2);
        turned->setRotation(30);
        backdrop->addChild(turned, 1);
    }

    void addBandAndText() {
        band = LayerColor::create({0, 0, 0, 120}, 480, 110);
        band->setPosition(0, 690);
        backdrop->addChild(band, 0);
        badge = LayerColor::create({255, 255, 255, 200}, 60, 40);
        badge->setCascadeOpacityEnabled(true);
        badge->setPosition(30, 30);
        band->addChild(badge);
        text = eng::Label::createWithTTF("1250", kFont, 40);
        text->setPosition(300, 745);
        text->setTextColor({255, 215, 0, 255});
        text->enableShadow({13, 27, 46, 153}, {2, -2});
        backdrop->addChild(text, 1);
    }
};

class RenderCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Director::shared().reset();
        eng::FileUtils::setResourceDirs({TESSELLON_TEST_RESOURCES});
    }
    void TearDown() override {
        eng::FileUtils::setResourceDirs({});
        eng::Director::shared().reset();
    }
};

TEST_F(RenderCacheTest, AKeptPictureEqualsTheSubtreeDrawnUncached) {
    struct Output {
        const char* name;
        int width, height;
        Uint32 format;
    };
    const Output outputs[] = {{"design size", 480, 800, SDL_PIXELFORMAT_ARGB8888},
                              {"other pixel layout", 480, 800, SDL_PIXELFORMAT_RGBA32},
                              {"stretched", 360, 700, SDL_PIXELFORMAT_ARGB8888}};
    for (const Output& o : outputs) {
        SCOPED_TRACE(o.name);
        Stage cached(true), plain(false);
        ASSERT_TRUE(cached.text->hasFont());
        // Under the sky, so never seen; moving, it keeps the frames from starting from a kept
        // copy of the last one, and the group's own picture is drawn.
        auto under = Sprite::createWithTexture(paintedTexture(10, 10, {0, 255, 0, 255}));
        cached.scene->addChild(under, -20);
        Frame c(o.width, o.height, o.format), u(o.width, o.height, o.format);
        ASSERT_TRUE(c.valid() && u.valid());
        for (int i = 0; i < 3; ++i) {
            under->setPosition(100.0f + 10.0f * static_cast<float>(i), 100);
            cached.above->setPosition(i == 1 ? Vec2{60, 60} : Vec2{200, 300});
            c.draw(*cached.scene);
        }
        u.draw(*plain.scene);
        EXPECT_TRUE(samePicture(c.pixels(), u.pixels(), o.width));
        EXPECT_EQ(c.renderer().restoredCommandCount(), 0u);
        EXPECT_EQ(c.renderer().groupPictureCount(), 1u);  // the nested group is not opaque
        EXPECT_EQ(u.renderer().groupPictureCount(), 0u);
    }
}

struct Change {
    const char* name;
    std::function<void(Stage&)> apply;
};

const Change kChanges[] = {
    {"position", [](Stage& s) { s.tile->setPosition(150, 380); }},
    {"opacity", [](Stage& s) { s.tile->setOpacity(60); }},
    {"tint",
     [](Stage& s) {
         s.tile->setColor({255, 40, 40});
     }},
    {"scale", [](Stage& s) { s.tile->setScale(2.2f, 0.8f); }},
    {"rotation", [](Stage& s) { s.turned->setRotation(75); }},
    {"hidden", [](Stage& s) { s.band->setVisible(false); }},
    {"sprite frame", [](Stage& s) { s.tile->setSpriteFrame(s.otherFrame.get()); }},
    {"texture",
     [](Stage& s) {
         s.turned->setTexture(paintedTexture(40, 20, {0, 0, 255, 255}));
     }},
    {"local z-order", [](Stage& s) { s.turned->setLocalZOrder(-20); }},  // now under the sky
    {"child added",
     [](Stage& s) {
         auto extra = Sprite::createWithTexture(paintedTexture(50, 50, {255, 255, 255, 255}));
         extra->setPosition(420, 300);
         s.backdrop->addChild(extra, 5);
     }},
    {"child removed", [](Stage& s) { s.tile->removeFromParent(); }},
    {"grandchild's cascaded opacity", [](Stage& s) { s.band->setOpacity(40); }},
    {"label text", [](Stage& s) { s.text->setString("98"); }},
    {"label colour",
     [](Stage& s) {
         s.text->setTextColor({255, 255, 255, 255});
     }},
    {"inside the nested group", [](Stage& s) { s.nestedSprite->setPosition(380, 180); }},
    {"the nested group hidden", [](Stage& s) { s.nested->setVisible(false); }},
};

TEST_F(RenderCacheTest, AChangeInsideTheGroupShowsInTheNextFrame) {
    for (const Change& change : kChanges) {
        SCOPED_TRACE(change.name);
        Stage cached(true), plain(false);
        Frame c(480, 800), u(480, 800);
        c.draw(*cached.scene);
        const std::vector<Uint32> before = c.pixels();
        change.apply(cached);
        change.apply(plain);
        c.draw(*cached.scene);
        u.draw(*plain.scene);
        EXPECT_FALSE(samePicture(c.pixels(), before, 480)) << "the change shows nowhere";
        EXPECT_TRUE(samePicture(c.pixels(), u.pixels(), 480));
    }
}

// A shake moves the kept picture by the whole pixels nearest to the offset, and draws the strips
// it uncovers at the edges, instead of collecting and drawing the group again; what is outside
// the group moves by the exact offset. A group that is not opaque is drawn from its commands,
// moved.
TEST_F(RenderCacheTest, AShakenParentMovesTheKeptPictureWithoutCollectingItAgain) {
    const std::vector<Vec2> fractions = {{1.3f, -0.7f}, {1.3f, 2.0f}, {-2.25f, 2.0f},
                                         {0.4f, 0.4f},  {-1, 0},      {0, -2.2f}};
    for (const bool opaque : {true, false}) {
        SCOPED_TRACE(opaque ? "opaque" : "not opaque");
        Stage cached(true), plain(false);
        cached.backdrop->setRenderCachedOpaque(opaque);
        auto counted = CountingSprite::create(paintedTexture(20, 20, {255, 255, 255, 255}));
        counted->setPosition(60, 200);
        cached.backdrop->addChild(counted, 4);
        auto same = Sprite::createWithTexture(paintedTexture(20, 20, {255, 255, 255, 255}));
        same->setPosition(60, 200);
        plain.backdrop->addChild(same, 4);
        Frame c(480, 800), u(480, 800);
        c.draw(*cached.scene);
        const std::vector<Uint32> atRest = c.pixels();
        // Commands moved by a fraction of a pixel may land a pixel apart from drawn ones.
        const std::vector<Vec2> offsets = opaque ? fractions : std::vector<Vec2>{{1, -2}, {-2, 1}, {0, 2}};
        for (const Vec2 offset : offsets) {
            SCOPED_TRACE(::testing::Message() << offset.x << ", " << offset.y);
            cached.layer->setPosition(offset);
            // The group where its picture goes; the sprite above it where the offset puts it.
            const Vec2 whole = {std::round(offset.x), std::round(offset.y)};
            plain.layer->setPosition(whole);
            plain.above->setPosition(Vec2{200, 300} + offset - whole);
            c.draw(*cached.scene);
            u.draw(*plain.scene);
            EXPECT_TRUE(samePicture(c.pixels(), u.pixels(), 480));
        }
        EXPECT_EQ(counted->collected, 1);
        EXPECT_EQ(c.renderer().groupPictureCount(), opaque ? 1u : 0u);
        cached.layer->setPosition(0, 0);
        c.draw(*cached.scene);
        EXPECT_TRUE(samePicture(c.pixels(), atRest, 480));
    }
}

TEST_F(RenderCacheTest, TheSubtreeIsCollectedAgainOnlyWhenItsDrawingChanged) {
    Stage stage(true);
    auto counted = CountingSprite::create(paintedTexture(20, 20, {255, 255, 255, 255}));
    counted->setPosition(60, 200);
    stage.backdrop->addChild(counted, 4);
    Frame frame(480, 800);
    frame.draw(*stage.scene);
    EXPECT_EQ(counted->collected, 1);
    for (int i = 0; i < 5; ++i) {
        stage.above->setPosition(100.0f + 10.0f * static_cast<float>(i), 300);  // outside the group
        stage.layer->setTag(i);                                                 // not drawn
        frame.draw(*stage.scene);
    }
    EXPECT_EQ(counted->collected, 1);
    stage.tile->setOpacity(90);
    frame.draw(*stage.scene);
    frame.draw(*stage.scene);
    EXPECT_EQ(counted->collected, 2);
    stage.layer->setPosition(2, 0);  // moves the group, without changing it
    frame.draw(*stage.scene);
    EXPECT_EQ(counted->collected, 2);
    stage.layer->setScale(1.01f);  // the group's scale in the world
    frame.draw(*stage.scene);
    EXPECT_EQ(counted->collected, 3);
    stage.backdrop->setRenderCached(false);
    frame.draw(*stage.scene);
    frame.draw(*stage.scene);
    EXPECT_EQ(counted->collected, 5);
}

TEST_F(RenderCacheTest, ATranslucentGroupIsDrawnFromItsCollectedCommands) {
    // Over a picture outside it: only its commands are kept, and drawn blended every frame.
    auto build = [](bool cached, RefPtr<CountingSprite>& counted) {
        auto scene = eng::Scene::create();
        auto ground = Sprite::createWithTexture(paintedTexture(480, 800, {200, 100, 50, 255}));
        ground->setPosition(240, 400);
        scene->addChild(ground, -5);
        auto group = Node::create();
        group->setRenderCached(cached);
        counted = CountingSprite::create(paintedTexture(100, 60, {20, 40, 240, 130}));
        counted->setPosition(240, 400);
        group->addChild(counted);
        group->addChild(LayerColor::create({255, 255, 255, 70}, 200, 200));
        scene->addChild(group);
        return scene;
    };
    RefPtr<CountingSprite> cachedSprite, plainSprite;
    auto cached = build(true, cachedSprite), plain = build(false, plainSprite);
    Frame c(480, 800), u(480, 800);
    c.draw(*cached);
    c.draw(*cached);
    u.draw(*plain);
    EXPECT_TRUE(samePicture(c.pixels(), u.pixels(), 480));
    EXPECT_EQ(cachedSprite->collected, 1);
    EXPECT_EQ(c.renderer().groupPictureCount(), 0u);
}

TEST_F(RenderCacheTest, GlobalZOrdersInsideAGroupOrderOnlyItsOwnNodes) {
    for (const bool cached : {false, true}) {
        SCOPED_TRACE(cached ? "cached" : "uncached");
        Stage stage(cached);
        auto high = Sprite::createWithTexture(paintedTexture(40, 40, {0, 255, 0, 255}));
        high->setPosition(200, 300);  // under the sprite above
        high->setGlobalZOrder(100);
        stage.backdrop->addChild(high);
        Frame frame(480, 800);
        frame.draw(*stage.scene);
        const Uint32 centre = frame.pixels()[(800 - 300) * 480 + 200];
        EXPECT_EQ(centre, cached ? 0xFFFF00FFu : 0xFF00FF00u) << std::hex << centre;
    }
}

TEST_F(RenderCacheTest, ARendererOfAnotherSizeDrawsTheCollectedGroupAtItsOwnSize) {
    Stage cached(true), plain(false);
    Frame large(480, 800), small(240, 400), expected(240, 400);
    large.draw(*cached.scene);
    small.draw(*cached.scene);
    expected.draw(*plain.scene);
    EXPECT_TRUE(samePicture(small.pixels(), expected.pixels(), 240));
}

TEST_F(RenderCacheTest, APictureNoLongerDrawnIsDropped) {
    Stage stage(true);
    auto other = eng::Scene::create();
    other->addChild(LayerColor::create({10, 10, 10, 255}));
    Frame frame(480, 800);
    frame.draw(*stage.scene);
    EXPECT_EQ(frame.renderer().groupPictureCount(), 1u);
    for (int i = 0; i < 130; ++i) frame.draw(*other);
    EXPECT_EQ(frame.renderer().groupPictureCount(), 0u);
    frame.draw(*stage.scene);
    EXPECT_EQ(frame.renderer().groupPictureCount(), 1u);
}

// Both ways of painting a picture, on the software renderer: into a render target (as on a
// graphics card), and by reading the output back.
TEST(GroupPictureCache, APictureEqualsDrawingTheGroupDirectlyAndIsPaintedOnlyWhenStale) {
    for (const bool readBack : {false, true}) {
        SCOPED_TRACE(readBack ? "read back" : "render target");
        Frame kept(480, 800), direct(480, 800);
        SDL_Renderer* r = kept.renderer().sdl();
        eng::GroupPictureCache cache(r, SDL_PIXELFORMAT_ARGB8888, readBack);
        eng::CachedGroup group;
        group.replaceCommands({});
        int paints = 0;
        auto paint = [](SDL_Renderer* to) {
            SDL_SetRenderDrawBlendMode(to, SDL_BLENDMODE_BLEND);
            const SDL_Rect sky{0, 0, 480, 800}, band{0, 600, 480, 120}, square{100, 100, 90, 70};
            SDL_SetRenderDrawColor(to, 30, 60, 110, 255);
            SDL_RenderFillRect(to, &sky);
            SDL_SetRenderDrawColor(to, 250, 250, 250, 90);
            SDL_RenderFillRect(to, &band);
            SDL_SetRenderDrawColor(to, 240, 160, 40, 170);
            SDL_RenderFillRect(to, &square);
        };
        SDL_SetRenderDrawColor(direct.renderer().sdl(), 0, 0, 0, 255);
        SDL_RenderClear(direct.renderer().sdl());
        paint(direct.renderer().sdl());
        for (int frame = 0; frame < 3; ++frame) {
            SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
            SDL_RenderClear(r);
            EXPECT_TRUE(cache.draw(group, 480, 800, {}, [&] {
                ++paints;
                paint(r);
            }));
            cache.endFrame();
            SDL_RenderFlush(r);
            EXPECT_TRUE(samePicture(kept.pixels(), direct.pixels(), 480));
        }
        EXPECT_EQ(paints, 1);
        group.replaceCommands({});  // a new revision
        cache.draw(group, 480, 800, {}, [&] {
            ++paints;
            paint(r);
        });
        EXPECT_EQ(paints, 2);
        EXPECT_EQ(cache.size(), 1u);
    }
}

// A frame that begins as the last ones did starts from a copy of that beginning.
class FrameStartTest : public RenderCacheTest {
  protected:
    // Static pictures, then a darkening over all of them with things that move under and over
    // it: a piece creeping by fractions of a pixel, a mirrored and a turned sprite, a blinking
    // frame and a hand.
    FrameStartTest() {
        auto sky = Sprite::createWithTexture(
            paintedTexture(480, 800, {30, 60, 110, 255}, {{{0, 0, 480, 300}, {90, 140, 200, 255}}}));
        sky->setPosition(240, 400);
        sky->setScale(1.05f);
        scene->addChild(sky, -10);
        for (int i = 0; i < 20; ++i) {
            auto tile = Sprite::createWithTexture(paintedTexture(20, 20, {255, 255, 255, 120}));
            tile->setPosition(40.0f + 20.5f * static_cast<float>(i), 400.25f);
            tile->setScale(1.7f);
            scene->addChild(tile, 0);
        }
        piece = Sprite::createWithTexture(paintedTexture(30, 30, {240, 160, 40, 230}));
        piece->setScale(0.7f);
        scene->addChild(piece, 5);
        mirrored = Sprite::createWithTexture(quadrants());
        mirrored->setScale(-1.5f, 1.5f);
        scene->addChild(mirrored, 5);
        turned = Sprite::createWithTexture(quadrants());
        scene->addChild(turned, 5);
        scene->addChild(LayerColor::create({0, 0, 0, 155}, 480, 500), 10);
        auto gap = LayerColor::create({255, 255, 255, 40}, 120, 80);
        gap->setPosition(60.4f, 520.6f);
        scene->addChild(gap, 10);
        blinking = Sprite::createWithTexture(paintedTexture(60, 30, {255, 255, 255, 255}));
        blinking->setPosition(300, 200);
        scene->addChild(blinking, 15);
        hand = Sprite::createWithTexture(paintedTexture(40, 50, {250, 220, 200, 255}));
        scene->addChild(hand, 20);
    }

    static RefPtr<Texture> quadrants() {
        return paintedTexture(40, 20, {255, 255, 255, 255},
                              {{{0, 0, 20, 10}, {255, 0, 0, 255}}, {{20, 0, 20, 10}, {0, 255, 0, 128}}});
    }

    // The scene at a frame of the script.
    void pose(int frame) {
        const float t = static_cast<float>(frame);
        hand->setPosition(200 + 3.5f * t, 150 + 2.25f * t);
        blinking->setVisible(frame / 4 % 2 == 0);
        piece->setPosition(100.0f + (frame < 12 ? 0.15f * t : 1.8f), 250.3f);
        mirrored->setPosition(300.0f + (frame < 8 ? 0.3f * t : 2.4f), 100.6f);
        turned->setPosition(380, 300);
        turned->setRotation(frame < 6 ? 10.0f * t : 50.0f);
    }

    RefPtr<eng::Scene> scene = eng::Scene::create();
    RefPtr<Sprite> piece, mirrored, turned, blinking, hand;
};

TEST_F(FrameStartTest, AFrameStartedFromAKeptCopyEqualsTheFrameDrawnWhole) {
    Frame kept(480, 800);
    std::size_t longestStart = 0;
    for (int frame = 0; frame < 30; ++frame) {
        SCOPED_TRACE(::testing::Message() << "frame " << frame);
        pose(frame);
        kept.draw(*scene);
        longestStart = std::max(longestStart, kept.renderer().restoredCommandCount());
        Frame whole(480, 800);
        whole.draw(*scene);
        EXPECT_TRUE(samePicture(kept.pixels(), whole.pixels(), 480));
    }
    // Everything under the blinking frame and the hand, once nothing there moves any more (the
    // small blinking frame is not worth a copy of its own).
    EXPECT_EQ(longestStart, scene->getChildren().size() - 2);
}

// An output that keeps its pixels is drawn only where the frame changed (pictures moved,
// turned, blinking out and in, creeping by fractions of a pixel): every frame equals the frame
// drawn whole, most are drawn in parts, and an unchanged frame draws nothing.
TEST_F(FrameStartTest, AFrameDrawnOnlyWhereItChangedEqualsTheFrameDrawnWhole) {
    Frame kept(480, 800);
    kept.renderer().setOutputKept(true);
    int inParts = 0;
    for (int frame = 0; frame < 30; ++frame) {
        SCOPED_TRACE(::testing::Message() << "frame " << frame);
        pose(frame);
        kept.draw(*scene);
        const eng::DirtyArea::Result& drawn = kept.renderer().lastDrawn();
        if (!drawn.whole) {
            ++inParts;
            EXPECT_FALSE(drawn.rects.empty());
        }
        Frame whole(480, 800);
        whole.draw(*scene);
        EXPECT_TRUE(samePicture(kept.pixels(), whole.pixels(), 480));
    }
    EXPECT_GE(inParts, 25);
    kept.draw(*scene);
    EXPECT_FALSE(kept.renderer().lastDrawn().whole);
    EXPECT_TRUE(kept.renderer().lastDrawn().rects.empty());
}

// A picture that changes in every frame under the darkening's z-order but outside it (a piece
// popping up in a window of the overlay) is drawn after the overlay, which stays in the kept
// beginning; one that overlaps a later picture keeps its place.
TEST_F(FrameStartTest, AChangingPictureThatNothingLaterCoversIsDrawnLast) {
    auto popping = Sprite::createWithTexture(paintedTexture(30, 30, {40, 200, 90, 200}));
    popping->setPosition(400, 700);
    scene->addChild(popping, 5);
    auto covered = Sprite::createWithTexture(paintedTexture(30, 30, {200, 40, 90, 255}));
    covered->setPosition(100, 450);  // under the darkening
    scene->addChild(covered, 5);
    Frame kept(480, 800);
    std::size_t longestStart = 0;
    for (int frame = 0; frame < 30; ++frame) {
        SCOPED_TRACE(::testing::Message() << "frame " << frame);
        pose(frame);
        popping->setScale(0.5f + 0.05f * static_cast<float>(frame));
        covered->setScale(frame < 20 ? 0.5f + 0.05f * static_cast<float>(frame) : 1.5f);
        kept.draw(*scene);
        if (frame >= 20) longestStart = std::max(longestStart, kept.renderer().restoredCommandCount());
        Frame whole(480, 800);
        whole.draw(*scene);
        EXPECT_TRUE(samePicture(kept.pixels(), whole.pixels(), 480));
    }
    // All but the blinking frame, the hand and the popping picture.
    EXPECT_EQ(longestStart, scene->getChildren().size() - 3);
}

TEST_F(FrameStartTest, AnotherDesignSizeDrawsWhole) {
    Frame frame(480, 800);
    for (int i = 0; i < 3; ++i) frame.draw(*scene);
    EXPECT_GT(frame.renderer().restoredCommandCount(), 0u);
    eng::RenderQueue queue;
    scene->visit(queue, eng::Affine{}, 255);
    frame.renderer().render(queue.sorted(), {240, 400});
    EXPECT_EQ(frame.renderer().restoredCommandCount(), 0u);
}

TEST_F(FrameStartTest, NodesAbsurdlyFarAwayDrawNothing) {
    Frame expected(480, 800);
    for (int i = 0; i < 2; ++i) expected.draw(*scene);
    auto far = Sprite::createWithTexture(paintedTexture(20, 20, {255, 0, 0, 255}));
    far->setPosition(3e30f, -2e30f);
    far->setScale(1e20f);
    scene->addChild(far, 30);
    auto wide = LayerColor::create({0, 255, 0, 200}, 1e35f, 1e35f);
    wide->setPosition(1e36f, 0);
    scene->addChild(wide, 30);
    auto turnedFar = Sprite::createWithTexture(paintedTexture(20, 20, {0, 0, 255, 255}));
    turnedFar->setPosition(-4e30f, 5e30f);
    turnedFar->setRotation(33);
    scene->addChild(turnedFar, 30);
    Frame frame(480, 800);
    for (int i = 0; i < 3; ++i) {
        frame.draw(*scene);
        EXPECT_TRUE(samePicture(frame.pixels(), expected.pixels(), 480));
    }
}

TEST(OpaqueTexture, IsFoundFromThePixelsOnce) {
    struct Case {
        const char* name;
        RefPtr<Texture> texture;
        bool opaque;
    };
    SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 24, SDL_PIXELFORMAT_RGB24);
    ASSERT_NE(rgb, nullptr);
    const Case cases[] = {
        {"every pixel opaque", paintedTexture(16, 16, {10, 20, 30, 255}), true},
        {"one pixel short of opaque",
         paintedTexture(16, 16, {10, 20, 30, 255}, {{{15, 15, 1, 1}, {10, 20, 30, 254}}}), false},
        {"transparent", paintedTexture(16, 16, {0, 0, 0, 0}), false},
        {"another layout", paintedTexture(16, 16, {1, 2, 3, 255}, {}, SDL_PIXELFORMAT_ARGB8888), true},
        {"without alpha", Texture::createWithSurface(rgb), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.texture);
        EXPECT_EQ(c.texture->isOpaque(), c.opaque);
    }
}

TEST(OpaqueTexture, IsStillBlendedWhenFadedOrTinted) {
    eng::Director::shared().reset();
    auto scene = eng::Scene::create();
    scene->addChild(LayerColor::create({255, 0, 0, 255}));
    const RefPtr<Texture> blue = paintedTexture(40, 40, {0, 0, 255, 255});
    struct Look {
        Vec2 at;
        std::uint8_t opacity;
        eng::Color3B tint;
        Uint32 expected;  // ARGB
    };
    const Look looks[] = {{{60, 60}, 255, {255, 255, 255}, 0xFF0000FF},
                          {{260, 60}, 255, {0, 0, 0}, 0xFF000000},
                          {{360, 60}, 255, {255, 255, 128}, 0xFF000080}};
    for (const Look& l : looks) {
        auto s = Sprite::createWithTexture(blue);
        s->setPosition(l.at);
        s->setOpacity(l.opacity);
        s->setColor(l.tint);
        scene->addChild(s);
    }
    auto half = Sprite::createWithTexture(blue);
    half->setPosition(60, 200);
    half->setOpacity(128);
    scene->addChild(half);
    Frame frame(480, 800);
    frame.draw(*scene);
    const std::vector<Uint32> px = frame.pixels();
    auto at = [&](Vec2 p) {
        return px[static_cast<std::size_t>(800 - p.y) * 480 + static_cast<std::size_t>(p.x)];
    };
    for (const Look& l : looks) EXPECT_EQ(at(l.at), l.expected) << std::hex << at(l.at);
    const Uint32 mixed = at({60, 200});
    EXPECT_NEAR(static_cast<int>((mixed >> 16) & 0xFF), 127, 2);
    EXPECT_NEAR(static_cast<int>(mixed & 0xFF), 128, 2);
    eng::Director::shared().reset();
}

}  // namespace
