// The bare page's first frame is the first one presented after its start.
'use strict';

window.Module = {
  canvas: document.getElementById('canvas'),
  postRun: [() => requestAnimationFrame(() => requestAnimationFrame(() => {
    window.Module.firstFrameAt = performance.now();
  }))],
};
