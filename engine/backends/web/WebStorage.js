// The page's saved files, kept in two stores. IndexedDB (through IDBFS) holds the folder, but its
// copy finishes some moments after a save, too late when the page is closing; localStorage holds
// each file too, one key a file, written in the same call as the save. Both copies of a file carry
// the same counter and checksum, so at start the newer whole copy wins and a damaged or missing
// one falls back to the other. Only when neither store takes anything does the page say that
// games cannot be saved.
mergeInto(LibraryManager.library, {
  $PkStorage__deps: ['$FS', '$IDBFS'],
  $PkStorage: {
    // Counters and checksums of the folder's IndexedDB copy, synced with the files themselves.
    VERSIONS: '.versions',

    checksum: function (bytes) {
      let hash = 0x811c9dc5;
      for (let i = 0; i < bytes.length; ++i) hash = Math.imul(hash ^ bytes[i], 0x01000193) >>> 0;
      return hash.toString(16);
    },

    toBase64: function (bytes) {
      let text = '';
      for (let i = 0; i < bytes.length; ++i) text += String.fromCharCode(bytes[i]);
      return btoa(text);
    },

    fromBase64: function (text) {
      const binary = atob(text);
      const bytes = new Uint8Array(binary.length);
      for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
      return bytes;
    },

    same: function (a, b) {
      return a.length === b.length && a.every((value, i) => value === b[i]);
    },

    reason: function (error) {
      return (error && (error.message || error.name)) || String(error);
    },

    // A whole copy: its bytes match the counter's record. Anything else is null.
    wholeCopy: function (bytes, record) {
      if (!bytes || !record || typeof record.counter !== 'number') return null;
      if (record.size !== bytes.length || record.hash !== PkStorage.checksum(bytes)) return null;
      return { counter: record.counter, bytes: bytes };
    },

    make: function (directory) {
      const storage = { available: true, flushing: false, again: false, indexedDB: true, local: true,
                        generation: 0, known: {} };
      const keyOf = name => 'plonkit:' + directory + '/' + name;
      const pathOf = name => directory + '/' + name;
      const isSaved = name => !name.startsWith('.') && !name.endsWith('.tmp');

      const readFile = name => {
        try { return FS.readFile(pathOf(name)); } catch (error) { return null; }
      };
      // Files in folders too ("scores-outbox/NAME"), by their path in the directory.
      const savedNames = (folder = '') => {
        let names;
        try { names = FS.readdir(folder ? pathOf(folder) : directory).filter(isSaved); } catch (error) { return []; }
        return names.flatMap(name => {
          const path = folder ? folder + '/' + name : name;
          try { return FS.isDir(FS.stat(pathOf(path)).mode) ? savedNames(path) : [path]; } catch (error) { return []; }
        });
      };
      const writeFile = (name, bytes) => {
        const folders = name.split('/').slice(0, -1);
        folders.forEach((_, i) => {
          try { FS.mkdir(pathOf(folders.slice(0, i + 1).join('/'))); } catch (error) {}  // it is there already
        });
        FS.writeFile(pathOf(name), bytes);
      };
      const localStore = () => {
        try { return window.localStorage || null; } catch (error) { return null; }
      };

      const storeRefused = (which, reason) => {
        if (!storage[which]) return;
        storage[which] = false;
        if (storage.indexedDB || storage.local) {
          const names = { local: ['localStorage', 'IndexedDB'], indexedDB: ['IndexedDB', 'localStorage'] }[which];
          console.warn('Plonkit!: ' + names[0] + ' refuses to store (' + reason + '); saves are kept in ' + names[1] + ' only.');
          return;
        }
        storage.available = false;
        console.warn('Plonkit!: the browser refuses to store anything (' + reason + '); games cannot be saved.');
        if (Module.pkNotice) Module.pkNotice('This browser is not letting the game store anything, so games cannot be saved.');
      };
      storage.refusedBy = storeRefused;

      const readLocal = name => {
        const store = localStore();
        if (!store) return null;
        try {
          const entry = JSON.parse(store.getItem(keyOf(name)));
          return PkStorage.wholeCopy(PkStorage.fromBase64(entry.data), entry);
        } catch (error) {
          return null;
        }
      };
      const localNames = () => {
        const store = localStore(), prefix = keyOf(''), names = [];
        try {
          for (let i = 0; store && i < store.length; ++i) {
            const key = store.key(i);
            if (key.startsWith(prefix)) names.push(key.slice(prefix.length));
          }
        } catch (error) {}
        return names.filter(isSaved);
      };
      const writeLocal = (name, bytes) => {
        if (!storage.local) return;
        const store = localStore();
        try {
          if (!store) throw new Error('there is no localStorage');
          if (!bytes) { store.removeItem(keyOf(name)); return; }
          const record = storage.known[name];
          store.setItem(keyOf(name), JSON.stringify({ counter: record.counter, size: record.size, hash: record.hash,
                                                      data: PkStorage.toBase64(bytes) }));
        } catch (error) {
          storeRefused('local', PkStorage.reason(error));
        }
      };

      const readVersions = () => {
        try { return JSON.parse(new TextDecoder().decode(FS.readFile(pathOf(PkStorage.VERSIONS)))).files || {}; }
        catch (error) { return {}; }
      };
      const writeVersions = () => {
        try { FS.writeFile(pathOf(PkStorage.VERSIONS), JSON.stringify({ files: storage.known })); }
        catch (error) { storeRefused('indexedDB', PkStorage.reason(error)); }
      };

      // One copy to IndexedDB at a time; one asked for meanwhile follows it, with what is newest then.
      const syncToIndexedDB = () => {
        if (!storage.indexedDB) return;
        if (storage.flushing) { storage.again = true; return; }
        storage.flushing = true;
        FS.syncfs(false, error => {
          storage.flushing = false;
          if (error) storeRefused('indexedDB', PkStorage.reason(error));
          else if (storage.again) { storage.again = false; syncToIndexedDB(); }
        });
      };

      // Files whose bytes differ from what the stores were last given get a new counter.
      const remember = (name, bytes) => {
        // Above every counter seen, and above the clock's, so a store left behind in an earlier
        // visit never outranks a later save.
        storage.generation = Math.max(storage.generation + 1, Date.now());
        storage.known[name] = { counter: storage.generation, size: bytes.length, hash: PkStorage.checksum(bytes) };
      };

      storage.flush = () => {
        if (!storage.available) return;
        let changed = false;
        const present = savedNames();
        for (const name of present) {
          const bytes = readFile(name), record = storage.known[name];
          if (!bytes || PkStorage.wholeCopy(bytes, record)) continue;
          remember(name, bytes);
          writeLocal(name, bytes);
          changed = true;
        }
        for (const name of Object.keys(storage.known)) {
          if (present.includes(name)) continue;
          delete storage.known[name];
          writeLocal(name, null);
          changed = true;
        }
        if (!changed) return;
        writeVersions();
        syncToIndexedDB();
      };

      // At start, after IndexedDB's copy is in the folder: the newer whole copy of each file.
      storage.restore = () => {
        const versions = readVersions();
        const names = new Set(savedNames().concat(localNames()));
        let indexedDBBehind = false;
        for (const name of names) {
          const disk = readFile(name);
          // A file from before the counters is whole, and older than any counted copy.
          const fromDisk = disk && !versions[name] ? { counter: 0, bytes: disk } : PkStorage.wholeCopy(disk, versions[name]);
          const fromLocal = readLocal(name);
          const chosen = fromLocal && (!fromDisk || fromLocal.counter > fromDisk.counter) ? fromLocal : fromDisk;
          for (const copy of [fromDisk, fromLocal]) if (copy) storage.generation = Math.max(storage.generation, copy.counter);
          if (!chosen) {
            // Neither copy is whole: the game's loader judges what the folder holds.
            if (disk) storage.known[name] = { counter: 0, size: disk.length, hash: PkStorage.checksum(disk) };
            continue;
          }
          if (chosen !== fromDisk) writeFile(name, chosen.bytes);
          storage.known[name] = { counter: chosen.counter, size: chosen.bytes.length, hash: PkStorage.checksum(chosen.bytes) };
          if (chosen !== fromLocal) writeLocal(name, chosen.bytes);
          if (chosen !== fromDisk || !versions[name] || versions[name].counter !== chosen.counter) indexedDBBehind = true;
        }
        if (!indexedDBBehind) return;
        writeVersions();
        syncToIndexedDB();
      };
      return storage;
    },
  },

  pkWebOpenStorage__deps: ['$PkStorage'],
  pkWebOpenStorage: function (directoryText) {
    const directory = UTF8ToString(directoryText).slice(0, -1);
    const storage = Module.pkStorage = PkStorage.make(directory);
    // IDBFS opens its write transaction outside any try: a browser that throws there (a full or
    // closing database) would otherwise leave the copy unfinished for good, its callback never called.
    const reconcile = IDBFS.reconcile;
    IDBFS.reconcile = (src, dst, callback) => {
      try { reconcile(src, dst, callback); } catch (error) { callback(error); }
    };
    const ready = () => {
      storage.restore();
      Module['_pkWebStorageReady']();
    };
    try {
      FS.mkdir(directory);
      if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('there is no IndexedDB');
      FS.mount(IDBFS, {}, directory);
    } catch (error) {
      // The folder stays in memory; localStorage alone keeps its files, if it will.
      storage.refusedBy('indexedDB', PkStorage.reason(error));
      ready();
      return;
    }
    FS.syncfs(true, error => {
      if (error) storage.refusedBy('indexedDB', PkStorage.reason(error));
      ready();
    });
  },

  pkWebFlushStorage: function () {
    if (Module.pkStorage) Module.pkStorage.flush();
  },

  pkWebStorageAvailable: function () {
    return Module.pkStorage && Module.pkStorage.available ? 1 : 0;
  },
});
