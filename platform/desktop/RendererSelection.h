#pragma once

#include <string>
#include <string_view>

#include "platform/desktop/DesktopOptions.h"

namespace tessellon::desktop {

/// The renderer the window is actually made with.
enum class RendererKind { Software, Accelerated };

/// Whether an OpenGL GL_RENDERER string names a rasteriser that runs on the CPU (Mesa's
/// llvmpipe, softpipe and swrast, which calls itself "Software Rasterizer"), where SDL's own software
/// renderer is far cheaper.
bool namesSoftwareRasteriser(std::string_view glRenderer);

/// Whether the machine shows any GPU device node (DRM or NVIDIA). Without one, OpenGL can
/// only be a software rasteriser, so auto need not even try it.
bool hasGpuDevice();

/// The GL_RENDERER of an accelerated SDL renderer made on a hidden probe window, or an empty
/// string when none can be made. Needs SDL's video subsystem.
std::string probeAcceleratedRendererName();

struct RendererDecision {
    RendererKind kind = RendererKind::Software;
    std::string probedGlRenderer;  // what the auto probe found; empty when it did not run or failed
};

/// Settles the command line's choice: auto becomes accelerated only on a GPU whose OpenGL is
/// not a software rasteriser. Needs SDL's video subsystem.
RendererDecision resolveRendererKind(RendererChoice choice);

std::string_view rendererKindName(RendererKind kind);

}  // namespace tessellon::desktop
