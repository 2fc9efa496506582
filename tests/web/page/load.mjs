// Loads page scripts (platform/web/shell/*.js, classic scripts) into a fresh context with a
// minimal window, as the page does in load order, and gives back that window.
import {readFileSync} from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import vm from 'node:vm';

export const shell = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../../platform/web/shell');

export function loadPageScripts(files, extra = {}) {
  const window = {...extra};
  const context = vm.createContext({window, URL, console});
  for (const file of files) {
    const where = path.isAbsolute(file) ? file : path.join(shell, file);
    vm.runInContext(readFileSync(where, 'utf8'), context, {filename: where});
  }
  return window;
}
