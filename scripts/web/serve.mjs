// Serves a static folder on a loopback port with the MIME types a web game needs (the
// module's .wasm must be application/wasm). Usage: node serve.mjs FOLDER [PORT] [HOST]
import {createReadStream, promises as fs} from 'node:fs';
import {createServer} from 'node:http';
import path from 'node:path';

const root = path.resolve(process.argv[2] || '.');
const port = Number(process.argv[3] || 8080);
const host = process.argv[4] || '127.0.0.1';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.txt': 'text/plain; charset=utf-8',
};

const server = createServer(async (request, response) => {
  try {
    const url = new URL(request.url, 'http://localhost');
    let name = decodeURIComponent(url.pathname);
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(root, path.normalize(name));
    if (file !== root && !file.startsWith(root + path.sep)) throw new Error('outside');
    const stat = await fs.stat(file);
    if (!stat.isFile()) throw new Error('not a file');
    // Lets the browser (and the service worker's install, which asks again for every file)
    // revalidate its copy instead of downloading it a second time.
    const etag = `W/"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs * 1000).toString(16)}"`;
    if (request.headers['if-none-match'] === etag) {
      response.writeHead(304, {'ETag': etag, 'Cache-Control': 'no-cache'});
      return response.end();
    }
    response.writeHead(200, {
      'ETag': etag,
      'Content-Type': types[path.extname(file)] || 'application/octet-stream',
      'Content-Length': stat.size,
      'Cache-Control': 'no-cache',
      'X-Content-Type-Options': 'nosniff',
    });
    if (request.method === 'HEAD') return response.end();
    createReadStream(file).pipe(response);
  } catch {
    response.writeHead(404, {'Content-Type': 'text/plain'});
    response.end('not found\n');
  }
});
server.listen(port, host, () => {
  console.log(`Serving ${root} on http://${host}:${server.address().port}/`);
});
