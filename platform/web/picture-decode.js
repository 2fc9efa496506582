// The browser's side of the module's picture decoding (engine/render/PictureDecodeBrowser.cpp),
// run before the module: each picture is decoded (createImageBitmap) and read back through a
// 2-D canvas as RGBA bytes, kept under its key until the module takes it. The packed pictures
// are decoded as soon as each file is in the module's file system, while the module itself is
// still being compiled and started; the module then waits for those decodes.
Module.tessellonPictures = new Map();        // key -> {width, height, data}
Module.tessellonPictureDecodes = new Map();  // key -> a promise of whether it decoded

Module.tessellonDecodePicture = function(key, bytes) {
  const type = bytes[0] === 0x89 ? 'image/png' : bytes[0] === 0xff ? 'image/jpeg'
             : bytes[0] === 0x52 && bytes[8] === 0x57 ? 'image/webp' : '';
  return createImageBitmap(new Blob([bytes], {type}), {premultiplyAlpha: 'none', colorSpaceConversion: 'none'})
      .then((bitmap) => {
        const width = bitmap.width, height = bitmap.height;
        const canvas = Module.tessellonNewCanvas(width, height);  // canvas-draw.js, run before this
        const context = canvas.getContext('2d', {willReadFrequently: true});
        context.drawImage(bitmap, 0, 0);
        if (bitmap.close) bitmap.close();
        Module.tessellonPictures.set(key, {width, height, data: context.getImageData(0, 0, width, height).data});
        return true;
      })
      .catch(() => false);
};

(function() {
  const kFolder = '/resources';
  const previous = Module.monitorRunDependencies;
  // Called whenever a file of the package has been written, among other steps of the start.
  Module.monitorRunDependencies = function(left) {
    if (previous) previous(left);
    let names;
    try {
      names = FS.readdir(kFolder);
    } catch {
      return;  // not made yet
    }
    for (const name of names) {
      const key = kFolder + '/' + name;
      if (!/\.(png|jpe?g|webp)$/i.test(name) || Module.tessellonPictureDecodes.has(key)) continue;
      let bytes;
      try {
        bytes = FS.readFile(key);
      } catch {
        continue;
      }
      Module.tessellonPictureDecodes.set(key, Module.tessellonDecodePicture(key, bytes));
    }
  };
})();
