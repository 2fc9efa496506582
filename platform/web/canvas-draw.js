// The browser's side of the module's renderer (CanvasRenderer.cpp), run before the module: the
// textures' pictures, each a canvas of its own, and the frame's calls onto the page's canvas
// (Module.canvas) or into a picture (a kept group). A frame is one list of records of 16 32-bit
// values each:
//   0 the kind (an int): 0 a picture, 1 a solid colour, 2 a part begins, 3 it ends;
//   a picture: 1 its id (an int), 2-5 the source rectangle, 6-11 the transform from the source's
//     pixels onto the canvas's, 12 the opacity;
//   a solid colour: 6-11 the transform of the unit square, 12 the opacity, 13 0xRRGGBB (an int);
//   a part: 2-5 its rectangle, cleared to black; what follows is clipped to it until it ends.

// A canvas off the page, for pictures: an OffscreenCanvas where the browser has one.
Module.tessellonNewCanvas = function(width, height) {
  if (typeof OffscreenCanvas === 'function') return new OffscreenCanvas(width, height);
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  return canvas;
};

Module.tessellonCanvas = (() => {
  const kRecord = 16;
  const pictures = new Map();  // id -> a canvas holding the texture's pixels
  let context = null;          // of Module.canvas, made at the first frame

  // A 2-D context that the browser lost and gave back (a phone may take a page's canvases
  // while it is in the background) is blank: the module hands every picture again and draws
  // the frame whole. Once for all the canvases restored together.
  let restorePending = false;
  function restored() {
    if (restorePending) return;
    restorePending = true;
    queueMicrotask(() => {
      restorePending = false;
      if (Module._tessellon_canvas_restored) Module._tessellon_canvas_restored();
    });
  }

  // A picture's canvas: the browser tells when it gives one back blank.
  function newCanvas(width, height) {
    const canvas = Module.tessellonNewCanvas(width, height);
    if (canvas.addEventListener) canvas.addEventListener('contextrestored', restored);
    return canvas;
  }

  function canvasContext(width, height) {
    const canvas = Module.canvas;
    if (!canvas) return null;
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    if (!context) {
      context = canvas.getContext('2d', {alpha: false});
      if (!context) return null;
      canvas.addEventListener('contextrestored', restored);
    }
    // Pictures drawn larger or smaller are filtered, as the desktop's window filters them.
    context.imageSmoothingEnabled = true;
    context.imageSmoothingQuality = 'low';
    return context;
  }

  // A picture the module draws into (a kept group), blank at the size given.
  function blankPicture(id, width, height) {
    let canvas = pictures.get(id);
    if (!canvas || canvas.width !== width || canvas.height !== height) {
      canvas = newCanvas(width, height);
      pictures.set(id, canvas);
    }
    const c = canvas.getContext('2d');
    c.setTransform(1, 0, 0, 1, 0, 0);
    c.clearRect(0, 0, width, height);
    c.imageSmoothingEnabled = true;
    c.imageSmoothingQuality = 'low';
    return c;
  }

  function colour(rgb) {
    return '#' + (rgb & 0xffffff).toString(16).padStart(6, '0');
  }

  return {
    makePicture(id, rgba, width, height, pitch) {
      const bytes = new Uint8ClampedArray(width * height * 4);
      const row = width * 4;
      for (let y = 0; y < height; ++y) bytes.set(HEAPU8.subarray(rgba + y * pitch, rgba + y * pitch + row), y * row);
      const canvas = newCanvas(width, height);
      canvas.getContext('2d').putImageData(new ImageData(bytes, width, height), 0, 0);
      pictures.set(id, canvas);
    },

    dropPicture(id) {
      const canvas = pictures.get(id);
      if (!canvas) return;
      // Let the browser free the pixels now rather than when the canvas is collected.
      canvas.width = 0;
      canvas.height = 0;
      pictures.delete(id);
    },

    // The whole canvas shown moved (a shaking screen), by the compositor: nothing is drawn.
    move(x, y) {
      const canvas = Module.canvas;
      if (!canvas) return;
      const cssPerPixel = canvas.width > 0 ? canvas.clientWidth / canvas.width : 0;
      canvas.style.translate = x === 0 && y === 0 ? '' : `${x * cssPerPixel}px ${y * cssPerPixel}px`;
    },

    draw(records, count, width, height, target) {
      const c = target === 0 ? canvasContext(width, height) : blankPicture(target, width, height);
      if (!c) return;
      const f = new Float32Array(HEAPU8.buffer, records, count * kRecord);
      const n = new Int32Array(HEAPU8.buffer, records, count * kRecord);
      for (let i = 0, o = 0; i < count; ++i, o += kRecord) {
        switch (n[o]) {
          case 0: {
            const picture = pictures.get(n[o + 1]);
            if (!picture) break;
            c.globalAlpha = f[o + 12];
            c.setTransform(f[o + 6], f[o + 7], f[o + 8], f[o + 9], f[o + 10], f[o + 11]);
            c.drawImage(picture, f[o + 2], f[o + 3], f[o + 4], f[o + 5], 0, 0, f[o + 4], f[o + 5]);
            break;
          }
          case 1:
            c.globalAlpha = f[o + 12];
            c.fillStyle = colour(n[o + 13]);
            c.setTransform(f[o + 6], f[o + 7], f[o + 8], f[o + 9], f[o + 10], f[o + 11]);
            c.fillRect(0, 0, 1, 1);
            break;
          case 2:
            c.save();
            c.setTransform(1, 0, 0, 1, 0, 0);
            c.globalAlpha = 1;
            c.beginPath();
            c.rect(f[o + 2], f[o + 3], f[o + 4], f[o + 5]);
            c.clip();
            c.fillStyle = '#000000';
            c.fillRect(f[o + 2], f[o + 3], f[o + 4], f[o + 5]);
            break;
          case 3:
            c.restore();
            break;
          default:
            break;
        }
      }
      c.setTransform(1, 0, 0, 1, 0, 0);
      c.globalAlpha = 1;
      if (target === 0 && Module.firstFrameAt === undefined) Module.firstFrameAt = performance.now();
    },
  };
})();
