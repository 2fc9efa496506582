// Checks that the page's module of bridge names (made by generate.py) offers every name of the
// schema: node check-module.mjs MODULE.mjs SCHEMA.json. Exits 1 naming what is missing.
import { readFileSync } from 'node:fs';
import { pathToFileURL } from 'node:url';

const [modulePath, schemaPath] = process.argv.slice(2);
const names = await import(pathToFileURL(modulePath).href);
const schema = JSON.parse(readFileSync(schemaPath, 'utf8'));
const offered = (table) => new Set(Object.values(names[table] ?? {}));
const missing = [];
const expect = (table, value) => {
  if (!offered(table).has(value)) missing.push(`${table} ${value}`);
};

expect('envelope', schema.envelope.name);
expect('envelope', schema.envelope.params);
for (const message of [...schema.toPlatform, ...schema.toGame]) {
  expect('message', message.name);
  if (message.group) expect('group', message.group);
  for (const param of message.params ?? []) {
    expect('param', param.key);
    for (const answer of param.answers ?? []) expect('answer', answer);
    if (param.label) expect('label', param.label);
  }
}
if (missing.length) {
  console.error(`bridge module: missing ${missing.join(', ')}`);
  process.exit(1);
}
console.log('bridge module: every name of the schema is offered');
