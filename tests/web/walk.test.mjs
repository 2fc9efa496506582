// The walk (lib/walk.mjs) in one browser engine: TESSELLON_WEB_ENGINE=chromium (the default),
// firefox, webkitgtk or wpe (see lib/engines.mjs). tests/web/run.sh runs it in each.
import {after, before, test} from 'node:test';

import {ENGINE, launchEngine} from './lib/engines.mjs';
import * as h from './lib/harness.mjs';
import {walk} from './lib/walk.mjs';

const state = {engine: null, url: '', page: null, stopServer: null};
let server;
before(async () => {
  server = await h.serve(h.dist);
  state.url = server.url;
  state.stopServer = () => h.stopServer(server);
  state.engine = await launchEngine(ENGINE);
});
after(async () => {
  await state.engine?.close();
  server?.close();
});

for (const [name, step] of walk) test(`${ENGINE}: ${name}`, () => step(state));
