// The game's files in the browser's storage, one file at a time. The game writes to an
// in-memory folder (/data/tessellon); after each completed write of a file, that file alone is
// put into IndexedDB, and a file the game moves aside is moved there the same way. Nothing else
// is ever deleted. The layout is the one earlier builds of the page wrote, so every saved game
// loads: database "/data" (version 21), store "FILE_DATA" with its "timestamp" index, keyed by
// full path, values {timestamp, mode, contents} and the folder's own entry {timestamp, mode}.
//
// Writes go in one transaction at a time; whatever the game wrote meanwhile goes in the next
// one, all or nothing, so a saved game is never stored after the flag that points at it. A
// transaction that fails is tried again, with the latest bytes of its files, at the next write
// and on a timer; the outcome reaches the game's save status (tessellon.module.storageOutcome),
// which shows "Progress cannot be saved: …" in the page's notice until a write succeeds.
// A session that could not read the stored files never writes over them, and a tab that does
// not play (tabs.js) writes nothing at all.
'use strict';

(function () {
  const kDatabase = '/data';
  const kVersion = 21;
  const kStore = 'FILE_DATA';
  const kFolder = '/data/tessellon';
  const kMaxFileBytes = 1 << 20;
  const kMaxFiles = 64;
  const kOpenAttempts = 3;
  const kRetryMs = 4000;
  const kHandOverMs = 5000;
  // A file of the folder as the game names it: no sub-folders, no temporaries of a write.
  const kFileName = /^[A-Za-z0-9_][A-Za-z0-9._-]{0,127}$/;
  const kTemporary = /\.tmp-\d+$/;
  const S_IFMT = 0o170000;
  const S_IFREG = 0o100000;

  const tessellon = window.tessellon;
  // What the game's save status is told (WebStorage::onOutcome).
  const Outcome = tessellon.module.StorageOutcome;
  const notice = document.getElementById('save-notice');

  let module = null;
  let db = null;
  // 'loading'; 'writing' (this tab plays and stores); 'unread' (the stored files could not be
  // read: nothing is written); 'none' (no IndexedDB); 'stopped' (another tab plays).
  let state = 'loading';
  const pending = new Set();  // paths whose latest bytes (or absence) the store does not have yet
  let inFlight = false;
  let opening = false;
  let retryTimer = 0;
  let outcome = Outcome.stored;
  let wantsPersistence = false;
  let persistenceAsked = false;
  let drained = null;  // resolves the hand-over once nothing is pending or in flight

  function indexedDatabases() {
    try {
      return window.indexedDB || null;
    } catch {
      return null;  // some browsers throw here when the site may keep nothing
    }
  }

  function delay(ms) {
    return new Promise((resolve) => setTimeout(resolve, ms));
  }

  function openDatabase() {
    return new Promise((resolve, reject) => {
      let request;
      try {
        request = indexedDatabases().open(kDatabase, kVersion);
      } catch (e) {
        reject(e);
        return;
      }
      // As earlier builds created it: their pages still open the same database.
      request.onupgradeneeded = () => {
        const database = request.result;
        const store = database.objectStoreNames.contains(kStore) ? request.transaction.objectStore(kStore)
                                                                  : database.createObjectStore(kStore);
        if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', {unique: false});
      };
      request.onsuccess = () => {
        const database = request.result;
        const forget = () => {
          if (db === database) db = null;
        };
        database.onclose = forget;  // the browser closed it (storage cleared): opened again when needed
        database.onversionchange = () => {
          database.close();
          forget();
        };
        resolve(database);
      };
      request.onerror = (event) => {
        event.preventDefault();
        reject(request.error);
      };
    });
  }

  // Every stored entry of the folder, as [path, value] pairs, in one transaction.
  function readFolder(database) {
    return new Promise((resolve, reject) => {
      const transaction = database.transaction(kStore, 'readonly');
      const store = transaction.objectStore(kStore);
      // The folder's key and every key below it ('/' < '0').
      const range = IDBKeyRange.bound(kFolder, kFolder + '0', false, true);
      const keys = store.getAllKeys(range, kMaxFiles + 1);
      const values = store.getAll(range, kMaxFiles + 1);
      transaction.oncomplete = () => resolve(keys.result.map((key, i) => [key, values.result[i]]));
      transaction.onabort = () => reject(transaction.error);
    });
  }

  // The first opening starts at once, while the tab learns whether it plays (opening reads
  // nothing; a reloaded tab may wait a few milliseconds for its predecessor's lock).
  const firstOpening = indexedDatabases() ? openDatabase() : null;
  if (firstOpening) firstOpening.catch(() => {});  // its failure is met in readStored

  // Opens the database and reads the folder, tried a few times: a first opening that fails is
  // not the end of the stored games.
  async function readStored() {
    if (!indexedDatabases()) return {outcome: Outcome.noStorage, entries: []};
    for (let attempt = 0; attempt < kOpenAttempts; attempt++) {
      if (attempt > 0) await delay(100 * attempt * attempt);
      try {
        const database = await (attempt === 0 && firstOpening ? firstOpening : openDatabase());
        const entries = await readFolder(database);
        db = database;
        return {outcome: Outcome.stored, entries};
      } catch {
        // tried again
      }
    }
    return {outcome: Outcome.unread, entries: []};
  }

  // Starts as soon as this tab knows whether it plays, while the module is still downloading.
  const stored = tessellon.tabs.decided.then(async (plays) => ({plays, ...(await readStored())}));

  // --- The in-memory folder ----------------------------------------------------------------

  function fileName(path) {
    if (typeof path !== 'string' || !path.startsWith(kFolder + '/')) return null;
    const name = path.slice(kFolder.length + 1);
    return kFileName.test(name) && !kTemporary.test(name) ? name : null;
  }

  function bytesOf(value) {
    if (!value || typeof value !== 'object') return null;
    const contents = value.contents;
    if (ArrayBuffer.isView(contents)) return new Uint8Array(contents.buffer, contents.byteOffset, contents.byteLength);
    if (contents instanceof ArrayBuffer) return new Uint8Array(contents);
    return null;
  }

  function timeOf(value) {
    const time = value.timestamp instanceof Date ? value.timestamp.getTime() : Number(value.timestamp);
    return Number.isFinite(time) ? time : Date.now();
  }

  // Puts the stored files into the folder. An entry that is not a plain file of the folder is
  // left out, and left in the store as it is.
  function putIntoFolder(FS, entries) {
    FS.mkdirTree(kFolder);
    for (const [path, value] of entries.slice(0, kMaxFiles)) {
      if (fileName(path) === null) continue;
      const bytes = bytesOf(value);
      const mode = Number(value && value.mode);
      if (!bytes || bytes.length > kMaxFileBytes || (Number.isInteger(mode) && (mode & S_IFMT) !== S_IFREG)) continue;
      try {
        FS.writeFile(path, bytes);
        if (Number.isInteger(mode)) FS.chmod(path, mode & 0o7777);
        FS.utime(path, timeOf(value), timeOf(value));
      } catch {
        // a file the folder cannot take is left out
      }
    }
  }

  // The folder's entry and a file's entry as earlier builds stored them; null for a file that
  // is not there (moved away by the game).
  function folderEntry() {
    const stat = module.FS.stat(kFolder);
    return {timestamp: stat.mtime, mode: stat.mode};
  }

  function fileEntry(path) {
    const FS = module.FS;
    let stat;
    try {
      stat = FS.stat(path);
    } catch {
      return null;
    }
    if (!FS.isFile(stat.mode)) return null;
    const bytes = FS.readFile(path);
    return {timestamp: stat.mtime, mode: stat.mode, contents: new Int8Array(bytes.buffer, bytes.byteOffset, bytes.length)};
  }

  function everyFileOfFolder() {
    try {
      return module.FS.readdir(kFolder).filter((name) => fileName(`${kFolder}/${name}`) !== null)
        .map((name) => `${kFolder}/${name}`);
    } catch {
      return [];
    }
  }

  // --- Outcomes and the notice -------------------------------------------------------------

  function tell(now) {
    if (now === outcome) return;
    outcome = now;
    if (module) tessellon.module.storageOutcome(now);
  }

  // The notice stays in the page, empty while progress is saved, so that assistive
  // technologies announce the text as it comes.
  function showProblem(text) {
    notice.textContent = text;
  }

  function outcomeOf(error) {
    return error && error.name === 'QuotaExceededError' ? Outcome.full : Outcome.failed;
  }

  // Asked once a game has been saved: the browser may then keep the saves under storage
  // pressure instead of evicting them.
  function askForPersistence() {
    if (!wantsPersistence || persistenceAsked) return;
    persistenceAsked = true;
    try {
      const manager = navigator.storage;
      if (!manager || typeof manager.persist !== 'function') return;
      const already = typeof manager.persisted === 'function' ? manager.persisted() : Promise.resolve(false);
      already.then((granted) => granted || manager.persist()).catch(() => {});
    } catch {
      // no storage manager
    }
  }

  // --- Writing -------------------------------------------------------------------------------

  function retryLater() {
    if (retryTimer) return;
    retryTimer = setTimeout(() => {
      retryTimer = 0;
      if (document.hidden) {
        document.addEventListener('visibilitychange', retryLater, {once: true});
        return;
      }
      if (state === 'writing') store();
      else if (state === 'unread') readAgain();
    }, kRetryMs);
  }

  function settleHandOver() {
    if (drained && !inFlight && !opening) {
      drained();
      drained = null;
    }
  }

  // Opens the database again after it was lost; every file of the folder is then stored, so
  // the store holds the whole current state whatever happened to it meanwhile.
  function reopen() {
    if (opening) return;
    opening = true;
    openDatabase().then((database) => {
      opening = false;
      db = database;
      for (const path of everyFileOfFolder()) pending.add(path);
      store();
    }, (error) => {
      opening = false;
      tell(outcomeOf(error));
      settleHandOver();
      retryLater();
    });
  }

  // Stores everything pending in one transaction, unless one is under way (its completion
  // starts the next).
  function store() {
    if (state !== 'writing' || inFlight || opening) return;
    if (pending.size === 0) {
      settleHandOver();
      return;
    }
    if (!db) {
      reopen();
      return;
    }
    const paths = [...pending];
    pending.clear();
    let transaction;
    try {
      transaction = db.transaction(kStore, 'readwrite');
      const files = transaction.objectStore(kStore);
      files.put(folderEntry(), kFolder);
      for (const path of paths) {
        const entry = fileEntry(path);
        if (entry) files.put(entry, path);
        else files.delete(path);
      }
      // At once, not at the end of the game's task: a tab closed right after a move keeps it more often.
      if (typeof transaction.commit === 'function') transaction.commit();
    } catch (error) {
      if (transaction) {
        try {
          transaction.abort();
        } catch {
          // already ended
        }
      }
      failed(paths, error);
      return;
    }
    inFlight = true;
    transaction.oncomplete = () => {
      inFlight = false;
      tell(Outcome.stored);
      askForPersistence();
      store();
    };
    transaction.onabort = () => {
      inFlight = false;
      failed(paths, transaction.error);
    };
  }

  // Nothing of `paths` was stored: they go first again, with the latest bytes at the next try.
  function failed(paths, error) {
    const later = [...pending];
    pending.clear();
    for (const path of [...paths, ...later]) pending.add(path);
    if (error && error.name === 'InvalidStateError') db = null;  // the connection is gone
    tell(outcomeOf(error));
    settleHandOver();
    retryLater();
  }

  // A session that could not read the stored files stores nothing over them. Once the database
  // opens and holds no file of the folder, there is nothing to write over: the session stores
  // its whole folder and goes on as any other.
  function readAgain() {
    openDatabase().then((database) => readFolder(database).then((entries) => {
      if (state !== 'unread') return;  // handed over meanwhile
      if (entries.some(([path]) => path.startsWith(kFolder + '/'))) return;  // stays unread for this session
      db = database;
      state = 'writing';
      for (const path of everyFileOfFolder()) pending.add(path);
      store();
    })).catch(() => retryLater());
  }

  // --- What the module and the tabs call ------------------------------------------------------

  function load(Module) {
    module = Module;
    stored.then((found) => {
      if (found.outcome === Outcome.stored) putIntoFolder(Module.FS, found.entries);
      else Module.FS.mkdirTree(kFolder);
      if (!found.plays || state === 'stopped') state = 'stopped';  // handed over while loading
      else if (found.outcome === Outcome.stored) state = 'writing';
      else if (found.outcome === Outcome.unread) state = 'unread';
      else state = 'none';
      if (state === 'unread' || state === 'none') {
        tessellon.module.storageOutcome(found.outcome);
        outcome = found.outcome;
      }
      if (state === 'unread') retryLater();
      tessellon.module.storageLoaded();
    });
  }

  function written(path, savedGame) {
    if (fileName(path) === null) return;
    if (savedGame) wantsPersistence = true;
    if (state !== 'writing') return;
    pending.add(path);
    store();
  }

  function moved(from, to) {
    if (state !== 'writing') return;
    for (const path of [from, to]) if (fileName(path) !== null) pending.add(path);
    store();
  }

  // Another tab plays from now on: what is pending is stored (one try), then nothing more.
  function handOver() {
    return new Promise((resolve) => {
      const stop = () => {
        state = 'stopped';
        clearTimeout(retryTimer);
        retryTimer = 0;
        resolve();
      };
      if (state !== 'writing') {
        stop();
        return;
      }
      drained = stop;
      setTimeout(() => drained && drained(), kHandOverMs);  // a stuck store does not hold the lock
      store();
    });
  }

  tessellon.tabs.onHandOver(handOver);
  tessellon.storage = {load, written, moved, showProblem};
})();
