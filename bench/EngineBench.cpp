// One engine frame with 400 moving sprites: update and draw on a headless software renderer
// at 480 × 800, and the update alone. Goal: a median of at most 1 ms a frame in Release.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/app/View.h"
#include "engine/core/Director.h"
#include "engine/core/Sprite.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Texture.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kSprites = 400;
constexpr int kWidth = 480, kHeight = 800;

// A 64 × 64 brick like the game's: opaque, a lighter face, transparent corners. The pictures
// the engine loads are RGBA32, and so is this one.
eng::RefPtr<eng::Texture> makeTexture() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 240, 160, 40, 255));
    const SDL_Rect face{6, 6, 52, 52};
    SDL_FillRect(s, &face, SDL_MapRGBA(s->format, 250, 210, 90, 255));
    for (const SDL_Rect corner :
         {SDL_Rect{0, 0, 4, 4}, SDL_Rect{60, 0, 4, 4}, SDL_Rect{0, 60, 4, 4}, SDL_Rect{60, 60, 4, 4}})
        SDL_FillRect(s, &corner, SDL_MapRGBA(s->format, 0, 0, 0, 0));
    return eng::Texture::createWithSurface(s);
}

// 400 sprites of about 40 units on a 20 × 20 grid, each going back and forth for ever.
eng::RefPtr<eng::Scene> makeScene() {
    eng::RefPtr<eng::Scene> scene = eng::Scene::create();
    const eng::RefPtr<eng::Texture> texture = makeTexture();
    for (int i = 0; i < kSprites; ++i) {
        eng::RefPtr<eng::Sprite> sprite = eng::Sprite::createWithTexture(texture);
        sprite->setScale(40.0f / 64.0f);
        sprite->setPosition(static_cast<float>(20 + (i % 20) * 22), static_cast<float>(40 + (i / 20) * 37));
        const float step = static_cast<float>(10 + i % 7);
        sprite->runAction(eng::RepeatForever::create(eng::Sequence::create(
            {eng::MoveBy::create(0.5 + 0.01 * (i % 5), {step, 0}), eng::MoveBy::create(0.5, {-step, 0})})));
        scene->addChild(sprite);
    }
    return scene;
}

struct SoftwareTarget {
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface{
        SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32), &SDL_FreeSurface};
    std::unique_ptr<eng::SdlRenderer> renderer =
        std::make_unique<eng::SdlRenderer>(SDL_CreateSoftwareRenderer(surface.get()), true, false);
    ~SoftwareTarget() { renderer.reset(); }  // before the surface it draws into
};

void runFrames(benchmark::State& state, eng::Renderer* renderer) {
    eng::Director& director = eng::Director::shared();
    director.reset();
    director.setView(eng::HeadlessView::create("bench", {kWidth, kHeight}, renderer));
    director.runWithScene(makeScene());
    for (int i = 0; i < 10; ++i) director.step(kFrame);  // warm up: textures uploaded
    const auto drawnBefore = director.framesDrawn();
    for (auto _ : state) director.step(kFrame);
    const auto drawn = director.framesDrawn() - drawnBefore;
    if (renderer && drawn != static_cast<std::uint64_t>(state.iterations()))
        state.SkipWithError("a frame was not drawn");
    state.counters["sprites"] = kSprites;
    director.reset();
}

void BM_FrameUpdateAndDraw(benchmark::State& state) {
    SoftwareTarget target;
    if (!target.surface || !target.renderer->sdl()) {
        state.SkipWithError("no software renderer");
        return;
    }
    runFrames(state, target.renderer.get());
}

void BM_FrameUpdateOnly(benchmark::State& state) {
    runFrames(state, nullptr);
}

}  // namespace

BENCHMARK(BM_FrameUpdateAndDraw)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FrameUpdateOnly)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
